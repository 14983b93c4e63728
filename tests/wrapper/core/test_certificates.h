#ifndef VANDREL_TESTS_WRAPPER_CORE_TEST_CERTIFICATES_H
#define VANDREL_TESTS_WRAPPER_CORE_TEST_CERTIFICATES_H

#include <memory>
#include <string>
#include <vector>

#include <gnutls/x509.h>
#include <vmime/security/cert/X509Certificate.hpp>
#include <vmime/security/cert/certificateChain.hpp>

namespace vandrel::test {

// What a test certificate says about itself.
struct CertificateSpec
{
    std::string subject;    // e.g. "CN=Test CA,O=test"
    bool authority = false; // may sign other certificates
    std::vector<std::string> dnsNames;
    std::vector<std::string> ipv4Addresses; // dotted form
    int validFromDays = -1;                 // relative to now
    int validUntilDays = 365;
};

// A key pair and its X.509 certificate, made in memory with a fresh key.
class TestCertificate
{
public:
    // Signed with its own key.
    static TestCertificate SelfSigned(const CertificateSpec& spec);
    // Signed with the issuer's key, naming the issuer's subject as its issuer.
    static TestCertificate IssuedBy(const TestCertificate& issuer, const CertificateSpec& spec);

    vmime::shared_ptr<vmime::security::cert::X509Certificate> Certificate() const;
    // The PEM block, ending in a line feed.
    std::string Pem() const;

private:
    TestCertificate(const CertificateSpec& spec, const TestCertificate* issuer);

    std::shared_ptr<gnutls_x509_privkey_int> m_key;
    std::shared_ptr<gnutls_x509_crt_int> m_certificate;
};

// The certificates of the verification tests, in the shapes of the test servers' PKI.
struct MemoryPki
{
    MemoryPki();

    TestCertificate ca;              // "CN=Test CA,O=test"
    TestCertificate server;          // by ca, for localhost and 127.0.0.1
    TestCertificate expired;         // by ca, for 127.0.0.2, ended yesterday
    TestCertificate notYetValid;     // by ca, for 127.0.0.1, starts in a week
    TestCertificate wrongHost;       // by ca, for elsewhere.invalid only
    TestCertificate otherCa;         // "CN=Unrelated CA,O=other"
    TestCertificate untrusted;       // by otherCa, for 127.0.0.3
    TestCertificate forger;          // another key under the name "CN=Test CA,O=test"
    TestCertificate forged;          // by forger, so it names the test CA as its issuer
    TestCertificate intermediate;    // "CN=Test Intermediate,O=test", by ca
    TestCertificate viaIntermediate; // by intermediate, for 127.0.0.1
};

// Made once per test binary.
const MemoryPki& Pki();

// A chain as a server presents it, its own certificate first.
vmime::shared_ptr<vmime::security::cert::certificateChain> ChainOf(
    const std::vector<const TestCertificate*>& certificates);

} // namespace vandrel::test

#endif
