#pragma once

#include <cstddef>

/** Counts heap allocations made by the calling thread while a scope is open. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t getCount() const noexcept;

private:
    std::size_t startCount;
};
