#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/wrapper/compose/compose_fixture.h"
#include "wrapper/email_builder.h"
#include "wrapper/mime/mime_types.h"
#include "wrapper/platform/module_resource.h"

namespace vandrel::test {
namespace {

using vmime::wrapper::MimeTypeOfPath;

// Expected when the path has a full stop but no record fits what follows the last one;
// kNoExtension is for a path without a full stop.
const char kNotFound[] =
    "The mime type could not be determined automatically from the file extension. "
    "Please specify the mime type manually.";
const char kNoExtension[] =
    "Either a file extension is required or the mime type must be specified.";

// Gives these tests a suite name of their own with the builder of ComposeTest.
class MimeTypeTest : public ComposeTest
{
};

TEST_F(MimeTypeTest, FindsTypeOfExtensionInCompiledTable)
{
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"/srv/page.htm", "text/html"},
        {L"/srv/page.html", "text/html"},
        {L"/srv/mail.eml", "message/rfc822"},
        {L"/srv/setup.exe", "application/octet-stream"},
        {L"/srv/archive.Z", "application/x-compress"},
        {L"/srv/archive.z", "application/x-compress"},
        {L"/srv/archive.tar.gz", "application/x-gzip"},       // the last full stop counts
        {L"/srv/file.\u0170\u0164\u0166", "application/pdf"}, // low 8 bits: "pdf"
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(TypeText(m_builder->GetMimeType(L"", c.first)), c.second);
    }
}

TEST_F(MimeTypeTest, RefusesExtensionWithoutRecord)
{
    const wchar_t* const paths[] = {
        L"/srv/report.PDF",       // only the lower-case record exists
        L"/srv/archive.d/README", // the last full stop is in a directory name
        L"/srv/trailing.",        // empty extension
    };
    for (const wchar_t* path : paths)
    {
        EXPECT_EQ(ErrorOf([&] { m_builder->GetMimeType(L"", path); }), kNotFound);
    }
}

TEST_F(MimeTypeTest, NeedsExtensionOrGivenType)
{
    EXPECT_EQ(ErrorOf([&] { m_builder->GetMimeType(L"", L"/srv/README"); }), kNoExtension);
    // A given type is taken as it is, and the path is not looked at.
    EXPECT_EQ(TypeText(m_builder->GetMimeType(L"text/x-notes", L"/srv/README")), "text/x-notes");
    EXPECT_EQ(TypeText(m_builder->GetMimeType(L"image/png", L"/srv/report.PDF")), "image/png");
}

TEST(CompiledMimeTypesTest, KeepsTableFormat)
{
    const std::string table(
        vmime::wrapper::LoadModuleResource(vmime::wrapper::IDR_MIME_TYPES, "IDR_MIME_TYPES"));
    ASSERT_GT(table.size(), 1u);
    EXPECT_EQ(table.front(), '\n');
    EXPECT_EQ(table.back(), '\n');
    const std::regex record("([a-z0-9_-]{1,11}|Z)=[a-z0-9.+-]+/[a-z0-9.+-]+");
    std::set<std::string> extensions;
    std::istringstream lines(table.substr(1));
    std::string line;
    while (std::getline(lines, line))
    {
        EXPECT_TRUE(std::regex_match(line, record)) << line;
        EXPECT_TRUE(extensions.insert(line.substr(0, line.find('='))).second) << line;
    }
    for (const char* telling :
         {"htm=text/html", "html=text/html", "txt=text/plain", "jpg=image/jpeg", "png=image/png",
          "pdf=application/pdf", "zip=application/zip", "eml=message/rfc822",
          "exe=application/octet-stream", "z=application/x-compress", "Z=application/x-compress"})
    {
        EXPECT_NE(table.find(std::string("\n") + telling + "\n"), std::string::npos) << telling;
    }
}

TEST(CompiledMimeTypesTest, BuilderNeedsTableResource)
{
    try
    {
        vmime::wrapper::cEmailBuilder builder(L"a@example.org", L"", 999);
        FAIL() << "built without a table";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(),
                     "Compilation error: The resource RCDATA\\IDR_MIME_TYPES does not exist.");
    }
}

TEST(MimeTypeOfPathTest, MatchesWholeRecordsOnly)
{
    // "gz" must skip "tgz" and "gzip" and take the first of its two records; "g" and "zip" are
    // only the beginning and the end of a listed extension.
    const std::string table = "\ngz=first/record\ntgz=a/tgz\ngzip=a/gzip\ngz=a/second\n";
    EXPECT_EQ(TypeText(MimeTypeOfPath(table, L"x.gz")), "first/record");
    EXPECT_EQ(TypeText(MimeTypeOfPath(table, L"x.tgz")), "a/tgz");
    EXPECT_EQ(TypeText(MimeTypeOfPath(table, L"x.gzip")), "a/gzip");
    EXPECT_EQ(ErrorOf([&] { MimeTypeOfPath(table, L"x.g"); }), kNotFound);
    EXPECT_EQ(ErrorOf([&] { MimeTypeOfPath(table, L"x.zip"); }), kNotFound);
}

TEST(MimeTypeOfPathTest, ReportsRecordWithoutLineEndAsCorrupt)
{
    // The record is found, but without a line feed after it the end of the type is unknown.
    EXPECT_EQ(ErrorOf([] { MimeTypeOfPath("\ntxt=text/plain", L"a.txt"); }),
              "Resource 'MimeTypes.txt' is corrupt.");
    // Without the leading line feed the first record cannot be found.
    EXPECT_EQ(ErrorOf([] { MimeTypeOfPath("txt=text/plain\n", L"a.txt"); }), kNotFound);
}

} // namespace
} // namespace vandrel::test
