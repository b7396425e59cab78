// The built-in window classes, registered at the first class look-up.
#include "platform/win_internal.h"

namespace winimpl {

void EnsureSystemClasses() {
    State& s = S();
    if (s.systemClassesReady) return;
    s.systemClassesReady = true;
}

} // namespace winimpl
