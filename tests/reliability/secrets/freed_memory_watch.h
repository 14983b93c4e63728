#ifndef VANDREL_TESTS_RELIABILITY_SECRETS_FREED_MEMORY_WATCH_H
#define VANDREL_TESTS_RELIABILITY_SECRETS_FREED_MEMORY_WATCH_H

#include <cstddef>
#include <string>

namespace vandrel::test {

// While it lives, every block that the program hands back to operator delete is searched for
// `secret` before it is freed. The program that links this replaces the global operator new and
// delete (sized and unsized, plain and array); one watch at a time.
class FreedMemoryWatch
{
public:
    explicit FreedMemoryWatch(std::string secret);
    ~FreedMemoryWatch();
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

    // Blocks freed so far, and how many of them still held the secret.
    size_t FreedBlocks() const;
    size_t BlocksHoldingTheSecret() const;
};

} // namespace vandrel::test

#endif
