#ifndef VANDREL_TESTS_SQL_DIFFERENTIAL_FIXTURE_MAILBOX_H
#define VANDREL_TESTS_SQL_DIFFERENTIAL_FIXTURE_MAILBOX_H

#include <string>
#include <vector>

namespace vandrel::test {

// The messages (RFC 822 text, in INBOX order) that provoke the places where a mail server's
// SEARCH and SQL disagree: letter case, accents and ß, blanks at the end, subjects that look
// like numbers, dates at the edges of days in zones far apart, around daylight-saving changes,
// beyond 2038 and 2106, no Date and Dates that are hard to read, address lists, an HTML message
// with a plain alternative.
std::vector<std::string> DifferentialMailbox();

// `count` messages, all with the subject "same", every other one also "odd" in its body and
// dated 2016 (the rest 2014), so that one search matches all of them and one every other.
std::vector<std::string> ManySameMessages(int count);

} // namespace vandrel::test

#endif
