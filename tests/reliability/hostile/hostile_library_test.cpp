// Hostile messages served by Dovecot and read through cImap and cEmailParser: every getter gives
// a value, or the message is refused with an exception of the mail library where refusing it is
// right; never a crash, and the connection reads the next message as before.
#include "fuzz/message_reader.h"
#include "resources/resource_ids.h"
#include "tests/reliability/hostile/hostile_messages.h"
#include "tests/support/test_environment.h"
#include "wrapper/imap.h"
#include "wrapper/text_conversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <vmime/exception.hpp>

namespace vandrel::test {
namespace {

using vmime::wrapper::WideToUtf8;

const char* const kUser = "user12";

TEST(HostileMessagesThroughTheLibrary, EachGivesItsFieldsOrIsRefusedClearly)
{
    Env();
    const std::vector<HostileMessage> messages = HostileMessages();
    StoreHostileMessages(kUser, messages);
    vmime::wrapper::cImap imap(L"127.0.0.1", 0, vmime::wrapper::kTlsFromStart, false,
                               vmime::wrapper::IDR_ROOT_CA);
    imap.SetCredentials(L"user12", vmime::wrapper::Utf8ToWide(PasswordOf(kUser)).c_str());
    ASSERT_EQ(imap.GetMessageCount(), static_cast<int>(messages.size()));
    for (size_t position = 0; position < messages.size(); ++position)
    {
        const HostileMessage& hostile = messages[position];
        SCOPED_TRACE(hostile.name);
        fuzz::ReadMessageFields fields;
        try
        {
            std::unique_ptr<vmime::wrapper::cEmailParser> message(
                imap.FetchMessage(static_cast<int>(position)));
            ASSERT_TRUE(message);
            fuzz::ReadAllFields(*message, fields);
            std::printf("%-45s read\n", hostile.name.c_str());
            if (!hostile.body_holds.empty())
            {
                EXPECT_NE(WideToUtf8(fields.plainText).find(hostile.body_holds), std::string::npos);
            }
        }
        catch (const vmime::exception& refusal)
        {
            std::printf("%-45s refused: %s\n", hostile.name.c_str(), refusal.what());
            EXPECT_TRUE(hostile.may_be_refused) << refusal.what();
            EXPECT_STRNE(refusal.what(), "");
        }
        if (!hostile.subject.empty())
        {
            EXPECT_EQ(WideToUtf8(fields.subject), hostile.subject);
        }
    }
    // Nothing above left the connection unusable.
    EXPECT_EQ(imap.GetMessageCount(), static_cast<int>(messages.size()));
    imap.Close();
}

} // namespace
} // namespace vandrel::test
