// The scan done straight on vmime, without our wrapper: the least a vmime-based engine costs.
// It makes the calls the engine makes (store, folder listing, open, per message fetchMessage,
// extract and messageParser, header fields and the plain text) and prints one JSON line with
// its wall time, CPU time and the bytes it downloaded.
//
// straight_vmime HOST PORT USER PASSWORD CA_FILE all|positions|position [N...]
//   all         every message, highest position first
//   positions   the given zero-based positions, in the order given
#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/security/cert/X509Certificate.hpp>
#include <vmime/security/cert/defaultCertificateVerifier.hpp>
#include <vmime/utility/outputStreamStringAdapter.hpp>
#include <vmime/vmime.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Running sums over the messages read so far. read_message adds to them through a reference, and
// main prints them only after the whole scan has succeeded. text_bytes covers the converted header
// values as well as the plain text of the body.
struct ScanTotals
{
    std::size_t messages = 0;
    std::size_t bytes = 0;
    std::size_t text_bytes = 0;
};

// Adds user and system time of the whole process, all threads included. With 2 s user, 1 s system
// and 300000 + 200000 microseconds the result is 3.5. The count begins at process start, so only
// the difference of two calls measures a stretch of work.
double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads in binary mode so that the bytes arrive unchanged. A file that can't be opened gives an
// empty string here, not an exception.
std::string file_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

vmime::shared_ptr<vmime::security::cert::certificateVerifier> verifier_for(
    const std::string& ca_file)
{
    auto verifier = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    const std::string pem = file_text(ca_file);
    std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> roots;
    // The whole file is imported as one certificate, so the list of roots has a single entry.
    roots.push_back(vmime::security::cert::X509Certificate::import(
        reinterpret_cast<const vmime::byte_t*>(pem.data()), pem.size()));
    verifier->setX509RootCAs(roots);
    return verifier;
}

std::string converted(const vmime::text& text)
{
    return text.getConvertedText(vmime::charset(vmime::charsets::UTF_8));
}

// The header fields the engine reads for a row.
std::size_t header_field_bytes(const vmime::header& header)
{
    // A field the header lacks comes back as a null pointer and adds nothing to the sum.
    std::size_t bytes = 0;
    if (auto from = header.findFieldValue<vmime::mailbox>(vmime::fields::FROM))
        bytes += from->getEmail().toString().size();
    for (const char* field : {vmime::fields::TO, vmime::fields::CC})
        if (auto list = header.findFieldValue<vmime::addressList>(field))
        {
            // Flattens address groups, so that the members of a group are counted like directly
            // listed mailboxes.
            auto mailboxes = list->toMailboxList();
            for (std::size_t i = 0; i < mailboxes->getMailboxCount(); ++i)
                bytes += mailboxes->getMailboxAt(i)->getEmail().toString().size();
        }
    if (auto subject = header.findFieldValue<vmime::text>(vmime::fields::SUBJECT))
        bytes += converted(*subject).size();
    // A date has no text to measure here, so it counts as a fixed 8 bytes when its year is above
    // zero, which also makes the scan use the parsed value.
    if (auto date = header.findFieldValue<vmime::datetime>(vmime::fields::DATE))
        bytes += date->getYear() > 0 ? 8 : 0;
    return bytes;
}

std::string decoded(const vmime::contentHandler& contents)
{
    std::string bytes;
    // The adapter writes into the string it was given by reference, so the string has to outlive
    // it.
    vmime::utility::outputStreamStringAdapter output(bytes);
    contents.extract(output);
    return bytes;
}

// The first plain or HTML text part; for HTML its plain alternative.
std::string plain_text(const vmime::messageParser& parser)
{
    for (std::size_t i = 0; i < parser.getTextPartCount(); ++i)
    {
        const auto part = parser.getTextPartAt(i);
        const auto& type = part->getType();
        // The order of the parts decides, not their type: whichever of HTML and plain comes first
        // is returned. Text parts of another subtype are passed over, and a message with neither
        // gives an empty string.
        if (type.getSubType() == vmime::mediaTypes::TEXT_HTML)
            return decoded(*vmime::dynamicCast<const vmime::htmlTextPart>(part)->getPlainText());
        if (type.getSubType() == vmime::mediaTypes::TEXT_PLAIN)
            return decoded(*part->getText());
    }
    return std::string();
}

// Handles one message with two requests to the server: first its attributes and header, then its
// full text, which is parsed locally. number is one-based, as IMAP numbers messages.
void read_message(vmime::net::folder& folder, std::size_t number, ScanTotals& totals)
{
    const int attributes = vmime::net::fetchAttributes::FLAGS | vmime::net::fetchAttributes::SIZE |
                           vmime::net::fetchAttributes::FULL_HEADER |
                           vmime::net::fetchAttributes::UID;
    auto message = folder.getMessage(number);
    // Has to come before getHeader, which can only return a header that was fetched.
    folder.fetchMessage(message, vmime::net::fetchAttributes(attributes));
    totals.text_bytes += header_field_bytes(*message->getHeader());
    std::string raw;
    vmime::utility::outputStreamStringAdapter output(raw);
    message->extract(output);
    auto parsed = vmime::make_shared<vmime::message>();
    parsed->parse(raw);
    vmime::messageParser parser(parsed);
    totals.text_bytes += plain_text(parser).size();
    // Counts the downloaded message text alone, without the separately fetched header or the
    // protocol around it.
    totals.bytes += raw.size();
    ++totals.messages;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7)
    {
        std::cerr << "usage: straight_vmime HOST PORT USER PASSWORD CA_FILE all|positions [N...]\n";
        return 2;
    }
    // vmime needs its platform handler for sockets, time and the like, so it is set before any
    // other use of the library.
    vmime::platform::setHandler<vmime::platforms::posix::posixHandler>();
    const std::string mode = argv[6];
    // Both clocks start before the session exists, so connecting, the TLS handshake and the folder
    // listing are part of the measured cost.
    const auto started = std::chrono::steady_clock::now();
    const double cpu_started = cpu_seconds();
    ScanTotals totals;
    try
    {
        auto session = vmime::net::session::create();
        vmime::utility::url url("imaps", argv[1], std::stoi(argv[2]), "", argv[3], argv[4]);
        auto store = session->getStore(url);
        // The handshake inside connect checks the server's certificate with this verifier, so it
        // must be set first.
        store->setCertificateVerifier(verifier_for(argv[5]));
        store->connect();
        // Lists the folders recursively and drops the result; the call is there for its cost.
        store->getRootFolder()->getFolders(true);
        auto folder = store->getFolder(vmime::net::folder::path("INBOX"));
        folder->open(vmime::net::folder::MODE_READ_WRITE, false);
        // Counting down from the message count ends at 1, and an empty folder skips the loop. Any
        // other mode takes the remaining arguments as positions and adds one to each, so position
        // 0 reads message 1.
        if (mode == "all")
            for (std::size_t number = folder->getMessageCount(); number >= 1; --number)
                read_message(*folder, number, totals);
        else
            for (int i = 7; i < argc; ++i)
                read_message(*folder, std::stoul(argv[i]) + 1, totals);
        // The argument true expunges messages flagged as deleted when the folder closes.
        folder->close(true);
        store->disconnect();
    }
    catch (const vmime::exception& failure)
    {
        std::cerr << "straight_vmime: " << failure.what() << "\n";
        return 1;
    }
    // Taken after the disconnect, so closing the session counts too.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    std::printf("{\"seconds\": %.6f, \"cpu_seconds\": %.6f, \"messages\": %zu, \"bytes\": %zu, "
                "\"text_bytes\": %zu}\n",
                elapsed.count(), cpu_seconds() - cpu_started, totals.messages, totals.bytes,
                totals.text_bytes);
    return 0;
}
