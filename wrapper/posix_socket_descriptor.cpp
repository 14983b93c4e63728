#include "wrapper/posix_socket_descriptor.h"

#include <vmime/platforms/posix/posixSocket.hpp>

namespace vmime {
namespace wrapper {

namespace {

using vmime::platforms::posix::posixSocket;

// The member pointer to posixSocket's private descriptor is formed in an explicit template
// instantiation, where the language does not check access, and handed out through a friend.
struct DescriptorMember {
    typedef int posixSocket::*type;
    friend type MemberPointer(DescriptorMember);
};

template <typename Member, typename Member::type pointer>
struct ExposeMember {
    friend typename Member::type MemberPointer(Member) { return pointer; }
};

template struct ExposeMember<DescriptorMember, &posixSocket::m_desc>;

} // namespace

int PosixSocketDescriptor(vmime::net::socket& socket)
{
    posixSocket* posix = dynamic_cast<posixSocket*>(&socket);
    if (posix == nullptr)
        return -1;
    return posix->*MemberPointer(DescriptorMember());
}

} // namespace wrapper
} // namespace vmime
