#include "wrapper/smtp.h"

#include <vmime/net/session.hpp>
#include <vmime/net/transport.hpp>

#include "wrapper/net/connection_services.h"
#include "wrapper/net/trace_progress.h"

namespace vmime {
namespace wrapper {

namespace {

const unsigned short kSubmissionPort = 587;
const unsigned kProgressIntervalMs = 1000;

} // namespace

cSmtp::cSmtp(const wchar_t* server, unsigned short port, int securityMode, bool allowUntrusted,
             unsigned short rootCaResourceId)
    : m_settings(server, port, securityMode, allowUntrusted, rootCaResourceId)
{
}

cSmtp::~cSmtp() = default;

void cSmtp::SetCredentials(const wchar_t* user, const wchar_t* password)
{
    m_settings.SetCredentials(user, password);
}

void cSmtp::Send(cEmailBuilder& builder)
{
    m_settings.ResolvePort(m_settings.Mode() == kStartTlsRequired ? kSubmissionPort
                                                                  : kLibraryDefaultPort);
    vmime::shared_ptr<vmime::net::session> session;
    // However the send ends, the session's copy of the password is zeroed when it goes (after
    // the transport, which is declared later).
    const struct SessionRelease
    {
        vmime::shared_ptr<vmime::net::session>& session;
        ~SessionRelease() { ReleaseSession(session); }
    } release{session};
    // On a failure the transport is dropped connected; the library then says QUIT itself.
    const auto transport = m_settings.NewTransport(kSmtpProtocol, session);
    TraceProgress progress(kProgressIntervalMs, kSmtpProtocol.channel);
    TraceUsingVmime(kSmtpProtocol);
    ConnectService(*transport);
    // Built once connected, so that its Date is the moment of sending.
    transport->send(builder.BuildMessage(), &progress);
    transport->disconnect();
}

} // namespace wrapper
} // namespace vmime
