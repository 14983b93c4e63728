#include "wrapper/tls/root_bundle.h"

#include <vmime/exception.hpp>

namespace vmime {
namespace wrapper {

namespace {
const std::string::size_type kByteOrderMarkLength = 3;
const std::string kEndMarkerLine = "-----END CERTIFICATE-----\n";
} // namespace

X509CertificateList ParseRootBundle(const std::string& bundle)
{
    X509CertificateList certificates;
    std::string::size_type position = kByteOrderMarkLength;
    for (;;)
    {
        const std::string::size_type nameEnd = bundle.find('\n', position);
        if (nameEnd == std::string::npos)
            break;
        const std::string name = bundle.substr(position, nameEnd - position);
        position = nameEnd + 1;

        const std::string::size_type marker = bundle.find(kEndMarkerLine, position);
        if (marker == std::string::npos)
            break;
        const std::string::size_type blockEnd = marker + kEndMarkerLine.size() - 1; // its line feed
        const auto certificate = vmime::security::cert::X509Certificate::import(
            reinterpret_cast<const vmime::byte_t*>(bundle.data() + position), blockEnd - position);
        position = blockEnd + 1;

        if (!certificate)
            throw vmime::exception("Error loading root certificate " + name);
        certificates.push_back(certificate);
    }
    return certificates;
}

} // namespace wrapper
} // namespace vmime
