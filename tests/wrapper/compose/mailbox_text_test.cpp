#include <string>

#include <gtest/gtest.h>
#include <vmime/emailAddress.hpp>

#include "tests/wrapper/compose/compose_fixture.h"
#include "wrapper/email_builder.h"

namespace vandrel::test {
namespace {

using vmime::wrapper::cEmailBuilder;

struct AddressCase
{
    const wchar_t* text;
    std::string name;
    std::string address;
};

// What the library makes of a whole text handed to it as an address.
std::string AddressOfWholeText(const std::string& text)
{
    return vmime::emailAddress(text).toString();
}

TEST(ParseMailboxTest, SplitsDisplayNameAndAddress)
{
    const AddressCase cases[] = {
        // The name is handed on as it stands (the library drops the blank before "<" itself);
        // quotation marks stay part of it.
        {L"J\u00f6rg M\u00fcller <jm@example.org>", u8"J\u00f6rg M\u00fcller", "jm@example.org"},
        {L"\"Doe, Jane\" <jd@example.org>", "\"Doe, Jane\"", "jd@example.org"},
        {L"X<x@example.org>", "X", "x@example.org"},
        // Whatever follows the first ">" is ignored.
        {L"Ann <ann@example.org> (work)", "Ann", "ann@example.org"},
        // A bracketed address alone has no name.
        {L"<lead@example.org>", "", "lead@example.org"},
        {L"bare@example.org", "", "bare@example.org"},
    };
    for (const AddressCase& c : cases)
    {
        SCOPED_TRACE(c.address);
        vmime::shared_ptr<vmime::mailbox> mailbox = cEmailBuilder::ParseMailbox(c.text);
        EXPECT_EQ(NameOf(*mailbox), c.name);
        EXPECT_EQ(mailbox->getEmail().toString(), c.address);
    }
}

TEST(ParseMailboxTest, TakesMalformedTextWholeAsAddress)
{
    struct MalformedCase
    {
        const wchar_t* text;
        std::string utf8;
        std::string betweenBrackets;
    };
    const MalformedCase cases[] = {
        {L"Name <open@example.org", "Name <open@example.org", "open@example.org"}, // no ">"
        {L"x> Name <y@example.org>", "x> Name <y@example.org>", "y@example.org"},  // ">" first
    };
    for (const MalformedCase& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        vmime::shared_ptr<vmime::mailbox> mailbox = cEmailBuilder::ParseMailbox(c.text);
        EXPECT_EQ(NameOf(*mailbox), "");
        EXPECT_EQ(mailbox->getEmail().toString(), AddressOfWholeText(c.utf8));
        EXPECT_NE(mailbox->getEmail().toString(), c.betweenBrackets);
    }
}

} // namespace
} // namespace vandrel::test
