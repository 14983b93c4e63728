#ifndef VANDREL_TESTS_RELIABILITY_STRESS_STRESS_WORKERS_H
#define VANDREL_TESTS_RELIABILITY_STRESS_STRESS_WORKERS_H

#include <chrono>
#include <string>

namespace vandrel::test {

// What a stress run did and what went wrong in it.
struct StressReport
{
    long rounds = 0;   // finished rounds of all threads
    long checked = 0;  // messages, rows and search answers found as expected
    long failures = 0; // rounds that failed or got something unexpected
    std::string Summary() const;
};

// Fills the stress users' mailboxes, then runs `threads` threads at once for `duration`: a
// third of them use the mail library directly, a third the engine's fetch passes, the rest the
// engine's searches through libcurl. The first few failures are written to standard error.
StressReport RunStress(std::chrono::seconds duration, int threads);

} // namespace vandrel::test

#endif
