/*
 * Arms one failing request at a time, for n = 1, 2 and on, and reruns an operation until a run
 * ends with its request count still below n.
 */
#include "tests/kit/sweep.h"

#include "platform/mem.h"

#include <gtest/gtest.h>

namespace kit {
namespace {
int armed = 0;
}

void ArmFailure(int n) {
    armed = n;
    MemResetRequestCount();
    MemFailNth(n);
}

bool FailureReached() { return armed > 0 && MemRequestCount() >= armed; }

void DisarmFailure() {
    MemFailNth(0);
    armed = 0;
}

int SweepFailures(const std::function<void(int n)>& run, int limit) {
    for (int n = 1; n <= limit; ++n) {
        armed = 0;
        run(n);
        bool reached = FailureReached();
        // Reached is read first, since disarming zeroes armed.
        DisarmFailure();
        if (::testing::Test::HasFatalFailure()) return n;
        if (!reached) return n - 1;
    }
    ADD_FAILURE() << "failure sweep did not end within " << limit << " runs";
    return limit;
}

} // namespace kit
