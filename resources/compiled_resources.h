#ifndef VANDREL_RESOURCES_COMPILED_RESOURCES_H
#define VANDREL_RESOURCES_COMPILED_RESOURCES_H

#include <cstddef>

namespace vandrel {
namespace resources {

// One data file compiled into the library.
struct CompiledResource
{
    unsigned short id;
    const unsigned char* bytes;
    std::size_t size;
};

// The resource compiled in under `id`, or null when there is none.
const CompiledResource* FindCompiledResource(unsigned short id);

} // namespace resources
} // namespace vandrel

#endif
