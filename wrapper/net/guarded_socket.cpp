#include "wrapper/net/guarded_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include <vmime/exception.hpp>

#include "wrapper/abort_switch.h"
#include "wrapper/net/abort_aware_timeout.h"
#include "wrapper/net/posix_socket_descriptor.h"
#include "wrapper/tls/tls_library_version.h"
#include "wrapper/trace.h"

namespace vmime {
namespace wrapper {

namespace {

const int kWaitSliceMs = 50;

// Runs a call into the platform socket; a failure that an abort caused (a wait given up by
// AbortAwareTimeout) becomes operation_cancelled.
template <typename Call>
auto CancellableCall(Call call) -> decltype(call())
{
    try
    {
        return call();
    }
    catch (const vmime::exception&)
    {
        ThrowIfAborted();
        throw;
    }
}

// As CancellableCall for calls the TLS library makes: an abort or a time-out yields `noData`
// instead, since an exception thrown through GnuTLS reaches the caller as a plain
// vmime::exception; the wait that follows throws it again with its class.
template <typename Call>
size_t TransferOrNothing(Call call)
{
    const size_t noData = 0;
    if (IsAbortRequested())
        return noData;
    try
    {
        return call();
    }
    catch (const vmime::exceptions::operation_timed_out&)
    {
        return noData;
    }
    catch (const vmime::exception&)
    {
        if (IsAbortRequested())
            return noData;
        throw;
    }
}

// True when the peer has ended the connection and no byte of it is left to read. The TLS
// library reports the end of a session as "no data yet", so without this check a read would
// wait for the time-out on a connection that can never bring anything again.
bool PeerHasClosed(vmime::net::socket& socket)
{
    const int descriptor = PosixSocketDescriptor(socket);
    char byte;
    return descriptor >= 0 && ::recv(descriptor, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

vmime::shared_ptr<vmime::net::socket> NewPlatformSocket(
    vmime::net::socketFactory& platformSockets,
    const vmime::shared_ptr<vmime::net::timeoutHandler>& timeoutHandler)
{
    if (!timeoutHandler)
        return platformSockets.create();
    return platformSockets.create(vmime::make_shared<AbortAwareTimeout>(timeoutHandler));
}

} // namespace

GuardedSocket::GuardedSocket(const char* channel, bool tlsFromStart,
                             vmime::shared_ptr<vmime::net::socketFactory> platformSockets,
                             vmime::shared_ptr<vmime::net::timeoutHandler> timeoutHandler)
    : m_channel(channel),
      m_tlsFromStart(tlsFromStart),
      m_timeoutHandler(std::move(timeoutHandler)),
      m_platformSocket(NewPlatformSocket(*platformSockets, m_timeoutHandler))
{
}

void GuardedSocket::connect(const vmime::string& address, const vmime::port_t port)
{
    TraceConnecting(address, port);
    ThrowIfAborted();
    CancellableCall([&] { m_platformSocket->connect(address, port); });
    DisableNagle();
}

void GuardedSocket::disconnect()
{
    m_platformSocket->disconnect();
}

bool GuardedSocket::isConnected() const
{
    return m_platformSocket->isConnected();
}

bool GuardedSocket::waitForRead(const int msecs)
{
    ThrowIfOutOfStep();
    return OutOfStepIfCancelled([&] { return WaitInSlices(true, msecs); });
}

bool GuardedSocket::waitForWrite(const int msecs)
{
    return OutOfStepIfCancelled([&] { return WaitInSlices(false, msecs); });
}

void GuardedSocket::receive(vmime::string& buffer)
{
    buffer.clear();
    ThrowIfOutOfStep();
    if (IsAbortRequested())
        return;
    vmime::byte_t data[16384];
    const size_t count = receiveRaw(data, sizeof(data));
    buffer.assign(reinterpret_cast<const char*>(data), count);
}

size_t GuardedSocket::receiveRaw(vmime::byte_t* buffer, const size_t count)
{
    ThrowIfOutOfStep();
    return TransferOrNothing([&] { return m_platformSocket->receiveRaw(buffer, count); });
}

void GuardedSocket::send(const vmime::string& buffer)
{
    sendRaw(reinterpret_cast<const vmime::byte_t*>(buffer.data()), buffer.size());
}

void GuardedSocket::send(const char* str)
{
    sendRaw(reinterpret_cast<const vmime::byte_t*>(str), std::strlen(str));
}

void GuardedSocket::sendRaw(const vmime::byte_t* buffer, const size_t count)
{
    // Cancelled before its first byte, the request has not happened at all.
    ThrowIfAborted();
    size_t sent = 0;
    while (sent < count)
    {
        const size_t part = OutOfStepIfCancelled([&] {
            ThrowIfAborted();
            return CancellableCall(
                [&] { return m_platformSocket->sendRawNonBlocking(buffer + sent, count - sent); });
        });
        if (part == 0)
            waitForWrite(kWaitSliceMs);
        sent += part;
    }
    if (m_timeoutHandler)
        m_timeoutHandler->resetTimeOut();
}

size_t GuardedSocket::sendRawNonBlocking(const vmime::byte_t* buffer, const size_t count)
{
    return TransferOrNothing([&] { return m_platformSocket->sendRawNonBlocking(buffer, count); });
}

size_t GuardedSocket::getBlockSize() const
{
    return m_platformSocket->getBlockSize();
}

unsigned int GuardedSocket::getStatus() const
{
    return m_platformSocket->getStatus();
}

const vmime::string GuardedSocket::getPeerName() const
{
    return m_platformSocket->getPeerName();
}

const vmime::string GuardedSocket::getPeerAddress() const
{
    return m_platformSocket->getPeerAddress();
}

vmime::shared_ptr<vmime::net::timeoutHandler> GuardedSocket::getTimeoutHandler()
{
    return m_timeoutHandler;
}

void GuardedSocket::setTracer(vmime::shared_ptr<vmime::net::tracer> tracer)
{
    m_tracer = std::move(tracer);
}

vmime::shared_ptr<vmime::net::tracer> GuardedSocket::getTracer()
{
    return m_tracer;
}

template <typename Call>
auto GuardedSocket::OutOfStepIfCancelled(Call call) -> decltype(call())
{
    try
    {
        return call();
    }
    catch (const vmime::exceptions::operation_cancelled&)
    {
        m_outOfStep = true;
        throw;
    }
}

void GuardedSocket::ThrowIfOutOfStep() const
{
    if (m_outOfStep)
        throw vmime::exceptions::socket_exception(
            "The connection cannot be read any more: an operation on it was cancelled before it was done.");
}

bool GuardedSocket::WaitInSlices(bool forRead, int msecs)
{
    int remaining = std::max(msecs, 0);
    do
    {
        ThrowIfAborted();
        const int slice = std::min(kWaitSliceMs, remaining);
        const bool ready = CancellableCall([&] {
            return forRead ? m_platformSocket->waitForRead(slice)
                           : m_platformSocket->waitForWrite(slice);
        });
        if (ready && forRead && PeerHasClosed(*m_platformSocket))
            throw vmime::exceptions::socket_exception("The server closed the connection.");
        if (ready)
            return true;
        remaining -= slice;
    } while (remaining > 0);
    return false;
}

void GuardedSocket::TraceConnecting(const vmime::string& address, vmime::port_t port) const
{
    if (m_tlsFromStart)
        Trace("%s Connecting to '%s' on port %d using SSL encryption. (%s)", m_channel.c_str(),
              address.c_str(), static_cast<int>(port), TlsLibraryVersion().c_str());
    else
        Trace("%s Connecting to '%s' on port %d. (not encrypted)", m_channel.c_str(),
              address.c_str(), static_cast<int>(port));
}

// Each command leaves as several small TLS records; without this every one of them waits
// for the acknowledgement of the one before.
void GuardedSocket::DisableNagle()
{
    const int descriptor = PosixSocketDescriptor(*m_platformSocket);
    if (descriptor < 0)
        return;
    const int enabled = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &enabled, sizeof(enabled));
}

} // namespace wrapper
} // namespace vmime
