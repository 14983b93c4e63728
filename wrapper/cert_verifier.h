#ifndef VANDREL_WRAPPER_CERT_VERIFIER_H
#define VANDREL_WRAPPER_CERT_VERIFIER_H

#include <memory>
#include <string>

#include <vmime/security/cert/certificateChain.hpp>
#include <vmime/security/cert/certificateVerifier.hpp>

namespace vmime {
namespace wrapper {

class TrustedRoots;

// Decides during each TLS handshake of a store or transport whether the server's chain is
// trusted by the root certificates compiled into the library. Writes one "CERT" line per
// certificate of the chain; strict, it refuses an untrusted chain with the library's
// certificate exception; told to allow untrusted certificates, it writes an "ERROR:" line instead
// and lets the connection go on.
class cCertVerifier : public vmime::security::cert::certificateVerifier
{
public:
    // Copies the bundle of resource `resourceId` (IDR_ROOT_CA holds the built-in roots); it is parsed at
    // the first verification. Throws std::runtime_error "Compilation error: The resource
    // RCDATA\IDR_ROOT_CA does not exist." when no resource has that id.
    cCertVerifier(bool allowUntrusted, unsigned short resourceId);
    ~cCertVerifier() override;

    // Returns when the connection may go on, throws to refuse it. A bundle record that does not
    // load throws vmime::exception "Error loading root certificate <name>" whatever the flag says.
    void verify(vmime::shared_ptr<vmime::security::cert::certificateChain> chain,
                const vmime::string& hostname) override;

private:
    void LoadRootCertificates();

    bool m_rootsLoaded;
    bool m_allowUntrusted;
    std::string m_rootBundle;
    std::unique_ptr<TrustedRoots> m_trustedRoots;
};

} // namespace wrapper
} // namespace vmime

#endif
