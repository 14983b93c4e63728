#ifndef VANDREL_WRAPPER_TEXT_CONVERSION_H
#define VANDREL_WRAPPER_TEXT_CONVERSION_H

#include <string>

#include <vmime/charset.hpp>

namespace vmime {
namespace wrapper {

// Wide strings of the wrapper hold UTF-16 code units, one unit per wchar_t, so a
// character outside the Basic Multilingual Plane takes two elements (a surrogate pair).

// UTF-8 form of a UTF-16 text. An element above 0xFFFF (a whole code point, as a
// wide literal gives on this platform) is encoded as its surrogate pair.
std::string WideToUtf8(const std::wstring& text);

// UTF-16 form of a UTF-8 text; invalid input is replaced as the mail library's
// default conversion options provide.
std::wstring Utf8ToWide(const std::string& text);

// UTF-16 form of a text stored in the given charset.
// Throws vmime::exceptions::charset_conv_error "Unknown charset: <name>" for a charset
// the library does not know.
std::wstring CharsetToWide(const std::string& text, const vmime::charset& charset);

} // namespace wrapper
} // namespace vmime

#endif
