#ifndef VANDREL_STORAGE_MAILBOX_UTF8_TO_UTF16_H
#define VANDREL_STORAGE_MAILBOX_UTF8_TO_UTF16_H

#include <optional>
#include <string>
#include <string_view>

// `text` as UTF-16 code units, one per wide character (a character beyond the basic plane
// gives a surrogate pair); none when `text` is not well-formed UTF-8.
std::optional<std::wstring> utf8_to_utf16(std::string_view text);

#endif
