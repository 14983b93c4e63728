#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>

#include "resources/resource_ids.h"
#include "tests/wrapper/core/test_certificates.h"
#include "wrapper/platform/module_resource.h"
#include "wrapper/tls/root_bundle.h"

namespace {

using namespace vandrel::test;
using vmime::wrapper::LoadModuleResource;
using vmime::wrapper::ParseRootBundle;

const std::string kByteOrderMark = "\xEF\xBB\xBF";

std::string Record(const std::string& name, const TestCertificate& certificate)
{
    return name + "\n" + certificate.Pem();
}

std::string WithCrLf(const std::string& text)
{
    std::string converted;
    for (char c : text)
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

std::string WithDamagedBase64(std::string pem)
{
    // The first line feed ends the BEGIN line, so the overwritten span is characters 10 to 17 of
    // the first base64 line. '!' is outside the base64 alphabet, while the length and both marker
    // lines stay intact.
    pem.replace(pem.find('\n') + 10, 8, "!!!!!!!!");
    return pem;
}

struct BundleCase
{
    const char* name;
    std::string bundle;
    size_t certificates;
};

TEST(RootBundleTest, RecordsThatLoad)
{
    const MemoryPki& pki = Pki();
    const std::string twoRecords = Record("TestCA", pki.ca) + Record("UnrelatedCA", pki.otherCa);
    const std::string cutRecord = Record("Cut", pki.server);
    const BundleCase cases[] = {
        {"two records", kByteOrderMark + twoRecords, 2},
        {"no byte-order mark: the first name loses three bytes", twoRecords, 2},
        {"carriage returns hide every end marker", kByteOrderMark + WithCrLf(twoRecords), 0},
        {"trailing text without an end marker",
         kByteOrderMark + twoRecords + "Left\n-----BEGIN CERTIFICATE-----\nMII\n", 2},
        {"trailing name without its line feed", kByteOrderMark + twoRecords + "Unfinished", 2},
        {"end marker without its line feed",
         kByteOrderMark + twoRecords + cutRecord.substr(0, cutRecord.size() - 1), 2},
        {"byte-order mark only", kByteOrderMark, 0},
        {"empty", "", 0},
    };
    for (const BundleCase& bundleCase : cases)
        EXPECT_EQ(ParseRootBundle(bundleCase.bundle).size(), bundleCase.certificates)
            << bundleCase.name;
}

TEST(RootBundleTest, CertificatesComeOutAsTheyWent)
{
    const MemoryPki& pki = Pki();
    const auto certificates = ParseRootBundle(kByteOrderMark + Record("TestCA", pki.ca) +
                                              Record("UnrelatedCA", pki.otherCa));
    ASSERT_EQ(certificates.size(), 2u);
    EXPECT_TRUE(certificates[0]->equals(pki.ca.Certificate()));
    EXPECT_TRUE(certificates[1]->equals(pki.otherCa.Certificate()));
}

TEST(RootBundleTest, DamagedRecordStopsLoadingWithItsName)
{
    const MemoryPki& pki = Pki();
    const std::string bundle = kByteOrderMark + Record("TestCA", pki.ca) +
                               "Caf\xC3\xA9"
                               "CA\n" +
                               WithDamagedBase64(pki.otherCa.Pem()) + Record("Later", pki.server);
    try
    {
        ParseRootBundle(bundle);
        ADD_FAILURE() << "no exception";
    }
    catch (const vmime::exception& error)
    {
        EXPECT_STREQ(error.what(), "Error loading root certificate Caf\xC3\xA9"
                                   "CA");
    }
}

// The bundle compiled in as IDR_ROOT_CA keeps the exact format the loader depends on.
TEST(RootBundleTest, BuiltInBundleHasTheLoadersFormat)
{
    const std::string bundle(LoadModuleResource(vmime::wrapper::IDR_ROOT_CA, "IDR_ROOT_CA"));
    ASSERT_EQ(bundle.compare(0, 3, kByteOrderMark), 0);
    EXPECT_EQ(bundle.find('\r'), std::string::npos);
    EXPECT_EQ(bundle.find('\0'), std::string::npos);
    ASSERT_EQ(bundle.back(), '\n');
    EXPECT_EQ(bundle.find("\n\n"), std::string::npos);

    size_t records = 0;
    for (size_t at = bundle.find("-----BEGIN CERTIFICATE-----\n"); at != std::string::npos;
         at = bundle.find("-----BEGIN CERTIFICATE-----\n", at + 1))
        ++records;
    EXPECT_GT(records, 100u);
    EXPECT_EQ(ParseRootBundle(bundle).size(), records);
    EXPECT_EQ(bundle.compare(bundle.size() - 26, 26, "-----END CERTIFICATE-----\n"), 0);
}

// The standard output of a shell command.
std::string OutputOf(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, read);
    pclose(pipe);
    return output;
}

TEST(RootBundleScriptTest, LeavesOutCertificatesThatHaveExpired)
{
    const MemoryPki& pki = Pki();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vandrel-roots-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "valid.crt") << pki.ca.Pem();
    std::ofstream(dir / "expired.crt") << pki.expired.Pem();
    const std::string bundle = OutputOf(std::string(VANDREL_SOURCE_DIR) +
                                        "/resources/make-root-bundle.sh " + dir.string());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(bundle, kByteOrderMark + Record("TestCA", pki.ca));
}

TEST(ModuleResourceTest, MissingResourceTextNamesTheCallersResource)
{
    try
    {
        LoadModuleResource(4711, "IDR_MIME_TYPES");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(),
                     "Compilation error: The resource RCDATA\\IDR_MIME_TYPES does not exist.");
    }
}

} // namespace
