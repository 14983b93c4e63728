// Reading the mailbox login from the credentials file, narrow and wide.
#include "storage/mailbox/credentials.h"
#include "storage/mailbox/engine_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CredentialsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vandrel-credentials-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        path = directory + "/credentials.txt";
    }
    void TearDown() override
    {
        unlink(path.c_str());
        rmdir(directory.c_str());
    }

    void write(const std::string& content, mode_t mode = 0600)
    {
        unlink(path.c_str());
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::write(descriptor, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        ASSERT_EQ(fchmod(descriptor, mode), 0);
        close(descriptor);
    }

    // The message of the EngineError that reading throws; fails the test when nothing is thrown.
    std::string failure()
    {
        try
        {
            read_credentials(path);
        }
        catch (const EngineError& error)
        {
            return error.what();
        }
        ADD_FAILURE() << "read_credentials did not fail";
        return "";
    }

    std::string directory;
    std::string path;
};

TEST_F(CredentialsFile, FirstLineIsTheUserSecondThePassword)
{
    const std::string line_120(120, 'u');
    struct Case
    {
        const char* what;
        std::string content;
        std::string user;
        std::string password;
    };
    const Case cases[] = {
        {"line feeds", "user8\npass8\n", "user8", "pass8"},
        {"CR LF", "user8\r\npass8\r\n", "user8", "pass8"},
        {"no final line feed", "user8\npass8", "user8", "pass8"},
        {"later lines are not read", "user8\npass8\nthird\n", "user8", "pass8"},
        {"an empty first line", "\npass8\n", "", "pass8"},
        {"an empty second line", "user8\r\n\r\n", "user8", ""},
        {"a lone CR stays", "us\rer\npa\rss\n", "us\rer", "pa\rss"},
        {"blanks stay", " user8 \n pass 8 \n", " user8 ", " pass 8 "},
        {"a 120-byte first line is cut after 99", line_120 + "\npass8\n", line_120.substr(0, 99),
         line_120.substr(99)},
        {"UTF-8 passes unchanged", "umlaut\np\xc3\xa4ssw\xc3\xb6rd\n", "umlaut",
         "p\xc3\xa4ssw\xc3\xb6rd"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        write(c.content);
        const Credentials credentials = read_credentials(path);
        EXPECT_EQ(credentials.user, c.user);
        EXPECT_EQ(credentials.password, c.password);
    }
}

TEST_F(CredentialsFile, WideReaderGivesTheSameCharactersAsUtf16)
{
    write("umlaut\np\xc3\xa4ss\xf0\x9f\x98\x80\n");
    const WideCredentials credentials = read_credentials_wide(path);
    EXPECT_EQ(credentials.user, L"umlaut");
    EXPECT_EQ(credentials.password, (std::wstring{L'p', 0xE4, L's', L's', 0xD83D, 0xDE00}));
}

TEST_F(CredentialsFile, FailuresNameTheFileAndWhatIsWrong)
{
    struct Case
    {
        const char* what;
        std::string content;
        mode_t mode;
        const char* expected;
    };
    const Case cases[] = {
        {"empty file", "", 0600, "is empty"},
        {"no second line", "user8\n", 0600, "has no second line"},
        {"not UTF-8", "user8\np\xe4ss\n", 0600, "is not UTF-8 text"},
        {"group may read", "user8\npass8\n", 0640, "chmod 600"},
        {"group may write", "user8\npass8\n", 0620, "chmod 600"},
        {"others may read", "user8\npass8\n", 0604, "chmod 600"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        write(c.content, c.mode);
        const std::string message = failure();
        EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(message.find("pass8"), std::string::npos) << message;
    }
}

TEST_F(CredentialsFile, OnlyTheOwnerMayReadAndWrite)
{
    for (mode_t mode : {0400, 0600, 0700})
    {
        write("user8\npass8\n", mode);
        EXPECT_EQ(read_credentials(path).password, "pass8") << std::oct << mode;
    }
}

TEST_F(CredentialsFile, MissingFileIsNamedWithTheSystemsReason)
{
    const std::string message = failure();
    EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
}

TEST_F(CredentialsFile, RelativeNamesAreShownWithTheWorkingDirectory)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    try
    {
        read_credentials();
        FAIL() << "read_credentials did not fail";
    }
    catch (const EngineError& error)
    {
        EXPECT_NE(std::string(error.what()).find("'" + path + "'"), std::string::npos)
            << error.what();
    }
    write("user8\npass8\n");
    EXPECT_EQ(read_credentials().user, "user8");
    EXPECT_EQ(read_credentials_wide().user, L"user8");
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace
