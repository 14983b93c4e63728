// Which charset the plain alternative of an HTML text part is decoded with.
#include "wrapper/mime/plain_alternative.h"

#include <gtest/gtest.h>

#include <vmime/message.hpp>

#include "tests/wrapper/imap/message_files.h"

namespace vmime::wrapper {
namespace {

// multipart/alternative with the HTML part first and the given plain parts after it.
std::string HtmlFirstAlternative(const std::vector<std::string>& plainContentTypes)
{
    std::string text = "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n"
                       "--b\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<p>x</p>\r\n";
    for (const std::string& contentType : plainContentTypes)
    {
        // The content type is inserted as given, so a case can add a charset parameter or leave it
        // out. The parts keep the order of the list.
        text += "--b\r\nContent-Type: " + contentType + "\r\n\r\nx\r\n";
    }
    return text + "--b--\r\n";
}

struct CharsetCase
{
    const char* description;
    std::string message;
    const char* expected;
};

// Each message is parsed whole and the resulting charset name compared. For plain parts in KOI8-R
// and then ISO-8859-2 the answer must be KOI8-R; where no alternative declares a charset, the
// fallback must come back.
TEST(PlainAlternativeCharset, IsTheCharsetOfThePartTheLibraryTakesTheAlternativeFrom)
{
    // Written in small letters, unlike the UTF-8 that the HTML part of HtmlFirstAlternative
    // declares. The comparison is exact, so taking the HTML part's charset by mistake would show.
    const char* const kFallback = "utf-8";
    const CharsetCase cases[] = {
        {"alternative in ISO-8859-1 beside HTML in UTF-8",
         test::ReadMessageFile("html-first-latin1-alternative.eml"), "ISO-8859-1"},
        {"alternative that declares no charset", HtmlFirstAlternative({"text/plain"}), kFallback},
        {"the first of two plain alternatives decides",
         HtmlFirstAlternative({"text/plain; charset=KOI8-R", "text/plain; charset=ISO-8859-2"}),
         "KOI8-R"},
        {"a plain part after HTML outside any alternative",
         test::ReadMessageFile("html-then-plain.eml"), kFallback},
        {"a message that is one HTML part",
         "Content-Type: text/html; charset=ISO-8859-1\r\n\r\n<p>x</p>\r\n", kFallback},
        {"a message without text parts", test::ReadMessageFile("attachment-only.eml"), kFallback},
    };
    for (const CharsetCase& c : cases)
    {
        vmime::message message;
        message.parse(c.message);
        EXPECT_EQ(PlainAlternativeCharset(message, vmime::charset(kFallback)).getName(), c.expected)
            << c.description;
    }
}

} // namespace
} // namespace vmime::wrapper
