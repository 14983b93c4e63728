#ifndef VANDREL_WRAPPER_MIME_PARSE_GUARD_H
#define VANDREL_WRAPPER_MIME_PARSE_GUARD_H

#include <stdexcept>
#include <string>

#include "wrapper/unreadable_message.h"

namespace vmime {
namespace wrapper {

// Runs `parse`, a call that makes the mail library parse message text. Some malformed text
// makes the library's parser fail with a standard exception instead of one of its own (two
// encoded words whose base64 it splits wrongly give std::length_error); that failure becomes an
// unreadable_message saying that `what` cannot be parsed, so callers meet the library's classes only.
template <typename Parse>
auto ParseGuarded(const char* what, Parse parse) -> decltype(parse())
{
    try
    {
        return parse();
    }
    catch (const std::logic_error& failure)
    {
        throw unreadable_message(std::string(what) + " cannot be parsed: " + failure.what());
    }
}

} // namespace wrapper
} // namespace vmime

#endif
