#pragma once

namespace testsupport {

// This test binary serves operator new from malloc and can make one allocation fail: after
// FailAllocationAfter(n), n more allocations succeed and the next one throws std::bad_alloc
// (or returns nil for the nothrow forms); then allocations succeed again.
void FailAllocationAfter(long count);
void StopFailingAllocations();
// True once the armed failure has happened.
bool AllocationFailed();

// Arms a failure for the lifetime of the object and disarms it afterwards.
class TFailingAllocation {
public:
    explicit TFailingAllocation(long count) { FailAllocationAfter(count); }
    ~TFailingAllocation() { StopFailingAllocations(); }
    TFailingAllocation(const TFailingAllocation&) = delete;
    TFailingAllocation& operator=(const TFailingAllocation&) = delete;
};

} // namespace testsupport
