#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// A test binary linked with volutrak_test_failing_allocation serves operator new from malloc
// and can make one allocation fail: after FailAllocationAfter(n), n more allocations succeed
// and the next one throws std::bad_alloc (or returns nil for the nothrow forms); then
// allocations succeed again.
void FailAllocationAfter(long count);
void StopFailingAllocations();
// True once the armed failure has happened.
bool AllocationFailed();

// Arms a failure for the lifetime of the object and disarms it afterwards.
class FailingAllocation {
public:
    explicit FailingAllocation(long count) { FailAllocationAfter(count); }
    ~FailingAllocation() { StopFailingAllocations(); }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

// One run of ForEachAllocationFailure: Failing calls the operation under test with the run's
// allocation failing and returns its result; afterwards Failed tells whether that allocation
// was reached. Checks belong outside Failing, where allocations succeed.
class AllocationFailureRun {
public:
    explicit AllocationFailureRun(long failAt) : m_failAt(failAt) {}

    template <typename Operation> decltype(auto) Failing(Operation&& operation) {
        const Armed armed(*this);
        return operation();
    }
    bool Failed() const { return m_failed; }

private:
    class Armed {
    public:
        explicit Armed(AllocationFailureRun& run) : m_run(run) {
            FailAllocationAfter(run.m_failAt);
        }
        ~Armed() {
            m_run.m_failed = AllocationFailed();
            StopFailingAllocations();
        }
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;

    private:
        AllocationFailureRun& m_run;
    };

    long m_failAt;
    bool m_failed = false;
};

// Calls run(AllocationFailureRun&) with the first allocation of its operation failing, then the
// second, and so on, until a run in which the armed allocation was not reached: that last run
// had every allocation it asked for. Each run is traced with its number; a fatal failure ends
// the loop. Returns the number of runs in which an allocation failed.
template <typename Run> long ForEachAllocationFailure(Run&& run) {
    for (long failAt = 0;; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " fails");
        AllocationFailureRun attempt(failAt);
        run(attempt);
        if (!attempt.Failed() || testing::Test::HasFatalFailure()) return failAt;
    }
}

} // namespace testsupport
