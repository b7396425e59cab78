// Menus and accelerator tables: menus loaded by name from the resources or built by
// hand, changed by command (searching nested popups) or by position; accelerator tables
// that turn keys into WM_COMMAND.
#pragma once

#include "platform/win.h"

#include <functional>

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;
// Returned by CheckMenuItem, EnableMenuItem and GetMenuState for a missing item.
constexpr UINT MENU_ITEM_MISSING = 0xFFFFFFFF;

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// A menu by name (or MAKEINTRESOURCE number) from the resources; 0 when there is none.
HMENU LoadMenu(HINSTANCE inst, const char* name);
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its popups.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int pos);
// The menu bar of a top-level window. Setting it changes the window's non-client layout.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
// Tells the host that the menu bar changed.
void DrawMenuBar(HWND hwnd);

// Items by command (searching nested popups) or by position (MF_BYPOSITION). The
// previous state, or MENU_ITEM_MISSING.
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; a popup also has its item count in the high byte.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The item's text cut to size - 1 characters; its length.
int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command of the item at pos; -1 (0xFFFFFFFF) for a popup, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int pos);
// For MF_POPUP items `id` is the popup's handle value (or use the HMENU forms).
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text);
BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, UINT id, const char* text);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT id, const char* text);
inline BOOL AppendMenu(HMENU menu, UINT flags, HMENU popup, const char* text) {
    return AppendMenu(menu, flags | MF_POPUP, popup.id, text);
}
inline BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, HMENU popup, const char* text) {
    return InsertMenu(menu, pos, flags | MF_POPUP, popup.id, text);
}
// DeleteMenu destroys a popup it removes; RemoveMenu keeps it.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);

// Accelerators.
HACCEL LoadAccelerators(HINSTANCE inst, const char* name);
// A key message matching an entry sends WM_COMMAND (id, MAKELPARAM32(0, 1)) to the
// window and returns TRUE; a command whose menu item is greyed is swallowed unsent.
int TranslateAccelerator(HWND hwnd, HACCEL accel, const MSG* msg);

// The host is told when a window's menu bar changed (SetMenu, DrawMenuBar).
using MenuBarHook = std::function<void(HWND)>;
void SetMenuBarHook(MenuBarHook hook);
// Forgets every menu and accelerator table (the window layer's reset).
void ResetMenus();
