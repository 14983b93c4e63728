#ifndef VANDREL_TESTS_WRAPPER_CORE_CORE_CONNECTION_H
#define VANDREL_TESTS_WRAPPER_CORE_CORE_CONNECTION_H

#include <string>

#include <vmime/net/store.hpp>
#include <vmime/net/transport.hpp>

namespace vandrel::test {

// The Dovecot user of these tests.
extern const char* const kCoreUser;

// An unconnected store or transport of `serviceName` ("imaps", "pop3", "smtp", ...) for the
// core user on `address`, with the wrapper's services installed as every connection class
// installs them and the root bundle IDR_ROOT_CA. `port` 0 takes the protocol's default port.
vmime::shared_ptr<vmime::net::store> NewCoreStore(const std::string& serviceName,
                                                  const std::string& address, bool allowUntrusted,
                                                  unsigned short port = 0);
// A store, or a transport for the "smtp" and "smtps" services; strict certificate checks.
vmime::shared_ptr<vmime::net::service> NewCoreService(const std::string& serviceName,
                                                      const std::string& address,
                                                      unsigned short port);

// Fails the test binary unless the root bundle of this build holds the test servers' CA
// (test builds name it with -DVANDREL_EXTRA_ROOT, as scripts/build.sh does).
void RequireTestCaCompiledIn();

} // namespace vandrel::test

#endif
