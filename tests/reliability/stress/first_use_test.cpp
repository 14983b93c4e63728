// The first uses of the mail library, made by many threads of a fresh process at the same
// moment, as the first scans of a newly started database server make them: the library's
// process-wide state must come out whole. That state is set up once per process, so every
// attempt runs in a new child process.
#include "wrapper/imap.h"

#include <vmime/platform.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kProcesses = 200;
constexpr int kThreads = 16;
// Each of the library's services, sockets, words and dates asks for the handler when it is made.
constexpr int kLibraryObjects = 50;

// A scan's first steps: the thread makes its connection object, and as soon as all threads have
// theirs, they let the library make its objects at the same moment, each of which asks for the
// library's process-wide platform handler.
[[noreturn]] void RunChild()
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            vmime::wrapper::cImap imap(L"localhost", 0, vmime::wrapper::kTlsFromStart, false, 106);
            ++ready;
            while (ready.load() < kThreads)
            {
            }
            for (int object = 0; object < kLibraryObjects; ++object)
                vmime::platform::getHandler()->getSocketFactory();
        });
    for (auto& thread : threads)
        thread.join();
    _exit(0);
}

TEST(FirstUse,
     SixteenThreadsUsingTheLibraryAtOnceRightAfterMakingTheirConnectionsLeaveTheProcessWhole)
{
    int broken = 0;
    for (int process = 0; process < kProcesses; ++process)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            RunChild();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++broken;
    }
    EXPECT_EQ(broken, 0) << "of " << kProcesses << " processes";
}

} // namespace
