#ifndef VANDREL_WRAPPER_NET_TRACE_PROGRESS_H
#define VANDREL_WRAPPER_NET_TRACE_PROGRESS_H

#include <cstdint>
#include <string>

#include <vmime/utility/progressListener.hpp>

namespace vmime {
namespace wrapper {

// Writes throttled progress lines of one message transfer to the trace channel,
// each beginning with the label, and stops the transfer while the abort switch is set.
class TraceProgress : public vmime::utility::progressListener
{
public:
    // At most one progress line per intervalMs milliseconds; a null label counts as empty.
    TraceProgress(unsigned intervalMs, const char* label);

    // Throws vmime::exceptions::operation_cancelled before anything else while aborted.
    void start(const size_t predictedTotal) override;
    // Throws vmime::exceptions::operation_cancelled while aborted; a total of 0 writes nothing.
    void progress(const size_t current, const size_t currentTotal) override;
    void stop(const size_t total) override;

protected:
    // A millisecond counter that wraps around at 2^32.
    virtual std::uint32_t CurrentTick() const;

private:
    std::uint32_t m_lastTick;
    std::uint32_t m_intervalMs;
    std::string m_label;
};

} // namespace wrapper
} // namespace vmime

#endif
