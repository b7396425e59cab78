// The window layer's own state, shared by its files (win_*.cpp) and by the modules built
// on it (menus, MDI, dialogs, DCs). Not for the program's code.
#pragma once

#include "platform/region.h"
#include "platform/surface.h"
#include "platform/win.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace winimpl {

struct WndClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE inst;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    std::string menuName;
    std::map<int, LONG_PTR> extra;
    bool system = false;
};

// What a control or a dialog keeps beside its window; freed with the window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct ScrollBar {
    int min = 0;
    int max = 100;
    int pos = 0;
    bool shown = false;
};

struct Window {
    HWND self;
    std::shared_ptr<WndClass> cls;
    std::string className; // as created (for windows of classes never registered)
    bool anyOffset = false; // windows words and longs not bounded by the class
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD frameStyle = 0; // the style the non-client layout was last computed from
    HWND parent;
    HWND owner;
    HMENU menu;       // a top-level window's menu bar
    UINT ctrlId = 0;  // a child's id
    HINSTANCE inst;
    RECT rect;        // window rectangle: screen for top-level, parent client for children
    RECT restoreRect; // while minimised or maximised
    std::vector<HWND> children; // z-order, top first
    WNDPROC proc = nullptr;
    std::map<int, LONG_PTR> extra;
    std::vector<std::pair<std::string, LONG_PTR>> props;
    Surface surface;
    // The caption's title as last drawn, and what it was drawn for (title, size, look):
    // grabs redraw captions often, their texts seldom change.
    mutable Surface captionTitle;
    mutable std::string captionTitleKey;
    Region update;
    bool erasePending = false;
    bool redraw = true;
    ScrollBar vbar;
    ScrollBar hbar;
    HDC ownDC;
    int paintCount = 0;
    bool destroying = false;
    bool created = false;
    std::unique_ptr<ControlState> control;
};

struct Timer {
    HWND hwnd;
    UINT id = 0;
    UINT elapse = 1;
    TIMERPROC proc = nullptr;
    DWORD last = 0;
};

struct RawInput {
    bool mouse = false;
    UINT message = 0; // mouse message, or WM_KEYDOWN/WM_KEYUP
    POINT pt;         // screen
    UINT keys = 0;    // MK_SHIFT/MK_CONTROL for mouse
    UINT vk = 0;
    int typed = -1;
    DWORD time = 0;
};

struct ScrollTrack {
    bool active = false;
    HWND hwnd;
    int bar = SB_VERT;
    int part = 0;         // the SB_ code being repeated, or SB_THUMBTRACK
    int grabOffset = 0;   // pointer offset inside the thumb
    int trackPos = 0;     // last thumb position sent
    DWORD nextRepeat = 0; // tick of the next repeat of an arrow or page part
    bool over = true;     // the pointer is over the pressed part
};

// A child window being moved by its caption: it follows the pointer inside its parent
// until the button goes up.
struct MoveTrack {
    bool active = false;
    HWND hwnd;
    POINT grab{0, 0}; // pointer offset from the window's top-left corner
};

struct LastClick {
    HWND hwnd;
    UINT button = 0;
    DWORD time = 0;
    POINT pt;
    bool valid = false;
};

struct Caret {
    HWND hwnd;
    int width = 0;
    int height = 0;
    POINT pos;
    int hide = 1; // created hidden
};

struct State {
    std::unordered_map<uint32_t, std::unique_ptr<Window>> windows;
    uint32_t nextWindowId = 16; // 1 is HWND_BOTTOM
    std::vector<HWND> topLevels; // z-order, top first
    std::vector<std::shared_ptr<WndClass>> classes;
    // Classes of headless windows whose names were never registered: one a name, so that
    // class words are shared by the windows of that name as by a registered class.
    std::vector<std::shared_ptr<WndClass>> implicitClasses;
    std::deque<MSG> posted;
    std::deque<RawInput> input;
    std::deque<MSG> routed; // input already routed, waiting to be read
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT nextTimerId = 1;
    HWND active;
    HWND focus;
    HWND capture;
    Caret caret;
    HCURSOR cursor;
    POINT cursorPos;
    BYTE keys[256] = {};
    LastClick lastClick;
    ScrollTrack track;
    MoveTrack move;
    MessageWaitHandler wait;
    std::function<void()> poll;
    bool polling = false;
    int sendDepth = 0;
    DWORD msgTime = 0;
    POINT msgPos;
    int screenWidth = 1280;
    int screenHeight = 1024;
    int defaultPosCount = 0;
    bool systemClassesReady = false;
};

State& S();
Window* W(HWND h);
// Something a view of the windows shows may have changed without a message reaching a
// window procedure (caret, scroll bars, styles, order); moves WindowViewGeneration.
void ViewChanged();
std::shared_ptr<WndClass> FindClass(const char* name);
void EnsureSystemClasses();
// The menu module's part: a class menu by name, and the menu that goes with its window.
HMENU LoadClassMenu(const std::string& name);
void DestroyWindowMenu(HMENU menu);
// The accelerator tables go with the menus at a reset.
void ResetAcceleratorTables();
// The resource module's arrow cursor (IDC_ARROW).
HCURSOR SystemArrowCursor();

// The non-client layout of a window, in window coordinates (0, 0 at its top-left).
struct Frame {
    int border = 0; // frame thickness on each side
    RECT caption;   // empty when none
    RECT sysBox, minBox, maxBox, closeBox;
    RECT menuBar;
    RECT client;
    RECT vbar, hbar, sizeBox;
};
Frame ComputeFrame(const Window& w);
int FrameBorder(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
bool IsTopLevel(const Window& w);
// Client origin in screen coordinates.
POINT ClientOrigin(HWND h);
HWND TopLevelOf(HWND h);
// The MDI child holding h (h itself or an ancestor whose parent is an MDI client).
HWND MdiChildOf(HWND h);
bool IsMdiClient(HWND h);

// Sets the window rectangle and takes up a changed style; resizes the image, invalidates
// as the class asks and sends WM_MOVE and WM_SIZE when the client moved or changed size
// (WM_SIZE always after minimising, maximising or restoring).
void ApplyWindowRect(HWND h, const RECT& r, bool stateChanged);
void SendSizeMessage(HWND h);
UINT SizeType(const Window& w);
void InvalidateAll(HWND h, bool erase);

// Paint bookkeeping.
HWND FindWindowToPaint(HWND filter);
// Non-client drawing in the flat look.
void DrawNonClient(const Window& w, Surface& out, int ox, int oy, const RECT& clip);

// The window under a point, passing over the windows in `skip` (they answered
// HTTRANSPARENT) to the ones below them.
HWND WindowFromPointSkipping(POINT screen, const std::vector<HWND>& skip);
// Input routing: turns raw input into the message to deliver; false when it was eaten.
bool RouteInput(const RawInput& in, MSG* out);
// Scroll-bar tracking (win_scroll.cpp).
void BeginScrollTrack(HWND h, int hit, POINT screen);
// Starts moving window h by its caption from the pointer at `screen`.
void BeginMoveTrack(HWND h, POINT screen);
void ScrollTrackMove(POINT screen);
void EndScrollTrack(POINT screen);
bool ScrollRepeatDue(DWORD now);
void RunScrollRepeat();
int ScrollBarHit(HWND h, int bar, POINT screen, int* thumbOffset);
RECT ThumbRect(const Window& w, const Frame& f, int bar);

// Activation helpers (win_input.cpp).
void ActivateWindow(HWND h, UINT how);
void ForgetWindowInput(HWND h);

// Destroys everything of one window without messages (reset).
void DropAllWindows();
void ResetInputState();
void ResetQueueState();

} // namespace winimpl
