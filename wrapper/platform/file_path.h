#ifndef VANDREL_WRAPPER_PLATFORM_FILE_PATH_H
#define VANDREL_WRAPPER_PLATFORM_FILE_PATH_H

#include <string>

namespace vmime {
namespace wrapper {

// `path` (UTF-8) as the mail library's file functions must be given it. The library reads every
// path as starting at the root directory, so a relative path is resolved against the current
// directory here; an absolute or empty path stays as it is.
std::string LibraryFilePath(const std::string& path);

} // namespace wrapper
} // namespace vmime

#endif
