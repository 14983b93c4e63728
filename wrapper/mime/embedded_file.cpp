#include "wrapper/mime/embedded_file.h"

#include <vmime/exception.hpp>
#include <vmime/platform.hpp>
#include <vmime/streamContentHandler.hpp>

#include "wrapper/platform/file_path.h"

namespace vmime {
namespace wrapper {

namespace {

using EmbeddedObject = vmime::htmlTextPart::embeddedObject;

bool IsIdCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '@' || c == '_';
}

// The bytes of the UTF-8 character that begins at `start`: its lead byte and the continuation
// bytes after it, so that the refusal names the character and not half of it.
std::string CharacterAt(const std::string& text, std::size_t start)
{
    std::size_t end = start + 1;
    while (end < text.size() && end - start < 4 &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    {
        ++end;
    }
    return text.substr(start, end - start);
}

void CheckId(const vmime::htmlTextPart& part, const std::string& id)
{
    if (id.size() < 3)
    {
        throw vmime::exception("An ID for the embedded object is mandatory (min 3 characters).");
    }
    for (std::size_t i = 0; i < id.size(); ++i)
    {
        if (!IsIdCharacter(id[i]))
        {
            throw vmime::exception("Invalid ID for embedded object: '" + id + "'. Character '" +
                                   CharacterAt(id, i) + "' not allowed.");
        }
    }
    if (part.hasObject(id))
    {
        throw vmime::exception("An embedded objects with the ID '" + id +
                               "' has already been added. The ID's must be unique.");
    }
}

// Opens the file now; its content is read (again) at every generation of the message.
vmime::shared_ptr<vmime::contentHandler> OpenFile(const std::string& path)
{
    vmime::shared_ptr<vmime::utility::fileSystemFactory> files =
        vmime::platform::getHandler()->getFileSystemFactory();
    const vmime::utility::file::path filePath = files->stringToPath(LibraryFilePath(path));
    vmime::shared_ptr<vmime::utility::file> file = files->create(filePath);
    // Checked before opening: opening a FIFO blocks until a writer comes, and opening a
    // directory succeeds, so that reading it would only fail when generating.
    if (file->exists() && !file->isFile())
    {
        throw vmime::exceptions::filesystem_exception(
            file->isDirectory() ? "EISDIR: path refers to a directory."
                                : "The path does not refer to a regular file.",
            filePath);
    }
    vmime::shared_ptr<vmime::utility::inputStream> stream = file->getFileReader()->getInputStream();
    return vmime::make_shared<vmime::streamContentHandler>(stream, file->getLength());
}

} // namespace

void AddEmbeddedFile(vmime::htmlTextPart& part, const std::string& path,
                     const vmime::mediaType& type, const std::string& id)
{
    vmime::shared_ptr<vmime::contentHandler> content = OpenFile(path);
    CheckId(part, id);
    const vmime::encoding encoding = vmime::encoding::decide(content);
    // The part only adds objects under generated ids; the object it returns is its own
    // (non-const) list entry, which takes the caller's id here.
    vmime::shared_ptr<const EmbeddedObject> added = part.addObject(content, encoding, type);
    *vmime::const_pointer_cast<EmbeddedObject>(added) =
        EmbeddedObject(content, encoding, id, type, EmbeddedObject::REFERENCED_BY_ID);
}

} // namespace wrapper
} // namespace vmime
