#ifndef VANDREL_TESTS_WRAPPER_COMPOSE_COMPOSE_FIXTURE_H
#define VANDREL_TESTS_WRAPPER_COMPOSE_COMPOSE_FIXTURE_H

#include <exception>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <vmime/bodyPart.hpp>
#include <vmime/exception.hpp>
#include <vmime/mailbox.hpp>
#include <vmime/message.hpp>
#include <vmime/messageParser.hpp>

#include "wrapper/email_builder.h"

namespace vandrel::test {

// A builder from "Sender <sender@example.org>" with the subject "Subject", and a scratch
// directory for the files that it attaches and embeds.
class ComposeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `content` to a new file of the scratch directory; returns its full path.
    std::wstring WriteFile(const std::string& name, const std::string& content);

    // Generates the builder's message and parses the text back.
    vmime::shared_ptr<vmime::message> GenerateAndParse();

    std::string m_dir;
    std::unique_ptr<vmime::wrapper::cEmailBuilder> m_builder;
};

// The text of the exception that `call` throws, "library: " in front for the mail library's own
// exceptions; "" when it throws nothing.
template <typename Call>
std::string ErrorOf(Call call)
{
    try
    {
        call();
    }
    catch (const vmime::exception& e)
    {
        return std::string("library: ") + e.what();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}

// "type/subtype" of a media type.
std::string TypeText(const vmime::mediaType& type);

// "type/subtype" of the Content-Type of a message or body part.
std::string ContentTypeOf(const vmime::bodyPart& part);

// The body of a part decoded from its transfer encoding.
std::string DecodedBody(const vmime::bodyPart& part);

// A text field's value as UTF-8, decoded from its encoded words; empty when missing.
std::string TextField(const vmime::bodyPart& part, const std::string& name);

// The first HTML text part that the parser found, or null.
vmime::shared_ptr<const vmime::htmlTextPart> HtmlPartOf(const vmime::messageParser& parser);

// The display name of a mailbox as UTF-8.
std::string NameOf(const vmime::mailbox& mailbox);

// The number of header fields called `name`.
size_t FieldCount(const vmime::bodyPart& part, const std::string& name);

} // namespace vandrel::test

#endif
