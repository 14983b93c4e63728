#ifndef VANDREL_TESTS_WRAPPER_CORE_CERTIFICATE_OUTCOME_H
#define VANDREL_TESTS_WRAPPER_CORE_CERTIFICATE_OUTCOME_H

#include <functional>
#include <string>

namespace vandrel::test {

// How a certificate check ended, by the class of what it threw.
enum class CertificateOutcome
{
    Accepted,
    NotTrusted,      // certificateNotTrustedException
    IssuerFailed,    // certificateIssuerVerificationException
    Expired,         // certificateExpiredException
    NotYetValid,     // certificateNotYetValidException
    WrongHost,       // serverIdentityException
    UnsupportedType, // unsupportedCertificateTypeException
    OtherCertificateFailure,
};

// Runs the check and names its outcome; anything but a certificate exception passes through.
CertificateOutcome OutcomeOf(const std::function<void()>& check);

const char* NameOf(CertificateOutcome outcome);

} // namespace vandrel::test

#endif
