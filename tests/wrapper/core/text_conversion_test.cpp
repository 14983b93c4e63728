#include <string>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>

#include "wrapper/text_conversion.h"

namespace {

using namespace vmime::wrapper;

struct ConversionCase
{
    const char* name;
    std::string utf8;
    std::wstring utf16; // one UTF-16 code unit per element
};

const ConversionCase kConversionCases[] = {
    {"empty", "", L""},
    {"ascii", "abc", L"abc"},
    {"basic plane",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC",
     {L'G', L'r', 0xFC, 0xDF, L'e', L' ', 0x20AC}},
    {"surrogate pair", "x\xF0\x9F\x98\x80y", {L'x', 0xD83D, 0xDE00, L'y'}},
};

TEST(TextConversionTest, Utf8AndUtf16RoundTrip)
{
    for (const ConversionCase& conversion : kConversionCases)
    {
        EXPECT_EQ(Utf8ToWide(conversion.utf8), conversion.utf16) << conversion.name;
        EXPECT_EQ(WideToUtf8(conversion.utf16), conversion.utf8) << conversion.name;
    }
}

TEST(TextConversionTest, WholeCodePointInOneElementBecomesItsUtf8)
{
    // Needs a wchar_t wider than 16 bits; the code point then sits in one element instead of a
    // surrogate pair.
    const std::wstring wholeCodePoint(1, static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(WideToUtf8(wholeCodePoint), "\xF0\x9F\x98\x80");
}

// Each maximal piece of a sequence that cannot be completed becomes one U+FFFD, as Unicode
// recommends; a byte that can begin or continue nothing is a piece of its own.
TEST(TextConversionTest, InvalidUtf8IsReplacedNotRefused)
{
    const ConversionCase cases[] = {
        {"byte that begins nothing",
         "a\xFF"
         "b",
         {L'a', 0xFFFD, L'b'}},
        {"sequence cut short",
         "a\xE2\x82"
         "b",
         {L'a', 0xFFFD, L'b'}},
        {"sequence cut short by the end", "\xF0\x9F\x98", {0xFFFD}},
        {"continuation bytes alone",
         "a\x80\x80"
         "b",
         {L'a', 0xFFFD, 0xFFFD, L'b'}},
        {"overlong form",
         "a\xC0\xAF"
         "b",
         {L'a', 0xFFFD, 0xFFFD, L'b'}},
        {"surrogate in UTF-8",
         "a\xED\xA0\x80"
         "b",
         {L'a', 0xFFFD, 0xFFFD, 0xFFFD, L'b'}},
        {"beyond U+10FFFF",
         "a\xF4\x90\x80\x80"
         "b",
         {L'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, L'b'}},
    };
    for (const ConversionCase& conversion : cases)
        EXPECT_EQ(Utf8ToWide(conversion.utf8), conversion.utf16) << conversion.name;
}

TEST(TextConversionTest, SurrogatesOutOfPairsBecomeTheReplacementCharacter)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const ConversionCase cases[] = {
        {"lone high surrogate", replacement + "x", {0xD83D, L'x'}},
        {"lone low surrogate", "x" + replacement + "y", {L'x', 0xDE00, L'y'}},
        {"pair in reverse order", replacement + replacement, {0xDE00, 0xD83D}},
        {"high surrogate at the end", "x" + replacement, {L'x', 0xD83D}},
    };
    for (const ConversionCase& conversion : cases)
        EXPECT_EQ(WideToUtf8(conversion.utf16), conversion.utf8) << conversion.name;
}

struct CharsetCase
{
    const char* charset;
    std::string bytes;
    std::wstring utf16;
};

TEST(TextConversionTest, CharsetToWide)
{
    const CharsetCase cases[] = {
        {"iso-8859-1", "\xE9t\xE9", {0xE9, L't', 0xE9}},
        {"windows-1252", "\x80", {0x20AC}},
        {"utf-8", "\xE2\x82\xAC", {0x20AC}},
        {"utf-16le", std::string("A\0B\0", 4), L"AB"},
        {"utf-16le", std::string("A\0B", 3), L"A"}, // an odd last byte is no unit
    };
    for (const CharsetCase& charsetCase : cases)
        EXPECT_EQ(CharsetToWide(charsetCase.bytes, vmime::charset(charsetCase.charset)),
                  charsetCase.utf16)
            << charsetCase.charset;
}

TEST(TextConversionTest, UnknownCharsetIsNamed)
{
    try
    {
        CharsetToWide("abc", vmime::charset("no-such-charset"));
        ADD_FAILURE() << "no exception";
    }
    catch (const vmime::exceptions::charset_conv_error& error)
    {
        EXPECT_STREQ(error.what(), "Unknown charset: no-such-charset");
    }
}

} // namespace
