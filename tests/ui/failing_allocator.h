// Allocation failures on demand: this test program replaces the global
// operator new and delete, and while a FailingAllocations lives, every
// request through them for more than the given number of bytes fails with
// std::bad_alloc, as it would on a machine whose memory has run out.
#pragma once

#include <cstddef>

namespace test {

class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t largestThatSucceeds);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Requests refused so far.
    static std::size_t Refused();
};

}  // namespace test
