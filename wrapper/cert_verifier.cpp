/*
 * Checks a server's certificate chain against the built-in roots and decides whether the
 * connection goes on. Each verification traces the chain, makes sure the roots are loaded, then
 * lets TrustedRoots judge; a return accepts, an exception refuses. The roots are parsed once and
 * kept for later calls.
 */
#include "wrapper/cert_verifier.h"

#include <vmime/security/cert/X509Certificate.hpp>
#include <vmime/security/cert/certificateException.hpp>
#include <vmime/security/cert/unsupportedCertificateTypeException.hpp>

#include "wrapper/platform/module_resource.h"
#include "wrapper/tls/root_bundle.h"
#include "wrapper/tls/trusted_roots.h"
#include "wrapper/tls/x509_issuer.h"
#include "wrapper/trace.h"

namespace vmime {
namespace wrapper {

namespace {

using namespace vmime::security::cert;

void TraceChain(certificateChain& chain)
{
    for (size_t i = 0; i < chain.getCount(); ++i)
    {
        const vmime::shared_ptr<certificate> link = chain.getAt(i);
        // Positions are traced from 1, so the first certificate, index 0, appears as 1.
        const int position = static_cast<int>(i) + 1;
        if (link->getType() == "X.509")
        {
            const auto x509 = vmime::dynamicCast<X509Certificate>(link);
            Trace("CERT Server X.509 certificate at chain pos %d: %s", position,
                  IssuerName(GnuTlsHandle(*x509)).c_str());
        }
        else
        {
            Trace("CERT Server %s certificate at chain pos %d:", link->getType().c_str(), position);
        }
    }
}

} // namespace

cCertVerifier::cCertVerifier(bool allowUntrusted, unsigned short resourceId)
    : m_rootsLoaded(false),
      m_allowUntrusted(allowUntrusted),
      m_rootBundle(LoadModuleResource(resourceId, "IDR_ROOT_CA"))
{
}

// Defined here because unique_ptr needs the complete TrustedRoots type to delete it, and the
// header only declares it.
cCertVerifier::~cCertVerifier() = default;

void cCertVerifier::verify(vmime::shared_ptr<certificateChain> chain, const vmime::string& hostname)
{
    TraceChain(*chain);
    // Stays outside the try block, so a bundle that fails to load is reported even when untrusted
    // certificates are allowed.
    LoadRootCertificates();
    try
    {
        const std::string root = m_trustedRoots->Verify(*chain, hostname);
        Trace("CERT Server certificate is signed with root certificate: %s", root.c_str());
    }
    catch (const unsupportedCertificateTypeException&)
    {
        // This type derives from certificateException, so its handler must come first; otherwise
        // m_allowUntrusted would let such a chain through.
        throw;
    }
    catch (const certificateException& failure)
    {
        if (!m_allowUntrusted)
            throw;
        Trace("ERROR: The server's certificate cannot be trusted.\n%s", failure.what());
    }
}

void cCertVerifier::LoadRootCertificates()
{
    if (m_rootsLoaded)
        return;
    const X509CertificateList roots = ParseRootBundle(m_rootBundle);
    Trace("CERT %d Root Certificates (Certificate Authorities) loaded.",
          static_cast<int>(roots.size()));
    m_trustedRoots = std::make_unique<TrustedRoots>(roots);
    // Set last: if parsing throws, the next verification tries again.
    m_rootsLoaded = true;
}

} // namespace wrapper
} // namespace vmime
