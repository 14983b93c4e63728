/*
 * Replaces the program's global operator new and delete with a pair built on malloc and free,
 * which can look into a block at the moment it is given back. The watch object holds no state
 * itself: its constructor and destructor switch the search on and off through a global pointer,
 * and its counts are globals too. With no watch alive, blocks are freed unsearched but still carry
 * the header, so a block made before a watch began can be searched during it.
 */
#include "tests/reliability/secrets/freed_memory_watch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vandrel::test {
namespace {

// Every block starts with a header that keeps the size asked for, so that a freed block is
// searched exactly as far as it was used.
constexpr size_t kHeader = alignof(std::max_align_t);

std::atomic<const std::string*> g_secret{nullptr};
std::atomic<size_t> g_freed{0};
std::atomic<size_t> g_holding{0};

void* Allocate(size_t size)
{
    // A header as long as the strictest fundamental alignment keeps the address handed out as well
    // aligned as malloc's own.
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

void Release(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    if (const std::string* secret = g_secret.load())
    {
        size_t size = 0;
        std::memcpy(&size, block, sizeof size);
        ++g_freed;
        if (memmem(pointer, size, secret->data(), secret->size()) != nullptr)
            ++g_holding;
    }
    std::free(block);
}

} // namespace

FreedMemoryWatch::FreedMemoryWatch(std::string secret)
{
    g_freed = 0;
    g_holding = 0;
    // Set last, so that counting starts from zero.
    g_secret = new std::string(std::move(secret));
}

FreedMemoryWatch::~FreedMemoryWatch()
{
    // Cleared before the delete, or the watch's own copy of the secret would be searched and
    // counted.
    const std::string* secret = g_secret.exchange(nullptr);
    delete secret;
}

size_t FreedMemoryWatch::FreedBlocks() const
{
    return g_freed;
}

size_t FreedMemoryWatch::BlocksHoldingTheSecret() const
{
    return g_holding;
}

} // namespace vandrel::test

// All forms below must share Allocate and Release, because Release steps back over a header to
// find the address to free.
void* operator new(size_t size)
{
    return vandrel::test::Allocate(size);
}
void* operator new[](size_t size)
{
    return vandrel::test::Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return vandrel::test::Allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* pointer) noexcept
{
    vandrel::test::Release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    vandrel::test::Release(pointer);
}
void operator delete(void* pointer, size_t) noexcept
{
    vandrel::test::Release(pointer);
}
void operator delete[](void* pointer, size_t) noexcept
{
    vandrel::test::Release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    vandrel::test::Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    vandrel::test::Release(pointer);
}
