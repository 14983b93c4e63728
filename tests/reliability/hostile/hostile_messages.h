#ifndef VANDREL_TESTS_RELIABILITY_HOSTILE_HOSTILE_MESSAGES_H
#define VANDREL_TESTS_RELIABILITY_HOSTILE_HOSTILE_MESSAGES_H

#include <string>
#include <vector>

namespace vandrel::test {

// A message built to break a reader, and what a reader must make of it.
struct HostileMessage
{
    std::string name;
    std::string raw;
    // The subject a reader must give; unset (the default) when the subject is what is attacked.
    std::string subject;
    // A text the plain body must hold when the message can be read; empty: not checked.
    std::string body_holds;
    // Whether the mail library may refuse the message with a clear error (else it must read it).
    // The engine never refuses one: it gives the row with a warning.
    bool may_be_refused = false;
    // A text that the engine's warning for the message must hold; empty: not checked.
    std::string warning_holds;
};

// Deep MIME nesting, a 1 MB header line, unknown and lying charsets, broken base64 and
// quoted-printable, NUL bytes, a 50 MB attachment, an empty message, and more of the kind.
std::vector<HostileMessage> HostileMessages();

// Empties the user's INBOX and stores the messages in order.
void StoreHostileMessages(const std::string& user, const std::vector<HostileMessage>& messages);

} // namespace vandrel::test

#endif
