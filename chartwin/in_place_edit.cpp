/*
 * Runs the text editor that opens over a task-line cell or a free-form text of the chart. A press
 * with the text tool is matched to a text, a column, a fixed area or a symbol; for a cell,
 * StartCellEdit commits the old edit, records line, column and side in the chart, and
 * OpenCellEditor creates and places a subclassed EDIT control. The window procedure then grows the
 * editor, moves it between lines or passes keys on, and CommitCellEdit writes the text back. An
 * nEditLine of 0 or more marks an open cell edit; bCellEditPending marks one put off until after a
 * scroll or page change. The chart pointer is fetched again after calls that can run other chart
 * code, and work stops when it comes back null.
 */
#include "chartwin/in_place_edit.h"

#include "chartwin/cell_edit_commit.h"
#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/column_click.h"
#include "chartwin/edit_state.h"
#include "chartwin/free_text.h"
#include "chartwin/hit_tests.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pad_lines.h"
#include "chartwin/page_geometry.h"
#include "chartwin/panes.h"
#include "chartwin/selection.h"
#include "chartwin/symbol_click.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/line_edit.h"
#include "core/paste_lines.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_fields.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/mem.h"
#include "render/chart_mapping.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "shell/status_bar.h"

#include <algorithm>
#include <cstring>
#include <string>

// One record serves both editors, hwndCellEdit and hwndCellEdit2, so its line limit, grow guard
// and key-down line belong to the editor last opened or typed in.
InPlaceEditState theInPlaceEdit;

namespace {

constexpr int kLastLineIndex = 7999;

// A WM_CHAR Enter that follows an Enter key which already moved the edit on.
bool bSwallowReturnChar = false;

// Locks on each call and gives null when the lock fails. A pointer held across calls that send
// messages or change lines may be stale, hence the repeated s = chart() below.
SCHED* chart() {
    LockCurrentChart();
    return bChartLocked ? lpSched : nullptr;
}

// The value is cut to 16 bits before the mapping, so chart coordinates must stay within -32768 to
// 32767.
int16_t dx(int v) { return LogicalToDeviceX(static_cast<int16_t>(v)); }
int16_t dy(int v) { return LogicalToDeviceY(static_cast<int16_t>(v)); }

bool lineValid(const SCHED& s, int line) {
    return s.lpTaskLines && line >= 0 && line <= s.nLineCapacity;
}

int lineY(const SCHED& s, int line) { return lineValid(s, line) ? dy(s.lpTaskLines[line].nLineY2) : 0; }

// The pane that holds the edited cell's editor.
HWND editPaneOf(const SCHED& s) { return s.bFrozen && s.nEditSide == 0 ? s.hwndLeftPane : s.hwndMainPane; }

struct Span {
    int left = 0;
    int width = 0;
};

// Left and width of a column's editor in pane pixels.
Span columnSpan(const SCHED& s, int column, int side, int scrollUnits) {
    column = std::clamp(column, 0, 4);
    const int l = side == 1 ? s.nRColLeftX[column] : s.nColLeftX[column];
    const int r = side == 1 ? s.nRColRightX[column] : s.nColRightX[column];
    Span sp;
    sp.left = dx(l + 50) - scrollUnits * nScrollUnitX;
    sp.width = dx(r - 50) - dx(l + 50);
    return sp;
}

int lineCount(HWND edit) { return static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0)); }

// EM_GETSEL packs the selection start in the low word and its end in the high word; with nothing
// selected both are the caret position.
int caretPos(HWND edit) { return HIWORD(static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0))); }
bool emptySelection(HWND edit) {
    const DWORD sel = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
    return LOWORD(sel) == HIWORD(sel);
}

// An index of -1 asks the control for the line that holds the caret, or the start of the
// selection.
int caretLine(HWND edit) { return static_cast<int>(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)); }

} // namespace

// EM_GETLINE reads the buffer size from the buffer's first word, so that word is filled in before
// the call. The control adds no terminating null; the returned count, clamped to kMaxCellText,
// sets the string's length.
std::string EditorLine(HWND edit, int k) {
    char buf[kCellTextBuffer + 2] = {};
    *reinterpret_cast<uint16_t*>(buf) = kMaxCellText;
    const int n = static_cast<int>(SendMessage(edit, EM_GETLINE, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(buf)));
    return std::string(buf, static_cast<size_t>(std::clamp(n, 0, kMaxCellText)));
}

std::string EditorText(HWND edit) {
    if (!edit || !IsWindow(edit)) return {};
    // One byte more than the text length leaves room for the terminating null; the resize to the
    // copied count takes it off again.
    std::string t(static_cast<size_t>(std::max<LRESULT>(0, SendMessage(edit, WM_GETTEXTLENGTH, 0, 0))) + 1, '\0');
    const int n = GetWindowText(edit, t.data(), static_cast<int>(t.size()));
    t.resize(static_cast<size_t>(std::max(0, n)));
    return t;
}

// Measures with the editor's own font and tab stops, so the result matches what the EDIT control
// draws.
int EditorTextWidth(HWND edit, const std::string& text) {
    HDC dc = GetDC(edit);
    const HFONT font{static_cast<uint32_t>(SendMessage(edit, WM_GETFONT, 0, 0))};
    HFONT old = font ? SelectObject(dc, font) : HFONT{};
    const int tab = EditorTabStop(chart() ? chart()->nZoom : 100);
    // Turns the tab stop from dialog units into pixels, four units to one base width: at zoom 100
    // with a base width of 8, 25 * 8 / 4 gives 50 pixels.
    const int stops[1] = {tab * LOWORD(GetDialogBaseUnits()) / 4};
    const DWORD ext = GetTabbedTextExtent(dc, text.c_str(), static_cast<int>(text.size()), 1, stops);
    if (font) SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return LOWORD(ext);
}

int EditorTextHeight(HWND edit, const char* sample) {
    HDC dc = GetDC(edit);
    const HFONT font{static_cast<uint32_t>(SendMessage(edit, WM_GETFONT, 0, 0))};
    HFONT old = font ? SelectObject(dc, font) : HFONT{};
    SIZE sz{};
    GetTextExtentPoint(dc, sample, static_cast<int>(std::strlen(sample)), &sz);
    if (font) SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return sz.cy;
}

namespace {

// Installed in pfnCommitCellEdit by startSteps, so that code without a pane handle can commit the
// open cell; the pane follows from bFrozen and nEditSide.
void commitFromHook() {
    SCHED* s = chart();
    if (s) CommitCellEdit(editPaneOf(*s));
}

// Needed after Select_LineNo has been stepped by one: if it passed the last allocated line, a page
// of lines is added and they all count as used.
void pageWalkPadding(SCHED& s) {
    if (s.Select_LineNo > s.nLineCapacity) {
        PadLinesToPage();
        s.nLastLine = s.nLineCapacity;
    }
}

} // namespace

// Returns a private copy of the font, so the editor does not depend on how long the chart keeps
// its own. Each new copy deletes the one before, so a returned handle is good until the next
// successful call. If no copy can be made, the source itself is returned.
HFONT KeepEditorFont(HFONT source) {
    static HFONT kept{};
    LOGFONT lf{};
    HFONT copy = source && GetObject(source, sizeof lf, &lf) ? CreateFontIndirect(&lf) : HFONT{};
    if (!copy) return source;
    if (kept) DeleteObject(kept);
    kept = copy;
    return copy;
}

// The distance is in dialog units, as EM_SETTABSTOPS expects. EditorTextWidth uses the same value,
// and the two must agree or measured widths drift from the drawn text.
int EditorTabStop(int zoom) {
    switch (zoom) {
    case 50: return 26;
    case 75: return 28;
    case 100: return 25;
    default: return 24; // fit, 200 and 400
    }
}

HWND CreateInPlaceEdit(HWND hwndOld, int nSide, int nKind, int nIndex, int nColumn) {
    SCHED* s = chart();
    if (!s) return HWND{};
    // The old handle decides which slot and which parent pane the new editor gets, so it is
    // compared before the old window is destroyed. A null handle means hwndCellEdit in the main
    // pane.
    const bool second = hwndOld && hwndOld == s->hwndCellEdit2;
    if (hwndOld) DestroyInPlaceEdit(hwndOld);
    s = chart();
    if (!s) return HWND{};
    int align = 0;
    if (nKind == 2) {
        align = nIndex >= 0 && nIndex <= s->nFreeTextLast && s->lpFreeTexts ? s->lpFreeTexts[nIndex].nFTAlign
                                                                             : s->nDefaultFreeTextAlign;
    } else {
        const int col = std::clamp(nColumn, 0, 4);
        align = nSide == 1 ? s->aRightColCellAlign[col] : s->aLeftColCellAlign[col];
        if (nSide == 1 && (nIndex < 0 || nIndex > s->nLastLine)) nIndex = 0;
        if (nIndex >= 0 && nIndex <= s->nLastLine - 1 && lineValid(*s, nIndex)) {
            // The column's alignment is the default; a line's own setting replaces it when it is 0
            // or more, and a negative one means the line has none.
            const int over = nSide == 1 ? s->lpTaskLines[nIndex].nRightAlign[col] : s->lpTaskLines[nIndex].nLeftAlign[col];
            if (over >= 0) align = over;
        }
    }
    // The value goes straight into the window style as ES_LEFT, ES_CENTER or ES_RIGHT (0 to 2). A
    // larger number would switch on unrelated style bits; 8, for instance, is ES_UPPERCASE.
    if (align < 0 || align > 2) align = 0;
    const HWND parent = second ? s->hwndLeftPane : s->hwndMainPane;
    // Until SetProp attaches it to the window as EditData, the block belongs to this function,
    // which frees it when the window can't be created.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2048);
    const int height = second || !block ? 100 : nEditTextHeight + 5;
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_CLIPSIBLINGS | ES_MULTILINE | static_cast<DWORD>(align), 10, 10,
                             200, height, parent, HMENU{}, hInstance, nullptr);
    s = chart();
    if (!edit || !s) {
        if (block) GlobalFree(block);
        if (s) (second ? s->hwndCellEdit2 : s->hwndCellEdit) = HWND{};
        return HWND{};
    }
    (second ? s->hwndCellEdit2 : s->hwndCellEdit) = edit;
    if (nKind != 2 && lineValid(*s, nIndex)) {
        HDC dc = GetDC(parent);
        // SelectChartFont puts the line's font into the DC and returns the previous one. Selecting
        // that one back hands out the chart font, which is then copied for the editor.
        HFONT old = SelectChartFont(dc, parent, 3, nIndex, 0);
        HFONT font = KeepEditorFont(SelectObject(dc, old));
        ReleaseDC(parent, dc);
        if (font) SendMessage(edit, WM_SETFONT, font.id, 1);
    }
    SetWindowText(edit, "");
    if (block) SetProp(edit, "EditData", block.id);
    // The stock EDIT procedure is fetched once, before the subclassing. Read afterwards, it would
    // be InPlaceEditWndProc itself, and passing a message on would never end.
    if (!lpfnEditWndProc) lpfnEditWndProc = GetWindowProc(edit);
    SubclassWindow(edit, InPlaceEditWndProc);
    SendMessage(edit, EM_LIMITTEXT, 1999, 0);
    return edit;
}

// Finds the largest line count whose height stays strictly below the line spacing: with 16-pixel
// text and a spacing of 50 it is 3 (48 < 50), with a spacing of 48 it is 2. When not even one line
// fits, nEditMaxLines keeps its value, which is 1 after measureEditor.
void CountFittingLines() {
    SCHED* s = chart();
    if (!s || nEditTextHeight <= 0) return;
    const int spacing = dy(static_cast<int>(s->dLineSpacing));
    for (int n = 99; n >= 1; --n)
        if (n * nEditTextHeight < spacing) {
            theInPlaceEdit.nEditMaxLines = static_cast<int16_t>(n);
            return;
        }
}

// Empty lines at the end are not counted, so "a", "b", "" gives 2. An editor with several lines,
// all of them empty, gives the full count.
int CountUsedEditLines(HWND edit) {
    const int count = lineCount(edit);
    if (count <= 1) return count;
    for (int k = count - 1; k >= 0; --k)
        if (!EditorLine(edit, k).empty()) return k + 1;
    return count;
}

void PlaceCaretAtPoint(HWND edit, int x, int y) {
    if (!edit || !IsWindow(edit)) return;
    const int count = std::max(1, lineCount(edit));
    const int hT = std::max(1, EditorTextHeight(edit, "T"));
    // Counts the lines whose bottom edge lies above the point: with a height of 16 and y = 40, the
    // edges 16 and 32 are passed, so k is 2, the third line. The clamp keeps points below the text
    // on the last line.
    int k = 0;
    if (count > 1)
        for (int i = 0; i < count; ++i)
            if ((i + 1) * hT < y) ++k;
    k = std::clamp(k, 0, count - 1);
    const std::string line = EditorLine(edit, k);
    const int length = static_cast<int>(line.size());
    // Whole prefixes are measured rather than single characters, so that tabs count at their real
    // width. With prefix widths 0, 8, 16 and 24 and x = 13, the middles are 4, 12 and 20, and the
    // caret goes after the second character.
    int c = 0;
    if (length >= 1) {
        if (x >= EditorTextWidth(edit, line)) c = length;
        else
            for (int n = 1; n <= length; ++n) {
                // The caret goes before the character whose middle lies past the point.
                const int before = EditorTextWidth(edit, line.substr(0, static_cast<size_t>(n - 1)));
                const int after = EditorTextWidth(edit, line.substr(0, static_cast<size_t>(n)));
                if ((before + after) / 2 <= x) c = n;
            }
    }
    const int pos = static_cast<int>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(k), 0)) + c;
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(pos), static_cast<LPARAM>(pos));
}

// ptMouse is in the client pixels of the pane that was clicked, so it goes through screen
// coordinates to the editor's own. nSide must name the side of that pane.
void PlaceCaretAtClick(HWND edit, int nSide) {
    SCHED* s = chart();
    if (!s || !edit || !IsWindow(edit)) return;
    const HWND pane = s->bFrozen && nSide == 0 ? s->hwndLeftPane : s->hwndMainPane;
    POINT p = ptMouse;
    ClientToScreen(pane, &p);
    ScreenToClient(edit, &p);
    PlaceCaretAtPoint(edit, p.x, p.y);
}

namespace {

// Steps 6 to 9 of opening: text, tab stops, place, show.
void showCellEditor(SCHED& s, HWND edit, int nColumn, int nSide, int scrollXUnits) {
    if (!edit) return;
    char text[kCellTextBuffer] = {};
    GetCellText(nColumn, s.Select_LineNo, text, nSide);
    const int tab = EditorTabStop(s.nZoom);
    SendMessage(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
    UpdateMenus();
    SCHED* c = chart();
    if (!c) return;
    const int h = nEditTextHeight;
    const Span sp = columnSpan(*c, nColumn, nSide, scrollXUnits);
    // The editor first gets its real width off screen. It has no horizontal scrolling, so the text
    // wraps at that width, and only then does the line count below tell how tall the visible
    // editor must be.
    MoveWindow(edit, -300, -300, sp.width, (2 * h + h / 5) * theInPlaceEdit.nEditMaxLines, FALSE);
    bCursorLocked = 0;
    SendMessage(edit, EM_LIMITTEXT, kCellTextFieldMax, 0);
    SetWindowText(edit, text);
    const int n = std::max(1, std::min<int>(lineCount(edit), theInPlaceEdit.nEditMaxLines));
    // Centres the n text lines on the task line: with h = 16, n = 2, a line at 200 and no scroll,
    // the top is 200 - 16 = 184 and the height 32 + 3 = 35.
    const int y = lineY(*c, c->Select_LineNo) - (h / 2) * n - c->nScrollY * nScrollUnitY;
    MoveWindow(edit, sp.left, y, sp.width, h * n + h / 5, FALSE);
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    ShowCaret(edit);
    bCursorLocked = 1;
    theInPlaceEdit.dwEditStartTick = GetTickCount();
}

// Must run after CreateInPlaceEdit has set the font and before CountFittingLines, which divides
// the line spacing by this height and relies on the limit of 1 as its fallback.
void measureEditor(HWND edit) {
    theInPlaceEdit.nEditMaxLines = 1;
    if (edit) nEditTextHeight = static_cast<int16_t>(EditorTextHeight(edit, "XXXX"));
}

// The value is used as a divisor and for page limits, so anything outside 1 to 300 is replaced by
// 7.
void repairLinesPerPage(SCHED& s) {
    if (s.nLinesPerPage < 1 || s.nLinesPerPage > 300) s.nLinesPerPage = 7;
}

// An invalid column or side falls back to 0 through the reference parameters, so the caller goes
// on with the corrected values. Clearing nEditGrowLines lets GrowCellEditor enlarge the new editor
// afresh.
void startSteps(SCHED& s, int& nColumn, int& nSide) {
    if (nColumn < 0 || nColumn > 4) nColumn = 0;
    if (nSide < 0 || nSide > 1) nSide = 0;
    bMouseDown = 0;
    theInPlaceEdit.nEditGrowLines = 0;
    s.bModified = 1;
    pfnCommitCellEdit = commitFromHook;
}

// Overwrites the record of the cell being edited. CommitCellEdit finds its target through these
// fields, so an edit still open has to be committed first.
void openSteps(SCHED& s, int nColumn, int nSide) {
    s.Select_LineNo = std::min(s.Select_LineNo, s.nLastLine);
    s.nEditLine = s.Select_LineNo;
    s.nEditColumn = static_cast<int16_t>(nColumn);
    s.nEditSide = static_cast<int16_t>(nSide);
    s.bCellEdit = 1;
    hwndEditPane = s.hwndMainPane;
}

} // namespace

void OpenCellEditor(HWND pane, int nColumn, int nSide) {
    SCHED* s = chart();
    if (!s) return;
    const bool left = s->bFrozen && pane == s->hwndLeftPane;
    HWND edit = CreateInPlaceEdit(left ? s->hwndCellEdit2 : s->hwndCellEdit, nSide, 1, s->Select_LineNo, nColumn);
    if (!(s = chart())) return;
    measureEditor(edit);
    SelectPaneScroll(pane);
    CountFittingLines();
    repairLinesPerPage(*s);
    if (s->Select_LineNo < 0) return;
    const int y = lineY(*s, s->Select_LineNo);
    const int scrollY = s->nScrollY * nScrollUnitY;
    RECT client{};
    GetClientRect(pane, &client);
    // On pages with many lines the wanted margin below the line is wider: two line spacings above
    // 15 lines a page, three above 20, and a sixth more in either case.
    const int k = s->nLinesPerPage > 20 ? 3 : s->nLinesPerPage > 15 ? 2 : 1;
    const int m = dy(static_cast<int>(s->dLineSpacing * k));
    const int margin = m + m / 6;
    const int bandTop = y - dy(static_cast<int>(s->dLineSpacing / 2)) - scrollY;
    int step = 0;
    // A line too near the bottom scrolls the pane by 6 units, except at zoom 0. A line hidden at
    // the top scrolls back by at most 6 and never past 0. The unsigned comparison makes a negative
    // y - nEditTextHeight huge, so a line right at the page top causes no scroll back.
    if (bandTop + margin > client.bottom && s->nZoom != 0) step = 6;
    else if (s->nScrollY > 0 && static_cast<unsigned>(scrollY) > static_cast<unsigned>(y - nEditTextHeight))
        step = -std::min<int>(6, s->nScrollY);
    if (step != 0) {
        bPaneScrolled = 1;
        // The editor is still empty and not shown here. With nEditLine at -1, a CommitCellEdit
        // before the reopening returns at once instead of writing that empty text into the cell.
        s->nEditLine = -1;
        s->bCellEditPending = 1;
        s->nScrollY = static_cast<int16_t>(s->nScrollY + step);
        if (s->bFrozen) s->nScrollYSaved = s->nScrollY;
        for (HWND p : {s->hwndMainPane, s->bFrozen ? s->hwndLeftPane : HWND{}}) {
            if (!p) continue;
            SetScrollPos(p, SB_VERT, s->nScrollY, TRUE);
            InvalidateRect(p, nullptr, TRUE);
        }
        return;
    }
    // In a frozen chart the right-hand columns scroll by their own offset, nScrollXRight.
    const int scrollX = s->bFrozen && nSide == 1 ? s->nScrollXRight : s->nScrollX;
    showCellEditor(*s, edit, nColumn, nSide, scrollX);
}

void StartCellEdit(HWND pane, int nColumn, int nSide) {
    SCHED* s = chart();
    if (!s) return;
    startSteps(*s, nColumn, nSide);
    LockChartBlocks();
    // The old cell is stored before openSteps replaces nEditLine, nEditColumn and nEditSide; in
    // the other order its text would land in the newly chosen cell.
    CommitCellEdit(pane);
    if (!(s = chart())) return;
    openSteps(*s, nColumn, nSide);
    OpenCellEditor(pane, nColumn, nSide);
    if (!(s = chart())) return;
    // nEditLine is -1 when OpenCellEditor scrolled instead of showing the editor; there is then no
    // visible text to put the caret in.
    if (s->nEditLine >= 0) {
        if (s->bFrozen && nSide == 0) PlaceCaretAtClick(s->hwndCellEdit2, 0);
        else if (!s->bFrozen) PlaceCaretAtClick(s->hwndCellEdit, nSide);
    }
    s->nSelKind = SEL_LINE;
}

// Unlike StartCellEdit, it neither commits a previous edit nor scrolls the line into view. The
// text of an edit still open must be stored before the call, since openSteps replaces its
// position.
void StartCellEditFrozen(HWND, int nColumn, int nSide) {
    SCHED* s = chart();
    if (!s) return;
    startSteps(*s, nColumn, nSide);
    openSteps(*s, nColumn, nSide);
    const bool left = nSide == 0;
    HWND edit = CreateInPlaceEdit(left ? s->hwndCellEdit2 : s->hwndCellEdit, nSide, 1, s->Select_LineNo, nColumn);
    if (!(s = chart())) return;
    measureEditor(edit);
    SelectPaneScroll(s->hwndMainPane);
    CountFittingLines();
    repairLinesPerPage(*s);
    if (s->Select_LineNo >= 0) {
        showCellEditor(*s, edit, nColumn, nSide, left ? s->nScrollX : s->nScrollXRight);
        PlaceCaretAtClick(edit, nSide);
    }
    if ((s = chart())) s->nSelKind = SEL_LINE;
}

// Returns at once when no cell edit is open, so callers may call it without checking. The target
// comes from nEditLine, nEditColumn and nEditSide, not from Select_LineNo, which may already have
// moved on.
void CommitCellEdit(HWND pane) {
    SCHED* s = chart();
    if (!s || s->nEditLine < 0) return;
    LockChartBlocks();
    const HWND edit = s->bFrozen && s->nEditSide == 0 ? s->hwndCellEdit2 : s->hwndCellEdit;
    s->bModified = 1;
    std::string text = EditorText(edit);
    if (!(s = chart())) return;
    // One line break at the end goes; an editor left empty empties the cell.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    else if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (s->nEditColumn >= 0 && s->nEditColumn <= 4) SetCellText(s->nEditColumn, s->nEditLine, text.data(), s->nEditSide);
    if (!(s = chart())) return;
    if (edit && IsWindow(edit)) {
        HideCaret(edit);
        // The editor is parked outside the pane, not destroyed; CreateInPlaceEdit replaces it at
        // the next opening.
        MoveWindow(edit, -300, -300, 100, 100, FALSE);
    }
    bCursorLocked = 0;
    // The committed line is redrawn in normal colours: the parked editor leaves no
    // picture of the new text behind.
    const int16_t selected = s->Select_LineNo;
    // The selection is lent to the committed line for the redraw and put back afterwards.
    s->Select_LineNo = s->nEditLine;
    bLineHighlighted = 1;
    if (pane) DrawSelectedLineCells(pane, 0);
    InvalidateLineBand();
    if ((s = chart())) s->Select_LineNo = selected;
    theInPlaceEdit.dwEditStartTick = GetTickCount();
    if (pane) SetFocus(pane);
    if ((s = chart())) s->nEditLine = -1;
}

void EndInPlaceEdit() {
    SCHED* s = chart();
    if (!s) return;
    // Nothing is ended while an edit waits to be reopened, while bFreeTextTool is off, or without
    // an open chart window.
    if (s->bCellEditPending || !s->bFreeTextTool || !hwndMDIClient || !GetWindow(hwndMDIClient, GW_CHILD)) return;
    s->bCellEdit = 0;
    const HWND back = editPaneOf(*s);
    SetFocus(back);
    if (!(s = chart())) return;
    if (s->nSelFreeText >= 0) {
        // Only a lock taken here is released here; if a caller already holds the free-form texts,
        // they stay locked for it.
        const bool mine = !s->bFreeTextsLocked;
        LockFreeTexts();
        CommitFreeTextEdit(s->lpFreeTexts);
        if (mine && (s = chart())) UnlockFreeTexts();
        if (!(s = chart())) return;
    }
    if (s->nEditLine >= 0) {
        LockChartBlocks();
        CommitCellEdit(back);
    }
    SetFocus(back);
}

void MoveEditToNextLine(HWND) {
    SCHED* s = chart();
    if (!s) return;
    theInPlaceEdit.bEditMovedLine = 1;
    // Line 7999 is the chart's last possible line: there is nothing below it.
    if (s->Select_LineNo >= kLastLineIndex) return;
    if (s->Select_LineNo > s->nLineCapacity) PadLinesToPage();
    if (!(s = chart())) return;
    LockChartBlocks();
    // Lines between the last used one and the end of the allocation are reset before they count as
    // used, so the edit does not step into leftover contents.
    for (int i = s->nLastLine + 1; i <= s->nLineCapacity; ++i) ResetTaskLine(i);
    s->nLastLine = s->nLineCapacity;
    const HWND pane = editPaneOf(*s);
    // Within the page StartCellEdit commits the old cell itself. Past the last line of the page
    // the edit is committed here, the page turns, and the new line is left to bCellEditPending.
    if (s->Select_LineNo < s->nPageLastLine) {
        ++s->Select_LineNo;
        pageWalkPadding(*s);
        StartCellEdit(pane, s->nEditColumn, s->nEditSide);
        return;
    }
    ++s->Select_LineNo;
    pageWalkPadding(*s);
    CommitCellEdit(pane);
    if (!(s = chart())) return;
    const int perPage = s->nLinesPerPage > 0 ? s->nLinesPerPage : 7;
    s->nCurPage = static_cast<int16_t>(s->Select_LineNo / perPage + 1);
    for (int i = 0; i < 2 && perPage * s->nCurPage - 1 > s->nLineCapacity; ++i) {
        PadLinesToPage();
        if (!(s = chart())) return;
    }
    s->bCellEditPending = 1;
    s->nScrollY = 0;
    s->nScrollYSaved = 0;
    if (s->bFrozen && s->hwndLeftPane) SetScrollPos(s->hwndLeftPane, SB_VERT, 0, TRUE);
    SetScrollPos(s->hwndMainPane, SB_VERT, 0, TRUE);
    bRedoLineLayout = 1;
    RestorePageGeometry();
    InvalidateChart();
    ShowStatusPageDisplay();
}

void MoveEditToPreviousLine(HWND edit) {
    SCHED* s = chart();
    if (!s) return;
    theInPlaceEdit.bEditMovedLine = 1;
    if (s->Select_LineNo <= 0) return;
    LockChartBlocks();
    // On the first line of a page the edit stays where it is; this direction does not turn the
    // page.
    if (s->Select_LineNo > s->nPageFirstLine) {
        --s->Select_LineNo;
        StartCellEdit(s->bFrozen && edit == s->hwndCellEdit2 ? s->hwndLeftPane : s->hwndMainPane, s->nEditColumn,
                      s->nEditSide);
    }
}

void GrowCellEditor(HWND edit) {
    SCHED* s = chart();
    if (!s || !edit) return;
    const int k = std::max(0, caretLine(edit));
    // Runs before the typed character reaches the control, so a "Z" is added to the caret's line
    // as room for it.
    const int w = EditorTextWidth(edit, EditorLine(edit, k) + "Z");
    const int hT = EditorTextHeight(edit, "Z");
    const Span sp = columnSpan(*s, theMouse.nClickColumn, theMouse.nClickSide, s->nScrollX);
    const int count = lineCount(edit);
    // nEditGrowLines remembers the size already made. With one line of text the editor grows to
    // two once; it can grow again only when the text has really wrapped and the count has changed.
    if (sp.width >= w || theInPlaceEdit.nEditGrowLines == count + 1) return;
    theInPlaceEdit.nEditGrowLines = static_cast<int16_t>(count + 1);
    LockChartBlocks();
    const int perPage = s->nLinesPerPage > 0 ? s->nLinesPerPage : 7;
    const int spacing = dy((s->nLinesBottom - s->nLinesTop) / perPage);
    // For hT = 18 and one line of text the height is 2 + 36 = 38, and the editor is enlarged only
    // if that is less than the line spacing on the page.
    const int height = hT / 9 + hT * (count + 1);
    if (height < spacing)
        MoveWindow(edit, sp.left, lineY(*s, s->Select_LineNo) - (count + 1) * (hT / 2) - s->nScrollY * nScrollUnitY,
                   sp.width, height, TRUE);
}

namespace {

// Enter in a cell editor; true when the key goes on to the EDIT control.
bool cellEnter(HWND edit, SCHED& s) {
    s.bModified = 1;
    const int count = std::max(1, lineCount(edit));
    // EM_LINEINDEX with -1 gives the first position of the caret's line. Enter there in insert
    // mode makes a new task line; anywhere else it breaks the text or moves the edit down.
    const bool atLeft = caretPos(edit) == static_cast<int>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
    if (bInsertMode && atLeft) {
        // The key is consumed whatever happens (its character too); the edit stays open
        // when no line can be made.
        bSwallowReturnChar = true;
        if (!PrepareInsertLine()) return false;
        SCHED* c = chart();
        if (!c) return false;
        // The open text is stored under its present line index before a line is inserted.
        CommitCellEdit(editPaneOf(*c));
        InvalidateChart();
        if (!(c = chart())) return false;
        LockChartBlocks();
        if (bInsertAfterLine == 0) {
            InsertTaskLine(0);
            bInsertAfterLine = 1;
        } else {
            ResetTaskLine(c->nLastLine);
            InsertTaskLine(1);
        }
        if (!(c = chart())) return false;
        NormalizeLineCount(1);
        LayoutTaskLines(c->nPageFirstLine, c->nPageLastLine);
        ShowStatusPageDisplay();
        if (!(c = chart())) return false;
        c->bCellEditPending = 1;
        if (c->Select_LineNo > c->nPageLastLine) {
            ++c->nCurPage;
            bRedoLineLayout = 1;
            InvalidateChart();
            ShowStatusPageDisplay();
        }
        bSwallowReturnChar = true;
        return false;
    }
    const int h = nEditTextHeight;
    const int n = count + 1;
    // Enter adds a text line while the spacing has room for it: with h = 16 and a spacing of 40,
    // the second line fits (32) but a third (48) does not, and the edit moves to the next task
    // line.
    if (dy(static_cast<int>(s.dLineSpacing)) >= n * h) {
        const Span sp = columnSpan(s, theMouse.nClickColumn, theMouse.nClickSide, s.nScrollX);
        const int top = lineY(s, s.Select_LineNo) - (h / 2) * count - h / 2 - s.nScrollY * nScrollUnitY;
        MoveWindow(edit, sp.left, top, sp.width, n * h + h / 5, TRUE);
        bCursorLocked = 1;
        return true;
    }
    MoveEditToNextLine(edit);
    bSwallowReturnChar = true;
    return false;
}

// Runs f with the free-form texts locked.
template <typename F> bool withFreeTexts(F f) {
    SCHED* s = chart();
    if (!s) return false;
    const bool mine = !s->bFreeTextsLocked;
    LockFreeTexts();
    const bool r = f();
    if (mine && chart()) UnlockFreeTexts();
    return r;
}

} // namespace

LRESULT InPlaceEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto passOn = [&]() -> LRESULT {
        // A handler may have replaced the editor while its own message was being handled, for
        // instance by moving to another line; the message then ends here.
        if (!IsWindow(hwnd)) return 0;
        if (!lpfnEditWndProc) return DefWindowProc(hwnd, msg, wParam, lParam);
        return CallWindowProc(lpfnEditWndProc, hwnd, msg, wParam, lParam);
    };
    SCHED* s = chart();
    if (!s) return passOn();
    bUnscaledDrawing = 0;
    // The same procedure serves cells and free-form texts, and nSelKind tells which one is being
    // edited.
    const bool cell = s->nSelKind == SEL_LINE;
    switch (msg) {
    case WM_SETFOCUS: theInPlaceEdit.bEditorFocused = 1; break;
    case WM_KILLFOCUS:
        theInPlaceEdit.bEditorFocused = 0;
        s->bCellEdit = 0;
        break;
    case WM_RBUTTONDOWN: {
        // The press is in the editor's pixels and is converted to those of the main pane, which
        // gets it as its own right click.
        POINT p = MAKEPOINT(lParam);
        ClientToScreen(hwnd, &p);
        ScreenToClient(s->hwndMainPane, &p);
        SendMessage(s->hwndMainPane, WM_RBUTTONDOWN, wParam, MAKELPARAM(p.x, p.y));
        break;
    }
    case WM_KEYDOWN:
        theInPlaceEdit.chLastTyped = static_cast<int16_t>(wParam);
        bSwallowReturnChar = false;
        switch (wParam) {
        case VK_UP:
        case VK_DOWN:
            if (cell) {
                theInPlaceEdit.nKeyDownLine = static_cast<int16_t>(caretLine(hwnd));
                theInPlaceEdit.nKeyDownLineCount = static_cast<int16_t>(lineCount(hwnd));
            }
            break;
        case VK_NEXT:
        case VK_PRIOR: PostMessage(s->hwndMainPane, WM_KEYDOWN, wParam, 0); break;
        case VK_F8: SendMessage(hwndFrame, WM_COMMAND, CMD_FREEZE, 0); break;
        case VK_F9:
            EndInPlaceEdit();
            InvalidateChart();
            ShowStatusPageDisplay();
            break;
        case VK_INSERT: {
            bInsertMode = static_cast<int16_t>(!bInsertMode);
            if (s->hwndToolbox) SendMessage(s->hwndToolbox, WM_COMMAND, kToolboxShowInsertMode, 0);
            return 0;
        }
        case VK_RETURN:
            if (cell && !cellEnter(hwnd, *s)) return 0;
            if (!cell && !withFreeTexts([&] { return FreeTextEditorEnter(hwnd); })) {
                bSwallowReturnChar = true;
                return 0;
            }
            break;
        default: break;
        }
        break;
    case WM_KEYUP:
        if (cell && wParam == VK_DOWN && theInPlaceEdit.nKeyDownLine + 1 == theInPlaceEdit.nKeyDownLineCount)
            MoveEditToNextLine(hwnd);
        else if (cell && wParam == VK_UP && theInPlaceEdit.nKeyDownLine == 0)
            MoveEditToPreviousLine(hwnd);
        break;
    case WM_CHAR:
        theInPlaceEdit.chLastTyped = static_cast<int16_t>(wParam);
        // The '\r' arrives as a message of its own after the key down. Without this it would be
        // typed into the editor that the Enter has just opened.
        if (wParam == '\r' && bSwallowReturnChar) {
            bSwallowReturnChar = false;
            return 0;
        }
        if (wParam >= 32 || wParam == '\t' || wParam == '\r') {
            // Typing past the editor's limit is refused at the key.
            const LRESULT limit = SendMessage(hwnd, EM_GETLIMITTEXT, 0, 0);
            const LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
            // A line break is stored as CR and LF, so Enter needs two free places.
            const int adds = wParam == '\r' ? 2 : 1;
            // With a selection the key replaces text, so the limit is left to the control.
            if (emptySelection(hwnd) && length + adds > limit) {
                MessageBeep(0);
                // A refused key never reaches the control, so the EN_MAXTEXT notice it would have
                // sent is sent to the parent from here.
                SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(MAKELONG(GetDlgCtrlID(hwnd), EN_MAXTEXT)),
                            static_cast<LPARAM>(hwnd.id));
                return 0;
            }
        }
        if (cell) GrowCellEditor(hwnd);
        else if (wParam != '\r') withFreeTexts([&] {
                GrowFreeTextEditor(hwnd);
                return true;
            });
        break;
    default: break;
    }
    return passOn();
}

// Tries the targets in a fixed order: free-form text, column cell, fixed areas, symbol, and last a
// new free-form text. False comes back only when no chart is locked.
bool TextToolPress(HWND pane, UINT, int x, int y) {
    SCHED* s = chart();
    if (!s) return false;
    SetCursor(theProgram.hcurIBeam);
    s->nSelSymLast = s->nSelLineLast = -1;
    ClearSelection();
    if (!(s = chart())) return true;
    // A free-form text under the press opens.
    if (pane == s->hwndMainPane) {
        LockFreeTexts();
        const int hit = HitTestFreeTexts(pane, s->lpFreeTexts);
        if (!(s = chart())) return true;
        nHitFreeText = s->nSelFreeText = static_cast<int16_t>(hit);
        if (hit >= 0) s->nSelKind = SEL_FREETEXT;
        UnlockFreeTexts();
    }
    if (s->nSelFreeText >= 0) {
        LockFreeTexts();
        OpenFreeTextEditor(x, y, 1, s->lpFreeTexts);
        if (chart()) UnlockFreeTexts();
        return true;
    }
    // The column under the press.
    theMouse.nClickSide = 0;
    theMouse.nClickColumn = -1;
    // An unfrozen chart takes column presses only between the top and bottom of the task lines; a
    // frozen one takes them at any y above 0 in either pane.
    const bool search = (!s->bFrozen && PaneY(s->nLinesTop) < y && y <= PaneY(s->nLinesBottom)) ||
                        (s->bFrozen && y > 0 && (pane == s->hwndMainPane || pane == s->hwndLeftPane));
    if (search && s->nLastLine >= 0) {
        const int dateLeft = PaneX(s->nDateLeft);
        // The left columns reach from the left edge of column 4 to the start of the date area. In
        // the left pane every press counts as left side.
        const bool leftSide = (PaneX(s->nColLeftX[4]) < x && x < dateLeft) || pane == s->hwndLeftPane;
        const int side = leftSide ? 0 : 1;
        const auto& lefts = side == 0 ? s->nColLeftX : s->nRColLeftX;
        const auto& rights = side == 0 ? s->nColRightX : s->nRColRightX;
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (PaneX(lefts[i]) < x && x < PaneX(rights[i])) found = i;
        if (found >= 0) {
            theMouse.nClickSide = static_cast<int16_t>(side);
            theMouse.nClickColumn = static_cast<int16_t>(found);
            LockChartBlocks();
            // A press below the last used line edits the last used line.
            const int16_t last = s->nLastLine;
            if (NearestLineAtY(y) == 0 && (s = chart()) && y > PaneY(s->nLinesTop)) {
                s->Select_LineNo = last;
                s->nSelKind = SEL_LINE;
            }
            if ((s = chart()) && s->Select_LineNo > -1) StartCellEdit(pane, found, side);
            return true;
        }
    }
    // The press is handed on as a double click, here and to SymbolClick below.
    if (FixedAreaClick(pane, WM_LBUTTONDBLCLK)) return true;
    if (!(s = chart())) return true;
    if (x > PaneX(s->nDateLeft) && x < PaneX(s->nDateRight)) {
        LockChartBlocks();
        // The tolerance is 150 chart units turned into pixels, so it scales with the zoom.
        if (SymbolAtPoint(x, y, LogicalToDeviceX(150))) {
            SymbolClick(nullptr, WM_LBUTTONDBLCLK);
            ClearDrawObjectDragFlags();
            return true;
        }
    }
    CommitCellEdit(pane);
    if (!(s = chart())) return true;
    // Else a free-form text: the one under the press opens, empty paper of the main pane
    // starts a new one.
    LockFreeTexts();
    const int hit = pane == s->hwndMainPane ? HitTestFreeTexts(pane, s->lpFreeTexts) : -1;
    if (!(s = chart())) return true;
    nHitFreeText = s->nSelFreeText = static_cast<int16_t>(hit);
    s->nSelKind = SEL_FREETEXT;
    if (hit >= 0) {
        OpenFreeTextEditor(x, y, 1, s->lpFreeTexts);
    } else if (pane == s->hwndMainPane) {
        // The array is enlarged before it is locked again, and lpFreeTexts is read only after
        // that.
        GrowFreeTexts();
        if (!(s = chart())) return true;
        LockFreeTexts();
        if (!CreateFreeText(pane, x, y, s->lpFreeTexts) && (s = chart())) {
            s->nSelKind = -1;
            nHitFreeText = -1;
        }
    }
    if ((s = chart())) UnlockFreeTexts();
    return true;
}

// TextToolPress calls this after SymbolClick, so that no rubber line, box or circle flag stays set
// from the press.
void ClearDrawObjectDragFlags() {
    SCHED* s = chart();
    if (!s) return;
    for (int i = 0; i < 3; ++i) s->nRubberLine[i] = s->nRubberBox[i] = s->nRubberCircle[i] = 0;
}
