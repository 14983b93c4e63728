#include "wrapper/platform/file_path.h"

#include <filesystem>

namespace vmime {
namespace wrapper {

std::string LibraryFilePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
    {
        return path;
    }
    return (std::filesystem::current_path() / path).string();
}

} // namespace wrapper
} // namespace vmime
