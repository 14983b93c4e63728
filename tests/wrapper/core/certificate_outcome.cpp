#include "tests/wrapper/core/certificate_outcome.h"

#include <vmime/security/cert/certificateExpiredException.hpp>
#include <vmime/security/cert/certificateIssuerVerificationException.hpp>
#include <vmime/security/cert/certificateNotTrustedException.hpp>
#include <vmime/security/cert/certificateNotYetValidException.hpp>
#include <vmime/security/cert/serverIdentityException.hpp>
#include <vmime/security/cert/unsupportedCertificateTypeException.hpp>

namespace vandrel::test {

using namespace vmime::security::cert;

CertificateOutcome OutcomeOf(const std::function<void()>& check)
{
    try
    {
        check();
        return CertificateOutcome::Accepted;
    }
    catch (const certificateNotTrustedException&)
    {
        return CertificateOutcome::NotTrusted;
    }
    catch (const certificateIssuerVerificationException&)
    {
        return CertificateOutcome::IssuerFailed;
    }
    catch (const certificateExpiredException&)
    {
        return CertificateOutcome::Expired;
    }
    catch (const certificateNotYetValidException&)
    {
        return CertificateOutcome::NotYetValid;
    }
    catch (const serverIdentityException&)
    {
        return CertificateOutcome::WrongHost;
    }
    catch (const unsupportedCertificateTypeException&)
    {
        return CertificateOutcome::UnsupportedType;
    }
    catch (const certificateException&)
    {
        return CertificateOutcome::OtherCertificateFailure;
    }
}

const char* NameOf(CertificateOutcome outcome)
{
    switch (outcome)
    {
    case CertificateOutcome::Accepted:
        return "accepted";
    case CertificateOutcome::NotTrusted:
        return "not trusted";
    case CertificateOutcome::IssuerFailed:
        return "issuer verification failed";
    case CertificateOutcome::Expired:
        return "expired";
    case CertificateOutcome::NotYetValid:
        return "not yet valid";
    case CertificateOutcome::WrongHost:
        return "wrong host";
    case CertificateOutcome::UnsupportedType:
        return "unsupported type";
    case CertificateOutcome::OtherCertificateFailure:
        break;
    }
    return "other certificate failure";
}

} // namespace vandrel::test
