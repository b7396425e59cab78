// KORBO_MOUSE: left-button presses, moves and releases delivered to the active chart's
// main pane once the program runs, then the frame commands that follow them; for runs that
// nobody watches (the process tests). Steps are ';'-separated: "down:X,Y", "move:X,Y" and
// "up:X,Y" at chart point (X, Y) of the pane's last paint, with an optional third value
// added to the device x ("down:1817,3000,-2"); "cmd:ID" sends command ID to the frame;
// "dbl:X,Y" double-clicks at a chart point (press, release, double-click, release);
// "tool:X,Y" and "tooldbl:X,Y" click and double-click at pixel (X, Y) of the active chart's
// toolbox; "maker:GX,GY" clicks at grid point (GX, GY) of the Symbol Maker and
// "makercmd:ID" sends command ID to the Symbol Maker (its menu's items).
// "char:TEXT" types TEXT's bytes as characters and "key:VK" presses and releases a virtual
// key (with its character for Enter, Tab, Backspace and Esc), both to the focused window.
#include "app/scripted_mouse.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "chartwin/symbol_maker.h"
#include "shell/program_state.h"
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
    bool dbl = false;     // a double-click rather than one message
    bool toolbox = false; // at a pixel of the toolbox rather than a chart point
    bool maker = false;   // at a grid point of the Symbol Maker, or its command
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

// The messages a double-click delivers: press, release, double-click, release.
void doubleClick(HWND hwnd, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, at);
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, at);
}

// A click or double-click at a client pixel of the toolbox.
void clickToolbox(HWND toolbox, const Step& step) {
    if (!toolbox || !IsWindow(toolbox)) return;
    if (step.dbl) {
        doubleClick(toolbox, step.x, step.y);
        return;
    }
    const LPARAM at = MAKELPARAM(step.x, step.y);
    SendMessage(toolbox, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(toolbox)) SendMessage(toolbox, WM_LBUTTONUP, 0, at);
}

// A click at a grid point of the Symbol Maker, or its command.
void symbolMakerStep(const Step& step) {
    const HWND maker = hwndSymbolMaker;
    if (!maker || !IsWindow(maker)) return;
    if (step.command) {
        SendMessage(maker, WM_COMMAND, step.command, 0);
        return;
    }
    const LPARAM at = MAKELPARAM(PixelOfGrid(step.x, theSymbolMaker.dCellWidth), PixelOfGrid(step.y, theSymbolMaker.dCellHeight));
    SendMessage(maker, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(maker)) SendMessage(maker, WM_LBUTTONUP, 0, at);
}

// Reads the "dbl", "tool", "tooldbl" and "maker" kinds; false for any other.
bool parseClickStep(const std::string& kind, Step& step) {
    if (kind == "dbl") step.dbl = true;
    else if (kind == "tool") step.toolbox = true;
    else if (kind == "tooldbl") step.toolbox = step.dbl = true;
    else if (kind == "maker") step.maker = true;
    else return false;
    step.msg = WM_LBUTTONDBLCLK;
    return true;
}

void run() {
    for (const Step& step : steps()) {
        if (!hwndFrame || !IsWindow(hwndFrame)) return;
        if (step.maker) {
            symbolMakerStep(step);
            continue;
        }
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
        if (step.toolbox) {
            clickToolbox(s->hwndToolbox, step);
            continue;
        }
        const HWND pane = s->hwndMainPane;
        const int x = LogicalToDeviceX(static_cast<int16_t>(step.x)) - s->nScrollX * nScrollUnitX + step.dx;
        const int y = LogicalToDeviceY(static_cast<int16_t>(step.y)) - s->nScrollY * nScrollUnitY;
        if (step.dbl) {
            doubleClick(pane, x, y);
            continue;
        }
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
        if (kind == "cmd" || kind == "makercmd") {
            step.maker = kind == "makercmd";
            step.command = static_cast<UINT>(std::strtoul(rest.c_str(), nullptr, 10));
            if (step.command) steps().push_back(step);
            continue;
        }
        if (parseTypingStep(kind, rest, step)) {
            steps().push_back(step);
            continue;
        }
        if (!parseClickStep(kind, step))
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
