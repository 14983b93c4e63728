#ifndef VANDREL_WRAPPER_NET_POSIX_SOCKET_DESCRIPTOR_H
#define VANDREL_WRAPPER_NET_POSIX_SOCKET_DESCRIPTOR_H

#include <vmime/net/socket.hpp>

namespace vmime {
namespace wrapper {

// The file descriptor of a socket made by vmime's POSIX platform, or -1 for any other socket.
// vmime keeps the descriptor to itself; the wrapper needs it to set socket options.
int PosixSocketDescriptor(vmime::net::socket& socket);

} // namespace wrapper
} // namespace vmime

#endif
