#include "wrapper/net/trace_progress.h"

#include <chrono>

#include "wrapper/abort_switch.h"
#include "wrapper/trace.h"

namespace vmime {
namespace wrapper {

namespace {

// current * 100 / total, truncated, without overflow for any pair of sizes.
unsigned long long TransferPercentage(size_t current, size_t total)
{
    const unsigned __int128 scaled = static_cast<unsigned __int128>(current) * 100u;
    return static_cast<unsigned long long>(scaled / total);
}

} // namespace

TraceProgress::TraceProgress(unsigned intervalMs, const char* label)
    : m_lastTick(0), m_intervalMs(intervalMs), m_label(label != nullptr ? label : "")
{
}

void TraceProgress::start(const size_t /*predictedTotal*/)
{
    ThrowIfAborted();
    Trace("%s Message transfer starting.", m_label.c_str());
    m_lastTick = CurrentTick();
}

void TraceProgress::progress(const size_t current, const size_t currentTotal)
{
    ThrowIfAborted();
    if (currentTotal == 0)
        return;

    const std::uint32_t now = CurrentTick();
    const std::uint32_t elapsed = now - m_lastTick;
    if (elapsed < m_intervalMs)
        return;

    m_lastTick = now;
    Trace("%s Message transfer %llu%%", m_label.c_str(), TransferPercentage(current, currentTotal));
}

void TraceProgress::stop(const size_t total)
{
    Trace("%s Message transfer finished. (%zu Bytes transmitted)", m_label.c_str(), total);
}

std::uint32_t TraceProgress::CurrentTick() const
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart);
    return static_cast<std::uint32_t>(milliseconds.count());
}

} // namespace wrapper
} // namespace vmime
