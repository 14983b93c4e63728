#ifndef VANDREL_WRAPPER_PLATFORM_MODULE_RESOURCE_H
#define VANDREL_WRAPPER_PLATFORM_MODULE_RESOURCE_H

#include <string_view>

namespace vmime {
namespace wrapper {

// The bytes of the data file compiled into this library under `id` (IDR_ROOT_CA,
// IDR_MIME_TYPES of resources/resource_ids.h); they stay valid for the life of the process.
// `resourceName` names the resource in the error text, e.g. "IDR_ROOT_CA".
// Throws std::runtime_error "Could not obtain HINSTANCE of module." when the library's own
// module cannot be found, and "Compilation error: The resource RCDATA\<resourceName> does not
// exist." when nothing was compiled in under `id`.
std::string_view LoadModuleResource(unsigned short id, const char* resourceName);

} // namespace wrapper
} // namespace vmime

#endif
