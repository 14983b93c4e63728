// Each service name and trace word leads to exactly one protocol description; anything else
// leads to none.
#include "wrapper/net/mail_protocol.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace vmime::wrapper {
namespace {

TEST(MailProtocolTest, ServiceNamesLeadToTheirProtocolAndSecurity)
{
    const struct
    {
        const char* serviceName;
        const MailProtocol& protocol;
        bool tlsFromStart;
    } cases[] = {
        {"imap", kImapProtocol, false}, {"imaps", kImapProtocol, true},
        {"pop3", kPop3Protocol, false}, {"pop3s", kPop3Protocol, true},
        {"smtp", kSmtpProtocol, false}, {"smtps", kSmtpProtocol, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(&ProtocolOfService(c.serviceName), &c.protocol) << c.serviceName;
        EXPECT_EQ(IsTlsFromStart(c.serviceName), c.tlsFromStart) << c.serviceName;
    }
}

TEST(MailProtocolTest, OtherServiceNamesAreRefused)
{
    for (const char* name : {"", "IMAP", "imap4", "maildir", "sendmail", "imaps "})
    {
        EXPECT_THROW(ProtocolOfService(name), std::invalid_argument) << name;
        EXPECT_FALSE(IsTlsFromStart(name)) << name;
    }
}

TEST(MailProtocolTest, OnlyTheExactTraceWordNamesAProtocol)
{
    EXPECT_EQ(ProtocolOfChannel("IMAP"), &kImapProtocol);
    EXPECT_EQ(ProtocolOfChannel("POP3"), &kPop3Protocol);
    EXPECT_EQ(ProtocolOfChannel("SMTP"), &kSmtpProtocol);
    for (const char* word : {"", "pop3", "POP", "POP3 ", "imaps"})
        EXPECT_EQ(ProtocolOfChannel(word), nullptr) << word;
}

} // namespace
} // namespace vmime::wrapper
