/*
 * Runs one IMAP command through libcurl and returns what the server answers. run_imap_command
 * checks the host name, builds the URL, sets the options on a new handle and performs the
 * transfer; meanwhile libcurl passes the received pieces to curl_write_to_buffer, which gathers
 * them in a ResponseBuffer. Failures surface as EngineError after the transfer has ended.
 */
#include "imap_transfer.h"

#include "engine_error.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <exception>

namespace {

// Lets unique_ptr free the handle when run_imap_command throws as well as when it returns.
struct CurlCleanup
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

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

std::string folder_url(const std::string& host)
{
    // The imaps scheme starts TLS before any IMAP text is sent, and the path makes libcurl select
    // INBOX before it sends the custom command.
    return "imaps://" + host + "/INBOX/";
}

void set_options(CURL* handle, const std::string& url, const std::string& command,
                 const MailboxAccess& access, const Credentials& credentials,
                 ResponseBuffer& response, char* error_text)
{
    curl_easy_setopt(handle, CURLOPT_USERNAME, credentials.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, credentials.password.c_str());
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, command.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, curl_write_to_buffer);
    // libcurl copies the option strings but keeps the plain pointers to `response` and
    // `error_text`, and writes through them while the transfer runs.
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    // libcurl would wait 300 s for a connection to a silent server, holding the statement and
    // its server thread that long.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, access.connect_limit_seconds);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, access.answer_limit_seconds);
    if (!access.ca_file.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, access.ca_file.c_str());
}

} // namespace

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

std::string run_imap_command(const std::string& command, const MailboxAccess& access,
                             const Credentials& credentials)
{
    if (!is_host_name(access.host))
        throw EngineError("the mail server name '" + access.host + "' is not a host name");
    const std::string url = folder_url(access.host);
    const std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
    if (!handle)
        throw EngineError("cannot start an IMAP transfer to " + url);
    ResponseBuffer response;
    char error_text[CURL_ERROR_SIZE] = "";
    set_options(handle.get(), url, command, access, credentials, response, error_text);
    const CURLcode result = curl_easy_perform(handle.get());
    // Tested before `result`, because the callback's 0 also makes libcurl report a write error,
    // which would hide the real cause.
    if (response.out_of_memory)
        throw EngineError("out of memory while receiving the answer of " + url);
    if (result == CURLE_QUOTE_ERROR)
        throw EngineError("the mail server at " + url + " refused the command " + command);
    // libcurl does not fill the error buffer for every failure; an empty one falls back to the
    // general text of the result code.
    if (result != CURLE_OK)
        throw EngineError("IMAP search at " + url + " failed: " +
                          (error_text[0] != '\0' ? error_text : curl_easy_strerror(result)));
    // A member of a local is not moved implicitly on return; without std::move the whole answer
    // would be copied.
    return std::move(response.data);
}
