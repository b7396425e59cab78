// The window layer's demonstration: a frame with an MDI client, two document windows in
// two colours and a test menu (a checked and a greyed item), and the holiday calendar
// editor owned by the client. Shared by the demo program and its end-to-end tests.
#pragma once

#include "platform/gdi.h"
#include "platform/win.h"

namespace demo {

// The commands of the Test menu.
constexpr UINT kCheckedItem = 101; // starts checked; choosing it toggles the mark
constexpr UINT kGreyedItem = 102;  // greyed
constexpr UINT kExit = 103;
constexpr UINT kHolidayEditor = 3001;
constexpr UINT kFirstChild = 9000;

// The background colours of the two document windows.
constexpr COLORREF kChildColours[2] = {RGB(200, 64, 64), RGB(64, 128, 200)};

struct Windows {
    HWND frame;
    HWND client;
    HWND children[2];
    HMENU menu;
};

// Registers the demo's classes and the editor's, makes the frame over the whole screen
// with its client and the two children side by side. Destroying the frame posts WM_QUIT.
Windows CreateFrame();
// Opens the holiday editor owned by the client, with the holiday list read from the
// holiday file first (the tables are allocated on first use).
HWND OpenEditor(const Windows& w);
// Destroys the windows and frees the holiday tables.
void Close(Windows& w);

} // namespace demo
