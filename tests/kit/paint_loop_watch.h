// The repaint-loop guard of every test binary: a window painted more than
// kPaintLoopLimit times with nothing else dispatched fails the running test, naming the
// window, and the loop that paints it is stopped.
#pragma once

#include "platform/win.h"

#include <string>

namespace kit {

constexpr int kPaintLoopLimit = 50;

// Installs the guard (test main does, before any test).
void InstallPaintLoopWatch();
// "CLASS id N (handle H)": how the failure names a window.
std::string DescribeWindow(HWND hwnd);

} // namespace kit
