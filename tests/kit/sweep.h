// Failure sweeps: run an operation once for each allocation it makes, with that
// allocation failing, until a run no longer reaches the failure.
#pragma once

#include <functional>

namespace kit {

// Makes the nth allocation or re-allocation from now fail.
void ArmFailure(int n);
// Whether the armed failure was reached since ArmFailure.
bool FailureReached();
void DisarmFailure();

// Calls run(n) for n = 1, 2, ...; run sets up its state, calls ArmFailure(n) right before
// the operation, runs it and checks the outcome. The sweep ends after the first run in
// which the failure was not reached, and returns the number of failure points found.
int SweepFailures(const std::function<void(int n)>& run, int limit = 100000);

} // namespace kit
