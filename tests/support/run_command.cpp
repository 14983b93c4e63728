#include "tests/support/run_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vandrel::test {
namespace {

[[noreturn]] void ExecChild(const std::vector<std::string>& argv, int input_fd, int output_fd)
{
    dup2(input_fd, STDIN_FILENO);
    dup2(output_fd, STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
}

void WriteAll(int fd, const std::string& data)
{
    size_t written = 0;
    while (written < data.size())
    {
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    close(fd);
}

std::string ReadAll(int fd)
{
    std::string data;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, static_cast<size_t>(n));
    close(fd);
    return data;
}

} // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input)
{
    int to_child[2];
    int from_child[2];
    // Close-on-exec keeps the pipe ends out of grandchildren (a server the command starts in
    // the background would otherwise hold our end of the output open).
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
    {
        close(to_child[1]);
        close(from_child[0]);
        ExecChild(argv, to_child[0], from_child[1]);
    }
    close(to_child[0]);
    close(from_child[1]);
    // Writing on a thread of its own keeps a child that answers before reading all of its
    // input from blocking both of us.
    std::thread writer(WriteAll, to_child[1], input);
    CommandResult result;
    result.output = ReadAll(from_child[0]);
    writer.join();
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string RunCommandOrDie(const std::vector<std::string>& argv, const std::string& input)
{
    CommandResult result = RunCommand(argv, input);
    if (result.exit_code != 0)
    {
        std::string line;
        for (const auto& arg : argv)
            line += arg + " ";
        std::fprintf(stderr, "command failed (exit %d): %s\n", result.exit_code, line.c_str());
        std::exit(1);
    }
    return result.output;
}

} // namespace vandrel::test
