#ifndef VANDREL_WRAPPER_MIME_PLAIN_ALTERNATIVE_H
#define VANDREL_WRAPPER_MIME_PLAIN_ALTERNATIVE_H

#include <vmime/bodyPart.hpp>
#include <vmime/charset.hpp>

namespace vmime {
namespace wrapper {

// The charset declared by the text/plain alternative of the first text part that the mail
// library's message parser lists for `message`, when that part is HTML. The alternative is found
// as the library finds it for htmlTextPart::getPlainText (the first text/plain child of the
// multipart/alternative that holds the HTML part or its multipart/related parent). `fallback`
// (the HTML part's charset) when the alternative declares none, or there is no such alternative.
vmime::charset PlainAlternativeCharset(const vmime::bodyPart& message,
                                       const vmime::charset& fallback);

} // namespace wrapper
} // namespace vmime

#endif
