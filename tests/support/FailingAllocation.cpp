/*
 * Replaces the global operator new and delete by malloc and free and lets one chosen allocation
 * fail. FailAllocationAfter sets a countdown, Allocate lowers it with each allocation, and
 * g_failed remembers that the failure happened. Both variables are shared by the whole process, so
 * allocations of other threads count too.
 */
#include "tests/support/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_countdown{-1}; // -1: no failure armed
std::atomic<bool> g_failed{false};

void* Allocate(std::size_t size) noexcept {
    long count = g_countdown.load();
    while (count >= 0) {
        // Of several threads only one can take a given count; a loser gets the new value in count
        // and tries again. Armed with 2, two allocations succeed, the third finds 0 and fails, and
        // the countdown rests at -1.
        if (g_countdown.compare_exchange_weak(count, count - 1)) {
            if (count == 0) {
                g_failed = true;
                return nullptr;
            }
            break;
        }
    }
    // malloc(0) may return null, which would look like a failed allocation.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

} // namespace

namespace testsupport {

void FailAllocationAfter(long count) {
    // Cleared before arming, so that a failure occurring right afterwards is not wiped out.
    g_failed = false;
    g_countdown = count;
}

void StopFailingAllocations() {
    g_countdown = -1;
}

bool AllocationFailed() {
    return g_failed;
}

} // namespace testsupport

// The plain forms only; the aligned forms stay with the runtime, which pairs them itself.
void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
