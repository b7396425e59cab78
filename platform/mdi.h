// MDI: the client window ("MDICLIENT") that holds the document windows of a frame, its
// messages, the default frame and child procedures and the window menu.
#pragma once

#include "platform/win.h"

#include <string>

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;      // the menu that gets the list of children
    UINT idFirstChild = 0;  // the id of the first child; the others follow
};

struct MDICREATESTRUCT {
    const char* szClass = nullptr;
    const char* szTitle = nullptr;
    HINSTANCE hOwner;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int cx = CW_USEDEFAULT;
    int cy = CW_USEDEFAULT;
    DWORD style = 0; // WS_MAXIMIZE, WS_MINIMIZE, WS_VISIBLE ... of the child
    LPARAM lParam = 0;
};

constexpr UINT MDITILE_VERTICAL = 0;   // side by side
constexpr UINT MDITILE_HORIZONTAL = 1; // stacked top to bottom
constexpr UINT MDITILE_SKIPDISABLED = 2;

// The messages to the client (WM_MDI*, platform/win.h):
//  WM_MDICREATE     lParam MDICREATESTRUCT*; returns the child's handle value
//  WM_MDIDESTROY    wParam the child
//  WM_MDIACTIVATE   wParam the child; the children then get WM_MDIACTIVATE with wParam
//                   TRUE for the one activated and lParam MAKELPARAM32(activated,
//                   deactivated)
//  WM_MDIGETACTIVE  returns MAKELPARAM32(active child, maximised flag)
//  WM_MDIRESTORE, WM_MDIMAXIMIZE  wParam the child
//  WM_MDINEXT       wParam the child (0: the active one), lParam non-zero for the previous
//  WM_MDITILE       wParam MDITILE_*;  WM_MDICASCADE;  WM_MDIICONARRANGE
//  WM_MDISETMENU    lParam MAKELPARAM32(frame menu, window menu), either may be 0;
//                   returns the frame's previous menu

// What a frame does with the messages its procedure leaves alone: WM_COMMAND of a window
// menu item activates that child, WM_SIZE fills the frame with the client, WM_CLOSE
// destroys the frame, WM_QUERYENDSESSION answers TRUE.
LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
// The same for a child: WM_CLOSE destroys it through the client, the system commands
// maximise, restore and minimise through the client.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+F6 (Shift: backwards) activates the next one.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);

// The caption a window shows: its text, or for the frame of a maximised child
// "<frame title> - [<child title>]".
std::string GetDisplayedTitle(HWND hwnd);
