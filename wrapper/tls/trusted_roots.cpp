#include "wrapper/tls/trusted_roots.h"

#include <vector>

#include <gnutls/gnutls.h>
#include <vmime/security/cert/certificateExpiredException.hpp>
#include <vmime/security/cert/certificateIssuerVerificationException.hpp>
#include <vmime/security/cert/certificateNotTrustedException.hpp>
#include <vmime/security/cert/certificateNotYetValidException.hpp>
#include <vmime/security/cert/serverIdentityException.hpp>
#include <vmime/security/cert/unsupportedCertificateTypeException.hpp>

#include "wrapper/tls/x509_issuer.h"

namespace vmime {
namespace wrapper {

namespace {

using namespace vmime::security::cert;

const char* const kX509 = "X.509";

// A copy of the certificate for the trust list, which owns what it is given.
gnutls_x509_crt_t CopyOf(const X509Certificate& certificate)
{
    const vmime::byteArray der = certificate.getEncoded();
    const gnutls_datum_t data = {const_cast<unsigned char*>(der.data()),
                                 static_cast<unsigned int>(der.size())};
    gnutls_x509_crt_t copy = nullptr;
    if (gnutls_x509_crt_init(&copy) < 0)
        return nullptr;
    if (gnutls_x509_crt_import(copy, &data, GNUTLS_X509_FMT_DER) < 0)
    {
        gnutls_x509_crt_deinit(copy);
        return nullptr;
    }
    return copy;
}

std::vector<gnutls_x509_crt_t> HandlesOf(certificateChain& chain)
{
    std::vector<gnutls_x509_crt_t> handles;
    for (size_t i = 0; i < chain.getCount(); ++i)
    {
        const vmime::shared_ptr<certificate> link = chain.getAt(i);
        if (link->getType() != kX509)
            throw unsupportedCertificateTypeException(link->getType());
        handles.push_back(GnuTlsHandle(*vmime::dynamicCast<X509Certificate>(link)));
    }
    return handles;
}

template <typename Failure>
[[noreturn]] void Fail(const vmime::shared_ptr<certificate>& serverCertificate)
{
    Failure failure;
    failure.setCertificate(serverCertificate);
    throw failure;
}

// The failed check, in the order of importance: a forged link, no trusted root, dates, host.
[[noreturn]] void ThrowFailedCheck(unsigned int status,
                                   const vmime::shared_ptr<certificate>& serverCertificate)
{
    const unsigned int dateAndHostChecks = GNUTLS_CERT_EXPIRED | GNUTLS_CERT_NOT_ACTIVATED |
                                           GNUTLS_CERT_UNEXPECTED_OWNER;
    if (status & GNUTLS_CERT_SIGNATURE_FAILURE)
        Fail<certificateIssuerVerificationException>(serverCertificate);
    if (status & ~(GNUTLS_CERT_INVALID | dateAndHostChecks))
        Fail<certificateNotTrustedException>(serverCertificate);
    if (status & GNUTLS_CERT_EXPIRED)
        Fail<certificateExpiredException>(serverCertificate);
    if (status & GNUTLS_CERT_NOT_ACTIVATED)
        Fail<certificateNotYetValidException>(serverCertificate);
    if (status & GNUTLS_CERT_UNEXPECTED_OWNER)
        Fail<serverIdentityException>(serverCertificate);
    Fail<certificateNotTrustedException>(serverCertificate);
}

} // namespace

TrustedRoots::TrustedRoots(const X509CertificateList& roots) : m_trustList(nullptr)
{
    gnutls_x509_trust_list_init(&m_trustList, 0);
    std::vector<gnutls_x509_crt_t> copies;
    for (const auto& root : roots)
    {
        if (gnutls_x509_crt_t copy = CopyOf(*root))
            copies.push_back(copy);
    }
    gnutls_x509_trust_list_add_cas(m_trustList, copies.data(), static_cast<unsigned>(copies.size()),
                                   0);
}

TrustedRoots::~TrustedRoots()
{
    gnutls_x509_trust_list_deinit(m_trustList, 1);
}

std::string TrustedRoots::Verify(certificateChain& chain, const std::string& hostname) const
{
    std::vector<gnutls_x509_crt_t> handles = HandlesOf(chain);
    if (handles.empty())
        throw certificateNotTrustedException();

    gnutls_typed_vdata_st host = {GNUTLS_DT_DNS_HOSTNAME,
                                  reinterpret_cast<unsigned char*>(
                                      const_cast<char*>(hostname.c_str())),
                                  0};
    unsigned int status = 0;
    const int result = gnutls_x509_trust_list_verify_crt2(m_trustList, handles.data(),
                                                          static_cast<unsigned>(handles.size()),
                                                          &host, 1, 0, &status, nullptr);
    if (result < 0 || status != 0)
        ThrowFailedCheck(result < 0 ? static_cast<unsigned int>(GNUTLS_CERT_INVALID) : status,
                         chain.getAt(0));

    for (gnutls_x509_crt_t link : handles)
    {
        gnutls_x509_crt_t root = nullptr;
        if (gnutls_x509_trust_list_get_issuer(m_trustList, link, &root, 0) == 0)
            return IssuerName(root);
    }
    return "";
}

} // namespace wrapper
} // namespace vmime
