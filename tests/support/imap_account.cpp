/*
 * Drives an IMAP mailbox through one libcurl handle that serves both commands and uploads. The
 * constructor sets what stays the same for each transfer: login, CA file, callbacks and timeouts.
 * Command and Append then switch the handle between the two modes, so each has to set the options
 * that the other one changes. A transfer that fails prints its error and ends the process, so
 * callers get no error to check.
 */
#include "tests/support/imap_account.h"

#include "tests/support/test_environment.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vandrel::test {
namespace {

// libcurl takes any return value other than the size it passed in as a write error and stops the
// transfer.
size_t AppendToString(char* data, size_t size, size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

struct Upload
{
    const std::string& text;
    size_t sent = 0;
};

size_t ReadFromUpload(char* buffer, size_t size, size_t count, void* source)
{
    auto& upload = *static_cast<Upload*>(source);
    // Once all text is sent this becomes 0, which tells libcurl that the upload is complete.
    const size_t length = std::min(size * count, upload.text.size() - upload.sent);
    std::memcpy(buffer, upload.text.data() + upload.sent, length);
    upload.sent += length;
    return length;
}

} // namespace

struct ImapAccount::Handle
{
    CURL* curl = curl_easy_init();
    ~Handle() { curl_easy_cleanup(curl); }
};

ImapAccount::ImapAccount(const std::string& host, const std::string& user,
                         const std::string& password)
    : m_url("imaps://" + host + "/INBOX"), m_handle(std::make_unique<Handle>())
{
    CURL* curl = m_handle->curl;
    // libcurl copies string options, so the arguments and the temporary from CaFile() need not
    // outlive these calls.
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, Env().CaFile().c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromUpload);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
}

// Defined here because unique_ptr can delete a Handle only where the type is complete.
ImapAccount::~ImapAccount() = default;

std::string ImapAccount::Command(const std::string& command)
{
    CURL* curl = m_handle->curl;
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK)
    {
        std::fprintf(stderr, "IMAP %s at %s failed: %s\n", command.c_str(), m_url.c_str(),
                     curl_easy_strerror(result));
        std::exit(1);
    }
    return answer;
}

void ImapAccount::ClearInbox()
{
    // "1:*" is no valid set in an empty folder; a UID set is.
    Command("UID STORE 1:* +FLAGS.SILENT (\\Deleted)");
    // The STORE only marks the messages; this removes them.
    Command("EXPUNGE");
}

void ImapAccount::Append(const std::string& raw_message)
{
    CURL* curl = m_handle->curl;
    Upload upload{raw_message};
    // A null request drops the command left by an earlier Command call, so that the upload goes
    // out as libcurl's own APPEND.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // IMAP announces the length of a message ahead of its text, so the size must be known before
    // the transfer starts.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(raw_message.size()));
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    if (result != CURLE_OK)
    {
        std::fprintf(stderr, "IMAP APPEND to %s failed: %s\n", m_url.c_str(),
                     curl_easy_strerror(result));
        std::exit(1);
    }
}

void ImapAccount::AddFlag(int position, const std::string& flag)
{
    // IMAP sequence numbers start at 1: position 0 becomes "STORE 1". They shift after an expunge,
    // so the position counts the messages present now.
    Command("STORE " + std::to_string(position + 1) + " +FLAGS.SILENT (" + flag + ")");
}

} // namespace vandrel::test
