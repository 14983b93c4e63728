#include "wrapper/pop3.h"

#include <vmime/net/fetchAttributes.hpp>

#include "wrapper/mime/parse_guard.h"
#include "wrapper/net/connection_services.h"

namespace vmime {
namespace wrapper {

cPop3::cPop3(const wchar_t* server, unsigned short port, int securityMode, bool allowUntrusted,
             unsigned short rootCaResourceId)
    : m_settings(server, port, securityMode, allowUntrusted, rootCaResourceId)
{
}

cPop3::~cPop3()
{
    // The store goes first: its destruction ends the session with QUIT, which makes the server
    // remove the messages marked as deleted. A folder dropped while its store lives closes
    // itself with RSET, which would undo those deletions.
    m_store.reset();
    m_folder.reset();
    ReleaseSession(m_session);
}

void cPop3::SetCredentials(const wchar_t* user, const wchar_t* password)
{
    m_settings.SetCredentials(user, password);
}

void cPop3::Connect()
{
    if (m_folder)
    {
        return;
    }
    m_store = m_settings.NewStore(kPop3Protocol, m_session);
    // No APOP; user name and password instead (after SASL, when the server offers it).
    m_store->setProperty("options.apop", false);
    m_store->setProperty("options.apop.fallback", true);
    TraceUsingVmime(kPop3Protocol);
    ConnectService(*m_store);
    const auto folder = m_store->getDefaultFolder();
    folder->open(vmime::net::folder::MODE_READ_WRITE, false);
    m_folder = folder;
}

int cPop3::GetMessageCount()
{
    Connect();
    return static_cast<int>(m_folder->getMessageCount());
}

cEmailParser* cPop3::FetchMessage(int index)
{
    Connect();
    if (index < 0 || index >= static_cast<int>(m_folder->getMessageCount()))
    {
        return nullptr;
    }
    const auto message = m_folder->getMessage(static_cast<std::size_t>(index) + 1);
    // The header alone: the library's POP3 folder refuses to fetch flags.
    ParseGuarded("The header of the message", [&] {
        m_folder->fetchMessage(message, vmime::net::fetchAttributes(
                                            vmime::net::fetchAttributes::FULL_HEADER));
    });
    return new cEmailParser(m_folder, message, kPop3Protocol.channel);
}

void cPop3::Close()
{
    if (m_folder)
    {
        // With expunge nothing is sent; without it the library would reset the deletions.
        m_folder->close(true);
    }
    m_folder.reset();
    // Dropping the store ends the session (QUIT); only then does the server delete.
    m_store.reset();
    ReleaseSession(m_session);
}

} // namespace wrapper
} // namespace vmime
