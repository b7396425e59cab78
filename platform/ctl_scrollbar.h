// The SCROLLBAR control class: a bar with an arrow at each end (a spin control when it
// is short), whose presses go to the parent as WM_VSCROLL (SBS_VERT) or WM_HSCROLL, with
// the position in lParam's low half and the control in its high half. The control only
// reports: the parent decides what a step changes.
#pragma once

#include "platform/base.h"

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

// Position and range of the control (SBM_SETPOS returns the previous position).
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2; // wParam min, lParam max
constexpr UINT SBM_GETRANGE = 0x00E3; // wParam int* min, lParam int* max

// While an arrow is held the step repeats: first after this delay, then at this interval.
constexpr UINT kScrollRepeatDelayMs = 400;
constexpr UINT kScrollRepeatMs = 100;
