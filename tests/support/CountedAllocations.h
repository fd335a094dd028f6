#pragma once

#include <cstddef>

// Counts the times the calling thread asks for memory while a CountedAllocations lives on it:
// through operator new (not the over-aligned kind) everywhere, and through malloc, calloc and
// realloc where the C library lets a program stand in for them (glibc, without sanitizers).
class CountedAllocations
{
public:
    CountedAllocations();
    ~CountedAllocations();

    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    std::size_t count() const;

    // Whether malloc and its kin are counted too, not only operator new.
    static bool countsMalloc();
};
