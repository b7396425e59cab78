// The grid dialogs: the horizontal grid of the chart (HORZGRID) or of the selected task
// lines (HORZGRIDLINE), one procedure for both, and the vertical grid lines of each date
// unit (VERTGRID); with the owner-drawn items of their line-type and colour lists.
#pragma once

#include "platform/controls.h"
#include "platform/win.h"

// Controls of HORZGRID and HORZGRIDLINE.
constexpr int kHGridGraph = 1508;
constexpr int kHGridLeft = 1510;
constexpr int kHGridRight = 1511;
constexpr int kHGridType = 1513;
constexpr int kHGridColour = 1515;
constexpr int kHGridReset = 1516;
// OK and Cancel of the three grid dialogs.
constexpr int kGridOk = 1506;
constexpr int kGridCancel = 1507;

// The controls of one VERTGRID unit (check box, frequency field or -1, type list, colour
// list), in the order of GRIDUNIT (core/vert_grid.h).
struct VERTGRIDCONTROLS {
    int check, frequency, type, colour;
};
extern const VERTGRIDCONTROLS aVertGridControls[10];

// The chart's defaults (1, HORZGRID) or the selected lines' overrides (0, HORZGRIDLINE);
// set by the command before it opens the dialog.
// (bHorzGridChart itself lives in shell/program_state.h.)

// The procedure of both horizontal grid templates: 1 on OK, 0 on Cancel.
BOOL HorzGridDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
// The selected line's overrides into the dialog's working values (line mode).
void LoadLineGridSettings();
// The working values into the selected line or lines (line mode).
void ApplyLineGridSettings();

BOOL VertGridDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// Owner drawing of the grid dialogs' lists: WM_MEASUREITEM (23 pixels) and WM_DRAWITEM
// routed by control id. TRUE when the message was one of the two.
BOOL GridListOwnerDraw(HWND hdlg, UINT message, LPARAM lParam);
// A line-type item (or, for a colour list, a swatch), in the item rectangle grown by
// nInflate on each side.
void DrawGridListItem(HWND hdlg, const DRAWITEMSTRUCT* lpDrawItem, int nInflate);
// A colour item: the swatch of its data.
void DrawColourListItem(HWND hdlg, const DRAWITEMSTRUCT* lpDrawItem, int nInflate);
