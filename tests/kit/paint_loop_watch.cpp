/*
 * Sets the platform layer's limit on repeated paints of one window and turns a breach into a
 * non-fatal gtest failure naming that window by class, control id and handle.
 */
#include "tests/kit/paint_loop_watch.h"

#include <gtest/gtest.h>

namespace kit {

std::string DescribeWindow(HWND hwnd) {
    const char* cls = GetWindowClassName(hwnd);
    return std::string(cls && *cls ? cls : "?") + " id " + std::to_string(GetDlgCtrlID(hwnd)) + " (handle " +
           std::to_string(hwnd.id) + ")";
}

void InstallPaintLoopWatch() {
    SetPaintLoopWatch(kPaintLoopLimit, [](HWND hwnd) {
        ADD_FAILURE() << "repaint loop: window " << DescribeWindow(hwnd) << " was painted more than "
                      << kPaintLoopLimit << " times with no input, timer or other message in between";
    });
}

} // namespace kit
