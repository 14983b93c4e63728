#include "storage/search/imap_transfer.h"

#include "storage/mailbox/engine_error.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <exception>
#include <string_view>

namespace {

// What libcurl 7.88 says, in its verbose output only, when it cuts a response line.
constexpr std::string_view kLineCutNote = "Excessive server response line length";

// A DNS name, an IPv4 address or a bracketed IPv6 address, optionally with ":port": nothing
// that could change what the URL means.
bool is_host_name(const std::string& host)
{
    if (host.empty())
        return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && std::strchr(".-_:[]", c) == nullptr)
            return false;
    return true;
}

// INBOX, and with a UIDVALIDITY libcurl checks it against the one that SELECT reports.
std::string folder_url(const std::string& host, uint32_t uidvalidity)
{
    if (!is_host_name(host))
        throw EngineError("the mail server name '" + host + "' is not a host name");
    std::string url = "imaps://" + host + "/INBOX/";
    if (uidvalidity != 0)
        url += ";UIDVALIDITY=" + std::to_string(uidvalidity);
    return url;
}

// libcurl's verbose output, read only for the note that a line was cut.
int watch_for_cut_lines(CURL*, curl_infotype type, char* data, size_t size, void* buffer)
{
    if (type == CURLINFO_TEXT &&
        std::string_view(data, size).find(kLineCutNote) != std::string_view::npos)
        static_cast<ResponseBuffer*>(buffer)->line_cut = true;
    return 0;
}

} // namespace

struct ImapTransfer::Handle
{
    CURL* curl = curl_easy_init();
    ~Handle() { curl_easy_cleanup(curl); }
};

size_t curl_write_to_buffer(char* data, size_t size, size_t count, void* buffer)
{
    auto& response = *static_cast<ResponseBuffer*>(buffer);
    const size_t length = size * count;
    // An exception must not pass through libcurl's C frames, so it is caught here and remembered
    // in the flag.
    try
    {
        response.data.append(data, length);
    }
    catch (const std::exception&)
    {
        response.out_of_memory = true;
        return 0;
    }
    return length;
}

ImapTransfer::ImapTransfer(const MailboxAccess& access, const Credentials& credentials,
                           uint32_t uidvalidity)
    : m_url(folder_url(access.host, uidvalidity)), m_handle(std::make_unique<Handle>())
{
    static_assert(sizeof m_errorText == CURL_ERROR_SIZE);
    CURL* handle = m_handle->curl;
    if (handle == nullptr)
        throw EngineError("cannot start an IMAP transfer to " + m_url);
    curl_easy_setopt(handle, CURLOPT_USERNAME, credentials.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, credentials.password.c_str());
    curl_easy_setopt(handle, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, curl_write_to_buffer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &m_response);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watch_for_cut_lines);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &m_response);
    // libcurl would wait 300 s for a connection to a silent server, holding the statement and
    // its server thread that long.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, access.connect_limit_seconds);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, access.answer_limit_seconds);
    if (!access.ca_file.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, access.ca_file.c_str());
}

ImapTransfer::~ImapTransfer() = default;

std::string ImapTransfer::run(const std::string& command)
{
    m_response = ResponseBuffer();
    m_errorText[0] = '\0';
    curl_easy_setopt(m_handle->curl, CURLOPT_CUSTOMREQUEST, command.c_str());
    const CURLcode result = curl_easy_perform(m_handle->curl);
    if (m_response.out_of_memory)
        throw EngineError("out of memory while receiving the answer of " + m_url);
    if (result == CURLE_QUOTE_ERROR)
        throw EngineError("the mail server at " + m_url + " refused the command " + command);
    if (result == CURLE_REMOTE_FILE_NOT_FOUND)
        throw EngineError("INBOX at " + m_url +
                          " changed its UIDVALIDITY while the statement read it: its messages "
                          "were numbered anew; run the statement again");
    if (result != CURLE_OK)
        throw EngineError("IMAP search at " + m_url + " failed: " +
                          (m_errorText[0] != '\0' ? m_errorText : curl_easy_strerror(result)));
    if (m_response.line_cut)
        throw EngineError("the mail server at " + m_url + " answered " + command +
                          " with a line too long to receive whole; messages could be missing");
    return std::move(m_response.data);
}
