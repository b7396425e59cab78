// The hook of the Print dialog and its Print Options dialog (PRINTOPTS): shades of grey,
// the scaling mode and the custom factors.
#pragma once

#include "platform/base.h"

// Control ids of PRINTOPTS.
constexpr int kPrintOptsGrey = 201;
constexpr int kPrintOptsScaleX = 202;
constexpr int kPrintOptsScaleY = 203;
constexpr int kPrintOptsSpecified = 208;
constexpr int kPrintOptsFit = 209;
constexpr int kPrintOptsCustom = 210;
// The Print dialog's "&Options >>" button and its "Collate Cop&ies" box.
constexpr int kPrintOptionsButton = 300;
constexpr int kPrintCollate = 1041;

// WM_INITDIALOG hides "Collate Cop&ies"; button 300 runs PRINTOPTS (owned by the chart
// window) and is handled; everything else is the dialog's own.
UINT PrintDlgHookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// PRINTOPTS: the check box and radio buttons act at once, OK reads both factors (empty,
// below 0.3 or above 10.0 gives 1.0), Cancel puts the check box and mode back.
BOOL PrintOptsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
