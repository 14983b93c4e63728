#ifndef VANDREL_WRAPPER_TLS_X509_ISSUER_H
#define VANDREL_WRAPPER_TLS_X509_ISSUER_H

#include <string>

#include <gnutls/x509.h>
#include <vmime/security/cert/X509Certificate.hpp>

namespace vmime {
namespace wrapper {

// The TLS library's own handle of a certificate that vmime holds; owned by the certificate.
gnutls_x509_crt_t GnuTlsHandle(vmime::security::cert::X509Certificate& certificate);

// The issuer's distinguished name as one line of text, as the TLS library writes it ("O=test,CN=Test CA").
std::string IssuerName(gnutls_x509_crt_t certificate);

} // namespace wrapper
} // namespace vmime

#endif
