#ifndef VANDREL_WRAPPER_MIME_EMBEDDED_FILE_H
#define VANDREL_WRAPPER_MIME_EMBEDDED_FILE_H

#include <string>

#include <vmime/htmlTextPart.hpp>

namespace vmime {
namespace wrapper {

// Embeds the file at `path` (UTF-8) in `part` under the content id `id`, so that the HTML text
// can refer to it as "cid:" + id. The file is opened now and read when the message is generated.
// Throws vmime::exceptions::filesystem_exception when the file cannot be opened, and
// vmime::exception when the id is shorter than 3 characters, holds a character other than a
// letter, digit, '-', '.', '@' or '_', or is already used in `part`.
void AddEmbeddedFile(vmime::htmlTextPart& part, const std::string& path,
                     const vmime::mediaType& type, const std::string& id);

} // namespace wrapper
} // namespace vmime

#endif
