#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_environment.h"
#include "tests/wrapper/core/certificate_outcome.h"
#include "tests/wrapper/core/core_connection.h"
#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/net/connection_services.h"

namespace {

using namespace vandrel::test;
using vmime::wrapper::ConnectService;

// The IMAPS servers of the test PKI (port 993 on each address).
struct ServerCase
{
    const char* address;
    const char* what;
    CertificateOutcome strictOutcome;
    const char* failedCheck; // the exception's text, shown after "ERROR:" when untrusted is allowed
};

const ServerCase kServers[] = {
    {"127.0.0.1", "real chain", CertificateOutcome::Accepted, nullptr},
    {"127.0.0.3", "unrelated CA", CertificateOutcome::NotTrusted,
     "Cannot verify certificate against trusted certificates."},
    {"127.0.0.2", "expired", CertificateOutcome::Expired, "The certificate has expired."},
    {"127.0.0.4", "other host name", CertificateOutcome::WrongHost,
     "Server identity cannot be verified."},
    // The forged leaf names the test CA but carries another authority key id: no trusted root.
    {"127.0.0.5", "forged chain", CertificateOutcome::NotTrusted,
     "Cannot verify certificate against trusted certificates."},
};

class CertificateConnectionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        RequireTestCaCompiledIn();
    }
    void SetUp() override { ClearRawlog(kCoreUser); }
};

TEST_F(CertificateConnectionTest, StrictVerifierAcceptsOnlyTheRealChain)
{
    for (const ServerCase& server : kServers)
    {
        ClearRawlog(kCoreUser);
        TraceCapture capture;
        const auto store = NewCoreStore("imaps", server.address, false);
        const CertificateOutcome outcome = OutcomeOf([&] { ConnectService(*store); });
        EXPECT_STREQ(NameOf(outcome), NameOf(server.strictOutcome)) << server.what;

        EXPECT_FALSE(
            capture.LinesStartingWith("CERT Server X.509 certificate at chain pos 1: ").empty())
            << server.what;
        // A refused server never sees the login: Dovecot records sessions after it only.
        EXPECT_EQ(RawlogClientLines(kCoreUser).empty(), outcome != CertificateOutcome::Accepted)
            << server.what;
        if (outcome == CertificateOutcome::Accepted)
        {
            EXPECT_TRUE(store->isConnected());
            EXPECT_FALSE(
                capture
                    .LinesStartingWith("CERT Server certificate is signed with root certificate: ")
                    .empty());
            store->disconnect();
        }
    }
}

TEST_F(CertificateConnectionTest, AllowingUntrustedGoesOnAfterTheErrorLine)
{
    for (const ServerCase& server : kServers)
    {
        TraceCapture capture;
        const auto store = NewCoreStore("imaps", server.address, true);
        ASSERT_NO_THROW(ConnectService(*store)) << server.what;
        EXPECT_TRUE(store->isConnected()) << server.what;
        const auto errors = capture.LinesStartingWith("ERROR:");
        if (server.failedCheck == nullptr)
        {
            EXPECT_TRUE(errors.empty()) << server.what;
        }
        else
        {
            EXPECT_EQ(errors,
                      std::vector<std::string>{
                          std::string("ERROR: The server's certificate cannot be "
                                      "trusted.\n") +
                          server.failedCheck})
                << server.what;
        }
        store->disconnect();
    }
}

TEST_F(CertificateConnectionTest, ForgedChainIsTracedLinkByLink)
{
    TraceCapture capture;
    const auto store = NewCoreStore("imaps", "127.0.0.5", false);
    EXPECT_NE(OutcomeOf([&] { ConnectService(*store); }), CertificateOutcome::Accepted);
    EXPECT_EQ(capture.LinesStartingWith("CERT Server X.509 certificate at chain pos "),
              (std::vector<std::string>{
                  "CERT Server X.509 certificate at chain pos 1: O=test,CN=Test CA",
                  "CERT Server X.509 certificate at chain pos 2: O=test,CN=Test CA"}));
}

} // namespace
