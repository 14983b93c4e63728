#include "wrapper/embedded_file.h"

#include <vmime/exception.hpp>
#include <vmime/platform.hpp>
#include <vmime/streamContentHandler.hpp>

#include "wrapper/file_path.h"

namespace vmime {
namespace wrapper {

namespace {

using EmbeddedObject = vmime::htmlTextPart::embeddedObject;

bool IsIdCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '@' || c == '_';
}

void CheckId(const vmime::htmlTextPart& part, const std::string& id)
{
    if (id.size() < 3) {
        throw vmime::exception("An ID for the embedded object is mandatory (min 3 characters).");
    }
    for (char c : id) {
        if (!IsIdCharacter(c)) {
            throw vmime::exception("Invalid ID for embedded object: '" + id + "'. Character '" +
                                   std::string(1, c) + "' not allowed.");
        }
    }
    if (part.hasObject(id)) {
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
    vmime::shared_ptr<vmime::utility::inputStream> stream = file->getFileReader()->getInputStream();
    if (!file->isFile()) {
        // Opening a directory succeeds here; reading it would only fail when generating.
        throw vmime::exceptions::filesystem_exception("EISDIR: path refers to a directory.",
                                                      filePath);
    }
    return vmime::make_shared<vmime::streamContentHandler>(stream, file->getLength());
}

}  // namespace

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

}  // namespace wrapper
}  // namespace vmime
