// UTF-8 to UTF-16 code units, as the wide credentials reader hands them on.
#include "storage/mailbox/utf8_to_utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8ToUtf16, WellFormedTextBecomesCodeUnits)
{
    struct Case
    {
        const char* utf8;
        std::wstring expected;
    };
    const Case cases[] = {
        {"", L""},
        {"pass8", L"pass8"},
        {"p\xc3\xa4ssw\xc3\xb6rd", {L'p', 0xE4, L's', L's', L'w', 0xF6, L'r', L'd'}},
        {"\xe2\x82\xac", {0x20AC}},
        {"\xef\xbf\xbf", {0xFFFF}},
        {"\xf0\x9f\x98\x80", {0xD83D, 0xDE00}},
        {"\xf4\x8f\xbf\xbf", {0xDBFF, 0xDFFF}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.expected);
    }
}

TEST(Utf8ToUtf16, MalformedTextGivesNothing)
{
    const char* const cases[] = {
        "\xff",             // no UTF-8 lead byte
        "a\x80",            // a lone continuation byte
        "\xc3",             // cut short
        "\xe2\x82",         // cut short
        "\xc3\x28",         // the second byte is no continuation
        "\xc0\xaf",         // overlong
        "\xe0\x80\xaf",     // overlong
        "\xed\xa0\x80",     // a surrogate
        "\xf4\x90\x80\x80", // beyond U+10FFFF
        "\xf8\x88\x80\x80\x80",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(utf8_to_utf16(text), std::nullopt);
    }
}

} // namespace
