/*
 * Replaces the global operator new and delete and, on glibc without sanitizers, malloc, calloc and
 * realloc, so that requests for memory can be counted per thread. The replacements leave the real
 * work to the C library and raise a thread-local counter while a CountedAllocations has counting
 * switched on.
 */
#include "CountedAllocations.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define CABVAULT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CABVAULT_SANITIZED 1
#endif
#if defined(__GLIBC__) && !defined(CABVAULT_SANITIZED)
#define CABVAULT_COUNTS_MALLOC 1
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t counted = 0;

void note()
{
    if (counting)
        ++counted;
}

void* allocate(std::size_t size)
{
#if !CABVAULT_COUNTS_MALLOC
    // Where malloc is replaced, the std::malloc below lands in that replacement and is counted
    // there, so a count here too would make one new count twice.
    note();
#endif
    // malloc(0) may return null, which would be taken for exhausted memory and throw, while
    // operator new must return a real pointer even for size 0.
    if (auto* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
} // namespace

CountedAllocations::CountedAllocations()
{
    // The counter belongs to the thread, not to the object, so the figure of an earlier object has
    // to be cleared first.
    counted = 0;
    counting = true;
}

CountedAllocations::~CountedAllocations()
{
    counting = false;
}

std::size_t CountedAllocations::count() const
{
    return counted;
}

bool CountedAllocations::countsMalloc()
{
#if CABVAULT_COUNTS_MALLOC
    return true;
#else
    return false;
#endif
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

#if CABVAULT_COUNTS_MALLOC
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);

    void* malloc(std::size_t size)
    {
        note();
        // Going through std::malloc here would call this function again without end.
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        note();
        return __libc_calloc(count, size);
    }

    void* realloc(void* memory, std::size_t size)
    {
        note();
        return __libc_realloc(memory, size);
    }
}
#endif
