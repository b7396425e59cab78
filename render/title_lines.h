// The three title lines: painted stacked upward from the bottom of the title block,
// redrawn directly on a pane when selected, and edited in the dialog TITLSCREEN.
#pragma once

#include "platform/win.h"

void DrawTitleLines();
void DrawTitleLine1(HWND hwnd, int bHighlight);
void DrawTitleLine2(HWND hwnd, int bHighlight);
void DrawTitleLine3(HWND hwnd, int bHighlight);
void TitleLine1Click(HWND hwnd, UINT message);
void TitleLine2Click(HWND hwnd, UINT message);
void TitleLine3Click(HWND hwnd, UINT message);
BOOL TitlScreenDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// The controls of TITLSCREEN.
constexpr int IDC_TITLE1 = 1600;
constexpr int IDC_TITLE2 = 1601;
constexpr int IDC_TITLE3 = 1602;
constexpr int IDC_TITLELEFT = 1603;
constexpr int IDC_TITLECENTER = 1604;
constexpr int IDC_TITLERIGHT = 1605;
