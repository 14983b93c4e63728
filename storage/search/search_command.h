#ifndef VANDREL_STORAGE_SEARCH_SEARCH_COMMAND_H
#define VANDREL_STORAGE_SEARCH_SEARCH_COMMAND_H

#include "storage/search/search_criteria.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Servers need take no command line beyond 8,192 bytes, tag and line end included (Dovecot and
// libcurl refuse one of 64 KB); libcurl's tag, its blank and the line end take less than 16, and
// the search sends the command as "UID SEARCH UID first:last ...", which adds at most 26.
constexpr size_t kLongestSearchCommand = 8192 - 16 - 26;

// The longest text the engine searches for; a longer one is left to the server's own filter.
constexpr size_t kLongestSearchText = 1024;

// Whether `text` can be sent as an IMAP quoted string: at most kLongestSearchText bytes, all
// 7-bit other than NUL, CR and LF. Any other text is left to the server's own filter.
bool fits_quoted_string(std::string_view text);

// `text` in double quotes, with a backslash before every backslash and double quote.
std::string quoted_string(std::string_view text);

// The IMAP SEARCH command of one record, without tag or line end, at most kLongestSearchCommand
// bytes: a key per set text that fits a quoted string and the command's room, in field order.
// Dropping a key only widens the search. The date bounds give no key: a server reads a Date
// header that it cannot parse or hold otherwise than the table does (as 1970, as the arrival,
// or never, while the table may have another date or 1970), so no SENTSINCE or SENTBEFORE is
// sure to take every message that the comparison takes. None when no key is left: the record
// then restricts nothing and stands for every message.
std::optional<std::string> search_command_text(const SearchCriteria& record);

#endif
