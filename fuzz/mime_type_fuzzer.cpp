// The MIME-type lookup of the message builder: any path against the compiled-in table, and the
// path "name.ext" of the first line against a table made of the rest.
#include "fuzz/fuzz_input.h"
#include "wrapper/mime/mime_types.h"
#include "wrapper/platform/module_resource.h"

#include <algorithm>
#include <stdexcept>

namespace {

void LookUp(const std::string& table, const std::wstring& path)
{
    try
    {
        vmime::wrapper::MimeTypeOfPath(table, path).generate();
    }
    catch (const std::runtime_error&)
    {
        // No extension, no record, or a record without a line end.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string compiled(
        vmime::wrapper::LoadModuleResource(vmime::wrapper::IDR_MIME_TYPES, "IDR_MIME_TYPES"));
    LookUp(compiled, vandrel::fuzz::Units(data, size));

    const std::string text = vandrel::fuzz::Bytes(data, size);
    const size_t lineEnd = std::min(text.find('\n'), text.size());
    std::wstring path;
    for (unsigned char byte : text.substr(0, lineEnd))
        path += static_cast<wchar_t>(byte);
    LookUp(text.substr(lineEnd), path);
    return 0;
}
