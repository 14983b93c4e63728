#ifndef VANDREL_WRAPPER_MIME_MIME_NESTING_H
#define VANDREL_WRAPPER_MIME_MIME_NESTING_H

#include <cstddef>
#include <string>

namespace vmime {
namespace wrapper {

// Deepest nesting of parts that the mail library's parser may reach in `text`: 1 for a message
// of one part, 2 when it holds parts, and so on. The parser recurses once per level, so this
// tells, before parsing, whether the parse fits the stack of the calling thread. It follows the
// parser's own rules (the first Content-Type of each header, the boundary stated or guessed,
// delimiter lines, a missing delimiter making the whole body one part) and never counts less
// than the parser goes; it may count more. The count stops once it passes `limit`, and a
// structure the parser would read from undefined bytes counts as deeper than `limit`.
std::size_t MimeNestingDepth(const std::string& text, std::size_t limit);

} // namespace wrapper
} // namespace vmime

#endif
