#include "wrapper/platform/module_resource.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "resources/compiled_resources.h"

namespace vmime {
namespace wrapper {

namespace {

// The resources live in the same module as this code; finding that module proves the
// lookup below reads the library's own data and not another module's.
void RequireOwnModule()
{
    Dl_info module;
    if (dladdr(reinterpret_cast<void*>(&vandrel::resources::FindCompiledResource), &module) == 0)
        throw std::runtime_error("Could not obtain HINSTANCE of module.");
}

} // namespace

std::string_view LoadModuleResource(unsigned short id, const char* resourceName)
{
    RequireOwnModule();
    const vandrel::resources::CompiledResource* resource =
        vandrel::resources::FindCompiledResource(id);
    if (resource == nullptr)
        throw std::runtime_error(std::string("Compilation error: The resource RCDATA\\") +
                                 resourceName + " does not exist.");
    return std::string_view(reinterpret_cast<const char*>(resource->bytes), resource->size);
}

} // namespace wrapper
} // namespace vmime
