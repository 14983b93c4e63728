// The nesting depth the message parser reaches, told before parsing: never below the depth of
// the tree the parser builds, and equal to it for the structures mail really has.
#include "wrapper/mime/mime_nesting.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <vmime/body.hpp>
#include <vmime/message.hpp>

namespace vmime::wrapper {
namespace {

// Depths up to 32 are compared exactly, and beyond that a count only has to be above 32. The table
// tests both sides of the edge: Nested(31) must give exactly 32, while Nested(32) must merely pass
// it.
const std::size_t kLimit = 32;

// The depth of the tree the mail library's parser builds of `text` (the message is 1).
std::size_t ParsedDepth(const std::string& text)
{
    auto message = vmime::make_shared<vmime::message>();
    message->parse(text);
    std::size_t deepest = 0;
    // Walks the tree with its own stack instead of recursion. The raw pointers stay valid because
    // `message` owns the whole tree until the function returns.
    std::vector<std::pair<const vmime::bodyPart*, std::size_t>> pending{{message.get(), 1}};
    while (!pending.empty())
    {
        // Copied, not bound by reference: pop_back destroys the element that a reference would
        // still name.
        const auto [part, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (std::size_t i = 0; i < part->getBody()->getPartCount(); ++i)
        {
            pending.push_back({part->getBody()->getPartAt(i).get(), depth + 1});
        }
    }
    return deepest;
}

// Each entry of `parts` brings its own header and the blank line after it, so a part without
// header fields has to start with a line end, as "\r\ntwo" does.
std::string Multipart(const std::string& boundary, const std::vector<std::string>& parts,
                      const std::string& type = "multipart/mixed")
{
    std::string text = "Content-Type: " + type + "; boundary=\"" + boundary + "\"\r\n\r\n";
    for (const auto& part : parts)
    {
        text += "--" + boundary + "\r\n" + part + "\r\n";
    }
    return text + "--" + boundary + "--\r\n";
}

// Builds from the inside out: the plain part is depth 1 and every pass wraps one multipart around
// it, so Nested(20) is 21 deep.
std::string Nested(int levels)
{
    std::string text = "Content-Type: text/plain\r\n\r\ninnermost\r\n";
    for (int level = 0; level < levels; ++level)
    {
        // The number keeps the boundaries apart, and the outer one is always the larger, so it is
        // never a prefix of one inside it: b10 wraps b1, and a search for "--b10" does not stop at
        // "--b1".
        text = Multipart("b" + std::to_string(level), {text});
    }
    return text;
}

// Multiparts whose delimiters never come: each body is one part whose header is the next one.
std::string WithoutDelimiters(int levels)
{
    std::string text;
    for (int level = 0; level < levels; ++level)
    {
        // Only headers are added, one after the other. Ten of them give depth 11: ten multiparts,
        // and the last words as the innermost part.
        text += "Content-Type: multipart/mixed; boundary=\"never" + std::to_string(level) +
                "\"\r\n\r\n";
    }
    return text + "last words\r\n";
}

// Each message carries a multipart of its own, yet the expected depth is 2, since an attached
// message is one part whose content is not taken apart. Sixty messages are more than kLimit, so a
// count that grew with the number of parts instead of their nesting would show.
std::string Digest(int messages)
{
    std::vector<std::string> parts;
    const std::string inner = Multipart("inner",
                                        {"Content-Type: text/plain\r\n\r\nplain",
                                         "Content-Type: text/html\r\n\r\n<p>html</p>"},
                                        "multipart/alternative");
    for (int i = 0; i < messages; ++i)
    {
        parts.push_back("Content-Type: message/rfc822\r\n\r\nSubject: " + std::to_string(i) +
                        "\r\n" + inner);
    }
    return Multipart("digest", parts, "multipart/digest");
}

struct DepthCase
{
    const char* what;
    std::string text;
    std::size_t depth; // what the parser reaches; above kLimit: only that the count passes it
};

TEST(MimeNestingDepth, CountsWhatTheParserReachesAndNeverLess)
{
    // The expected depths are written out by hand, so a change in how the parser splits a text
    // shows up as a failing case, not as a silently moved target.
    const DepthCase cases[] = {
        {"empty text", "", 1},
        {"one plain part", "Subject: x\r\nContent-Type: text/plain\r\n\r\nbody\r\n", 1},
        {"two parts", Multipart("b", {"Content-Type: text/plain\r\n\r\none", "\r\ntwo"}), 2},
        {"a prologue and an epilogue",
         "Content-Type: multipart/mixed; boundary=b\r\n\r\nprologue\r\n"
         "--b\r\n\r\npart\r\n--b--\r\nContent-Type: multipart/mixed\r\n",
         2},
        {"nested 20 levels", Nested(20), 21},
        {"nested 31 levels", Nested(31), 32},
        {"nested 32 levels", Nested(32), kLimit + 1},
        {"nested 1000 levels", Nested(1000), kLimit + 1},
        {"multiparts without delimiters", WithoutDelimiters(10), 11},
        {"a hundred multiparts without delimiters", WithoutDelimiters(100), kLimit + 1},
        {"a child with its parent's boundary", Multipart("same", {Multipart("same", {"\r\nx"})}),
         2},
        {"a digest of 60 messages", Digest(60), 2},
        {"a guessed boundary",
         "Content-Type: multipart/mixed\r\n\r\n--guess\r\n\r\nx\r\n--guess--\r\n", 2},
        {"a guess over blank lines",
         "Content-Type: multipart/mixed\r\n\r\n--  \r\n\r\n guess\r\n"
         "--guess\r\n\r\nx\r\n",
         2},
        {"a guess the parser reads from undefined bytes",
         "Content-Type: multipart/mixed\r\n\r\n--" + std::string(300, ' ') + "x\r\n", kLimit + 1},
        {"a delimiter with blanks and a dash", Multipart("b", {"\r\nx"}) + "\r\n--  b-tail\r\n", 2},
        {"a delimiter without a line end",
         "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
         "Content-Type: multipart/mixed; boundary=c\r\n\r\n--c",
         3},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::size_t counted = MimeNestingDepth(test.text, kLimit);
        // Past the limit the exact count does not matter, and the `continue` also keeps these
        // texts, up to 1000 levels deep, away from the real parser.
        if (test.depth > kLimit)
        {
            EXPECT_GT(counted, kLimit);
            continue;
        }
        EXPECT_EQ(counted, test.depth);
        // The line above pins the number and this one ties it to the tree really built: a parser
        // that went deeper than the table says would fail here.
        EXPECT_GE(counted, ParsedDepth(test.text));
    }
}

} // namespace
} // namespace vmime::wrapper
