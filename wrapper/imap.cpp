#include "wrapper/imap.h"

#include <vmime/charset.hpp>
#include <vmime/constants.hpp>
#include <vmime/exception.hpp>
#include <vmime/net/fetchAttributes.hpp>
#include <vmime/net/folderAttributes.hpp>
#include <vmime/net/imap/IMAPFolder.hpp>

#include <algorithm>
#include <string>

#include "wrapper/mime/parse_guard.h"
#include "wrapper/net/connection_services.h"
#include "wrapper/text_conversion.h"

namespace vmime {
namespace wrapper {

namespace {

const wchar_t* const kDefaultFolder = L"INBOX";

// What FetchMessage asks the server for; the body waits until a caller needs it.
const int kFetchedWithMessage = vmime::net::fetchAttributes::FLAGS |
                                vmime::net::fetchAttributes::SIZE |
                                vmime::net::fetchAttributes::FULL_HEADER |
                                vmime::net::fetchAttributes::UID;

vmime::charset Utf8()
{
    return vmime::charset(vmime::charsets::UTF_8);
}

// Levels of a '/'-separated UTF-8 name; empty pieces (leading, trailing, doubled '/') add none.
vmime::net::folder::path FolderPath(const std::string& name)
{
    vmime::net::folder::path path;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
        {
            end = name.size();
        }
        if (end > start)
        {
            path.appendComponent(vmime::word(name.substr(start, end - start), Utf8()));
        }
        start = end + 1;
    }
    return path;
}

// Numbers or UIDs per command: the set stays a short command line (at most about 11 KB).
const std::size_t kMessagesPerLookup = 1000;

// Message sets of `Range` (numbers or UIDs) for `values`, each set at most kMessagesPerLookup
// values as runs of consecutive ones.
template <typename Range, typename Value>
std::vector<vmime::net::messageSet> SetsOf(std::vector<Value> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::vector<vmime::net::messageSet> sets;
    for (std::size_t start = 0; start < values.size(); start += kMessagesPerLookup)
    {
        const std::size_t end = std::min(values.size(), start + kMessagesPerLookup);
        vmime::net::messageSet set = vmime::net::messageSet::empty();
        for (std::size_t first = start; first < end;)
        {
            std::size_t last = first;
            while (last + 1 < end && values[last + 1] == values[last] + 1)
            {
                ++last;
            }
            set.addRange(Range(values[first], values[last]));
            first = last + 1;
        }
        sets.push_back(set);
    }
    return sets;
}

bool CanHoldMessages(vmime::net::folder& folder)
{
    // The type is a set of flags, and a folder may hold both messages and subfolders, so the bit
    // is masked out rather than compared.
    return (folder.getAttributes().getType() &
            vmime::net::folderAttributes::TYPE_CONTAINS_MESSAGES) != 0;
}

} // namespace

cImap::cImap(const wchar_t* server, unsigned short port, int securityMode, bool allowUntrusted,
             unsigned short rootCaResourceId)
    : m_settings(server, port, securityMode, allowUntrusted, rootCaResourceId),
      m_folderName(kDefaultFolder)
{
}

cImap::~cImap()
{
    // The store goes first. A folder dropped while the store lives closes itself, and when its
    // connection is already broken that fails half-way and leaves the store holding a dangling
    // pointer to the folder, which the store's own destruction then follows.
    m_store.reset();
    m_folder.reset();
    ReleaseSession(m_session);
}

void cImap::SetCredentials(const wchar_t* user, const wchar_t* password)
{
    m_settings.SetCredentials(user, password);
}

void cImap::Connect()
{
    if (m_store)
    {
        return;
    }
    const auto store = m_settings.NewStore(kImapProtocol, m_session);
    TraceUsingVmime(kImapProtocol);
    ConnectService(*store);
    m_store = store;
}

void cImap::ListFolders(std::vector<std::wstring>& folders)
{
    Connect();
    for (const auto& folder : m_store->getRootFolder()->getFolders(true))
    {
        if (CanHoldMessages(*folder))
        {
            folders.push_back(Utf8ToWide(folder->getFullPath().toString("/", Utf8())));
        }
    }
}

void cImap::OpenFolder(std::wstring name)
{
    if (m_folder && name == m_folderName)
    {
        return;
    }
    Connect();
    if (name.find(L'\\') != std::wstring::npos)
    {
        throw vmime::exception("Please use slashes instead of backslashes in folder paths!");
    }
    const auto folder = m_store->getFolder(FolderPath(WideToUtf8(name)));
    folder->open(vmime::net::folder::MODE_READ_WRITE, false);
    if (m_folder)
    {
        m_folder->close(true);
    }
    m_folder = folder;
    m_folderName = std::move(name);
}

std::wstring cImap::GetOpenFolderName() const
{
    return m_folderName;
}

int cImap::GetMessageCount()
{
    OpenDefaultFolderIfNone();
    return static_cast<int>(m_folder->getMessageCount());
}

cEmailParser* cImap::FetchMessage(int index)
{
    OpenDefaultFolderIfNone();
    if (index < 0 || index >= static_cast<int>(m_folder->getMessageCount()))
    {
        return nullptr;
    }
    const auto message = m_folder->getMessage(static_cast<std::size_t>(index) + 1);
    ParseGuarded("The header of the message", [&] {
        m_folder->fetchMessage(message, vmime::net::fetchAttributes(kFetchedWithMessage));
    });
    return new cEmailParser(m_folder, message, kImapProtocol.channel);
}

std::uint32_t cImap::GetUidValidity()
{
    OpenDefaultFolderIfNone();
    return vmime::dynamicCast<vmime::net::imap::IMAPFolder>(m_folder)->getUIDValidity();
}

std::vector<MessageUid> cImap::GetUids(const std::vector<int>& indexes)
{
    OpenDefaultFolderIfNone();
    const int count = static_cast<int>(m_folder->getMessageCount());
    std::vector<std::size_t> numbers;
    for (int index : indexes)
    {
        if (index >= 0 && index < count)
        {
            numbers.push_back(static_cast<std::size_t>(index) + 1);
        }
    }
    return MessageUids(SetsOf<vmime::net::numberMessageRange>(numbers));
}

std::vector<MessageUid> cImap::FindUids(const std::vector<std::uint32_t>& uids)
{
    OpenDefaultFolderIfNone();
    return MessageUids(
        SetsOf<vmime::net::UIDMessageRange>(std::vector<unsigned long>(uids.begin(), uids.end())));
}

std::vector<MessageUid> cImap::MessageUids(const std::vector<vmime::net::messageSet>& sets)
{
    std::vector<MessageUid> found;
    for (const auto& set : sets)
    {
        for (const auto& message : m_folder->getMessages(set))
        {
            found.push_back(
                {static_cast<int>(message->getNumber()) - 1,
                 static_cast<std::uint32_t>(std::stoul(std::string(message->getUID())))});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const MessageUid& a, const MessageUid& b) { return a.index < b.index; });
    return found;
}

void cImap::OpenDefaultFolderIfNone()
{
    if (!m_folder)
    {
        OpenFolder(kDefaultFolder);
    }
}

void cImap::Close()
{
    if (m_folder)
    {
        m_folder->close(true);
    }
    m_folder.reset();
    m_store.reset();
    ReleaseSession(m_session);
}

} // namespace wrapper
} // namespace vmime
