#ifndef VANDREL_WRAPPER_NET_CONNECTION_SETTINGS_H
#define VANDREL_WRAPPER_NET_CONNECTION_SETTINGS_H

#include <string>

#include <vmime/net/service.hpp>
#include <vmime/net/session.hpp>
#include <vmime/net/store.hpp>
#include <vmime/net/transport.hpp>
#include <vmime/utility/url.hpp>

#include "wrapper/net/mail_protocol.h"

namespace vmime {
namespace wrapper {

// Security mode of every connection class. Any other value behaves as kPlainConnection.
enum SecurityMode : int
{
    kPlainConnection = 0,   // no TLS at all
    kTlsFromStart = 1,      // the secure service name ("imaps", "pop3s", "smtps")
    kStartTlsIfOffered = 2, // plain service name, STARTTLS when the server offers it
    kStartTlsRequired = 3,  // plain service name, STARTTLS or the connection fails
};

// The port value that makes the library use the protocol's default port.
constexpr unsigned short kLibraryDefaultPort = 65535;

// Server, port, security and credentials of one account; each connection set-up of cImap, cPop3
// and cSmtp builds its URL, session and service from one of these.
class ConnectionSettings
{
public:
    // Stores the server as UTF-8 and the other values unchanged; port 0 means the default port.
    ConnectionSettings(const wchar_t* server, unsigned short port, int securityMode,
                       bool allowUntrusted, unsigned short rootCaResourceId);
    // Zeroes the bytes of the stored password before releasing them.
    ~ConnectionSettings();
    ConnectionSettings(const ConnectionSettings&) = delete;
    ConnectionSettings& operator=(const ConnectionSettings&) = delete;

    // Replaces user name and password (stored as UTF-8; the old password is zeroed first; a
    // null pointer counts as empty). Only connection set-ups made afterwards use them.
    void SetCredentials(const wchar_t* user, const wchar_t* password);

    // When the port is 0, replaces it by `defaultPort` for good; any other port stays.
    void ResolvePort(unsigned short defaultPort = kLibraryDefaultPort);

    // `protocol.secureName` for kTlsFromStart, `protocol.plainName` for every other mode.
    std::string ProtocolName(const MailProtocol& protocol) const;

    // The service URL built from its parts: protocol name, server, port, empty path, user, password.
    vmime::utility::url BuildUrl(const MailProtocol& protocol) const;

    // Resolves port 0 to kLibraryDefaultPort, puts a new session into `session` and returns an
    // unconnected store for the URL, prepared by PrepareService.
    vmime::shared_ptr<vmime::net::store> NewStore(const MailProtocol& protocol,
                                                  vmime::shared_ptr<vmime::net::session>& session);

    // As NewStore, for a transport.
    vmime::shared_ptr<vmime::net::transport> NewTransport(
        const MailProtocol& protocol, vmime::shared_ptr<vmime::net::session>& session);

    // Installs the wrapper's connection services (InstallConnectionServices: a new certificate
    // verifier, time-out factory, tracer and sockets) on an unconnected service and sets, under
    // the service's property prefix,
    // "options.need-authentication" (user or password non-empty), "connection.tls" (modes 2, 3),
    // "connection.tls.required" (mode 3) and "options.sasl.fallback" (when the protocol wants it).
    void PrepareService(vmime::net::service& service, const MailProtocol& protocol) const;

    const std::string& Server() const { return m_server; }
    unsigned short Port() const { return m_port; }
    int Mode() const { return m_securityMode; }
    const std::string& User() const { return m_user; }
    bool HasCredentials() const { return !m_user.empty() || !m_password.empty(); }

private:
    // Resolves port 0, puts a new session into `session` and returns the URL of the service.
    vmime::utility::url StartSetUp(const MailProtocol& protocol,
                                   vmime::shared_ptr<vmime::net::session>& session);

    template <typename Service>
    vmime::shared_ptr<Service> Prepared(vmime::shared_ptr<Service> service,
                                        const MailProtocol& protocol) const
    {
        PrepareService(*service, protocol);
        return service;
    }

    std::string m_user;
    std::string m_password;
    std::string m_server;
    unsigned short m_port;
    int m_securityMode;
    unsigned short m_rootCaResourceId;
    bool m_allowUntrusted;
};

// Writes "<channel> Using vmime <version>"; every connection class calls it right before connecting.
void TraceUsingVmime(const MailProtocol& protocol);

// Zeroes every byte of `secret` (its length) in a way the compiler cannot drop; the length stays.
void WipeSecret(std::string& secret);

// Zeroes in place the passwords among the properties of `session` (the library keeps there a
// copy of the password of every service URL it was given), then releases the session.
// Every connection class lets its sessions go through this.
void ReleaseSession(vmime::shared_ptr<vmime::net::session>& session);

} // namespace wrapper
} // namespace vmime

#endif
