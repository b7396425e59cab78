// EDIT: single- and multi-line text with selection, limit, read-only and case styles,
// the line calls of multi-line edits, undo of the last change, and focus notifications.
#include "platform/ctl_internal.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstring>

namespace {

// State of one edit control. User input ends in edit(), which applies case and limit, records the
// undo text and notifies the parent; WM_SETTEXT and undo change the text by themselves. Caret,
// mouse, painting and the line messages take their lines from lines(), so they agree on where each
// one starts. In the selection selStart stays put and selEnd is where the caret stands, so selEnd
// may be the smaller.
struct Edit : winimpl::ControlState {
    ctl::EditText t;
    // The text to go back to; undo swaps it with the current one.
    std::string undoText;
    // Stays set after an undo, so the next one brings the change back. WM_SETTEXT and
    // EM_EMPTYUNDOBUFFER clear it.
    bool canUndo = false;
    bool focus = false;
    bool dragging = false;
    int anchor = 0;
    HFONT font;
    int tabStop = 32; // dialog units between tab stops
    // The last break of the text, kept while text, width, font and tab stop stay.
    struct Broken {
        std::string text;
        // A client width isn't negative, so the first comparison fails and the text is broken.
        int width = -1;
        HFONT font;
        int tabStop = 0;
        std::vector<TextLine> lines;
    };
    // Mutable because lines() fills it while holding the edit as const.
    mutable Broken broken;
};

// Cut, copy and paste between edits of the program, until the clipboard module serves
// them.
std::string& textClipboard() {
    static std::string s;
    return s;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
bool multiline(HWND h) { return styleOf(h) & ES_MULTILINE; }
int len(const Edit& e) { return static_cast<int>(e.t.text.size()); }

// Works byte by byte and keeps the length, so positions in the text remain valid. If both styles
// are set, upper case wins.
std::string applyCase(HWND h, std::string s) {
    DWORD st = styleOf(h);
    for (char& c : s) {
        if (st & ES_UPPERCASE) c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
        else if (st & ES_LOWERCASE) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The tab stop in pixels: dialog units of the system font's base width.
int tabPixels(const Edit& e) { return std::max(1, e.tabStop * LOWORD(GetDialogBaseUnits()) / 4); }

// The width of a text in the control's font, tabs at its stops; a control without a font
// of its own measures by the layer's fixed character cell.
int textWidth(HWND h, const Edit& e, const std::string& s) {
    std::string t = s;
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    if (!e.font) return ctl::TextWidth(h, t);
    HDC dc = GetDC(h);
    HFONT old = SelectObject(dc, e.font);
    // A single stop repeats at that distance, so one value serves every tab in the line.
    const int stops[1] = {tabPixels(e)};
    const DWORD ext = GetTabbedTextExtent(dc, t.c_str(), static_cast<int>(t.size()), 1, stops);
    if (old) SelectObject(dc, old);
    ReleaseDC(h, dc);
    // The low word is the width, the high word the height.
    return LOWORD(ext);
}

int lineHeight(HWND h, const Edit& e) {
    if (!e.font) return ctl::LineHeight(h);
    HDC dc = GetDC(h);
    HFONT old = SelectObject(dc, e.font);
    TEXTMETRIC tm{};
    // If the font couldn't be selected, the metrics would be another font's, so the fixed line
    // height is used instead.
    const BOOL ok = old ? GetTextMetrics(dc, &tm) : FALSE;
    if (old) SelectObject(dc, old);
    ReleaseDC(h, dc);
    return ok && tm.tmHeight > 0 ? tm.tmHeight : ctl::LineHeight(h);
}

// Returned by value: the caller's lines stay as they are even if a later call breaks the text
// again. A single-line edit is one line over the whole text, whatever its width.
std::vector<TextLine> lines(HWND h, const Edit& e) {
    if (!multiline(h)) return {TextLine{0, len(e)}};
    RECT rc;
    GetClientRect(h, &rc);
    // The break measures as the caret and the painter do (ctl::EditTextWidth).
    Edit::Broken& b = e.broken;
    // Breaking measures many pieces of the text, and painting, caret moves and line messages all
    // ask for lines, so it is repeated only when an input has changed.
    if (b.width != rc.right || b.font != e.font || b.tabStop != e.tabStop || b.text != e.t.text) {
        b.lines = BreakEditLines(e.t.text, rc.right, h);
        b.text = e.t.text;
        b.width = rc.right;
        b.font = e.font;
        b.tabStop = e.tabStop;
    }
    return b.lines;
}

// The x where a line of that width starts, by ES_LEFT, ES_CENTER and ES_RIGHT.
int lineLeft(HWND h, int width) {
    RECT rc;
    GetClientRect(h, &rc);
    const DWORD align = styleOf(h) & 3;
    // The result is negative when a centred or right-aligned line is wider than the window; its
    // beginning then lies outside on the left.
    return align == ES_CENTER ? (rc.right - width) / 2 : align == ES_RIGHT ? rc.right - width : 0;
}

std::string lineText(const Edit& e, const TextLine& l) {
    return e.t.text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length));
}

int lineOf(const std::vector<TextLine>& ls, int pos) {
    for (size_t i = 0; i < ls.size(); ++i) {
        int next = i + 1 < ls.size() ? ls[i + 1].start : INT32_MAX;
        if (pos < next) return static_cast<int>(i);
    }
    return static_cast<int>(ls.size()) - 1;
}

void placeCaret(HWND h, Edit& e) {
    // The system has one caret, shared by the windows of the thread, so an edit without the focus
    // must not move it.
    if (!e.focus) return;
    auto ls = lines(h, e);
    int l = lineOf(ls, e.t.selEnd);
    std::string before = e.t.text.substr(static_cast<size_t>(ls[l].start),
                                         static_cast<size_t>(std::max(0, e.t.selEnd - ls[l].start)));
    // The whole line decides where it starts, the part before the caret how far in the caret
    // stands; both are needed for centred and right-aligned text.
    const int left = lineLeft(h, textWidth(h, e, lineText(e, ls[l])));
    SetCaretPos(left + textWidth(h, e, before), l * lineHeight(h, e));
}

// A change by the user or by EM_REPLACESEL: the limit may cut it.
void edit(HWND h, const std::string& s, bool notifyChange = true) {
    Edit* e = ctl::StateOf<Edit>(h);
    if (!e) return;
    std::string before = e->t.text;
    e->undoText = before;
    bool whole = e->t.replaceSelection(applyCase(h, s));
    bool changed = e->t.text != before;
    if (changed) e->canUndo = true;
    // Caret and repaint are settled before the first notification, as e may no longer be valid
    // after a handler has run.
    placeCaret(h, *e);
    InvalidateRect(h, nullptr, TRUE);
    // Sent even if part of the text went in, so a partly cut paste brings EN_MAXTEXT as well as
    // EN_UPDATE and EN_CHANGE.
    if (!whole) ctl::Notify(h, EN_MAXTEXT);
    if (changed && notifyChange && IsWindow(h)) {
        ctl::Notify(h, EN_UPDATE);
        if (IsWindow(h)) ctl::Notify(h, EN_CHANGE);
    }
}

// Backspace and Delete: an empty selection is widened by one step in the given direction, and edit
// then removes it. An existing selection is removed as it is, whichever key was pressed.
void eraseAround(HWND h, bool forward) {
    Edit* e = ctl::StateOf<Edit>(h);
    if (!e) return;
    ctl::EditText& t = e->t;
    if (t.selStart == t.selEnd) {
        int p = t.selEnd;
        int n = len(*e);
        if (forward) {
            if (p >= n) return;
            // A CR LF pair goes as one, so half a line break isn't left behind. In "ab\r\ncd"
            // Delete at 2 removes both characters and gives "abcd"; Backspace at 4 does the same.
            int step = (t.text[p] == '\r' && p + 1 < n && t.text[p + 1] == '\n') ? 2 : 1;
            t.selEnd = p + step;
        } else {
            if (p <= 0) return;
            int step = (p >= 2 && t.text[p - 1] == '\n' && t.text[p - 2] == '\r') ? 2 : 1;
            t.selStart = p - step;
        }
    }
    edit(h, "");
}

// With extend the selection's fixed end stays and the caret end moves, otherwise both go to the
// new place. Callers may pass a position just outside the text, such as -1 for Left at the start.
void moveCaret(HWND h, Edit& e, int to, bool extend) {
    to = std::clamp(to, 0, len(e));
    if (!extend) e.t.selStart = to;
    e.t.selEnd = to;
    placeCaret(h, e);
    InvalidateRect(h, nullptr, FALSE);
}

int charAt(HWND h, const Edit& e, POINT p) {
    auto ls = lines(h, e);
    // Points above or below the text count as its first or last line, which a drag outside the
    // window relies on.
    int l = std::clamp(p.y / std::max(1, lineHeight(h, e)), 0, static_cast<int>(ls.size()) - 1);
    const TextLine& line = ls[l];
    const int x = p.x - lineLeft(h, textWidth(h, e, lineText(e, line)));
    // The caret goes before the first character whose middle lies right of the point.
    int length = line.length;
    // Line-break characters at the end are left out, so a click far to the right puts the caret
    // before them, still on this line.
    while (length > 0 && (e.t.text[static_cast<size_t>(line.start + length - 1)] == '\n' ||
                          e.t.text[static_cast<size_t>(line.start + length - 1)] == '\r'))
        --length;
    int best = line.start;
    int before = 0;
    for (int k = 1; k <= length; ++k) {
        const int w = textWidth(h, e, e.t.text.substr(static_cast<size_t>(line.start), static_cast<size_t>(k)));
        // Compares with the middle of character k. With cells of 7 pixels, x = 9 stops at the
        // second one, whose middle is (7 + 14) / 2 = 10, and gives position 1; x = 10 passes it
        // and gives 2.
        if ((before + w) / 2 > x) break;
        best = line.start + k;
        before = w;
    }
    return best;
}

// The background on the parent's WM_CTLCOLOR brush, then the text lines in the control's
// font, aligned by ES_CENTER and ES_RIGHT (the colours the parent's answer left in the DC).
void paint(HWND h, HDC dc) {
    ctl::PaintBackground(h, dc, CTLCOLOR_EDIT);
    Edit* e = ctl::StateOf<Edit>(h);
    // A password edit paints its background and none of its text.
    if (!e || (styleOf(h) & ES_PASSWORD)) return;
    RECT rc;
    GetClientRect(h, &rc);
    HFONT old = e->font ? SelectObject(dc, e->font) : HFONT{};
    SetBkMode(dc, TRANSPARENT);
    const auto ls = lines(h, *e);
    const int lh = lineHeight(h, *e);
    const int stops[1] = {tabPixels(*e)};
    for (size_t i = 0; i < ls.size(); ++i) {
        std::string text = lineText(*e, ls[i]);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        const int x = lineLeft(h, textWidth(h, *e, text));
        const int y = static_cast<int>(i) * lh;
        if (e->font) {
            // The last argument counts tab stops from the start of the line, not from the window's
            // edge, which matches the width textWidth measured.
            TabbedTextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()), 1, stops, x);
        } else {
            // The fixed cell counts a tab as one character, so it is drawn as one space to keep
            // text and caret together.
            std::replace(text.begin(), text.end(), '\t', ' ');
            TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
        }
    }
    if (e->font) SelectObject(dc, old);
}

LRESULT keyDown(HWND h, Edit& e, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    ctl::EditText& t = e.t;
    auto ls = lines(h, e);
    int l = lineOf(ls, t.selEnd);
    switch (vk) {
    case VK_LEFT:
        // Without Shift an arrow key drops a selection and goes to its end on that side, with no
        // further step.
        if (!shift && t.selStart != t.selEnd) moveCaret(h, e, std::min(t.selStart, t.selEnd), false);
        else moveCaret(h, e, t.selEnd - 1, shift);
        break;
    case VK_RIGHT:
        if (!shift && t.selStart != t.selEnd) moveCaret(h, e, std::max(t.selStart, t.selEnd), false);
        else moveCaret(h, e, t.selEnd + 1, shift);
        break;
    case VK_HOME: moveCaret(h, e, ls[l].start, shift); break;
    case VK_END: moveCaret(h, e, ls[l].start + ls[l].length, shift); break;
    case VK_UP:
    case VK_DOWN: {
        if (!multiline(h)) break;
        int target = l + (vk == VK_UP ? -1 : 1);
        if (target < 0 || target >= static_cast<int>(ls.size())) break;
        // The column is counted in characters, not pixels, and is cut to the target's length:
        // column 8 moves to 3 on a line of 3.
        int col = std::min(t.selEnd - ls[l].start, ls[target].length);
        moveCaret(h, e, ls[target].start + col, shift);
        break;
    }
    case VK_DELETE:
        if (!(styleOf(h) & ES_READONLY)) eraseAround(h, true);
        break;
    default: break;
    }
    return 0;
}

LRESULT character(HWND h, Edit& e, WPARAM ch) {
    bool readOnly = styleOf(h) & ES_READONLY;
    switch (ch) {
    // Ctrl+C, X, V and Z arrive as these control codes. They come before the read-only test so
    // that copying works in a read-only edit; cut and paste test the style in their own handlers.
    case 3: SendMessage(h, WM_COPY, 0, 0); return 0;
    case 24: SendMessage(h, WM_CUT, 0, 0); return 0;
    case 22: SendMessage(h, WM_PASTE, 0, 0); return 0;
    case 26: SendMessage(h, WM_UNDO, 0, 0); return 0;
    default: break;
    }
    if (readOnly) return 0;
    if (ch == 8) {
        eraseAround(h, false);
        return 0;
    }
    if (ch == '\r' || ch == '\n') {
        // Enter is stored as the pair CR LF, which eraseAround removes as a unit. A single-line
        // edit swallows it.
        if (multiline(h)) edit(h, "\r\n");
        return 0;
    }
    if (ch == '\t' && multiline(h)) {
        edit(h, "\t");
        return 0;
    }
    if (ch < 32 || ch == 127) return 0;
    (void)e;
    edit(h, std::string(1, static_cast<char>(ch)));
    return 0;
}

} // namespace

// Lets shared code measure as this control does. Windows of other classes get the fixed cell
// width.
int ctl::EditTextWidth(HWND h, const std::string& text) {
    const Edit* e = lstrcmpi(GetWindowClassName(h), "EDIT") == 0 ? ctl::StateOf<Edit>(h) : nullptr;
    return e ? textWidth(h, *e, text) : ctl::TextWidth(h, text);
}

LRESULT EditWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Edit* e = ctl::StateOf<Edit>(h);
    switch (msg) {
    case WM_NCCREATE: {
        Edit* ne = ctl::Attach<Edit>(h);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        // The name may be a resource number instead of a string pointer and must not be read as
        // text then. The state was attached just above, so e, fetched earlier, can't be used here.
        if (ne && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            ne->t.text = applyCase(h, cs->lpszName);
        return TRUE;
    }
    case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // With ES_WANTRETURN, Enter goes to the text and not to the dialog's default button.
        if (multiline(h) && (styleOf(h) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: {
        if (!e) return FALSE;
        // Text set by the program follows the case styles but isn't cut to the limit. It counts as
        // unmodified and can't be undone.
        e->t.text = applyCase(h, lp ? reinterpret_cast<const char*>(lp) : "");
        e->t.selStart = e->t.selEnd = 0;
        e->t.modified = false;
        e->canUndo = false;
        placeCaret(h, *e);
        InvalidateRect(h, nullptr, TRUE);
        // Only a single-line edit reports a text set this way.
        if (!multiline(h)) {
            ctl::Notify(h, EN_UPDATE);
            if (IsWindow(h)) ctl::Notify(h, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buf = reinterpret_cast<char*>(lp);
        if (!e || !buf || wp == 0) return 0;
        // wp counts the terminator: with 4 and "hello" the buffer gets "hel" and 3 is returned.
        lstrcpyn(buf, e->t.text.c_str(), static_cast<int>(wp));
        return lstrlen(buf);
    }
    case WM_GETTEXTLENGTH: return e ? len(*e) : 0;
    case WM_CHAR: return e ? character(h, *e, wp) : 0;
    case WM_KEYDOWN: return e ? keyDown(h, *e, wp) : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!e) return 0;
        SetFocus(h);
        // Changing the focus runs handlers that may destroy this control.
        e = ctl::StateOf<Edit>(h);
        if (!e) return 0;
        if (msg == WM_LBUTTONDBLCLK) {
            int p = charAt(h, *e, MAKEPOINT(lp));
            int a = p, b = p;
            // Selects the word around the click. Going left it meets the LF of a line break first
            // and going right the CR, hence the different tests. In "one two" a click at 5 selects
            // 4 to 7.
            const std::string& s = e->t.text;
            while (a > 0 && s[a - 1] != ' ' && s[a - 1] != '\n') --a;
            while (b < len(*e) && s[b] != ' ' && s[b] != '\r') ++b;
            e->t.selStart = a;
            // Extending keeps the selStart set just above and puts the caret at the word's end.
            moveCaret(h, *e, b, true);
            return 0;
        }
        moveCaret(h, *e, charAt(h, *e, MAKEPOINT(lp)), (wp & MK_SHIFT) != 0);
        e->dragging = true;
        // With the capture, moves and the button's release arrive even outside the window, so the
        // drag ends properly.
        SetCapture(h);
        return 0;
    case WM_MOUSEMOVE:
        if (e && e->dragging) moveCaret(h, *e, charAt(h, *e, MAKEPOINT(lp)), true);
        return 0;
    case WM_LBUTTONUP:
        if (e && e->dragging) {
            e->dragging = false;
            // The capture may have passed to another window meanwhile, which must keep it.
            if (GetCapture() == h) ReleaseCapture();
        }
        return 0;
    case WM_SETFOCUS:
        if (!e) return 0;
        // Must come before placeCaret, which does nothing without the focus.
        e->focus = true;
        CreateCaret(h, HDC{}, 1, lineHeight(h, *e));
        placeCaret(h, *e);
        ShowCaret(h);
        ctl::Notify(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (!e) return 0;
        e->focus = false;
        // Another window may already have created its own caret; that one must survive.
        if (GetCaretState().hwnd == h) DestroyCaret();
        ctl::Notify(h, EN_KILLFOCUS);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETFONT:
        if (!e) return 0;
        e->font = HFONT(wp);
        if (e->focus) {
            // The caret's height comes from the font, so a focused edit needs a new caret. The
            // stored lines need no reset, as lines() compares the font.
            CreateCaret(h, HDC{}, 1, lineHeight(h, *e));
            placeCaret(h, *e);
            ShowCaret(h);
        }
        if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return e ? e->font.id : 0;
    case WM_COPY:
    case WM_CUT:
        // An empty selection leaves the clipboard text as it was, and a password's text can't be
        // copied out.
        if (!e || e->t.selStart == e->t.selEnd || (styleOf(h) & ES_PASSWORD)) return 0;
        {
            int a = std::min(e->t.selStart, e->t.selEnd), b = std::max(e->t.selStart, e->t.selEnd);
            textClipboard() = e->t.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
        }
        // In a read-only edit, cutting amounts to copying.
        if (msg == WM_CUT && !(styleOf(h) & ES_READONLY)) edit(h, "");
        return 0;
    case WM_PASTE:
        if (e && !(styleOf(h) & ES_READONLY)) {
            std::string s = textClipboard();
            // A single-line edit takes the text up to the first line break: "ab\r\ncd" pastes
            // "ab". Without a break the search gives npos and the whole text is kept.
            if (!multiline(h)) s = s.substr(0, s.find_first_of("\r\n"));
            edit(h, s);
        }
        return 0;
    case WM_CLEAR:
        if (e && !(styleOf(h) & ES_READONLY)) edit(h, "");
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        if (!e || !e->canUndo) return FALSE;
        // The swap makes the replaced text the next undo, so a second call restores it.
        std::swap(e->t.text, e->undoText);
        e->t.selStart = 0;
        e->t.selEnd = len(*e);
        e->t.modified = true;
        InvalidateRect(h, nullptr, TRUE);
        ctl::Notify(h, EN_UPDATE);
        if (IsWindow(h)) ctl::Notify(h, EN_CHANGE);
        return TRUE;
    case EM_CANUNDO: return e && e->canUndo;
    case EM_EMPTYUNDOBUFFER:
        if (e) e->canUndo = false;
        return 0;
    case EM_GETSEL:
        if (!e) return 0;
        return MAKELONG(static_cast<WORD>(std::min(e->t.selStart, e->t.selEnd)),
                        static_cast<WORD>(std::max(e->t.selStart, e->t.selEnd)));
    case EM_SETSEL: {
        if (!e) return 0;
        int a = static_cast<int>(wp), b = static_cast<int>(lp);
        // A start of -1 drops the selection and leaves the caret where it is.
        if (a == -1) {
            e->t.selStart = e->t.selEnd;
        } else {
            // An end of -1 or past the text means its end, so (0, -1) selects everything. The ends
            // aren't put in order: b becomes the caret even if it is the smaller, and EM_GETSEL
            // sorts them when asked.
            if (b < 0 || b > len(*e)) b = len(*e);
            e->t.selStart = std::clamp(a, 0, len(*e));
            e->t.selEnd = b;
        }
        placeCaret(h, *e);
        InvalidateRect(h, nullptr, FALSE);
        return 1;
    }
    case EM_REPLACESEL:
        if (e) edit(h, lp ? reinterpret_cast<const char*>(lp) : "");
        return 0;
    case EM_LIMITTEXT:
        // Zero means 65535. Text already longer stays; the limit applies when something is next
        // inserted.
        if (e) e->t.limit = wp ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 65535;
        return 0;
    case EM_SETTABSTOPS:
        if (!e) return FALSE;
        if (wp == 0) e->tabStop = 32;
        else if (lp) e->tabStop = std::max(1, *reinterpret_cast<const int*>(lp));
        return TRUE;
    case EM_GETLIMITTEXT: return e ? e->t.limit : 0;
    case EM_GETMODIFY: return e && e->t.modified;
    case EM_SETMODIFY:
        if (e) e->t.modified = wp != 0;
        return 0;
    case EM_SETREADONLY: {
        DWORD st = styleOf(h);
        // The style bit is the sole record of read-only; the handlers read it from the window each
        // time, so the change takes effect at once.
        SetWindowLong(h, GWL_STYLE, static_cast<LONG>(wp ? (st | ES_READONLY) : (st & ~ES_READONLY)));
        return TRUE;
    }
    case EM_GETLINECOUNT: return e ? static_cast<LRESULT>(lines(h, *e).size()) : 0;
    case EM_LINEINDEX: {
        if (!e) return -1;
        auto ls = lines(h, *e);
        // Here -1 asks for the line with the caret; any other index outside the text's lines
        // returns -1.
        int l = static_cast<int>(wp) == -1 ? lineOf(ls, e->t.selEnd) : static_cast<int>(wp);
        if (l < 0 || l >= static_cast<int>(ls.size())) return -1;
        return ls[l].start;
    }
    case EM_LINEFROMCHAR: {
        if (!e) return 0;
        auto ls = lines(h, *e);
        int p = static_cast<int>(wp) == -1 ? e->t.selEnd : static_cast<int>(wp);
        return lineOf(ls, std::clamp(p, 0, len(*e)));
    }
    case EM_LINELENGTH: {
        if (!e) return 0;
        auto ls = lines(h, *e);
        int p = static_cast<int>(wp) == -1 ? e->t.selEnd : static_cast<int>(wp);
        // wp is a position in the text, not a line number; positions outside it are clamped to its
        // ends.
        return ls[lineOf(ls, std::clamp(p, 0, len(*e)))].length;
    }
    case EM_GETLINE: {
        char* buf = reinterpret_cast<char*>(lp);
        if (!e || !buf) return 0;
        auto ls = lines(h, *e);
        int l = static_cast<int>(wp);
        if (l < 0 || l >= static_cast<int>(ls.size())) return 0;
        // The first word of the buffer holds its size; the line is not terminated.
        WORD room;
        // Read first, because the line is copied over the same bytes. With a size of 4, a line of
        // 10 gives 4 characters and the result 4.
        std::memcpy(&room, buf, sizeof room);
        int n = std::min<int>(ls[l].length, room);
        std::memcpy(buf, e->t.text.data() + ls[l].start, static_cast<size_t>(n));
        return n;
    }
    case EM_GETFIRSTVISIBLELINE: return 0;
    case EM_SCROLLCARET:
    case EM_LINESCROLL: return TRUE;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

// Replaces the whole text as if the user had typed it: case, limit, undo and notifications apply,
// and disabled or read-only controls refuse. Combo boxes have their own version, as their state is
// a different type.
void UserSetEditText(HWND ctlHwnd, const char* text) {
    if (lstrcmpi(GetWindowClassName(ctlHwnd), "COMBOBOX") == 0) {
        ComboUserSetEditText(ctlHwnd, text);
        return;
    }
    Edit* e = ctl::StateOf<Edit>(ctlHwnd);
    if (!e || (styleOf(ctlHwnd) & ES_READONLY) || !IsWindowEnabled(ctlHwnd)) return;
    e->t.selStart = 0;
    e->t.selEnd = len(*e);
    edit(ctlHwnd, text ? text : "");
}
