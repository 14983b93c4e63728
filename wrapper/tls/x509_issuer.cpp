#include "wrapper/tls/x509_issuer.h"

namespace vmime {
namespace wrapper {

gnutls_x509_crt_t GnuTlsHandle(vmime::security::cert::X509Certificate& certificate)
{
    return *static_cast<gnutls_x509_crt_t*>(certificate.getInternalData());
}

std::string IssuerName(gnutls_x509_crt_t certificate)
{
    gnutls_datum_t name = {nullptr, 0};
    if (gnutls_x509_crt_get_issuer_dn2(certificate, &name) < 0)
        return "";
    std::string text(reinterpret_cast<const char*>(name.data), name.size);
    gnutls_free(name.data);
    return text;
}

} // namespace wrapper
} // namespace vmime
