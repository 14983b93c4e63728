// mail_stress [SECONDS] [THREADS]: many threads use the mail library and the engine's fetch
// layer at once against the test Dovecot, with no database server, for SECONDS (default 60).
// Each thread works alone on a connection of its own, over and over: the library's threads
// connect, list the folders, open INBOX, fetch and parse every message, and close (or drop the
// connection without closing); the fetch layer's threads run the scan passes, searches through
// libcurl included; the search threads send IMAP SEARCH commands through libcurl alone. All
// threads start together, so their first uses of the libraries meet too. Built under
// ThreadSanitizer or AddressSanitizer (scripts/stress.sh), the sanitizer watches the whole run;
// the program itself checks every message and row it gets. Exits 0 when nothing went wrong.
#include "tests/reliability/stress/stress_workers.h"
#include "tests/support/test_environment.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using namespace vandrel::test;
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
    const int threads = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 16;
    if (seconds <= 0 || threads < 3)
    {
        std::fprintf(stderr, "usage: %s [SECONDS > 0] [THREADS >= 3]\n", argv[0]);
        return 2;
    }
    Env();
    const StressReport report = RunStress(std::chrono::seconds(seconds), threads);
    std::printf("%s\n", report.Summary().c_str());
    return report.failures == 0 && report.rounds > 0 ? 0 : 1;
}
