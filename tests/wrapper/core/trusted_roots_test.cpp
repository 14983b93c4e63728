/*
 * Verifies certificate chains against a given set of roots and a host name. A refusal leaves
 * Verify as an exception, which OutcomeOf turns into a value to compare, while success returns the
 * name of the root. The certificates come from one shared set, and each test chooses which of its
 * CAs count as roots.
 */
#include <gtest/gtest.h>

#include "tests/wrapper/core/certificate_outcome.h"
#include "tests/wrapper/core/test_certificates.h"
#include "wrapper/tls/trusted_roots.h"

namespace {

using namespace vandrel::test;
using vmime::wrapper::TrustedRoots;

struct ChainCase
{
    const char* name;
    // Leaf first, then its issuers. The pointers do not own the certificates, which belong to the
    // shared set.
    std::vector<const TestCertificate*> chain;
    const char* hostname;
    CertificateOutcome outcome;
};

TEST(TrustedRootsTest, StrictChainVerification)
{
    const MemoryPki& pki = Pki();
    const ChainCase cases[] = {
        {"server and CA", {&pki.server, &pki.ca}, "127.0.0.1", CertificateOutcome::Accepted},
        {"server alone", {&pki.server}, "localhost", CertificateOutcome::Accepted},
        {"through an intermediate",
         {&pki.viaIntermediate, &pki.intermediate},
         "127.0.0.1",
         CertificateOutcome::Accepted},
        {"intermediate missing",
         {&pki.viaIntermediate},
         "127.0.0.1",
         CertificateOutcome::NotTrusted},
        {"unrelated CA",
         {&pki.untrusted, &pki.otherCa},
         "127.0.0.3",
         CertificateOutcome::NotTrusted},
        {"self-signed CA of its own", {&pki.otherCa}, "127.0.0.3", CertificateOutcome::NotTrusted},
        {"expired", {&pki.expired, &pki.ca}, "127.0.0.2", CertificateOutcome::Expired},
        {"not yet valid",
         {&pki.notYetValid, &pki.ca},
         "127.0.0.1",
         CertificateOutcome::NotYetValid},
        {"other host name", {&pki.wrongHost, &pki.ca}, "127.0.0.4", CertificateOutcome::WrongHost},
        {"other address", {&pki.server, &pki.ca}, "127.0.0.9", CertificateOutcome::WrongHost},
        {"forged leaf followed by the real CA",
         {&pki.forged, &pki.ca},
         "127.0.0.5",
         CertificateOutcome::IssuerFailed},
    };
    // Only this CA is a root. It need not be part of the chain, as "server alone" shows, but a
    // missing intermediate is not made up for. A CA that is merely sent along gains no trust, as
    // both cases with otherCa show.
    const TrustedRoots roots({pki.ca.Certificate()});
    for (const ChainCase& chainCase : cases)
    {
        const auto chain = ChainOf(chainCase.chain);
        const CertificateOutcome outcome =
            OutcomeOf([&] { roots.Verify(*chain, chainCase.hostname); });
        // Comparing names instead of enum values makes a failure print readable outcomes.
        EXPECT_STREQ(NameOf(outcome), NameOf(chainCase.outcome)) << chainCase.name;
    }
}

TEST(TrustedRootsTest, NamesTheRootTheChainLeadsTo)
{
    const MemoryPki& pki = Pki();
    // The unrelated CA stands first, so simply returning the first root would fail the next check.
    const TrustedRoots roots({pki.otherCa.Certificate(), pki.ca.Certificate()});
    EXPECT_EQ(roots.Verify(*ChainOf({&pki.server, &pki.ca}), "127.0.0.1"), "O=test,CN=Test CA");
    // The same leaf is refused in the table above; here its CA is a root, found without being in
    // the chain.
    EXPECT_EQ(roots.Verify(*ChainOf({&pki.untrusted}), "127.0.0.3"), "O=other,CN=Unrelated CA");
}

TEST(TrustedRootsTest, NoRootsTrustNothing)
{
    const MemoryPki& pki = Pki();
    // An empty list means that nothing is trusted, with no fallback to other roots, even though
    // the chain brings its own CA.
    const TrustedRoots roots({});
    EXPECT_EQ(OutcomeOf([&] {
                  roots.Verify(*ChainOf({&pki.server, &pki.ca}), "127.0.0.1");
              }),
              CertificateOutcome::NotTrusted);
}

TEST(TrustedRootsTest, EmptyChainIsNotTrusted)
{
    const TrustedRoots roots({Pki().ca.Certificate()});
    // A chain without a leaf must end in the ordinary refusal, not in a read of a missing first
    // element.
    EXPECT_EQ(OutcomeOf([&] { roots.Verify(*ChainOf({}), "127.0.0.1"); }),
              CertificateOutcome::NotTrusted);
}

} // namespace
