/*
 * Turns one set of connection settings into vmime stores and transports. NewStore and NewTransport
 * share StartSetUp, which settles the port, replaces the caller's session and builds the URL; the
 * new service then goes through Prepared before it is returned. The password sits both in this
 * object and in session properties, so it is overwritten in each place before being let go.
 */
#include "wrapper/net/connection_settings.h"

#include <vmime/config.hpp>

#include "wrapper/net/connection_services.h"
#include "wrapper/platform/platform_handler.h"
#include "wrapper/text_conversion.h"
#include "wrapper/trace.h"

namespace vmime {
namespace wrapper {

namespace {

void SetFlag(vmime::net::service& service, const char* key)
{
    service.setProperty(key, true);
}

// A null text from the caller counts as empty.
std::string Utf8Argument(const wchar_t* text)
{
    return text ? WideToUtf8(text) : std::string();
}

} // namespace

ConnectionSettings::ConnectionSettings(const wchar_t* server, unsigned short port, int securityMode,
                                       bool allowUntrusted, unsigned short rootCaResourceId)
    : m_server(Utf8Argument(server)),
      m_port(port),
      m_securityMode(securityMode),
      m_rootCaResourceId(rootCaResourceId),
      m_allowUntrusted(allowUntrusted)
{
    PreparePlatformHandler();
}

ConnectionSettings::~ConnectionSettings()
{
    WipeSecret(m_password);
}

void ConnectionSettings::SetCredentials(const wchar_t* user, const wchar_t* password)
{
    m_user = Utf8Argument(user);
    // Wiped before the assignment, which may free the old buffer or overwrite only part of it.
    WipeSecret(m_password);
    m_password = Utf8Argument(password);
}

// Only port 0 is replaced: with a default of 993, 0 becomes 993 and 1993 stays. Later calls leave
// a non-zero port alone.
void ConnectionSettings::ResolvePort(unsigned short defaultPort)
{
    if (m_port == 0)
    {
        m_port = defaultPort;
    }
}

std::string ConnectionSettings::ProtocolName(const MailProtocol& protocol) const
{
    // TLS from the first byte is chosen through the protocol name; the STARTTLS modes use the
    // plain name and are set up by properties in PrepareService.
    return m_securityMode == kTlsFromStart ? protocol.secureName : protocol.plainName;
}

vmime::utility::url ConnectionSettings::BuildUrl(const MailProtocol& protocol) const
{
    return vmime::utility::url(ProtocolName(protocol), m_server, m_port, "", m_user, m_password);
}

vmime::utility::url ConnectionSettings::StartSetUp(const MailProtocol& protocol,
                                                   vmime::shared_ptr<vmime::net::session>& session)
{
    // Must precede BuildUrl, which copies m_port into the URL.
    ResolvePort();
    ReleaseSession(session);
    session = vmime::net::session::create();
    return BuildUrl(protocol);
}

vmime::shared_ptr<vmime::net::store> ConnectionSettings::NewStore(
    const MailProtocol& protocol, vmime::shared_ptr<vmime::net::session>& session)
{
    const vmime::utility::url url = StartSetUp(protocol, session);
    return Prepared(session->getStore(url), protocol);
}

vmime::shared_ptr<vmime::net::transport> ConnectionSettings::NewTransport(
    const MailProtocol& protocol, vmime::shared_ptr<vmime::net::session>& session)
{
    const vmime::utility::url url = StartSetUp(protocol, session);
    return Prepared(session->getTransport(url), protocol);
}

void ConnectionSettings::PrepareService(vmime::net::service& service,
                                        const MailProtocol& protocol) const
{
    InstallConnectionServices(service, m_allowUntrusted, m_rootCaResourceId);
    if (HasCredentials())
    {
        SetFlag(service, "options.need-authentication");
    }
    if (m_securityMode == kStartTlsIfOffered || m_securityMode == kStartTlsRequired)
    {
        SetFlag(service, "connection.tls");
    }
    // The required mode sets both flags, the if-offered mode just the first.
    if (m_securityMode == kStartTlsRequired)
    {
        SetFlag(service, "connection.tls.required");
    }
    if (protocol.saslFallback)
    {
        SetFlag(service, "options.sasl.fallback");
    }
}

void TraceUsingVmime(const MailProtocol& protocol)
{
    Trace("%s Using vmime %s", protocol.channel, VMIME_VERSION);
}

void WipeSecret(std::string& secret)
{
    // Writes through volatile cannot be optimised away as dead stores. The string keeps its length
    // and ends up holding zero bytes.
    volatile char* bytes = secret.empty() ? nullptr : &secret[0];
    for (std::size_t i = 0; i < secret.size(); ++i)
    {
        bytes[i] = '\0';
    }
}

void ReleaseSession(vmime::shared_ptr<vmime::net::session>& session)
{
    if (!session)
    {
        return;
    }
    const std::string passwordKey = "auth.password";
    for (const auto& property : session->getProperties().getPropertyList())
    {
        const std::string& name = property->getName();
        // Matches by suffix, as the key carries a service prefix: "store.imap.auth.password" has
        // 24 characters, the suffix 13, so comparison starts at 11. The size test keeps that
        // subtraction from wrapping on shorter names.
        if (name.size() >= passwordKey.size() &&
            name.compare(name.size() - passwordKey.size(), passwordKey.size(), passwordKey) == 0)
        {
            // The value is the property's own string, reached without a copy of the password.
            WipeSecret(const_cast<std::string&>(property->getValue()));
        }
    }
    // Comes after the wiping, since the properties are reached through this pointer.
    session.reset();
}

} // namespace wrapper
} // namespace vmime
