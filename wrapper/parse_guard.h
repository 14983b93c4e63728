#pragma once

#include <stdexcept>
#include <string>

#include <vmime/exception.hpp>

namespace vmime {
namespace wrapper {

// Runs `parse`, a call that makes the mail library parse message text. Some malformed text
// makes the library's parser fail with a standard exception instead of one of its own (two
// encoded words whose base64 it splits wrongly give std::length_error); that failure becomes a
// vmime::exception saying that `what` cannot be parsed, so callers meet the library's classes only.
template <typename Parse>
auto ParseGuarded(const char* what, Parse parse) -> decltype(parse())
{
    try {
        return parse();
    } catch (const std::logic_error& failure) {
        throw vmime::exception(std::string(what) + " cannot be parsed: " + failure.what());
    }
}

}  // namespace wrapper
}  // namespace vmime
