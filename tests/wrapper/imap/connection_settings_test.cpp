// What a connection set-up hands the mail library: service name, URL parts and the properties
// under the service's own prefix. No server is contacted.
#include "resources/resource_ids.h"
#include "wrapper/net/connection_settings.h"

#include <gtest/gtest.h>

namespace vmime::wrapper {
namespace {

struct SetUpCase
{
    const MailProtocol* protocol;
    // The row with 7 uses a number outside the named modes; it gives the same result as a plain
    // connection, without any TLS property.
    int securityMode;
    bool withCredentials;
    // Ends with a dot, so a key can be appended directly.
    const char* prefix; // the service's property prefix, which names the service too
    bool tls;
    bool tlsRequired;
};

// Returns the keys in the order of the list below, whatever order the properties were set in. A
// flag that is present but false counts as a failure and is still listed.
std::vector<std::string> FlagsSet(const vmime::propertySet& properties, const std::string& prefix)
{
    std::vector<std::string> keys;
    for (const char* key : {"options.need-authentication", "connection.tls",
                            "connection.tls.required", "options.sasl.fallback"})
    {
        // Has to be asked first, because reading a property that does not exist throws.
        if (properties.hasProperty(prefix + key))
        {
            EXPECT_TRUE(properties.getProperty<bool>(prefix + key)) << prefix + key;
            keys.push_back(key);
        }
    }
    return keys;
}

TEST(ConnectionSettings, ServiceNameAndPropertiesFollowTheSecurityMode)
{
    // TLS from the start shows only in the service name, as in "imaps", and sets no TLS flag. The
    // two STARTTLS modes keep the plain name and set connection.tls, and the required mode adds
    // connection.tls.required on top.
    const SetUpCase cases[] = {
        {&kImapProtocol, kPlainConnection, true, "store.imap.", false, false},
        {&kImapProtocol, kTlsFromStart, true, "store.imaps.", false, false},
        {&kImapProtocol, kStartTlsIfOffered, true, "store.imap.", true, false},
        {&kImapProtocol, kStartTlsRequired, true, "store.imap.", true, true},
        {&kImapProtocol, 7, true, "store.imap.", false, false},
        {&kImapProtocol, kStartTlsRequired, false, "store.imap.", true, true},
        {&kPop3Protocol, kTlsFromStart, true, "store.pop3s.", false, false},
        {&kPop3Protocol, kStartTlsIfOffered, false, "store.pop3.", true, false},
        {&kSmtpProtocol, kTlsFromStart, true, "transport.smtps.", false, false},
        {&kSmtpProtocol, kStartTlsRequired, true, "transport.smtp.", true, true},
    };
    for (const SetUpCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.prefix) + " mode " + std::to_string(c.securityMode) +
                     (c.withCredentials ? " with credentials" : " without credentials"));
        ConnectionSettings settings(L"mail.example.org", 0, c.securityMode, false, IDR_ROOT_CA);
        if (c.withCredentials)
        {
            settings.SetCredentials(L"ann", L"secret");
        }
        // Starts out null and is filled by NewStore or NewTransport, so the assertion below shows
        // that the call handed the session back.
        vmime::shared_ptr<vmime::net::session> session;
        vmime::shared_ptr<vmime::net::service> service;
        // The library treats SMTP as a transport and the other two protocols as stores, hence the
        // different beginnings of the prefixes.
        if (c.protocol == &kSmtpProtocol)
        {
            service = settings.NewTransport(*c.protocol, session);
        }
        else
        {
            service = settings.NewStore(*c.protocol, session);
        }
        ASSERT_TRUE(session);
        EXPECT_EQ(service->getInfos().getPropertyPrefix(), c.prefix);
        EXPECT_FALSE(service->isConnected());

        // Must be filled in the order that FlagsSet uses, because vectors compare element by
        // element.
        std::vector<std::string> expected;
        if (c.withCredentials)
        {
            expected.push_back("options.need-authentication");
        }
        if (c.tls)
        {
            expected.push_back("connection.tls");
        }
        if (c.tlsRequired)
        {
            expected.push_back("connection.tls.required");
        }
        // Depends on the protocol alone, so the flag is expected without credentials too.
        if (c.protocol->saslFallback)
        {
            expected.push_back("options.sasl.fallback");
        }
        const vmime::propertySet& properties = session->getProperties();
        EXPECT_EQ(FlagsSet(properties, c.prefix), expected);

        // The URL's parts reach the service; port 0 became the library's "default port".
        const std::string prefix = c.prefix;
        EXPECT_EQ(settings.Port(), kLibraryDefaultPort);
        // The "default port" value must not be passed on as if it were a real port; the property
        // stays absent.
        EXPECT_FALSE(properties.hasProperty(prefix + "server.port"));
        EXPECT_EQ(properties.getProperty<std::string>(prefix + "server.address"),
                  "mail.example.org");
        // Without credentials the user name must be absent, not merely empty.
        EXPECT_EQ(properties.hasProperty(prefix + "auth.username"), c.withCredentials);
    }
}

TEST(ConnectionSettings, PortsAreResolvedOnceAndOnlyWhenZero)
{
    // The first row spells out 65535, so it also pins the number behind kLibraryDefaultPort.
    const struct
    {
        unsigned short port;
        unsigned short defaultPort;
        unsigned short expected;
    } cases[] = {
        {0, kLibraryDefaultPort, 65535},
        {0, 587, 587},
        {143, kLibraryDefaultPort, 143},
        {587, kLibraryDefaultPort, 587},
    };
    for (const auto& c : cases)
    {
        ConnectionSettings settings(L"localhost", c.port, kStartTlsRequired, false, IDR_ROOT_CA);
        settings.ResolvePort(c.defaultPort);
        // The second call must change nothing. In the row {0, 587, 587} the first call turned 0
        // into 587, and as the port is no longer 0, this one leaves it alone.
        settings.ResolvePort(kLibraryDefaultPort);
        EXPECT_EQ(settings.Port(), c.expected) << c.port << " with default " << c.defaultPort;
        EXPECT_EQ(settings.BuildUrl(kSmtpProtocol).getPort(), c.expected);
    }
}

TEST(ConnectionSettings, CredentialsAreReplacedAndTheSecretIsWipedInPlace)
{
    ConnectionSettings settings(L"localhost", 993, kTlsFromStart, false, IDR_ROOT_CA);
    settings.SetCredentials(L"ann", L"first");
    // Replaces both earlier values. The accented letters show the conversion to UTF-8: U+00E9
    // becomes the two bytes C3 A9.
    settings.SetCredentials(L"b\u00E9a", L"p\u00E4ss");
    const vmime::utility::url url = settings.BuildUrl(kImapProtocol);
    EXPECT_EQ(url.getProtocol(), "imaps");
    // The literal is split because 'a' is a hex digit, and "\xA9a" would be read as a single
    // escape.
    EXPECT_EQ(url.getUsername(), "b\xC3\xA9"
                                 "a");
    EXPECT_EQ(url.getPassword(), "p\xC3\xA4ss");
    EXPECT_EQ(url.getPath(), "");

    // Null for both removes the stored credentials, so the next URL carries no user name.
    settings.SetCredentials(nullptr, nullptr);
    EXPECT_EQ(settings.BuildUrl(kImapProtocol).getUsername(), "");
    EXPECT_FALSE(settings.HasCredentials());

    std::string secret = "p\xC3\xA4ss";
    WipeSecret(secret);
    // The text is five bytes long, as U+00E4 takes two. Wiping overwrites each byte with zero and
    // keeps the length, where clearing the string would leave it empty.
    EXPECT_EQ(secret, std::string(5, '\0'));
}

} // namespace
} // namespace vmime::wrapper
