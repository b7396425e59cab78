// What the built-in controls share: notifications, background colours, text measures,
// the list model and owner-drawn items, the edit text model and line breaking.
#include "platform/ctl_internal.h"

#include "platform/font.h"
#include "platform/gdi.h"

#include <algorithm>

namespace ctl {

// Sends WM_COMMAND with the control's id in wParam, and its handle and the code packed in lParam.
// SendMessage waits for the parent's handler, which may change or destroy the control, so callers
// must check the window or fetch its state again before going on.
void Notify(HWND ctlHwnd, UINT code) {
    HWND parent = GetParent(ctlHwnd);
    // The parent has to be a true ancestor; a window with some other relation to it sends nothing.
    if (!parent || !IsChild(parent, ctlHwnd)) return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(ctlHwnd)),
                MAKELPARAM32(ctlHwnd.id, code));
}

void PaintBackground(HWND hwnd, HDC hdc, UINT ctlColorType) {
    HWND parent = GetParent(hwnd);
    LRESULT b = parent ? SendMessage(parent, WM_CTLCOLOR, hdc.id, MAKELPARAM32(hwnd.id, ctlColorType))
                       : 0;
    // A parent that returns no brush leaves the choice to the default procedure. Either call may
    // also set colours in the DC, which later text output then uses.
    if (!b) b = DefWindowProc(hwnd, WM_CTLCOLOR, hdc.id, MAKELPARAM32(hwnd.id, ctlColorType));
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, HBRUSH(static_cast<uint32_t>(b)));
}

void FrameRect(HDC hdc, const RECT& r, DWORD color) {
    HBRUSH b = CreateSolidBrush(color);
    // Right and bottom lie outside the rectangle, so those edges are drawn one pixel inside it.
    RECT e[4] = {{r.left, r.top, r.right, r.top + 1},
                 {r.left, r.bottom - 1, r.right, r.bottom},
                 {r.left, r.top, r.left + 1, r.bottom},
                 {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& x : e) FillRect(hdc, &x, b);
    DeleteObject(b);
}

// Fixed cell of 7 pixels per byte, whatever the byte is: "abc" measures 21, and a tab counts as
// one cell.
int TextWidth(HWND, const std::string& text) { return 7 * static_cast<int>(text.size()); }
int LineHeight(HWND) { return 16; }

// An index from 0 to count is used as given, even in a sorted list. Anything else means append, or
// the sorted place if the list is sorted and keeps strings. Returns the index where the item went.
int ListModel::insert(int at, const char* text, LONG_PTR data) {
    ListItem it;
    if (hasStrings) it.text = text ? text : "";
    // Without strings the text argument isn't a string but the caller's value for the item, passed
    // in the pointer.
    it.data = hasStrings ? data : reinterpret_cast<LONG_PTR>(text);
    it.height = itemHeight;
    int n = count();
    int pos = at;
    if (at < 0 || at > n) {
        pos = n;
        if (sorted && hasStrings) {
            pos = 0;
            while (pos < n && lstrcmpi(items[pos].text.c_str(), it.text.c_str()) <= 0) ++pos;
        }
    }
    items.insert(items.begin() + pos, std::move(it));
    // Keeps the selection on the same item when one is inserted at or before it. No selection (-1)
    // stays -1, as pos is at least 0.
    if (cur >= pos) ++cur;
    return pos;
}

// Looks at each item once, starting after start and wrapping, so start itself comes last: with
// three items and start 1 the order is 2, 0, 1. A start out of range, such as -1, begins at item
// 0. Case is ignored for whole and prefix matches. Returns -1 if nothing matches.
int ListModel::find(int start, const char* text, bool exact) const {
    int n = count();
    if (n == 0 || !text) return -1;
    std::string want = text;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = items[i].text;
        if (!hasStrings) {
            if (items[i].data == reinterpret_cast<LONG_PTR>(text)) return i;
            continue;
        }
        if (exact) {
            if (lstrcmpi(t.c_str(), want.c_str()) == 0) return i;
        } else if (t.size() >= want.size()) {
            bool same = true;
            for (size_t c = 0; c < want.size() && same; ++c)
                same = AnsiLower(static_cast<unsigned char>(t[c])) ==
                       AnsiLower(static_cast<unsigned char>(want[c]));
            if (same) return i;
        }
    }
    return -1;
}

// Asks the parent for a height, offering the present one as the default, so a parent that doesn't
// answer leaves it in place.
void MeasureItem(const ListOwner& owner, ListModel& m, int index) {
    HWND parent = GetParent(owner.hwnd);
    MEASUREITEMSTRUCT mis;
    mis.CtlType = owner.ctlType;
    mis.CtlID = static_cast<UINT>(owner.ctlId);
    // A variable-height list's selection field is measured as item -1.
    mis.itemID = index < 0 && m.ownerVariable ? static_cast<UINT>(-1) : static_cast<UINT>(std::max(index, 0));
    RECT rc;
    GetClientRect(owner.hwnd, &rc);
    mis.itemWidth = static_cast<UINT>(rc.right);
    mis.itemHeight = static_cast<UINT>(m.itemHeight);
    if (m.valid(index)) mis.itemData = m.items[index].data;
    if (parent) SendMessage(parent, WM_MEASUREITEM, static_cast<WPARAM>(owner.ctlId),
                            reinterpret_cast<LPARAM>(&mis));
    // Keeps the height between 1 and 255, so an answer of 0 can't produce items without height.
    int h = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
    // A valid item of a variable-height list changes alone. In every other case, item -1 included,
    // the answer becomes the list's height and overwrites that of all its items.
    if (m.ownerVariable && m.valid(index)) m.items[index].height = h;
    else {
        m.itemHeight = h;
        for (ListItem& it : m.items) it.height = h;
    }
}

// Reads the item's data from the model, so it must be called while the item is still in the list.
void DeleteItemNotice(const ListOwner& owner, const ListModel& m, int index) {
    if (!m.ownerDraw() || !m.valid(index)) return;
    HWND parent = GetParent(owner.hwnd);
    if (!parent) return;
    DELETEITEMSTRUCT dis;
    dis.CtlType = owner.ctlType;
    dis.CtlID = static_cast<UINT>(owner.ctlId);
    dis.itemID = static_cast<UINT>(index);
    dis.hwndItem = owner.hwnd;
    dis.itemData = m.items[index].data;
    SendMessage(parent, WM_DELETEITEM, static_cast<WPARAM>(owner.ctlId), reinterpret_cast<LPARAM>(&dis));
}

// Returns the item's picture, asking the parent to draw it if the cache is stale. Size is checked
// here, but selected and focus aren't part of that check: whoever changes them must clear drawn,
// as MarkAllUndrawn does, or the old look remains. Returns null for a list that isn't owner-drawn
// or an invalid index.
std::shared_ptr<Surface> DrawListItem(const ListOwner& owner, ListModel& m, int index, int width,
                                      bool selected, bool focus) {
    if (!m.ownerDraw() || !m.valid(index)) return nullptr;
    ListItem& it = m.items[index];
    int h = it.height > 0 ? it.height : m.itemHeight;
    if (!it.image || it.image->width() != width || it.image->height() != h) {
        it.image = std::make_shared<Surface>(std::max(width, 1), std::max(h, 1));
        it.drawn = false;
    }
    if (it.drawn) return it.image;
    std::shared_ptr<Surface> image = it.image; // kept alive even if the list changes meanwhile
    // Set before the parent is called, so a paint that comes in during its handler gets the
    // existing image and doesn't start drawing again.
    it.drawn = true;
    HWND parent = GetParent(owner.hwnd);
    if (parent) {
        // The item draws on a hidden window of its own size; its pixels become the
        // item's image.
        HWND canvas = CreateWindowHeadless("#OwnerDrawItem", "", HWND{});
        MoveWindow(canvas, 0, 0, image->width(), image->height(), FALSE);
        HDC dc = GetDC(canvas);
        RECT all{0, 0, image->width(), image->height()};
        FillRect(dc, &all, HBRUSH(COLOR_WINDOW + 1));
        DRAWITEMSTRUCT dis;
        dis.CtlType = owner.ctlType;
        dis.CtlID = static_cast<UINT>(owner.ctlId);
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(owner.hwnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = owner.hwnd;
        dis.hDC = dc;
        dis.rcItem = all;
        dis.itemData = it.data;
        SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(owner.ctlId), reinterpret_cast<LPARAM>(&dis));
        ReleaseDC(canvas, dc);
        // The pixels are copied into the shared surface. The item reference isn't touched after
        // the message, since the handler may have changed the list and moved its items.
        if (const Surface* drawn = GetWindowSurface(canvas)) *image = *drawn;
        DestroyWindow(canvas);
    }
    return image;
}

void MarkAllUndrawn(ListModel& m) {
    for (ListItem& it : m.items) it.drawn = false;
}

// Replaces the selection, with its ends in either order, by as much of s as the limit allows, and
// leaves the caret behind it. Returns false if s was cut, which an edit control reports as
// EN_MAXTEXT.
bool EditText::replaceSelection(const std::string& s) {
    int a = std::clamp(std::min(selStart, selEnd), 0, static_cast<int>(text.size()));
    int b = std::clamp(std::max(selStart, selEnd), 0, static_cast<int>(text.size()));
    // The characters about to be replaced count as free room. With limit 10, 8 characters and 2 of
    // them selected, room is 4, so a string of 6 loses its last 2.
    int room = limit - (static_cast<int>(text.size()) - (b - a));
    // The text may already be longer than the limit; then nothing is inserted, but the selection
    // is still removed.
    if (room < 0) room = 0;
    std::string put = s.substr(0, std::min<size_t>(s.size(), static_cast<size_t>(room)));
    text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), put);
    selStart = selEnd = a + static_cast<int>(put.size());
    if (!put.empty() || b > a) modified = true;
    return put.size() == s.size();
}

} // namespace ctl

// Breaks with the control's own width function, so lines wrap where the painter and the caret
// measure them. The results are offsets into text and hold for that exact text.
std::vector<TextLine> BreakEditLines(const std::string& text, int width, HWND edit) {
    // An edit that has no width yet does not wrap.
    if (width <= 0) width = INT32_MAX;
    std::vector<TextLine> lines;
    for (const WrapLine& l : WrapText(text, width, [&](const char* p, int k) {
             return ctl::EditTextWidth(edit, std::string(p, static_cast<size_t>(k)));
         }))
        lines.push_back(TextLine{l.offset, l.length});
    return lines;
}
