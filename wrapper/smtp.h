#ifndef VANDREL_WRAPPER_SMTP_H
#define VANDREL_WRAPPER_SMTP_H

#include "wrapper/email_builder.h"
#include "wrapper/net/connection_settings.h"

namespace vmime {
namespace wrapper {

// Sends messages composed by cEmailBuilder through an SMTP server. Each send makes its own
// session and connection and ends it; the object keeps only settings and credentials.
class cSmtp
{
public:
    // Stores the settings; `securityMode` is a SecurityMode. Port 0 is chosen at the first send:
    // 587 for kStartTlsRequired, else the protocol's default port.
    cSmtp(const wchar_t* server, unsigned short port, int securityMode, bool allowUntrusted,
          unsigned short rootCaResourceId);
    // Zeroes the stored password.
    virtual ~cSmtp();
    cSmtp(const cSmtp&) = delete;
    cSmtp& operator=(const cSmtp&) = delete;

    // Replaces the credentials of every later send; with none the server is not logged in to.
    void SetCredentials(const wchar_t* user, const wchar_t* password);

    // Connects, has the builder build its message, sends it (progress to the trace channel as
    // "SMTP" lines) and disconnects. Envelope sender and recipients come from the message's
    // header. Every failure arrives as an exception, the builder's too; the connection is closed
    // on every path.
    void Send(cEmailBuilder& builder);

private:
    ConnectionSettings m_settings;
};

} // namespace wrapper
} // namespace vmime

#endif
