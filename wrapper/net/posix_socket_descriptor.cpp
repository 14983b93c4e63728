#include "wrapper/net/posix_socket_descriptor.h"

#include <cstring>
#include <typeinfo>

#include <vmime/platforms/posix/posixSocket.hpp>

namespace vmime {
namespace wrapper {

namespace {

using vmime::platforms::posix::posixSocket;

// The member pointer to posixSocket's private descriptor is formed in an explicit template
// instantiation, where the language does not check access, and handed out through a friend.
struct DescriptorMember
{
    typedef int posixSocket::*type;
    friend type MemberPointer(DescriptorMember);
};

template <typename Member, typename Member::type pointer>
struct ExposeMember
{
    friend typename Member::type MemberPointer(Member) { return pointer; }
};

template struct ExposeMember<DescriptorMember, &posixSocket::m_desc>;

// vmime does not export posixSocket's type information, so the class is recognised by the
// name the object's own type information carries.
bool IsPosixSocket(const vmime::net::socket& socket)
{
    return std::strcmp(typeid(socket).name(), "N5vmime9platforms5posix11posixSocketE") == 0;
}

} // namespace

int PosixSocketDescriptor(vmime::net::socket& socket)
{
    if (!IsPosixSocket(socket))
        return -1;
    return static_cast<posixSocket&>(socket).*MemberPointer(DescriptorMember());
}

} // namespace wrapper
} // namespace vmime
