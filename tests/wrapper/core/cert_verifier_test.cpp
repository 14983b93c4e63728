#include <string>

#include <gtest/gtest.h>
#include <vmime/security/cert/certificateChain.hpp>
#include <vmime/security/cert/certificateNotTrustedException.hpp>

#include "resources/resource_ids.h"
#include "tests/wrapper/core/certificate_outcome.h"
#include "tests/wrapper/core/test_certificates.h"
#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/cert_verifier.h"
#include "wrapper/platform/module_resource.h"

namespace {

using namespace vandrel::test;
using vmime::wrapper::cCertVerifier;
using vmime::wrapper::IDR_ROOT_CA;

// A certificate of a kind the verifier does not handle.
class OpenPgpCertificate : public vmime::security::cert::certificate
{
public:
    const vmime::byteArray getEncoded() const override { return {}; }
    const vmime::string getType() const override { return "OpenPGP"; }
    int getVersion() const override { return 4; }
    bool equals(vmime::shared_ptr<const certificate> other) const override
    {
        return other.get() == this;
    }
    void* getInternalData() override { return nullptr; }
};

size_t RecordsOfTheBuiltInBundle()
{
    const std::string_view bundle = vmime::wrapper::LoadModuleResource(IDR_ROOT_CA, "IDR_ROOT_CA");
    size_t records = 0;
    for (size_t at = bundle.find("-----BEGIN CERTIFICATE-----"); at != std::string_view::npos;
         at = bundle.find("-----BEGIN CERTIFICATE-----", at + 1))
        ++records;
    return records;
}

TEST(CertVerifierTest, MissingResourceNamesTheRootBundleWhateverTheId)
{
    for (unsigned short id : {0, 1, 999, 65535})
    {
        try
        {
            cCertVerifier verifier(false, id);
            ADD_FAILURE() << id;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(),
                         "Compilation error: The resource RCDATA\\IDR_ROOT_CA does not exist.")
                << id;
        }
    }
}

TEST(CertVerifierTest, TracesTheChainThenLoadsTheBundleOnce)
{
    const MemoryPki& pki = Pki();
    TraceCapture capture;
    cCertVerifier verifier(true, IDR_ROOT_CA);
    const auto chain = ChainOf({&pki.viaIntermediate, &pki.intermediate, &pki.ca});
    verifier.verify(chain, "127.0.0.1");
    verifier.verify(chain, "127.0.0.1");

    const std::string rootsLoaded = "CERT " + std::to_string(RecordsOfTheBuiltInBundle()) +
                                    " Root Certificates (Certificate Authorities) loaded.";
    const std::vector<std::string> chainLines = {
        "CERT Server X.509 certificate at chain pos 1: O=test,CN=Test Intermediate",
        "CERT Server X.509 certificate at chain pos 2: O=test,CN=Test CA",
        "CERT Server X.509 certificate at chain pos 3: O=test,CN=Test CA",
    };
    const std::string refused =
        "ERROR: The server's certificate cannot be trusted.\nCannot verify certificate against trusted certificates.";
    std::vector<std::string> expected = chainLines;
    expected.push_back(rootsLoaded);
    expected.push_back(refused);
    expected.insert(expected.end(), chainLines.begin(), chainLines.end());
    expected.push_back(refused);
    EXPECT_EQ(capture.Lines(), expected);
}

TEST(CertVerifierTest, StrictRefusesWithTheLibrarysExceptionAfterTracing)
{
    const MemoryPki& pki = Pki();
    TraceCapture capture;
    cCertVerifier verifier(false, IDR_ROOT_CA);
    EXPECT_THROW(verifier.verify(ChainOf({&pki.server, &pki.ca}), "127.0.0.1"),
                 vmime::security::cert::certificateNotTrustedException);
    EXPECT_EQ(capture.LinesStartingWith("CERT Server X.509 certificate at chain pos ").size(), 2u);
    EXPECT_FALSE(capture.AnyLineContains("ERROR:"));
}

TEST(CertVerifierTest, UnsupportedCertificateTypeIsRefusedEvenWhenUntrustedIsAllowed)
{
    TraceCapture capture;
    cCertVerifier verifier(true, IDR_ROOT_CA);
    const std::vector<vmime::shared_ptr<vmime::security::cert::certificate>> links = {
        vmime::make_shared<OpenPgpCertificate>()};
    const auto chain = vmime::make_shared<vmime::security::cert::certificateChain>(links);
    EXPECT_EQ(OutcomeOf([&] { verifier.verify(chain, "127.0.0.1"); }),
              CertificateOutcome::UnsupportedType);
    EXPECT_EQ(capture.Lines().at(0), "CERT Server OpenPGP certificate at chain pos 1:");
}

} // namespace
