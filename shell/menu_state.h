// Bringing the full menu up to date with the current chart: check marks, greyed items,
// the Undo, Delete, Cut, Insert and Exit texts, the recent files at the end of both File
// popups, and the button bar's font boxes.
#pragma once

#include "platform/win.h"

#include <string>
#include <vector>

void UpdateMenus();
// The face and size boxes of the button bar follow the selected element.
void UpdateFontCombos();
// The calls of UpdateMenus so far; tests may reset it.
extern int nUpdateMenusCalls;

// For measuring: the menu and combo-box calls of the menu update, noted while a record is
// set, and their replay on the same menus and boxes.
struct MenuCall {
    enum Kind { Enable, Check, Modify, Delete, Append, Message, EnableBox } kind = Enable;
    HMENU menu;
    HWND box;
    UINT id = 0;
    UINT flags = 0;
    std::string text;
    WPARAM wParam = 0;
};
extern std::vector<MenuCall>* pMenuCallRecord;
void ReplayMenuCalls(const std::vector<MenuCall>& calls);
