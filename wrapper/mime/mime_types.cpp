#include "wrapper/mime/mime_types.h"

#include <stdexcept>

namespace vmime {
namespace wrapper {

namespace {

// "\n" + extension + "=": the line feed keeps "gz" from matching the end of the record "tgz", the
// equals sign keeps it from matching the start of "gzip".
std::string RecordKey(const std::wstring& extension)
{
    std::string key = "\n";
    for (wchar_t unit : extension)
    {
        key += static_cast<char>(static_cast<unsigned int>(unit) & 0xFFu);
    }
    key += '=';
    return key;
}

} // namespace

vmime::mediaType MimeTypeOfPath(const std::string& table, const std::wstring& path)
{
    const std::wstring::size_type dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
    {
        throw std::runtime_error(
            "Either a file extension is required or the mime type must be specified.");
    }
    const std::string key = RecordKey(path.substr(dot + 1));
    const std::string::size_type record = table.find(key);
    if (record == std::string::npos)
    {
        throw std::runtime_error(
            "The mime type could not be determined automatically from the file extension. "
            "Please specify the mime type manually.");
    }
    const std::string::size_type typeStart = record + key.size();
    const std::string::size_type lineEnd = table.find('\n', typeStart);
    if (lineEnd == std::string::npos)
    {
        throw std::runtime_error("Resource 'MimeTypes.txt' is corrupt.");
    }
    return vmime::mediaType(table.substr(typeStart, lineEnd - typeStart));
}

} // namespace wrapper
} // namespace vmime
