#ifndef VANDREL_WRAPPER_TLS_TLS_LIBRARY_VERSION_H
#define VANDREL_WRAPPER_TLS_TLS_LIBRARY_VERSION_H

#include <string>

namespace vmime {
namespace wrapper {

// Name and version of the TLS library in use, as the connection trace lines show it.
std::string TlsLibraryVersion();

} // namespace wrapper
} // namespace vmime

#endif
