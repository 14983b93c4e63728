#include "storage/fetch/mailbox_connection.h"

#include "resources/resource_ids.h"
#include "storage/mailbox/credentials.h"
#include "storage/mailbox/engine_error.h"
#include "wrapper/text_conversion.h"
#include "wrapper/trace.h"

#include <cwctype>
#include <exception>
#include <vector>

using vmime::wrapper::cImap;

namespace {

// The placeholder in its two written forms: all lower case, and capitalised.
bool holds_placeholder_surname(const std::wstring& user)
{
    // The match is a substring test on two spellings: "Exampleton" is found anywhere in the user
    // name, "EXAMPLETON" is not.
    std::wstring lower = vmime::wrapper::Utf8ToWide(kPlaceholderSurname);
    std::wstring capitalised = lower;
    capitalised[0] = static_cast<wchar_t>(std::towupper(capitalised[0]));
    return user.find(lower) != std::wstring::npos || user.find(capitalised) != std::wstring::npos;
}

} // namespace

void ignore_trace(const char*) {}

std::unique_ptr<cImap> open_mailbox(const MailboxAccess& access)
{
    WideCredentials credentials = read_credentials_wide(access.credentials_file);
    if (holds_placeholder_surname(credentials.user))
        throw EngineError(
            "The user name in " + access.credentials_file +
            " is still the sample one; write the mailbox's user name on its first line");
    vmime::wrapper::SetTraceCallback(ignore_trace, 3);
    try
    {
        auto connection = std::make_unique<cImap>(vmime::wrapper::Utf8ToWide(access.host).c_str(),
                                                  0, vmime::wrapper::kTlsFromStart, false,
                                                  vmime::wrapper::IDR_ROOT_CA);
        connection->SetCredentials(credentials.user.c_str(), credentials.password.c_str());
        std::vector<std::wstring> folders;
        connection->ListFolders(folders);
        connection->OpenFolder(L"INBOX");
        return connection;
    }
    catch (const std::exception& failure)
    {
        throw EngineError("Cannot open INBOX on the mail server " + access.host + ": " +
                          failure.what());
    }
}
