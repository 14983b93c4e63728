#ifndef VANDREL_TESTS_RELIABILITY_COMMON_RELAY_BYTES_H
#define VANDREL_TESTS_RELIABILITY_COMMON_RELAY_BYTES_H

#include <atomic>
#include <chrono>
#include <functional>

namespace vandrel::test {

// Connects to 127.0.0.1:`target_port` and passes every byte between it and `client` in both
// directions, each piece after `delay`, until either side ends or `stopping` is set; while
// `held()` is true nothing is passed. Closes both sockets.
void RelayBytes(int client, unsigned short target_port, const std::atomic<bool>& stopping,
                std::chrono::milliseconds delay, const std::function<bool()>& held);

} // namespace vandrel::test

#endif
