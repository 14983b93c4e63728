#include "wrapper/tls/tls_library_version.h"

#include <gnutls/gnutls.h>

namespace vmime {
namespace wrapper {

std::string TlsLibraryVersion()
{
    return std::string("GnuTLS ") + gnutls_check_version(nullptr);
}

} // namespace wrapper
} // namespace vmime
