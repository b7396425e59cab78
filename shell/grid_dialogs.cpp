/*
 * Runs the dialogs for a chart's horizontal and vertical grid lines and paints their owner-drawn
 * lists. The horizontal dialog edits the copy in work and writes it to the chart or to the
 * selected lines on OK. The vertical dialog reaches the chart's own words through VertGridWords:
 * its check boxes change them at once and are undone from openingShown on Cancel, while the other
 * fields are written on OK. Both send their list messages to GridListOwnerDraw, which picks the
 * painter by control number.
 */
#include "shell/grid_dialogs.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/selection_targets.h"
#include "core/vert_grid.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "render/list_items.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "shell/program_state.h"

#include <array>

// Rows follow the order of GRIDUNIT, because the dialog casts the row index to it. The columns are
// the check box, the frequency field, the line type list and the colour list; -1 means the unit
// has no frequency field, and OK then stores 1.
const VERTGRIDCONTROLS aVertGridControls[10] = {
    {1501, 1509, 1510, 1522}, // yearly
    {1530, 1531, 1533, 1532}, // fiscal yearly
    {1502, 1513, 1514, 1523}, // quarterly
    {1503, 1511, 1512, 1524}, // monthly
    {1504, 1515, 1516, 1525}, // weekly
    {1505, 1517, 1518, 1526}, // daily
    {1508, 1519, 1520, 1527}, // hourly
    {505, 501, 509, 510},     // minutes
    {502, -1, 503, 504},      // 30 minutes
    {506, -1, 507, 508},      // 15 minutes
};

namespace {

// The working values of the open horizontal grid dialog, in the order of aHorzGrid:
// graph area, line type, colour, the fourth flag, left columns, right columns.
std::array<int16_t, 6> work{};
// Ticked by the reset box; on OK for a line it makes ApplyLineGridSettings store -1 throughout.
int16_t bResetToDefault = 0;

// These positions must equal the indexes of aHorzGrid, since the opening code copies that array
// straight across.
enum { W_GRAPH, W_TYPE, W_COLOUR, W_FOURTH, W_LEFT, W_RIGHT };

// The ten on flags at the opening of VERTGRID, for Cancel.
std::array<int16_t, 10> openingShown{};

// These two tables tell GridListOwnerDraw what a list shows. A list added to either dialog must be
// entered in one of them, or its items stay blank. Some numbers, such as 503 and 504, occur in the
// vertical dialog and must keep their kind wherever they are used.
constexpr int kLineTypeLists[] = {503, 507, 509, 1510, 1512, 1513, 1514, 1516, 1518, 1520, 1533};
constexpr int kColourLists[] = {504, 508, 510, 1515, 1522, 1523, 1524, 1525, 1526, 1527, 1532};

bool isLineTypeList(int id) {
    for (int t : kLineTypeLists)
        if (t == id) return true;
    return false;
}
bool isColourList(int id) {
    for (int c : kColourLists)
        if (c == id) return true;
    return false;
}

bool chartReady() { return bChartLocked && lpSched; }

void fillList(HWND hdlg, int id, int count) {
    SendDlgItemMessage(hdlg, id, CB_RESETCONTENT, 0, 0);
    // The item's number is passed in place of a string, so an owner-drawn list without strings
    // hands it back as itemData, where the painters read the colour index.
    for (int i = 0; i < count; ++i) SendDlgItemMessage(hdlg, id, CB_ADDSTRING, 0, LPARAM(i));
}

int selection(HWND hdlg, int id) { return int(SendDlgItemMessage(hdlg, id, CB_GETCURSEL, 0, 0)); }

// Runs a line routine with the chart's blocks locked, unlocking them after when they were
// not locked before.
template <typename F>
void withBlocks(F f) {
    if (!chartReady()) return;
    const bool wasLocked = lpSched->bBlocksLocked != 0;
    if (!wasLocked) LockChartBlocks();
    // The chart is tested again after locking, and f is skipped when there is no line table, so f
    // can count on both.
    if (chartReady() && lpSched->lpTaskLines) f();
    if (!wasLocked && chartReady()) UnlockChartBlocks();
}

// Settles a line's flag against the chart's: 1 is on, a negative value takes the chart's, and
// other values are off. An override of -1 with a chart default of 1 gives 1; an override of 0
// gives 0.
int16_t flagFrom(int16_t override, int16_t chartDefault) {
    if (override == 1) return 1;
    return override < 0 ? chartDefault : 0;
}

// The stored value changes first and the box is then drawn from it, so the two agree after each
// click.
void flipCheck(HWND hdlg, int id, int16_t& value) {
    value = value ? 0 : 1;
    CheckDlgButton(hdlg, id, value ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

// Fills work with what the selected line shows in effect, putting the chart's value wherever the
// line holds a negative one. It runs under withBlocks, because it reads the line table.
void LoadLineGridSettings() {
    if (!chartReady()) return;
    SCHED& s = *lpSched;
    // nLastLine is the index of the last line, so a selection equal to it is still valid.
    if (s.Select_LineNo < 0 || s.Select_LineNo > s.nLastLine || !s.lpTaskLines) return;
    const TASKLINE& t = s.lpTaskLines[s.Select_LineNo];
    const HORZGRID& g = s.aHorzGrid;
    work[W_GRAPH] = flagFrom(t.nGridDate, g[0]);
    work[W_FOURTH] = flagFrom(t.nGridSpare, g[3]);
    work[W_LEFT] = flagFrom(t.nGridLeft, g[4]);
    work[W_RIGHT] = flagFrom(t.nGridRight, g[5]);
    work[W_COLOUR] = t.nGridColor >= 0 ? t.nGridColor : g[2];
    work[W_TYPE] = t.nGridStyle >= 0 ? t.nGridStyle : g[1];
}

// Writes work to the selected line, or to the target lines when a multiple selection exists.
// Values that were inherited when the dialog opened are stored as the line's own, so these lines
// stop following the chart until they are reset.
void ApplyLineGridSettings() {
    if (!chartReady()) return;
    SCHED& s = *lpSched;
    if (s.Select_LineNo < 0 || s.Select_LineNo > s.nLastLine || !s.lpTaskLines) return;
    // -1 is the value LoadLineGridSettings reads as "use the chart's", so this returns the lines
    // to the chart's grid.
    if (bResetToDefault) work.fill(-1);
    // A stale or damaged multi-selection never reaches past the chart's lines.
    std::vector<int> targets;
    if (s.nSelLineLast >= 0) targets = SelectedTargetLines(s);
    else targets.push_back(s.Select_LineNo);
    for (int line : targets) {
        TASKLINE& t = s.lpTaskLines[line];
        t.nGridStyle = work[W_TYPE];
        t.nGridColor = work[W_COLOUR];
        t.nGridDate = work[W_GRAPH];
        t.nGridSpare = work[W_FOURTH];
        t.nGridLeft = work[W_LEFT];
        t.nGridRight = work[W_RIGHT];
    }
}

BOOL HorzGridDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        bResetToDefault = 0;
        work.fill(0);
        if (chartReady()) {
            // The chart's values come first and a line's values then replace them, so the dialog
            // still has usable entries when the line cannot be read.
            for (size_t i = 0; i < work.size(); ++i) work[i] = lpSched->aHorzGrid[i];
            if (!bHorzGridChart) withBlocks(LoadLineGridSettings);
        }
        fillList(hdlg, kHGridType, 5);
        // Five line types, 0 to 4, and nineteen colours, 0 to 18; the colour range matches the
        // check made on OK.
        fillList(hdlg, kHGridColour, 19);
        SendDlgItemMessage(hdlg, kHGridType, CB_SETCURSEL, WPARAM(int(work[W_TYPE])), 0);
        SendDlgItemMessage(hdlg, kHGridColour, CB_SETCURSEL, WPARAM(int(work[W_COLOUR])), 0);
        CheckDlgButton(hdlg, kHGridGraph, work[W_GRAPH] ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hdlg, kHGridLeft, work[W_LEFT] ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hdlg, kHGridRight, work[W_RIGHT] ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return GridListOwnerDraw(hdlg, message, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        // The notification code is in the high half of lParam here and the control number in the
        // low word of wParam.
        const bool clicked = HIHALF(lParam) == BN_CLICKED;
        switch (id) {
        case kHGridGraph:
            if (clicked) flipCheck(hdlg, id, work[W_GRAPH]);
            break;
        case kHGridLeft:
            if (clicked) flipCheck(hdlg, id, work[W_LEFT]);
            break;
        case kHGridRight:
            if (clicked) flipCheck(hdlg, id, work[W_RIGHT]);
            break;
        case kHGridReset:
            if (clicked) flipCheck(hdlg, id, bResetToDefault);
            break;
        case kGridOk: {
            // The line type is taken as the list gives it; a colour outside the palette is Black.
            work[W_TYPE] = int16_t(selection(hdlg, kHGridType));
            const int colour = selection(hdlg, kHGridColour);
            work[W_COLOUR] = colour >= 0 && colour <= 18 ? int16_t(colour) : nColorBlack;
            if (chartReady()) {
                if (bHorzGridChart) {
                    // Element 3 has no control in this dialog, so it is left as the chart has it.
                    HORZGRID& g = lpSched->aHorzGrid;
                    g[0] = work[W_GRAPH];
                    g[1] = work[W_TYPE];
                    g[2] = work[W_COLOUR];
                    g[4] = work[W_LEFT];
                    g[5] = work[W_RIGHT];
                } else {
                    withBlocks(ApplyLineGridSettings);
                }
            }
            EndDialog(hdlg, 1);
            break;
        }
        case kGridCancel:
            EndDialog(hdlg, 0);
            break;
        default:
            break;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL VertGridDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        for (int u = 0; u < 10; ++u) {
            const VERTGRIDCONTROLS& c = aVertGridControls[u];
            fillList(hdlg, c.type, 4);
            fillList(hdlg, c.colour, 19);
            if (!chartReady()) continue;
            const VERTGRIDWORDS w = VertGridWords(*lpSched, GRIDUNIT(u));
            // Kept because the check boxes write to the chart at once; Cancel puts these ten flags
            // back.
            openingShown[size_t(u)] = *w.shown;
            CheckDlgButton(hdlg, c.check, *w.shown ? BST_CHECKED : BST_UNCHECKED);
            // The word is shown unsigned, in step with the unsigned read on OK: a stored -1 would
            // appear as 65535.
            if (c.frequency >= 0) SetDlgItemInt(hdlg, c.frequency, uint16_t(*w.frequency), FALSE);
            SendDlgItemMessage(hdlg, c.type, CB_SETCURSEL, WPARAM(int(*w.lineType)), 0);
            SendDlgItemMessage(hdlg, c.colour, CB_SETCURSEL, WPARAM(int(*w.color)), 0);
        }
        return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return GridListOwnerDraw(hdlg, message, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        if (id == kGridOk) {
            bGridStale = 1;
            bHeadingsDirty = 1;
            if (chartReady()) {
                // The shown flags are missing here because the check boxes have already updated
                // them.
                for (int u = 0; u < 10; ++u) {
                    const VERTGRIDCONTROLS& c = aVertGridControls[u];
                    const VERTGRIDWORDS w = VertGridWords(*lpSched, GRIDUNIT(u));
                    if (c.frequency >= 0) {
                        BOOL ok = FALSE;
                        *w.frequency = int16_t(GetDlgItemInt(hdlg, c.frequency, &ok, FALSE));
                    } else {
                        *w.frequency = 1;
                    }
                    *w.lineType = int16_t(selection(hdlg, c.type));
                    *w.color = int16_t(selection(hdlg, c.colour));
                }
            }
            EndDialog(hdlg, 1);
            return TRUE;
        }
        if (id == kGridCancel) {
            // Restoring the flags is enough, since frequency, line type and colour reach the chart
            // on OK and not before.
            if (chartReady())
                for (int u = 0; u < 10; ++u) *VertGridWords(*lpSched, GRIDUNIT(u)).shown = openingShown[size_t(u)];
            EndDialog(hdlg, 0);
            return TRUE;
        }
        for (int u = 0; u < 10; ++u) {
            if (aVertGridControls[u].check != id) continue;
            // A unit's box acts on the chart at once.
            if (HIHALF(lParam) == BN_CLICKED && chartReady())
                flipCheck(hdlg, id, *VertGridWords(*lpSched, GRIDUNIT(u)).shown);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Answers the measuring and drawing messages of both dialogs. Items are 23 high, and the inset of
// 4 on each side leaves 15 for the sample.
BOOL GridListOwnerDraw(HWND hdlg, UINT message, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) m->itemHeight = 23;
        return TRUE;
    }
    if (message != WM_DRAWITEM) return FALSE;
    const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // An itemID of -1 means the list has nothing to draw, and requests that report just a change
    // of focus or selection are passed over.
    if (!d || d->itemID == UINT(-1) || d->itemAction != ODA_DRAWENTIRE) return TRUE;
    const int id = int(d->CtlID);
    if (isLineTypeList(id)) DrawGridListItem(hdlg, d, -4);
    else if (isColourList(id)) DrawColourListItem(hdlg, d, -4);
    return TRUE;
}

namespace {

RECT grownItem(const DRAWITEMSTRUCT* d, int nInflate) {
    RECT r = d->rcItem;
    InflateRect(&r, nInflate, nInflate);
    return r;
}

void fillSelectedWhite(HDC hdc, const DRAWITEMSTRUCT* d, const RECT& r) {
    if (!(d->itemState & ODS_SELECTED)) return;
    // PATCOPY paints with the brush held by the DC, so the brush must be selected before the fill.
    SelectChartBrush(hdc, 10, 0);
    PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
}

} // namespace

// Draws a sample of the line type across the middle of the item. A control that is not a line type
// list gets a colour swatch instead.
void DrawGridListItem(HWND /*hdlg*/, const DRAWITEMSTRUCT* d, int nInflate) {
    if (!d || !d->hDC) return;
    HDC hdc = d->hDC;
    const RECT r = grownItem(d, nInflate);
    if (!isLineTypeList(int(d->CtlID))) {
        DrawColourSwatchItem(hdc, LOWORD(static_cast<DWORD>(d->itemData)), &r);
        return;
    }
    fillSelectedWhite(hdc, d, r);
    const int y = (r.top + r.bottom) / 2;
    const int item = int(d->itemID);
    // Transparent mode keeps the gaps of a broken pen from being filled with the background
    // colour.
    if (item == 1 || item == 2) SetBkMode(hdc, TRANSPARENT);
    // Item 4 is a word and not a line. The horizontal list has five entries and can show it; the
    // vertical lists stop at 3.
    if (item == 4) TextOut(hdc, r.left, y - 5, "Shade", 5);
    // The item number doubles as the pen's line type, so numbers outside 0 to 3 must not reach
    // SelectChartPen.
    if (item < 0 || item > 3) return;
    SelectChartPen(hdc, item, nColorBlack);
    MoveTo(hdc, r.left + 2, y);
    LineTo(hdc, r.right - 2, y);
}

// Draws a colour sample; the low word of itemData is the index that fillList stored.
void DrawColourListItem(HWND /*hdlg*/, const DRAWITEMSTRUCT* d, int nInflate) {
    if (!d || !d->hDC) return;
    const RECT r = grownItem(d, nInflate);
    fillSelectedWhite(d->hDC, d, r);
    DrawColourSwatchItem(d->hDC, LOWORD(static_cast<DWORD>(d->itemData)), &r);
}
