#ifndef VANDREL_WRAPPER_TLS_TRUSTED_ROOTS_H
#define VANDREL_WRAPPER_TLS_TRUSTED_ROOTS_H

#include <string>

#include <gnutls/x509.h>
#include <vmime/security/cert/certificateChain.hpp>

#include "wrapper/tls/root_bundle.h"

namespace vmime {
namespace wrapper {

// A set of trusted root certificates and the strict check of a server's chain against them:
// every certificate's signature by the next one up to a trusted root, the validity dates of
// all of them and the host name in the server's certificate.
class TrustedRoots
{
public:
    explicit TrustedRoots(const X509CertificateList& roots);
    ~TrustedRoots();
    TrustedRoots(const TrustedRoots&) = delete;
    TrustedRoots& operator=(const TrustedRoots&) = delete;

    // Returns the issuer name of the trusted root that the chain leads to. Throws
    // vmime::security::cert::unsupportedCertificateTypeException for a certificate that is not
    // X.509, and for a chain that fails: certificateIssuerVerificationException (a signature
    // does not hold), certificateNotTrustedException (no trusted root), certificateExpiredException,
    // certificateNotYetValidException, serverIdentityException (another host).
    std::string Verify(vmime::security::cert::certificateChain& chain,
                       const std::string& hostname) const;

private:
    gnutls_x509_trust_list_t m_trustList;
};

} // namespace wrapper
} // namespace vmime

#endif
