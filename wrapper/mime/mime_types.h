#ifndef VANDREL_WRAPPER_MIME_MIME_TYPES_H
#define VANDREL_WRAPPER_MIME_MIME_TYPES_H

#include <string>

#include <vmime/mediaType.hpp>

#include "resources/resource_ids.h"

namespace vmime {
namespace wrapper {

// The MIME type that `table` gives the extension of `path`: the text after the last full stop of
// the whole path, matched byte for byte (the low 8 bits of each character, no case folding).
// `table` is a line feed followed by "extension=type\n" records.
// Throws std::runtime_error when the path has no full stop, the extension has no record, or the
// record has no line end.
vmime::mediaType MimeTypeOfPath(const std::string& table, const std::wstring& path);

} // namespace wrapper
} // namespace vmime

#endif
