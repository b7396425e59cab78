// Help > About: the painted about panel (ABOUTBOX) and, behind its tiny button 10, the
// read-only listing of the frame, the MDI client and every chart window's handles, OLE
// fields and block sizes (DISPLAYALL).
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <string>

BOOL AboutBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DisplayAllDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The listing's block size; the text always ends before it.
constexpr size_t kDisplayAllBlock = 20000;
// The listing's text, every line ended by CR LF, at most capacity - 1 characters: the
// walk over the chart windows stops when the next chart's lines would not fit.
std::string BuildDisplayAllText(size_t capacity = kDisplayAllBlock);
