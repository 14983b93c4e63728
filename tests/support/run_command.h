#ifndef VANDREL_TESTS_SUPPORT_RUN_COMMAND_H
#define VANDREL_TESTS_SUPPORT_RUN_COMMAND_H

#include <string>
#include <vector>

namespace vandrel::test {

struct CommandResult
{
    int exit_code = -1;
    std::string output; // standard output; standard error goes to the test's own
};

// Runs a program (no shell: the arguments reach it as given) with `input` on its standard
// input, and waits for it.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input = "");

// Like RunCommand, but a failing exit code fails the calling test binary at once.
std::string RunCommandOrDie(const std::vector<std::string>& argv, const std::string& input = "");

} // namespace vandrel::test

#endif
