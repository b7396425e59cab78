/*
 * Runs two dialogs with owner-drawn lists, each editing one entry of the current chart's connector
 * palettes. Opening loads the entry into a file-level working copy and selects its values in the
 * lists. A choice in a list reads the lists back into the copy and redraws the sample, which is
 * drawn from that copy. OK reads the lists once more and stores the copy in the palette.
 * bUnscaledDrawing is raised while a dialog is open and must be cleared on every way out, as other
 * drawing shares it.
 */
#include "shell/connector_option_dialogs.h"

#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/gdi.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"
#include "shell/palette_dialog_items.h"
#include "shell/toolbox_refresh.h"

namespace {

// The two dialogs reuse ids: 1000 and 1001 are the type and line colour here but the shape and
// colour in the second set. kLinePattern and kSample serve both.
constexpr int kType = 1000, kLineColour = 1001, kFillColour = 1002, kLinePattern = 1005, kFillPattern = 1006;
constexpr int kShape = 1000, kColour = 1001;
constexpr int kSample = 1007;

// A colour outside 0..18 becomes 18, so -1 and 40 both give 18 while 7 stays 7.
int16_t colourOr18(int c) { return static_cast<int16_t>(c >= 0 && c <= 18 ? c : 18); }
int16_t penOr0(int k) { return static_cast<int16_t>(k >= 0 && k <= 3 ? k : 0); }

SCHED* chart() {
    // The lock is taken anew at each use, and callers must handle null.
    LockCurrentChart();
    return bChartLocked ? lpSched : nullptr;
}

// ---- ConnSel ----------------------------------------------------------------------------

struct ConnCopy {
    int16_t fill = 18, style = 0, pattern = 0, pen = 0, line = 18;
};
ConnCopy connCopy;     // the working copy, loaded at every opening
// While set, the sample is painted from the loaded copy without reading the lists, so a stored
// value that no list shows, such as fill pattern 8, still appears in it.
bool bConnOpening = false;

// The entry ConnSel works on: nCurConnEntry, replaced by 0 when it lies outside the
// palette's ten entries.
int connEntry(SCHED& s) {
    // The reset is written to the chart and not just returned, so opening and OK work on the same
    // entry.
    if (s.nCurConnEntry < 0 || s.nCurConnEntry > 9) s.nCurConnEntry = 0;
    return s.nCurConnEntry;
}

void readConnLists(HWND dlg) {
    const int pattern = SelectedValue(dlg, kFillPattern);
    connCopy.pattern = static_cast<int16_t>(pattern >= 0 && pattern <= 11 ? pattern : 0);
    connCopy.pen = penOr0(SelectedValue(dlg, kLinePattern));
    connCopy.fill = colourOr18(SelectedValue(dlg, kFillColour));
    connCopy.line = colourOr18(SelectedValue(dlg, kLineColour));
    // The type is taken without a range check, unlike the other values; the sample tests it before
    // drawing.
    connCopy.style = static_cast<int16_t>(SelectedValue(dlg, kType));
}

void drawConnItem(HWND dlg, const DRAWITEMSTRUCT* d) {
    // The sample is a control of its own and not a list row, so it is handled before PrepareItem.
    if (d && d->CtlID == static_cast<UINT>(kSample)) {
        if (!d->hDC) return;
        if (!bConnOpening) readConnLists(dlg);
        bUnscaledDrawing = 1;
        const RECT& r = d->rcItem;
        // A type outside 0..26 leaves the sample without a connector.
        if (connCopy.style >= 0 && connCopy.style <= 26)
            DrawHorzConnector(connCopy.style, d->hDC, 1.0, 0.5, r.left + 20, (r.top + r.bottom) / 2, r.right - 20, 0.5,
                              1, 0, 0, connCopy.fill, 0, connCopy.pattern, connCopy.pen, connCopy.line);
        return;
    }
    RECT box;
    if (!PrepareItem(d, &box)) return;
    const int item = static_cast<int>(d->itemID);
    switch (d->CtlID) {
    case kType:
        // Rows of the type list show the form alone, in black, whatever colours are chosen.
        DrawHorzConnector(item, d->hDC, 1.0, 1.0, box.left + 20, (box.top + box.bottom) / 2 - 5, box.right - 20, 0.4, 1,
                          0, 0, nColorBlack, 0, 0, 0, nColorBlack);
        break;
    case kFillPattern:
        // Row 0 has a brush of its own and the others are shifted by one, so row 3 is filled with
        // brush pattern 2.
        if (item == 0) SelectChartBrush(d->hDC, 10, 0);
        else SelectChartBrush(d->hDC, item - 1, nColorBlack);
        Rectangle(d->hDC, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
        break;
    case kLineColour:
    case kFillColour: DrawColourItem(d, box); break;
    case kLinePattern: DrawPenKindItem(d->hDC, box, item); break;
    default: break;
    }
}

void initConn(HWND dlg) {
    SCHED* s = chart();
    if (!s) return;
    s->bModified = 1;
    bUnscaledDrawing = 1;
    bConnOpening = true;
    const int c = connEntry(*s);
    const PALETTECONN& p = s->aPaletteConn;
    const int pattern = p.fillPattern()[c];
    connCopy.fill = colourOr18(p.fillColor()[c]);
    connCopy.style = p.connType()[c];
    // Values out of range are corrected in the copy alone; the palette keeps its own until OK.
    connCopy.pattern = static_cast<int16_t>(pattern >= 0 && pattern <= 11 ? pattern : 0);
    connCopy.pen = penOr0(p.linePattern()[c]);
    connCopy.line = colourOr18(p.lineColor()[c]);
    FillValueList(dlg, kType, 26);
    FillValueList(dlg, kLinePattern, 3);
    FillValueList(dlg, kFillPattern, 5); // a stored pattern of 6..11 shows no selection
    FillColourList(dlg, kFillColour);
    FillColourList(dlg, kLineColour);
    // Selecting comes after filling, since a list can only select a value it already holds.
    SelectValue(dlg, kType, connCopy.style);
    SelectValue(dlg, kLinePattern, connCopy.pen);
    SelectValue(dlg, kFillPattern, connCopy.pattern);
    SelectValue(dlg, kFillColour, connCopy.fill);
    SelectValue(dlg, kLineColour, connCopy.line);
}

// ---- VertConnSel --------------------------------------------------------------------------

struct VConnCopy {
    int16_t colour = 18, shape = 0, pen = 0;
};
VConnCopy vconnCopy;
bool bVConnOpening = false;

// The same rule as connEntry for the four styles 0..3: an index of 4 is reset to 0 in the chart as
// well.
int vconnEntry(SCHED& s) {
    if (s.nCurConnStyle < 0 || s.nCurConnStyle > 3) s.nCurConnStyle = 0;
    return s.nCurConnStyle;
}

// Painting passes false and so keeps the shape already in the copy; opening, a list choice and OK
// pass true.
void readVConnLists(HWND dlg, bool withShape) {
    vconnCopy.colour = colourOr18(SelectedValue(dlg, kColour));
    vconnCopy.pen = penOr0(SelectedValue(dlg, kLinePattern));
    if (withShape) vconnCopy.shape = static_cast<int16_t>(SelectedValue(dlg, kShape));
}

void drawVConnItem(HWND dlg, const DRAWITEMSTRUCT* d) {
    if (d && d->CtlID == static_cast<UINT>(kSample)) {
        if (!d->hDC) return;
        if (!bVConnOpening) readVConnLists(dlg, false);
        bUnscaledDrawing = 1;
        const RECT& r = d->rcItem;
        // The shape comes unchecked from the palette or the list, so one outside 0..8 is not
        // drawn.
        if (vconnCopy.shape >= 0 && vconnCopy.shape <= 8)
            DrawVertConnector(d->hDC, 1.0, 1.0, r.left + 20, r.top + 20, r.right - 20, r.bottom - 20, 1.0, 1,
                              vconnCopy.pen, vconnCopy.colour, vconnCopy.shape);
        return;
    }
    RECT box;
    if (!PrepareItem(d, &box)) return;
    const int item = static_cast<int>(d->itemID);
    switch (d->CtlID) {
    case kShape:
        DrawVertConnector(d->hDC, 1.0, 0.4, box.left + 20, box.top, box.right - 20, box.bottom, 0.4, 1, 0, nColorBlack,
                          item);
        break;
    case kColour: DrawColourItem(d, box); break;
    case kLinePattern: DrawPenKindItem(d->hDC, box, item); break;
    default: break;
    }
}

void initVConn(HWND dlg) {
    SCHED* s = chart();
    if (!s) return;
    const int v = vconnEntry(*s);
    bUnscaledDrawing = 1;
    bVConnOpening = true;
    const PALETTEVCONN& p = s->aPaletteVConn;
    vconnCopy.colour = colourOr18(p.color()[v]);
    vconnCopy.shape = p.shape()[v];
    vconnCopy.pen = penOr0(p.linePattern()[v]);
    FillValueList(dlg, kLinePattern, 3);
    FillValueList(dlg, kShape, 8);
    FillColourList(dlg, kColour);
    SelectValue(dlg, kLinePattern, vconnCopy.pen);
    SelectValue(dlg, kShape, vconnCopy.shape);
    SelectValue(dlg, kColour, vconnCopy.colour);
    // Reads the selections straight back, so the copy and the first sample agree with what the
    // lists show.
    readVConnLists(dlg, true);
    RedrawSample(dlg, kSample);
}

} // namespace

BOOL ConnSelDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: initConn(dlg); return TRUE;
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) m->itemHeight = 30;
        return TRUE;
    case WM_DRAWITEM: drawConnItem(dlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_CLOSE:
        bConnOpening = false;
        // Without this, drawing done after the dialog has closed would still be treated as
        // unscaled.
        bUnscaledDrawing = 0;
        EndDialog(dlg, 0);
        return TRUE;
    // Only WM_COMMAND gets past this switch; the second one sorts it by control id.
    case WM_COMMAND: break;
    default: return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK: {
        bConnOpening = false;
        readConnLists(dlg);
        // When no chart can be locked, nothing is stored, yet the dialog still closes with 1.
        if (SCHED* s = chart()) {
            s->bModified = 1;
            // The index is checked again because the chart was locked anew since the opening.
            const int c = connEntry(*s);
            PALETTECONN& p = s->aPaletteConn;
            p.fillColor()[c] = connCopy.fill;
            p.connType()[c] = connCopy.style;
            p.fillPattern()[c] = connCopy.pattern;
            p.linePattern()[c] = connCopy.pen;
            p.lineColor()[c] = connCopy.line;
            InvalidateToolbox();
        }
        bUnscaledDrawing = 0;
        EndDialog(dlg, 1);
        return TRUE;
    }
    case IDCANCEL:
        bConnOpening = false;
        bUnscaledDrawing = 0;
        EndDialog(dlg, 0);
        return TRUE;
    case kType:
    case kLineColour:
    case kFillColour:
    case kLinePattern:
    case kFillPattern:
        // The notification code is not looked at, so every notification from these lists reads
        // them all again. The copy must be fresh before the sample is redrawn from it.
        readConnLists(dlg);
        RedrawSample(dlg, kSample);
        bConnOpening = false;
        return TRUE;
    default: return FALSE;
    }
}

BOOL VertConnSelDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: initVConn(dlg); return TRUE;
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
            m->itemHeight = m->itemID == UINT(-1) ? 25 : m->CtlID == static_cast<UINT>(kShape) ? 40 : 23;
        return TRUE;
    case WM_DRAWITEM: drawVConnItem(dlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_CLOSE:
        bVConnOpening = false;
        bUnscaledDrawing = 0;
        EndDialog(dlg, 0);
        return TRUE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK: {
        bVConnOpening = false;
        // Reads the shape too, since the copy is stored whole below.
        readVConnLists(dlg, true);
        if (SCHED* s = chart()) {
            const int v = vconnEntry(*s);
            PALETTEVCONN& p = s->aPaletteVConn;
            p.color()[v] = vconnCopy.colour;
            p.linePattern()[v] = vconnCopy.pen;
            p.shape()[v] = vconnCopy.shape;
        }
        InvalidateToolbox();
        bUnscaledDrawing = 0;
        EndDialog(dlg, 1);
        return TRUE;
    }
    case IDCANCEL:
        bVConnOpening = false;
        bUnscaledDrawing = 0;
        EndDialog(dlg, 1);
        return TRUE;
    case kShape:
    case kColour:
    case kLinePattern:
        // As in ConnSel, the lists are read before the redraw, and the opening state ends with the
        // first notification.
        readVConnLists(dlg, true);
        RedrawSample(dlg, kSample);
        bVConnOpening = false;
        return TRUE;
    default: return FALSE;
    }
}
