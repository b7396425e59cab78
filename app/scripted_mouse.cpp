// KORBO_MOUSE: left-button presses, moves and releases delivered to the active chart's
// main pane once the program runs, then the frame commands that follow them; for runs that
// nobody watches (the process tests). Steps are ';'-separated: "down:X,Y", "move:X,Y" and
// "up:X,Y" at chart point (X, Y) of the pane's last paint, with an optional third value
// added to the device x ("down:1817,3000,-2"); "cmd:ID" sends command ID to the frame.
// "char:TEXT" types TEXT's bytes as characters and "key:VK" presses and releases a virtual
// key (with its character for Enter, Tab, Backspace and Esc), both to the focused window.
#include "app/scripted_mouse.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "platform/mdi.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Step {
    UINT msg = 0;
    int x = 0, y = 0, dx = 0;
    UINT command = 0;
    std::string typed; // char: the characters to type
    UINT key = 0;      // key: the virtual key to press
};

std::vector<Step>& steps() {
    static std::vector<Step> s;
    return s;
}

// A "char:" or "key:" step; false for any other kind.
bool parseTypingStep(const std::string& kind, const std::string& rest, Step& step) {
    if (kind == "char") {
        step.typed = rest;
        return true;
    }
    if (kind == "key") {
        step.key = static_cast<UINT>(std::strtoul(rest.c_str(), nullptr, 10));
        return true;
    }
    return false;
}

// Types a "char:" or "key:" step into the focused window, as the keyboard's messages would
// arrive there; false for any other step.
bool runTypingStep(const Step& step) {
    if (step.typed.empty() && !step.key) return false;
    const HWND target = GetFocus();
    if (!target) return true;
    for (const char c : step.typed) {
        if (!IsWindow(target)) break;
        SendMessage(target, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    if (step.key) {
        SendMessage(target, WM_KEYDOWN, step.key, 0);
        const bool typesCharacter = step.key == VK_RETURN || step.key == VK_TAB ||
                                    step.key == VK_BACK || step.key == VK_ESCAPE;
        if (typesCharacter && IsWindow(target)) SendMessage(target, WM_CHAR, step.key, 0);
        if (IsWindow(target)) SendMessage(target, WM_KEYUP, step.key, 0);
    }
    return true;
}

void run() {
    for (const Step& step : steps()) {
        if (!hwndFrame || !IsWindow(hwndFrame)) return;
        if (step.command) {
            SendMessage(hwndFrame, WM_COMMAND, step.command, 0);
            continue;
        }
        if (runTypingStep(step)) continue;
        const HWND chart = hwndMDIClient ? HWND{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))} : HWND{};
        if (!chart) return;
        hwndCurrentChart = chart;
        SCHED* s = LockCurrentChart();
        if (!s || !bChartLocked) return;
        const HWND pane = s->hwndMainPane;
        const int x = LogicalToDeviceX(static_cast<int16_t>(step.x)) - s->nScrollX * nScrollUnitX + step.dx;
        const int y = LogicalToDeviceY(static_cast<int16_t>(step.y)) - s->nScrollY * nScrollUnitY;
        const WPARAM keys = step.msg == WM_LBUTTONUP ? 0 : MK_LBUTTON;
        SendMessage(pane, step.msg, keys, MAKELPARAM(x, y));
    }
    steps().clear();
}

} // namespace

void InstallScriptedMouse() {
    const char* script = std::getenv("KORBO_MOUSE");
    if (!script || !*script) return;
    std::stringstream in(script);
    for (std::string part; std::getline(in, part, ';');) {
        const size_t colon = part.find(':');
        if (colon == std::string::npos) continue;
        const std::string kind = part.substr(0, colon);
        const std::string rest = part.substr(colon + 1);
        Step step;
        if (kind == "cmd") {
            step.command = static_cast<UINT>(std::strtoul(rest.c_str(), nullptr, 10));
            if (step.command) steps().push_back(step);
            continue;
        }
        if (parseTypingStep(kind, rest, step)) {
            steps().push_back(step);
            continue;
        }
        step.msg = kind == "down" ? WM_LBUTTONDOWN : kind == "move" ? WM_MOUSEMOVE : kind == "up" ? WM_LBUTTONUP : 0;
        if (!step.msg) continue;
        std::stringstream nums(rest);
        char comma = 0;
        nums >> step.x >> comma >> step.y;
        if (nums >> comma) nums >> step.dx;
        steps().push_back(step);
    }
    if (steps().empty()) return;
    static UINT timer = 0;
    timer = SetTimer(HWND{}, 0x4B4D, 400, [](HWND, UINT, UINT, DWORD) {
        KillTimer(HWND{}, timer);
        run();
    });
}
