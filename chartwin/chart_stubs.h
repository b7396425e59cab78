// The chart window's editing services in their least form: the mouse and keyboard handlers, the selection and the in-place editors.
// The editing issues fill them in.
#pragma once

#include "chartwin/chart_mouse.h"
#include "chartwin/hit_tests.h"
#include "chartwin/selection.h"
#include "chartwin/toolbox.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

// The mouse handler (chartwin/chart_mouse.h), the selection (chartwin/selection.h) and the
// hit tests (chartwin/hit_tests.h) are modules of their own.
// The keys of the chart: PgUp and PgDn turn the pages, F8 freezes, F9 redraws.
void ChartKeyDown(UINT vk);
// Ends every in-place edit of the current chart, storing its text (chartwin/in_place_edit.cpp).
void EndInPlaceEdit();
// Clears the drawing tools' rubber-band flags.
void ClearDrawObjectDragFlags();
LRESULT InPlaceEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The EDIT class's own procedure, remembered when the first editor is subclassed.
extern WNDPROC lpfnEditWndProc;
// Destroys an in-place editor and frees its "EditData" block.
void DestroyInPlaceEdit(HWND hwnd);
// Destroys each in-place editor of the current chart that exists and forgets them.
void DestroyChartEditors();
