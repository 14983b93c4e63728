#ifndef VANDREL_WRAPPER_TLS_ROOT_BUNDLE_H
#define VANDREL_WRAPPER_TLS_ROOT_BUNDLE_H

#include <string>
#include <vector>

#include <vmime/security/cert/X509Certificate.hpp>

namespace vmime {
namespace wrapper {

typedef std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> X509CertificateList;

// The certificates of a root-certificate bundle: a 3-byte byte-order mark (skipped unread),
// then records of a name line and a PEM block, every line ending in one line feed. Reading
// stops at a name line without a line feed or without an end marker (with its line feed) behind it.
// Throws vmime::exception "Error loading root certificate <name>" for a block that does not import.
X509CertificateList ParseRootBundle(const std::string& bundle);

} // namespace wrapper
} // namespace vmime

#endif
