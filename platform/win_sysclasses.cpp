// The built-in window classes, registered at the first class look-up.
#include "platform/win_internal.h"

namespace winimpl {

void EnsureSystemClasses() {
    State& s = S();
    if (s.systemClassesReady) return;
    s.systemClassesReady = true;
}

HMENU LoadClassMenu(const std::string&) { return HMENU{}; }
void DestroyWindowMenu(HMENU) {}
HCURSOR SystemArrowCursor() { return HCURSOR{}; }

} // namespace winimpl
