/*
 * Runs one shared dialog procedure for three object kinds, k being 0 line, 1 box and 2 circle,
 * over a static triple of values per kind. Opening loads the triple from the chart's defaults or
 * the selected object, list notifications read the lists back into it and repaint the example, and
 * OK writes it to the chart. The kind's defaults flag is tested both on opening and on OK, so it
 * must stay unchanged in between. bUnscaledDrawing is 1 while a dialog is up and 0 again
 * afterwards.
 */
#include "chartwin/drawobj_dialogs.h"

#include "chartwin/drawobj_hit.h"
#include "chartwin/drawobj_draw.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/gdi.h"
#include "render/connectors.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/pens.h"

#include <array>

namespace {

constexpr int kColourList = 1001;  // line colour, or border colour
constexpr int kPatternList = 1005; // line pattern, or border pattern
constexpr int kThirdList = 1000;   // line ends, or background colour
constexpr int kExample = 1007;
constexpr const char* kTemplates[3] = {"LINEOBJATTRIB", "BOXOBJATTRIB", "CIRCLEOBJATTRIB"};

// Each dialog's three values in the object's attribute order, kept between its uses.
std::array<std::array<int16_t, 3>, 3> values{{{18, 0, 0}, {19, 18, 0}, {19, 18, 0}}};

int16_t& defaultsFlag(int k) { return k == 0 ? bLineDefaultsDlg : k == 1 ? bBoxDefaultsDlg : bCircleDefaultsDlg; }

bool chartReady() { return bChartLocked && lpSched; }

// Patterns outside 0..3 become 0, colours outside 0..18 Black, line ends outside 0..6 none
// and a background outside 0..19 Null.
void repair(int k, std::array<int16_t, 3>& v) {
    auto colour = [](int16_t& c) {
        if (c < 0 || c > 18) c = nColorBlack;
    };
    if (k == 0) {
        colour(v[0]);
        if (v[1] < 0 || v[1] > 3) v[1] = 0;
        if (v[2] < 0 || v[2] > 6) v[2] = 0;
    } else {
        // A box triple of 25, -1, 5 comes out as 19, nColorBlack, 0.
        if (v[0] < 0 || v[0] > 19) v[0] = 19;
        colour(v[1]);
        if (v[2] < 0 || v[2] > 3) v[2] = 0;
    }
}

// The list that holds each value: colour, pattern, third for a line's words 0..2; for a
// box or circle background (third), border colour, border pattern.
int listOf(int k, int word) {
    if (k == 0) return word == 0 ? kColourList : word == 1 ? kPatternList : kThirdList;
    return word == 0 ? kThirdList : word == 1 ? kColourList : kPatternList;
}

// Gives -1 when nothing is selected; onOk relies on repair to turn that into a valid value.
int selection(HWND hdlg, int id) { return int(SendDlgItemMessage(hdlg, id, CB_GETCURSEL, 0, 0)); }

void readSelections(HWND hdlg, int k) {
    // The list index is itself the stored value, so the order of the entries must not change.
    for (int w = 0; w < 3; ++w) values[size_t(k)][size_t(w)] = int16_t(selection(hdlg, listOf(k, w)));
}

void refreshExample(HWND hdlg, int k) {
    readSelections(hdlg, k);
    if (HWND ex = GetDlgItem(hdlg, kExample)) InvalidateRect(ex, nullptr, TRUE);
}

void fill(HWND hdlg, int id, int count, int dataBase) {
    SendDlgItemMessage(hdlg, id, CB_RESETCONTENT, 0, 0);
    // The number goes where a string pointer would, so the lists must be owner-drawn without
    // CBS_HASSTRINGS. drawItem works from the item index, not from this number.
    for (int i = 0; i < count; ++i) SendDlgItemMessage(hdlg, id, CB_ADDSTRING, 0, LPARAM(dataBase + i));
}

void arrowHeads(HDC dc, int ends, int x1, int y, int x2) {
    if (ends < 1 || ends > 6) return;
    const int size = ends >= 4 ? 15 : 7;
    // Ends 4 to 6 repeat the choices 1 to 3 with larger heads: 5 gives size 15 and choice 2, so
    // only the second head is drawn.
    const int which = ends >= 4 ? ends - 3 : ends; // 1 at end 2, 2 at end 1, 3 both
    if (which == 1 || which == 3) DrawArrowHead(dc, x1, y, x2, y, size, 1);
    if (which == 2 || which == 3) DrawArrowHead(dc, x2, y, x1, y, size, 1);
}

void patternLine(HDC dc, int pattern, int colour, int x1, int y, int x2) {
    SelectChartPen(dc, pattern, colour);
    // With a transparent background the gaps of a broken pen leave what lies beneath visible. The
    // mode stays set in dc.
    if (pattern == 1 || pattern == 2) SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, x1, y, nullptr);
    LineTo(dc, x2, y);
}

void drawExample(HDC dc, int k, RECT r) {
    const auto& v = values[size_t(k)];
    const int w = r.right - r.left, h = r.bottom - r.top, midY = (r.top + r.bottom) / 2;
    if (k == 0) {
        patternLine(dc, v[1], v[0], r.left + 20, midY, r.right - 20);
        // Back to pattern 0, so that the line's own pattern does not carry into the outline of the
        // heads.
        SelectChartPen(dc, 0, v[0]);
        SelectChartBrush(dc, 10, v[0]);
        arrowHeads(dc, v[2], r.left + 20, midY, r.right - 20);
        return;
    }
    // A white backdrop behind the shape, so that a Null background shows through.
    SelectChartPen(dc, 0, nColorBlack);
    SelectChartBrush(dc, 10, 0);
    // The two areas overlap without coinciding: in an area of 160 by 90 from 0,0 the backdrop is
    // 40,2 to 158,68 and the shape 2,30 to 140,88.
    const RECT back{r.left + w / 4, r.top + 2, r.right - 2, r.bottom - h / 4};
    const RECT shape{r.left + 2, r.top + h / 3, r.right - w / 8, r.bottom - 2};
    auto draw = [&](const RECT& q) {
        if (k == 1) Rectangle(dc, q.left, q.top, q.right, q.bottom);
        else Ellipse(dc, q.left, q.top, q.right, q.bottom);
    };
    draw(back);
    SelectChartPen(dc, v[2], v[1]);
    // Background 19 is not a palette colour and must not reach SelectChartBrush; the hollow brush
    // leaves the inside unpainted.
    if (v[0] < 19) SelectChartBrush(dc, 10, v[0]);
    else SelectObject(dc, HBRUSH(GetStockObject(HOLLOW_BRUSH)));
    draw(shape);
}

void drawItem(HWND, int k, const DRAWITEMSTRUCT* di) {
    // An item index of -1 means an empty list. Focus and selection changes alone draw nothing, so
    // items get no highlight.
    if (!di || !di->hDC || int(di->itemID) < 0 || !(di->itemAction & ODA_DRAWENTIRE)) return;
    HDC dc = di->hDC;
    RECT r = di->rcItem;
    InflateRect(&r, -4, -4);
    SelectChartBrush(dc, 10, 0);
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    const int value = int(di->itemID);
    const int midY = (r.top + r.bottom) / 2;
    switch (di->CtlID) {
    case kColourList: DrawColourSwatchItem(dc, value, &r); break;
    case kPatternList: {
        // Added to the 4 pixels already taken off, this starts the sample 6 pixels inside the item
        // for a line and 24 for a box or circle.
        const int inset = k == 0 ? 2 : 20;
        patternLine(dc, value, nColorBlack, r.left + inset, midY, r.right - inset);
        break;
    }
    case kThirdList:
        if (k == 0) {
            patternLine(dc, 0, nColorBlack, r.left + 20, midY, r.right - 20);
            SelectChartBrush(dc, 10, nColorBlack);
            arrowHeads(dc, value, r.left + 20, midY, r.right - 20);
        } else if (value == 19) {
            DrawNullColourItem(dc, &r);
        } else {
            DrawColourSwatchItem(dc, value, &r);
        }
        break;
    case kExample: drawExample(dc, k, r); break;
    default: break;
    }
}

void onInit(HWND hdlg, int k) {
    bUnscaledDrawing = 1;
    auto& v = values[size_t(k)];
    if (chartReady()) {
        if (defaultsFlag(k)) {
            const auto& d = k == 0 ? lpSched->aLineObjDefaults : k == 1 ? lpSched->aBoxObjDefaults : lpSched->aCircleObjDefaults;
            v = {d[0], d[1], d[2]};
        } else {
            DrawObjList list(k + 1);
            const int i = list.selected();
            // Without a valid selection, or without a chart, the triple keeps the values of the
            // dialog's last use.
            if (i >= 0 && i <= list.last()) {
                DRAWOBJ& o = list.at(i);
                v = {o[5], o[6], o[7]};
            }
        }
    }
    // Must come before the selections are set, since an index past the end of a list would leave
    // it with none.
    repair(k, v);
    // The counts match the ranges repair allows: colours 0..18, patterns 0..3, and line ends 0..6
    // or backgrounds 0..19.
    fill(hdlg, kColourList, 19, 100);
    fill(hdlg, kPatternList, 4, 0);
    fill(hdlg, kThirdList, k == 0 ? 7 : 20, 0);
    for (int w = 0; w < 3; ++w) SendDlgItemMessage(hdlg, listOf(k, w), CB_SETCURSEL, WPARAM(int(v[size_t(w)])), 0);
    // Setting a selection from code sends no notification, so the example has to be invalidated
    // here.
    if (HWND ex = GetDlgItem(hdlg, kExample)) InvalidateRect(ex, nullptr, TRUE);
}

void onOk(HWND hdlg, int k) {
    readSelections(hdlg, k);
    auto& v = values[size_t(k)];
    repair(k, v);
    bUnscaledDrawing = 0;
    if (chartReady()) {
        if (defaultsFlag(k)) {
            auto& d = k == 0 ? lpSched->aLineObjDefaults : k == 1 ? lpSched->aBoxObjDefaults : lpSched->aCircleObjDefaults;
            d = {v[0], v[1], v[2]};
        } else {
            DrawObjList list(k + 1);
            const int i = list.selected();
            if (i >= 0 && i <= list.last()) {
                DRAWOBJ& o = list.at(i);
                o[5] = v[0], o[6] = v[1], o[7] = v[2];
                // Only attributes changed, so one rectangle covers the old and the new look. The
                // margin takes in what is drawn just outside it: a box spanning 10 to 50 is
                // repainted from 4 to 56.
                RECT r = ObjectPaneRect(o, list.kind());
                NormalizeRect(&r, 1);
                const int by = k == 1 ? 6 : 4;
                InflateRect(&r, by, by);
                if (lpSched->hwndMainPane) InvalidateRect(lpSched->hwndMainPane, &r, TRUE);
            }
        }
    }
    EndDialog(hdlg, 1);
}

BOOL attribProc(int k, HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: onInit(hdlg, k); return TRUE;
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mi) return TRUE;
        const bool list = mi->CtlID == kColourList || mi->CtlID == kPatternList || mi->CtlID == kThirdList;
        // Item -1 is the closed list's selection field. This message arrives before WM_INITDIALOG,
        // so the heights must not depend on the triple.
        mi->itemHeight = int(mi->itemID) < 0 && list ? 25 : list ? 23 : 35;
        return TRUE;
    }
    case WM_DRAWITEM: drawItem(hdlg, k, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        // The notification code is not looked at, so this also runs when a list merely gains focus
        // or opens.
        if (id == kColourList || id == kPatternList || id == kThirdList) refreshExample(hdlg, k);
        else if (id == IDOK) onOk(hdlg, k);
        else if (id == IDCANCEL) {
            // The chart is untouched, but the triple keeps the cancelled choices until the next
            // opening reloads it.
            bUnscaledDrawing = 0;
            EndDialog(hdlg, 0);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

} // namespace

// A dialog procedure has no parameter for the kind, so each of these three fixes k.
BOOL LineObjAttribDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return attribProc(0, h, m, w, l); }
BOOL BoxObjAttribDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return attribProc(1, h, m, w, l); }
BOOL CircleObjAttribDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return attribProc(2, h, m, w, l); }

namespace {
int runDialog(int k, HWND owner) {
    // Indexed by k like kTemplates; both must keep the order line, box, circle.
    static constexpr DLGPROC procs[3] = {LineObjAttribDlgProc, BoxObjAttribDlgProc, CircleObjAttribDlgProc};
    const int r = DialogBox(HINSTANCE{}, kTemplates[k], owner, procs[k]);
    bUnscaledDrawing = 0;
    // DialogBox gives -1 when the dialog cannot be created; callers see that as 0, the same as
    // Cancel.
    return r > 0 ? r : 0;
}
} // namespace

int RunObjectAttribDialog(int nType, HWND owner) {
    if (nType < 1 || nType > 3) return 0;
    const int k = nType - 1;
    // Makes onInit and onOk work on the selected object instead of the defaults.
    defaultsFlag(k) = 0;
    bUnscaledDrawing = 1;
    const int r = runDialog(k, owner);
    // The chart is locked again before lpSched is used to mark it modified.
    LockCurrentChart();
    if (r && chartReady()) lpSched->bModified = 1;
    return r;
}

int RunObjectDefaultsDialog(int tool, HWND owner) {
    if (tool < 3 || tool > 5) return 0;
    // If the caller has not set the kind's flag, the dialog edits the selected object instead. The
    // chart is not marked modified here.
    return runDialog(tool - 3, owner);
}
