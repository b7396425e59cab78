// Windows: the headless window table. A window has a class name, a parent, its window
// words and longs (a long holds a pointer) and properties. Messages, classes and painting
// are added on top of this same table.
#pragma once

#include "platform/base.h"

using LONG_PTR = intptr_t;

// Creates a window in the table and returns its handle (never reused); 0 when the parent
// is given but is not a window.
HWND CreateWindowHeadless(const char* className, const char* title, HWND parent);
BOOL IsWindow(HWND hwnd);
// Destroys the window and its children.
BOOL DestroyWindow(HWND hwnd);
HWND GetParent(HWND hwnd);

// Window words and longs are addressed by byte offset as in Windows; each offset holds
// its own value. The Set functions return the previous value; unknown windows give 0.
WORD GetWindowWord(HWND hwnd, int offset);
WORD SetWindowWord(HWND hwnd, int offset, WORD value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int offset);
LONG_PTR SetWindowLongPtr(HWND hwnd, int offset, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int offset);
LONG SetWindowLong(HWND hwnd, int offset, LONG value);

// The window's class name and title ("" for unknown windows).
const char* GetWindowClassName(HWND hwnd);
int GetWindowText(HWND hwnd, char* buf, int size);
BOOL SetWindowText(HWND hwnd, const char* text);

// The number of windows alive (tests check it after tear-down).
int LiveWindowCount();
