#ifndef VANDREL_WRAPPER_NET_GUARDED_SOCKET_H
#define VANDREL_WRAPPER_NET_GUARDED_SOCKET_H

#include <string>

#include <vmime/net/socket.hpp>

namespace vmime {
namespace wrapper {

// Wraps one socket of vmime's platform: writes the "Connecting to" trace line, sets TCP_NODELAY,
// and tests the abort switch in every wait (in slices of 50 ms), send and receive, throwing
// vmime::exceptions::operation_cancelled. Where the TLS library calls in (raw receive and
// non-blocking send) an abort is reported as "no data yet" instead, since an exception thrown
// through GnuTLS would lose its class; the wait that follows throws it. A time-out is passed on
// the same way. Waiting for data on a connection that the peer has closed throws
// vmime::exceptions::socket_exception instead of waiting for the time-out.
// An abort that comes before anything of a request has left leaves the connection usable. One
// that comes later (part of a request sent or held back by the TLS layer, or its answer not yet
// read) would leave the next request reading the old answer: every later wait for data and
// receive then throws vmime::exceptions::socket_exception saying why. Sends still go out, so
// that the library can end the session (LOGOUT, the TLS close) as it always does.
class GuardedSocket : public vmime::net::socket
{
public:
    // `channel` begins the connection line ("IMAP", "POP3", "SMTP"); `tlsFromStart` chooses
    // between its encrypted and unencrypted form. `timeoutHandler` may be null.
    GuardedSocket(const char* channel, bool tlsFromStart,
                  vmime::shared_ptr<vmime::net::socketFactory> platformSockets,
                  vmime::shared_ptr<vmime::net::timeoutHandler> timeoutHandler);

    void connect(const vmime::string& address, const vmime::port_t port) override;
    void disconnect() override;
    bool isConnected() const override;

    bool waitForRead(const int msecs = 30000) override;
    bool waitForWrite(const int msecs = 30000) override;

    void receive(vmime::string& buffer) override;
    size_t receiveRaw(vmime::byte_t* buffer, const size_t count) override;

    void send(const vmime::string& buffer) override;
    void send(const char* str) override;
    void sendRaw(const vmime::byte_t* buffer, const size_t count) override;
    size_t sendRawNonBlocking(const vmime::byte_t* buffer, const size_t count) override;

    size_t getBlockSize() const override;
    unsigned int getStatus() const override;
    const vmime::string getPeerName() const override;
    const vmime::string getPeerAddress() const override;

    vmime::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override;
    // The tracer is kept for the layers above; the platform socket gets none, since the
    // wrapper writes its own connection lines.
    void setTracer(vmime::shared_ptr<vmime::net::tracer> tracer) override;
    vmime::shared_ptr<vmime::net::tracer> getTracer() override;

private:
    bool WaitInSlices(bool forRead, int msecs);
    // Runs `call`; when it is cancelled the connection is out of step with its peer.
    template <typename Call>
    auto OutOfStepIfCancelled(Call call) -> decltype(call());
    void ThrowIfOutOfStep() const;
    void TraceConnecting(const vmime::string& address, vmime::port_t port) const;
    void DisableNagle();

    const std::string m_channel;
    const bool m_tlsFromStart;
    vmime::shared_ptr<vmime::net::timeoutHandler> m_timeoutHandler;
    vmime::shared_ptr<vmime::net::socket> m_platformSocket;
    vmime::shared_ptr<vmime::net::tracer> m_tracer;
    bool m_outOfStep = false;
};

} // namespace wrapper
} // namespace vmime

#endif
