#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace test {
namespace {

std::atomic<std::size_t> gLargest{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> gRefused{0};

void* TryAllocate(std::size_t n) noexcept {
    if (n > gLargest.load(std::memory_order_relaxed)) {
        gRefused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    return std::malloc(n == 0 ? 1 : n);
}

void* Allocate(std::size_t n) {
    if (void* p = TryAllocate(n)) return p;
    throw std::bad_alloc();
}

}  // namespace

FailingAllocations::FailingAllocations(std::size_t largestThatSucceeds) {
    gLargest.store(largestThatSucceeds);
}

FailingAllocations::~FailingAllocations() { gLargest.store(std::numeric_limits<std::size_t>::max()); }

std::size_t FailingAllocations::Refused() { return gRefused.load(); }

}  // namespace test

// Every plain form of new and delete goes through malloc and free, so that
// what one form allocates any other may free. (The aligned forms are left to
// the library, new and delete alike.)
void* operator new(std::size_t n) { return test::Allocate(n); }
void* operator new[](std::size_t n) { return test::Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return test::TryAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return test::TryAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
