/*
 * Finds, creates, edits, stores and deletes the chart's free texts. A record holds the box and the
 * style, while its characters lie in one shared heap, reached by offset and length. CreateFreeText
 * or OpenFreeTextEditor puts the edit control over the box of record nSelFreeText, typing enlarges
 * it, and CommitFreeTextEdit stores box and text before the selection is dropped. The heap grows
 * at its end and is packed when it reaches its limit. Calls that can run other window code or move
 * a block are followed by a new look at the chart.
 */
#include "chartwin/free_text.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/hit_tests.h"
#include "chartwin/in_place_edit.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "files/chart_fields.h"
#include "platform/controls.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "render/chart_mapping.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/output.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kMsgNoMemory = 45; // "Problem allocating memory"
// The longest text taken from or put into the editor; anything beyond is cut off.
constexpr int kEditorChars = 1999;
constexpr int kMeasuredChars = 1998;
constexpr int kRecordedLines = 40;

// Locks the current chart before answering. Callers ask again after creating windows, making fonts
// or growing blocks, since the earlier pointer may no longer hold.
SCHED* chart() {
    LockCurrentChart();
    return bChartLocked ? lpSched : nullptr;
}

int scrollX(const SCHED& s) { return s.nScrollX * nScrollUnitX; }
int scrollY(const SCHED& s) { return s.nScrollY * nScrollUnitY; }

// Keeps a value in the 16-bit range the mapping and the records use: 40000 becomes 32767 instead
// of wrapping to -25536.
int16_t clamp16(int v) { return static_cast<int16_t>(std::clamp(v, INT16_MIN, INT16_MAX)); }
int16_t dx(int v) { return LogicalToDeviceX(clamp16(v)); }
int16_t dy(int v) { return LogicalToDeviceY(clamp16(v)); }
// Main-pane pixels back to chart units.
int16_t chartX(const SCHED& s, int x) { return DeviceToLogicalX(clamp16(scrollX(s) + x)); }
int16_t chartY(const SCHED& s, int y) { return DeviceToLogicalY(clamp16(scrollY(s) + y)); }

// The record being edited, null when nSelFreeText names none the block holds.
FREETEXTOBJ* edited(SCHED& s, FREETEXTOBJ* texts) {
    // The index has to pass both the chart's count and the size of the block, because a damaged
    // chart may claim more records than it holds.
    const int i = s.nSelFreeText;
    if (!texts || i < 0 || i > s.nFreeTextLast || i >= FreeTextRecords()) return nullptr;
    return &texts[i];
}

// The editor's rectangle in the main pane's client coordinates.
RECT editorRect(const SCHED& s, HWND edit) {
    // The window rectangle is in screen coordinates, while MoveWindow and the chart mapping work
    // in the pane's, so both corners are converted.
    RECT r{};
    GetWindowRect(edit, &r);
    POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(s.hwndMainPane, &pts[0]);
    ScreenToClient(s.hwndMainPane, &pts[1]);
    return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

int lineCount(HWND edit) { return static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0)); }

void setTabStop(HWND edit, const SCHED& s) {
    const int tab = EditorTabStop(s.nZoom);
    // A count of 1 makes the one distance apply to all tab stops. The message reads the value
    // during the call, so a local variable is enough.
    SendMessage(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
}

// The free-text font of record `index` (-1 the default style), kept for the editors.
HFONT makeTextFont(SCHED& s, int index) {
    const HWND pane = s.hwndMainPane;
    HDC dc = GetDC(pane);
    // SelectChartFont leaves the new font selected and returns the old one; selecting the old one
    // back yields the new font's handle, free of the DC.
    HFONT old = SelectChartFont(dc, pane, FONT_FREETEXT, index, 0);
    HFONT made = SelectObject(dc, old);
    ReleaseDC(pane, dc);
    return made ? KeepEditorFont(made) : HFONT{};
}

// The font goes to the three editors.
void giveFont(SCHED& s, HFONT font) {
    for (HWND e : {s.hwndCellEdit, s.hwndCellEdit2, s.hwndFreeTextEdit})
        if (e && IsWindow(e)) SendMessage(e, WM_SETFONT, font.id, 0);
}

HFONT fontOf(HWND edit) { return HFONT{static_cast<uint32_t>(SendMessage(edit, WM_GETFONT, 0, 0))}; }

// Measures with the control's own font, or with the DC's default when it reports none. The old
// font is put back before the DC is released.
int fontHeight(HWND edit) {
    HDC dc = GetDC(edit);
    const HFONT font = fontOf(edit);
    HFONT old = font ? SelectObject(dc, font) : HFONT{};
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return tm.tmHeight;
}

// The free-text heap's size in bytes (0 without one).
size_t heapBytes(const SCHED& s) { return s.hFreeTextHeap ? GlobalSize(s.hFreeTextHeap) : 0; }

// True when the text of t lies wholly inside the heap.
bool textInHeap(const SCHED& s, const FREETEXTOBJ& t) {
    // An offset of -1, meaning no text, fails here too. The sum is taken in size_t so that it
    // cannot overflow.
    return t.nFTTextOff >= 0 && t.nFTTextLen >= 0 && size_t(t.nFTTextOff) + size_t(t.nFTTextLen) <= heapBytes(s);
}

// Rebuilds the heap from the texts the records and the undo copy still reference, in
// record order, their offsets rewritten: what saving and reopening the chart gives. A
// damaged reference loses its text. False when nothing could be gained.
bool compactHeap(SCHED& s, FREETEXTOBJ* texts) {
    LockFreeTextHeap();
    if (!s.lpFreeTextHeap) return false;
    std::vector<FREETEXTOBJ*> owners;
    const int last = std::min<int>(s.nFreeTextLast, FreeTextRecords() - 1);
    for (int i = 0; i <= last; ++i) owners.push_back(&texts[i]);
    // The undo copy counts as an owner; otherwise a deleted text brought back later would point at
    // other characters.
    owners.push_back(&s.UndoFreeText);
    std::string packed;
    std::vector<int> offsets;
    for (FREETEXTOBJ* t : owners) {
        if (t->nFTTextOff < 0 || !textInHeap(s, *t)) {
            offsets.push_back(-1);
            continue;
        }
        // Offsets count from the start of the packed copy. Texts of 5 characters at 0 and 4 at 12
        // end up at 0 and 5, and the used count falls to 9.
        offsets.push_back(int(packed.size()));
        packed.append(s.lpFreeTextHeap + t->nFTTextOff, size_t(t->nFTTextLen));
    }
    // Texts shared by records of a damaged chart could need more room than they take now.
    if (packed.size() > heapBytes(s) || int(packed.size()) >= s.nFreeTextChars) return false;
    // Heap and records are changed only after the test above, so a false answer leaves both as
    // they were. The packed text is a separate copy, so overwriting the heap cannot damage it.
    std::memcpy(s.lpFreeTextHeap, packed.data(), packed.size());
    for (size_t k = 0; k < owners.size(); ++k) {
        if (offsets[k] < 0) {
            // A damaged reference reads as no text.
            if (owners[k]->nFTTextOff >= 0) owners[k]->nFTTextLen = 0;
            owners[k]->nFTTextOff = -1;
            continue;
        }
        owners[k]->nFTTextOff = clamp16(offsets[k]);
    }
    s.nFreeTextChars = clamp16(int(packed.size()));
    return true;
}

} // namespace

// The number of records that may be touched: the smaller of what the memory block really holds and
// what the recorded byte size allows. Every index into the block is checked against it.
int FreeTextRecords() {
    SCHED* s = chart();
    if (!s || !s->hFreeTexts) return 0;
    const size_t real = GlobalSize(s->hFreeTexts) / sizeof(FREETEXTOBJ);
    return static_cast<int>(std::min<size_t>(real, size_t(RecordsIn(s->dwBytesFreeTexts, kFreeTextObjBytes))));
}

// Runs through all records without stopping, so the highest index under the pointer wins. Page -1
// puts a text on every page.
int HitTestFreeTexts(HWND, FREETEXTOBJ* texts) {
    SCHED* s = chart();
    if (!s || !texts || s->nFreeTextLast < 0) return -1;
    const int last = std::min<int>(s->nFreeTextLast, FreeTextRecords() - 1);
    int hit = -1;
    for (int i = 0; i <= last; ++i) {
        const FREETEXTOBJ& t = texts[i];
        // A record without text cannot be hit.
        if (t.nFTTextOff < 0) continue;
        // The box is widened by half a scroll step, and by a whole one on the right, so small
        // texts are easier to catch.
        const int left = PaneX(t.nFTLeft) - nScrollUnitX / 2;
        const int top = PaneY(t.nFTTop) - nScrollUnitY / 2;
        const int right = PaneX(t.nFTRight) + nScrollUnitX;
        const int bottom = PaneY(t.nFTBottom) + nScrollUnitY / 2;
        if (left < ptMouse.x && ptMouse.x < right && top < ptMouse.y && ptMouse.y < bottom &&
            (t.nFTPage == -1 || t.nFTPage == s->nCurPage)) {
            // Counted from the widened edge: with the text at 100, a step of 10 and the press at
            // 103, the offset is 8.
            theMouse.ptDragDelta = POINT{ptMouse.x - left, ptMouse.y - top};
            hit = i;
        }
    }
    return hit;
}

// Appends a record with the chart's default style and opens an empty editor on it. The block is
// not grown here, so the caller has to provide room for one more record.
bool CreateFreeText(HWND, int x, int y, FREETEXTOBJ* texts) {
    SCHED* s = chart();
    if (!s) return false;
    bMouseDown = 0;
    const int index = s->nFreeTextLast + 1;
    // A record the block does not hold is never written.
    if (!texts || index < 0 || index >= FreeTextRecords()) {
        ShowMessageById(s->hwndChart, kMsgNoMemory, kMessageStop);
        return false;
    }
    // The record counts from now on, before a character is typed; StoreFreeText takes it back if
    // the text stays empty.
    s->nFreeTextLast = static_cast<int16_t>(index);
    FREETEXTOBJ& t = texts[index];
    t = FREETEXTOBJ{};
    t.nFTTextOff = -1;
    t.nFTLastTextLine = -1;
    nHitFreeText = s->nSelFreeText = static_cast<int16_t>(index);

    HFONT font = makeTextFont(*s, -1);
    if (!(s = chart())) return false;
    t.nFTLeft = chartX(*s, x);
    t.nFTTop = chartY(*s, y);
    // A first width of 40 pixels; GrowFreeTextEditor widens it while the user types.
    t.nFTRight = clamp16(t.nFTLeft + DeviceToLogicalX(40));

    std::memcpy(t.szFTFont, s->szDefaultFont, sizeof t.szFTFont);
    t.szFTFont[sizeof t.szFTFont - 1] = '\0';
    t.nFTTextColor = s->nDefaultTextColor;
    t.bFTBorder = 0;
    t.nFTPage = s->nCurPage;
    t.nFTBackColor = -1;
    t.nFTFontSize = s->nDefaultFontSize;
    // The default style is one number: 1 bold, 2 italic, 3 both.
    t.bFTBold = s->nDefaultFontStyle == 1 || s->nDefaultFontStyle == 3 ? 1 : 0;
    t.bFTItalic = s->nDefaultFontStyle == 2 || s->nDefaultFontStyle == 3 ? 1 : 0;
    t.bFTUnderline = s->nDefaultFontAttr;
    t.bFTTransparent = 1;
    t.nFTAlign = s->nDefaultFreeTextAlign;

    HWND edit = CreateInPlaceEdit(s->hwndCellEdit, 0, 2, -1, 0);
    if (!(s = chart())) return false;
    giveFont(*s, font);
    nFreeTextHeight = static_cast<int16_t>(edit ? fontHeight(edit) : 0);
    FREETEXTOBJ& r = texts[index];
    // The height is one line of the editor's font plus 2 pixels, which is known only after the
    // font has been given to the control.
    r.nFTBottom = clamp16(r.nFTTop + DeviceToLogicalY(clamp16(nFreeTextHeight + 2)));
    if (!edit) return true;
    setTabStop(edit, *s);
    SendMessage(edit, EM_LIMITTEXT, kFreeTextFieldMax, 0);
    SetWindowText(edit, "");
    int w = dx(r.nFTRight - r.nFTLeft), h = dy(r.nFTBottom - r.nFTTop);
    // Above a zoom of 200 the editor is made twice as large as the record's box.
    if (s->nZoom > 200) {
        w *= 2;
        h *= 2;
    }
    MoveWindow(edit, PaneX(r.nFTLeft), PaneY(r.nFTTop), w, h, TRUE);
    bCursorLocked = 1;
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    ShowCaret(edit);
    return true;
}

// Puts the editor over an existing text, fills it from the heap and sets the caret where the click
// was. The control gets its font before the text so that the line widths below are right.
void OpenFreeTextEditor(int x, int y, int bFocus, FREETEXTOBJ* texts) {
    SCHED* s = chart();
    if (!s) return;
    FREETEXTOBJ* t = edited(*s, texts);
    if (!t) return;
    const int index = s->nSelFreeText;
    int w = dx(t->nFTRight - t->nFTLeft) + 2;
    const int h = dy(t->nFTBottom - t->nFTTop) + 2;
    HFONT font = makeTextFont(*s, index);
    if (!(s = chart())) return;
    HWND edit = CreateInPlaceEdit(s->hwndCellEdit, 0, 2, index, 0);
    if (!(s = chart())) return;
    giveFont(*s, font);
    if (!edit) return;
    setTabStop(edit, *s);
    SendMessage(edit, EM_LIMITTEXT, kFreeTextFieldMax, 0);

    // The text as the heap holds it; a damaged reference reads as no text.
    std::string text;
    LockFreeTextHeap();
    if (s->lpFreeTextHeap && textInHeap(*s, *t))
        text.assign(s->lpFreeTextHeap + t->nFTTextOff, size_t(std::min<int>(t->nFTTextLen, kEditorChars)));
    SetWindowText(edit, text.c_str());
    const int last = std::min<int>(t->nFTLastTextLine, lineCount(edit) - 1);
    // Widens the editor to its longest line, as far as the record counts lines. A line of less
    // than two characters is measured as a single T, so an empty one still has some width.
    for (int k = 0; k <= last; ++k) {
        const std::string line = EditorLine(edit, k);
        w = std::max(w, EditorTextWidth(edit, line.size() < 2 ? std::string("T") : line));
    }
    const int left = PaneX(t->nFTLeft) + 1, top = PaneY(t->nFTTop) + 1;
    MoveWindow(edit, left, top, w + 2, h, FALSE);
    ShowWindow(edit, SW_SHOW);
    rcEditedFreeText = RECT{PaneX(t->nFTLeft) + 1, PaneY(t->nFTTop) + 1, PaneX(t->nFTRight) + 1, PaneY(t->nFTBottom) + 1};
    nFreeTextHeight = static_cast<int16_t>(fontHeight(edit));
    if (bFocus) {
        // The edit flag is set only while the focus changes and is cleared again below.
        s->bCellEdit = 1;
        hwndEditPane = s->hwndMainPane;
        SetFocus(edit);
        ShowCaret(edit);
    }
    if (!(s = chart())) return;
    bMouseDown = 0;
    s->bCellEdit = 0;
    // The click is in pane pixels and the caret wants editor pixels: a click at 130 in an editor
    // that starts at 101 is 29.
    PlaceCaretAtPoint(edit, x - left, y - top);
}

// Widens the editor when the longest line no longer fits; it does not make it narrower. Only the
// right edge of the record follows.
void GrowFreeTextEditor(HWND edit) {
    SCHED* s = chart();
    if (!s || !edit || !IsWindow(edit)) return;
    FREETEXTOBJ* t = edited(*s, s->lpFreeTexts);
    if (!t) return;
    RECT client{};
    GetClientRect(edit, &client);
    const int W = client.right - client.left;
    const int L = std::max(1, lineCount(edit));
    int widest = 0;
    for (int k = 0; k < L; ++k) widest = std::max(widest, EditorTextWidth(edit, EditorLine(edit, k)));
    // Keeps room for two more wide letters, or for sixteen after a tab, which can jump much
    // further.
    const int extra = EditorTextWidth(edit, "ZZ") * (theInPlaceEdit.chLastTyped == '\t' ? 8 : 1);
    const int height = fontHeight(edit) * L + 3;
    // In an editor 100 wide with 20 spare, a line of 80 still fits and one of 81 widens it to 101.
    if (widest + extra <= W) return;
    const int left = PaneX(t->nFTLeft);
    MoveWindow(edit, left, PaneY(t->nFTTop), widest + extra, height, FALSE);
    t->nFTRight = chartX(*s, editorRect(*s, edit).right);
}

// Makes the editor one line taller than its present line count, for the line about to begin, and
// moves the record's lower right corner along.
bool FreeTextEditorEnter(HWND edit) {
    SCHED* s = chart();
    if (!s) return false;
    FREETEXTOBJ* t = edited(*s, s->lpFreeTexts);
    if (!t || !edit || !IsWindow(edit)) return false;
    const int L = std::max(1, lineCount(edit));
    const int hT = EditorTextHeight(edit, "TEMP");
    // With a line height of 16 and 2 lines this is 16 * 3 + 2 = 50, and nFreeTextHeight becomes 50
    // + 5 = 55.
    const int height = hT * (L + 1) + 2;
    nFreeTextHeight = static_cast<int16_t>(height + height / 9);
    const RECT r = editorRect(*s, edit);
    MoveWindow(edit, r.left, r.top, r.right - r.left, height, FALSE);
    bCursorLocked = 1;
    // Read back after the move, so the record gets the edges the window really has.
    const RECT grown = editorRect(*s, edit);
    SetFreeTextCorner(s->lpFreeTexts, POINT{grown.right, grown.bottom});
    return true;
}

// Takes main-pane pixels and changes only the right and bottom edges; the top left corner stays.
void SetFreeTextCorner(FREETEXTOBJ* texts, POINT pt) {
    SCHED* s = chart();
    if (!s) return;
    FREETEXTOBJ* t = edited(*s, texts);
    if (!t) return;
    t->nFTRight = chartX(*s, pt.x);
    t->nFTBottom = chartY(*s, pt.y);
}

// Records the line lengths, measures the wrapped box and passes on to StoreFreeText for the
// characters. That call goes by nSelFreeText, so nIndex has to be the selected record.
void StoreFreeTextBox(HWND pane, int nIndex, FREETEXTOBJ* texts) {
    SCHED* s = chart();
    if (!s || !texts || nIndex < 0 || nIndex > s->nFreeTextLast || nIndex >= FreeTextRecords()) return;
    const HWND edit = s->hwndCellEdit;
    if (!edit || !IsWindow(edit)) return;
    FREETEXTOBJ& t = texts[nIndex];
    const RECT r = editorRect(*s, edit);
    std::string text = EditorText(edit);
    if (text.size() > size_t(kEditorChars)) text.resize(kEditorChars);
    const int lines = std::max(1, lineCount(edit));
    // Every character is kept; the painter reads the lengths of the first 40 lines.
    t.nFTLastTextLine = static_cast<int16_t>(std::min(lines, kRecordedLines) - 1);
    for (int i = 0; i < kRecordedLines && i < lines; ++i) {
        // EM_LINELENGTH wants a character position, not a line number, so the line's first
        // character is looked up before.
        const LRESULT start = SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
        const LRESULT length = start < 0 ? 0 : SendMessage(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
        // Stored as the index of the last character: a line of 5 gives 4, an empty one -1.
        t.aFTLineLen[size_t(i)] = clamp16(int(length) - 1);
    }
    // The box as the pane wraps the text.
    RECT calc = r;
    // DT_CALCRECT draws nothing; it adjusts calc from the editor's width. The upper left corner is
    // still taken from the editor, the lower right one from the measured box.
    HDC dc = GetDC(pane ? pane : s->hwndMainPane);
    const HFONT font = fontOf(edit);
    HFONT old = font ? SelectObject(dc, font) : HFONT{};
    DrawText(dc, text.c_str(), std::min<int>(int(text.size()), kMeasuredChars), &calc,
             DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    if (old) SelectObject(dc, old);
    ReleaseDC(pane ? pane : s->hwndMainPane, dc);
    if (!(s = chart())) return;
    t.nFTLeft = chartX(*s, r.left);
    t.nFTTop = chartY(*s, r.top);
    t.nFTRight = chartX(*s, calc.right);
    t.nFTBottom = chartY(*s, calc.bottom);
    s->bModified = 1;
    StoreFreeText(texts);
}

// A shorter text overwrites its old place; one of equal or greater length is added at the heap's
// end and the old copy is left behind. With 100 characters used, a text of 20 at offset 40 stays
// there when cut to 15, but moves to 100 when it grows to 25, and the count becomes 125.
void StoreFreeText(FREETEXTOBJ* texts) {
    SCHED* s = chart();
    if (!s) return;
    FREETEXTOBJ* t = edited(*s, texts);
    const HWND edit = s->hwndCellEdit;
    if (!t || !edit || !IsWindow(edit)) return;
    std::string text = EditorText(edit);
    if (text.size() > size_t(kEditorChars)) text.resize(kEditorChars);
    const int n = static_cast<int>(text.size());
    if (n == 0) {
        t->nFTTextOff = -1;
        t->nFTTextLen = 0;
        // A new text left empty disappears.
        if (s->nSelFreeText == s->nFreeTextLast) --s->nFreeTextLast;
        return;
    }
    LockFreeTextHeap();
    if (t->nFTTextOff >= 0 && n < t->nFTTextLen && s->lpFreeTextHeap && textInHeap(*s, *t)) {
        std::memcpy(s->lpFreeTextHeap + t->nFTTextOff, text.data(), size_t(n));
        t->nFTTextLen = static_cast<int16_t>(n);
        return;
    }
    BOOL grown = GrowFreeTextHeap(n);
    // Packing is tried only when the character limit is the obstacle; when memory is short it
    // would not help.
    if (!grown && int64_t(s->nFreeTextChars) + n > kMaxFreeTextChars) {
        // The heap keeps superseded copies: rebuilt from the live texts, it may have room.
        if (compactHeap(*s, texts)) grown = GrowFreeTextHeap(n);
    }
    if (!(s = chart())) return;
    // Growing can move the heap, so record and heap pointer are taken again before the copy.
    t = edited(*s, texts);
    LockFreeTextHeap();
    const int off = std::max<int>(s->nFreeTextChars, 0);
    // Checked against the heap's real size just before writing. On failure the record keeps its
    // earlier text.
    if (!grown || !t || !s->lpFreeTextHeap || size_t(off) + size_t(n) > heapBytes(*s)) {
        ShowMessageById(s->hwndChart, kMsgNoMemory, kMessagePlain);
        return;
    }
    std::memcpy(s->lpFreeTextHeap + off, text.data(), size_t(n));
    t->nFTTextOff = static_cast<int16_t>(off);
    t->nFTTextLen = static_cast<int16_t>(n);
    s->nFreeTextChars = static_cast<int16_t>(off + n);
}

// Storing comes first because it needs both the editor's contents and nSelFreeText, which is
// cleared below.
void CommitFreeTextEdit(FREETEXTOBJ* texts) {
    SCHED* s = chart();
    if (!s || s->nSelFreeText < 0) return;
    StoreFreeTextBox(s->hwndMainPane, s->nSelFreeText, texts);
    if (!(s = chart())) return;
    const HWND edit = s->hwndCellEdit;
    if (edit && IsWindow(edit)) {
        HideCaret(edit);
        // The control is not destroyed but parked outside the visible pane.
        MoveWindow(edit, -300, -300, 100, 100, FALSE);
    }
    bCursorLocked = 0;
    s->nSelFreeText = -1;
    // The pane shows its own image: the whole pane is painted again with the text.
    InvalidateRect(s->hwndMainPane, nullptr, TRUE);
    SetFocus(s->hwndMainPane);
    // nHitFreeText is the Delete command's target here (one variable): it stays, so that
    // Delete after an edit removes the text just typed.
}

// Marks a record as empty with -1 in these fields; the -1 offset keeps HitTestFreeTexts from
// finding it. The characters stay in the heap, where the undo copy may still need them.
void ClearFreeTextRecord(int nIndex) {
    SCHED* s = chart();
    if (!s || !s->lpFreeTexts || nIndex < 0 || nIndex > s->nFreeTextLast || nIndex >= FreeTextRecords()) return;
    FREETEXTOBJ& t = s->lpFreeTexts[nIndex];
    for (int16_t* f : {&t.nFTLeft, &t.nFTTop, &t.nFTRight, &t.nFTBottom, &t.nFTPage, &t.bFTBorder, &t.nFTBackColor,
                       &t.nFTTextColor, &t.nFTTextOff, &t.nFTTextLen, &t.nFTFontSize, &t.bFTBold, &t.bFTItalic,
                       &t.bFTUnderline})
        *f = -1;
}

// Removes the text last hit and closes the gap. Repainting is left to the caller.
void DeleteFreeText() {
    SCHED* s = chart();
    if (!s) return;
    const int target = nLastFreeTextHit;
    if (target < 0 || target > s->nFreeTextLast) return;
    const bool mine = !s->bFreeTextsLocked;
    LockFreeTexts();
    const int last = std::min<int>(s->nFreeTextLast, FreeTextRecords() - 1);
    if (!s->lpFreeTexts || target > last) {
        if (mine) UnlockFreeTexts();
        return;
    }
    FREETEXTOBJ* texts = s->lpFreeTexts;
    // The copy includes the heap offset, so the characters themselves need not be saved.
    s->UndoFreeText = texts[target];
    s->nUndoKind = UNDO_FREETEXTDELETE;
    // Deleting 1 out of 0 to 3 moves 2 to 1 and 3 to 2; slot 3 is then cleared and the last index
    // becomes 2. Indexes above the deleted one fall by one.
    for (int i = target; i < last; ++i) texts[i] = texts[i + 1];
    s->nFreeTextLast = static_cast<int16_t>(last);
    // Has to run while the block is locked and nFreeTextLast still includes this slot, because the
    // routine refuses anything beyond it.
    ClearFreeTextRecord(last);
    if (mine) UnlockFreeTexts();
    s->nFreeTextLast = static_cast<int16_t>(last - 1);
    s->bModified = 1;
}

// Appends the saved record at the end instead of at its old index, so it may now lie above texts
// it was below.
void UndoFreeTextDelete() {
    SCHED* s = chart();
    if (!s) return;
    const int index = s->nFreeTextLast + 1;
    GrowFreeTexts();
    if (!(s = chart())) return;
    // A record the block does not hold is never written; the undo stays offered.
    if (index < 0 || index >= FreeTextRecords()) {
        ShowMessageById(s->hwndChart, kMsgNoMemory, kMessageStop);
        return;
    }
    const bool mine = !s->bFreeTextsLocked;
    LockFreeTexts();
    if (!s->lpFreeTexts) return;
    // Its offset still fits, since the heap keeps the characters and packing updates the undo copy
    // as well.
    s->lpFreeTexts[index] = s->UndoFreeText;
    s->nFreeTextLast = static_cast<int16_t>(index);
    if (mine) UnlockFreeTexts();
    s->bModified = 1;
    // Cleared so that the same text cannot be brought back twice.
    s->nUndoKind = -1;
    InvalidateChart();
}
