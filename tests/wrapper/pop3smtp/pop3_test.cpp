/*
 * Runs cPop3 against the test POP3 server: security modes, reading, deleting, changed credentials
 * and certificates. The fixture refills user6's INBOX from kStored before each test, so the
 * expected counts and subjects follow from that table. Open returns an object that has not
 * connected yet; its first operation connects, and later ones share that session until Close or
 * destruction. Deletions reach the mailbox only when the session ends, so the tests also ask the
 * server for its own count.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>

#include "resources/resource_ids.h"
#include "tests/support/test_environment.h"
#include "tests/wrapper/core/trace_capture.h"
#include "tests/wrapper/pop3smtp/mail_fixture.h"
#include "wrapper/pop3.h"

namespace vandrel::test {
namespace {

using vmime::wrapper::cEmailParser;
using vmime::wrapper::cPop3;
using vmime::wrapper::IDR_ROOT_CA;

struct StoredMessage
{
    std::string subject;
    std::string body;
};

// Saved in this order, so an entry's place in the array is also its index in FetchMessage.
const StoredMessage kStored[] = {
    {"first", "one"},
    {"second", "two"},
    {"third", "three"},
};

class Pop3Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearMailbox(kUser6);
        for (const StoredMessage& message : kStored)
        {
            SaveMessage(kUser6, "From: Sender <sender@example.org>\r\nTo: user6@localhost\r\n"
                                "Subject: " +
                                    message.subject + "\r\n\r\n" + message.body + "\r\n");
        }
    }

    static std::unique_ptr<cPop3> Open(unsigned short port, int mode,
                                       const wchar_t* server = kServer, bool allowUntrusted = false)
    {
        auto pop3 = std::make_unique<cPop3>(server, port, mode, allowUntrusted, IDR_ROOT_CA);
        pop3->SetCredentials(L"user6", L"pass6");
        return pop3;
    }

    // Takes ownership of the fetched message, and gives "(none)" for an index without one, so that
    // a comparison fails readably instead of crashing.
    static std::wstring SubjectAt(cPop3& pop3, int index)
    {
        std::unique_ptr<cEmailParser> message(pop3.FetchMessage(index));
        return message ? message->GetSubject() : L"(none)";
    }
};

TEST_F(Pop3Test, ReadsMailboxInEverySecurityMode)
{
    struct ModeCase
    {
        unsigned short port;
        int mode;
    };
    // The modes are plain numbers here: 1 is TLS from the start, 2 and 3 switch to it by STLS, and
    // anything else is plain. Port 0 leaves the choice of port to the mode.
    const ModeCase cases[] = {
        {995, 1}, {0, 1},           // TLS from the start; port 0 is pop3s' own
        {110, 2}, {110, 3}, {0, 3}, // STLS; port 0 is pop3's own
        {110, 0}, {110, 7},         // plain; an unknown mode counts as plain
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE("port " + std::to_string(c.port) + ", mode " + std::to_string(c.mode));
        std::unique_ptr<cPop3> pop3 = Open(c.port, c.mode);
        ASSERT_EQ(pop3->GetMessageCount(), 3);
        // With three messages the valid positions are 0 to 2, so -1 and 3 are the nearest misses
        // on either side.
        EXPECT_EQ(pop3->FetchMessage(-1), nullptr);
        EXPECT_EQ(pop3->FetchMessage(3), nullptr);
        for (int index = 0; index < 3; ++index)
        {
            std::unique_ptr<cEmailParser> message(pop3->FetchMessage(index));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->GetIndex(), index);
            EXPECT_EQ(message->GetSubject(), Wide(kStored[index].subject));
            std::wstring name;
            EXPECT_EQ(message->GetFrom(&name), L"sender@example.org");
            EXPECT_EQ(name, L"Sender");
            std::vector<std::wstring> to;
            message->GetTo(&to, nullptr);
            EXPECT_EQ(to, std::vector<std::wstring>{L"user6@localhost"});
            EXPECT_EQ(message->GetPlainText(), Wide(kStored[index].body));
        }
        pop3->Close();
    }
}

TEST_F(Pop3Test, EmptyMailboxHasNoMessages)
{
    ClearMailbox(kUser6);
    std::unique_ptr<cPop3> pop3 = Open(995, 1);
    EXPECT_EQ(pop3->GetMessageCount(), 0);
    EXPECT_EQ(pop3->FetchMessage(0), nullptr);
}

TEST_F(Pop3Test, DeletedMessageGoesWhenSessionEnds)
{
    // Ended by Close, and by deleting the object without Close.
    for (bool closeFirst : {true, false})
    {
        SCOPED_TRACE(closeFirst ? "Close" : "delete");
        // Called again by hand because the first pass removes a message and the second needs all
        // three.
        SetUp();
        std::unique_ptr<cPop3> pop3 = Open(995, 1);
        // The temporary owner releases the message at the end of this statement, before the
        // session it came from ends.
        std::unique_ptr<cEmailParser>(pop3->FetchMessage(1))->Delete();
        EXPECT_EQ(MailboxMessageCount(kUser6), 3); // not before the session ends
        if (closeFirst)
        {
            pop3->Close();
            // The next operation connects anew and sees the mailbox without the message.
            EXPECT_EQ(pop3->GetMessageCount(), 2);
            // With "second" gone, "third" moves up from index 2 to index 1.
            EXPECT_EQ(SubjectAt(*pop3, 1), L"third");
        }
        // After Close this ends a second session that deleted nothing, so the count stays at 2. In
        // the other pass this is what ends the session and carries out the deletion.
        pop3.reset();
        EXPECT_EQ(MailboxMessageCount(kUser6), 2);
    }
}

TEST_F(Pop3Test, CredentialsChangedWhileConnectedApplyAfterClose)
{
    std::unique_ptr<cPop3> pop3 = Open(995, 1);
    ASSERT_EQ(pop3->GetMessageCount(), 3);
    pop3->SetCredentials(L"user6", L"wrong");
    // The open session was authenticated with the old password and is still in use, so the wrong
    // one goes unnoticed until Close.
    EXPECT_EQ(pop3->GetMessageCount(), 3);
    EXPECT_EQ(SubjectAt(*pop3, 0), L"first");
    pop3->Close();
    EXPECT_THROW(pop3->GetMessageCount(), vmime::exceptions::authentication_error);
    // A failed connection counts as none: the next operation tries again.
    pop3->SetCredentials(L"user6", L"pass6");
    EXPECT_EQ(pop3->GetMessageCount(), 3);
}

TEST_F(Pop3Test, ConnectsOncePerSession)
{
    // Must exist before the first operation, since the line it looks for is written on connecting.
    TraceCapture trace;
    std::unique_ptr<cPop3> pop3 = Open(995, 1);
    pop3->GetMessageCount();
    std::unique_ptr<cEmailParser>(pop3->FetchMessage(0));
    EXPECT_EQ(trace.LinesStartingWith("POP3 Using vmime 0.9.2").size(), 1u);
    pop3->Close();
    // Close ended the first session, so this call has to connect again and adds the second line.
    pop3->GetMessageCount();
    EXPECT_EQ(trace.LinesStartingWith("POP3 Using vmime 0.9.2").size(), 2u);
}

TEST_F(Pop3Test, ChecksServerCertificate)
{
    // 127.0.0.3 presents a certificate from a CA outside the root bundle.
    std::unique_ptr<cPop3> strict = Open(995, 1, L"127.0.0.3");
    EXPECT_THROW(strict->GetMessageCount(), vmime::exception);
    // The failed attempt left no connection behind, so this call tries again and meets the same
    // refusal, not a half-open session.
    EXPECT_THROW(strict->FetchMessage(0), vmime::exception);
    std::unique_ptr<cPop3> lenient = Open(995, 1, L"127.0.0.3", true);
    EXPECT_EQ(lenient->GetMessageCount(), 3);
}

} // namespace
} // namespace vandrel::test
