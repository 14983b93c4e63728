#include "tests/wrapper/core/test_certificates.h"

#include <arpa/inet.h>

#include <ctime>
#include <stdexcept>

namespace vandrel::test {

namespace {

// GnuTLS reports errors as negative codes, so zero and positive results pass. Since this throws,
// every handle must have an owner before the next checked call.
void Check(int result, const char* what)
{
    if (result < 0)
        throw std::runtime_error(std::string(what) + ": " + gnutls_strerror(result));
}

std::shared_ptr<gnutls_x509_privkey_int> NewKey()
{
    gnutls_x509_privkey_t key = nullptr;
    Check(gnutls_x509_privkey_init(&key), "privkey_init");
    // Owned before the key is generated, so a failure there still releases the handle.
    std::shared_ptr<gnutls_x509_privkey_int> owned(key, gnutls_x509_privkey_deinit);
    Check(gnutls_x509_privkey_generate(key, GNUTLS_PK_ECDSA,
                                       GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
          "privkey_generate");
    return owned;
}

void AddNames(gnutls_x509_crt_t certificate, const CertificateSpec& spec)
{
    for (const std::string& name : spec.dnsNames)
        Check(gnutls_x509_crt_set_subject_alt_name(certificate, GNUTLS_SAN_DNSNAME, name.data(),
                                                   static_cast<unsigned>(name.size()),
                                                   GNUTLS_FSAN_APPEND),
              "dns name");
    for (const std::string& address : spec.ipv4Addresses)
    {
        in_addr raw{};
        if (inet_pton(AF_INET, address.c_str(), &raw) != 1)
            throw std::runtime_error("bad address " + address);
        Check(gnutls_x509_crt_set_subject_alt_name(certificate, GNUTLS_SAN_IPADDRESS, &raw,
                                                   sizeof(raw), GNUTLS_FSAN_APPEND),
              "ip address");
    }
}

} // namespace

TestCertificate::TestCertificate(const CertificateSpec& spec, const TestCertificate* issuer)
    : m_key(NewKey())
{
    gnutls_x509_crt_t certificate = nullptr;
    Check(gnutls_x509_crt_init(&certificate), "crt_init");
    m_certificate.reset(certificate, gnutls_x509_crt_deinit);

    static unsigned char serial = 0;
    ++serial;
    const std::time_t now = std::time(nullptr);
    const std::time_t day = 24 * 60 * 60;
    Check(gnutls_x509_crt_set_version(certificate, 3), "version");
    Check(gnutls_x509_crt_set_serial(certificate, &serial, 1), "serial");
    Check(gnutls_x509_crt_set_activation_time(certificate, now + spec.validFromDays * day),
          "activation");
    Check(gnutls_x509_crt_set_expiration_time(certificate, now + spec.validUntilDays * day),
          "expiration");
    Check(gnutls_x509_crt_set_dn(certificate, spec.subject.c_str(), nullptr), "dn");
    Check(gnutls_x509_crt_set_key(certificate, m_key.get()), "key");
    Check(gnutls_x509_crt_set_basic_constraints(certificate, spec.authority ? 1 : 0, -1),
          "constraints");
    Check(gnutls_x509_crt_set_key_usage(certificate, spec.authority ? GNUTLS_KEY_KEY_CERT_SIGN |
                                                                          GNUTLS_KEY_CRL_SIGN
                                                                    : GNUTLS_KEY_DIGITAL_SIGNATURE),
          "key usage");
    AddNames(certificate, spec);

    const TestCertificate& signer = issuer != nullptr ? *issuer : *this;
    Check(gnutls_x509_crt_sign2(certificate, signer.m_certificate.get(), signer.m_key.get(),
                                GNUTLS_DIG_SHA256, 0),
          "sign");
}

TestCertificate TestCertificate::SelfSigned(const CertificateSpec& spec)
{
    return TestCertificate(spec, nullptr);
}

TestCertificate TestCertificate::IssuedBy(const TestCertificate& issuer,
                                          const CertificateSpec& spec)
{
    return TestCertificate(spec, &issuer);
}

vmime::shared_ptr<vmime::security::cert::X509Certificate> TestCertificate::Certificate() const
{
    const std::string pem = Pem();
    return vmime::security::cert::X509Certificate::import(reinterpret_cast<const vmime::byte_t*>(
                                                              pem.data()),
                                                          pem.size());
}

std::string TestCertificate::Pem() const
{
    gnutls_datum_t pem = {nullptr, 0};
    Check(gnutls_x509_crt_export2(m_certificate.get(), GNUTLS_X509_FMT_PEM, &pem), "export");
    // The exported buffer belongs to the caller, so its text is copied before the buffer is freed.
    std::string text(reinterpret_cast<const char*>(pem.data), pem.size);
    gnutls_free(pem.data);
    return text;
}

// Keeps the order given. The pointers are used only during the call.
vmime::shared_ptr<vmime::security::cert::certificateChain> ChainOf(
    const std::vector<const TestCertificate*>& certificates)
{
    std::vector<vmime::shared_ptr<vmime::security::cert::certificate>> links;
    for (const TestCertificate* certificate : certificates)
        links.push_back(certificate->Certificate());
    return vmime::make_shared<vmime::security::cert::certificateChain>(links);
}

namespace {

// Used for both ca and forger: their names are equal and their keys differ, so only the signature
// tells a forged certificate from a real one.
const char* const kTestCaName = "CN=Test CA,O=test";

CertificateSpec Authority(const char* subject)
{
    CertificateSpec spec;
    spec.subject = subject;
    spec.authority = true;
    return spec;
}

CertificateSpec Server(std::vector<std::string> dnsNames, std::vector<std::string> addresses,
                       int from = -1, int until = 365)
{
    CertificateSpec spec;
    spec.subject = "CN=server,O=test";
    spec.dnsNames = std::move(dnsNames);
    spec.ipv4Addresses = std::move(addresses);
    spec.validFromDays = from;
    spec.validUntilDays = until;
    return spec;
}

} // namespace

// Members are initialised in the order the struct declares them, not the order written here. An
// issuer must therefore be declared before whatever it signs: ca before server, forger before
// forged, intermediate before viaIntermediate.
MemoryPki::MemoryPki()
    : ca(TestCertificate::SelfSigned(Authority(kTestCaName))),
      server(TestCertificate::IssuedBy(ca, Server({"localhost"}, {"127.0.0.1"}))),
      expired(TestCertificate::IssuedBy(ca, Server({}, {"127.0.0.2"}, -30, -1))),
      notYetValid(TestCertificate::IssuedBy(ca, Server({}, {"127.0.0.1"}, 7, 30))),
      wrongHost(TestCertificate::IssuedBy(ca, Server({"elsewhere.invalid"}, {}))),
      otherCa(TestCertificate::SelfSigned(Authority("CN=Unrelated CA,O=other"))),
      untrusted(TestCertificate::IssuedBy(otherCa, Server({}, {"127.0.0.3"}))),
      forger(TestCertificate::SelfSigned(Authority(kTestCaName))),
      forged(TestCertificate::IssuedBy(forger, Server({}, {"127.0.0.5"}))),
      intermediate(TestCertificate::IssuedBy(ca, Authority("CN=Test Intermediate,O=test"))),
      viaIntermediate(TestCertificate::IssuedBy(intermediate, Server({}, {"127.0.0.1"})))
{
}

const MemoryPki& Pki()
{
    // Built on the first call, and the language guards that against concurrent callers. If
    // building throws, the next call tries again.
    static const MemoryPki pki;
    return pki;
}

} // namespace vandrel::test
