// LISTBOX, and the list messages that combo boxes share with it.
#include "platform/ctl_internal.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstring>

namespace ctl {

// Turns the list messages of combo boxes into their LB_ form, applies LB_ messages to a ListModel,
// and builds the list box window procedure on top of that. The window procedure handles input,
// painting and multiple selection itself and passes what is left to ListMessage, which edits only
// the model, so the caller has to invalidate the window. Mouse, keyboard and simulated user
// selections meet in choose, which updates the model, asks for a repaint and notifies the parent.
// Calls that reach the parent can change the list or destroy the window, so the state is fetched
// and indexes are checked again after many of them.
UINT ListMessageOfCombo(UINT m) {
    switch (m) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_SETITEMHEIGHT: return LB_SETITEMHEIGHT;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    default: return 0;
    }
}

// True means the message was recognised, not that it succeeded: a bad index also returns true,
// with LB_ERR in *out. When the result is false, *out is left unset, so callers may read it only
// after true.
bool ListMessage(const ListOwner& owner, ListModel& m, UINT msg, WPARAM wp, LPARAM lp, LRESULT* out) {
    const char* text = reinterpret_cast<const char*>(lp);
    int index = static_cast<int>(wp);
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // Both -1 and the count itself are accepted and append to an unsorted list. With 3 items,
        // 0 to 3 and -1 pass, while 4 and -2 give LB_ERR.
        if (msg == LB_INSERTSTRING && index != -1 && (index < 0 || index > m.count())) {
            *out = LB_ERR;
            return true;
        }
        if (m.hasStrings && !text) text = "";
        int at = m.insert(msg == LB_ADDSTRING ? -1 : index, text, 0);
        // Only variable-height lists measure each new item. A list box with fixed owner-drawn
        // items measures once, in WM_CREATE.
        if (m.ownerVariable) MeasureItem(owner, m, at);
        MarkAllUndrawn(m);
        *out = at;
        return true;
    }
    case LB_DELETESTRING: {
        if (!m.valid(index)) {
            *out = LB_ERR;
            return true;
        }
        DeleteItemNotice(owner, m, index);
        // The index is checked a second time because handling the notice may have shortened the
        // list, and erasing past the end would be undefined.
        if (!m.valid(index)) {
            *out = LB_ERR;
            return true;
        }
        m.items.erase(m.items.begin() + index);
        // Keeps cur on the same item after the erase. With cur 5, deleting item 2 makes it 4,
        // deleting item 5 leaves no current item (-1), and deleting item 7 changes nothing.
        if (m.cur == index) m.cur = -1;
        else if (m.cur > index) --m.cur;
        // Keeps top on an existing item, or at 0 once the list is empty, since painting and hit
        // testing start from it.
        if (m.top >= m.count()) m.top = std::max(0, m.count() - 1);
        MarkAllUndrawn(m);
        *out = m.count();
        return true;
    }
    case LB_RESETCONTENT:
        // Notices go out from the last item to the first while the items still exist. Each index
        // is checked again in case an earlier notice shortened the list.
        for (int i = m.count() - 1; i >= 0; --i)
            if (m.valid(i)) DeleteItemNotice(owner, m, i);
        m.items.clear();
        m.cur = -1;
        m.top = 0;
        *out = LB_OKAY;
        return true;
    case LB_SETCURSEL:
        // An index outside the list, -1 included, clears the current item and still reports
        // LB_ERR, so a caller that clears on purpose gets LB_ERR as well.
        if (!m.valid(index)) {
            m.cur = -1;
            *out = LB_ERR;
        } else {
            m.cur = index;
            *out = index;
        }
        MarkAllUndrawn(m);
        return true;
    case LB_GETCURSEL: *out = m.valid(m.cur) ? m.cur : LB_ERR; return true;
    case LB_GETCOUNT: *out = m.count(); return true;
    case LB_GETTEXT: {
        char* buf = reinterpret_cast<char*>(lp);
        if (!m.valid(index) || !buf) {
            *out = LB_ERR;
            return true;
        }
        // Without strings the item's data is the content: its raw bytes are copied with no
        // terminator, and the buffer must hold sizeof(LONG_PTR) bytes.
        if (!m.hasStrings) {
            std::memcpy(buf, &m.items[index].data, sizeof(LONG_PTR));
            *out = sizeof(LONG_PTR);
            return true;
        }
        const std::string& t = m.items[index].text;
        // The terminator is copied but not counted: "abc" writes 4 bytes and returns 3. The buffer
        // size is not known here, so callers size it as LB_GETTEXTLEN plus one.
        std::memcpy(buf, t.c_str(), t.size() + 1);
        *out = static_cast<LRESULT>(t.size());
        return true;
    }
    case LB_GETTEXTLEN:
        if (!m.valid(index)) *out = LB_ERR;
        else *out = m.hasStrings ? static_cast<LRESULT>(m.items[index].text.size()) : sizeof(LONG_PTR);
        return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        int i = m.find(index, text, msg == LB_FINDSTRINGEXACT);
        *out = i < 0 ? LB_ERR : i;
        return true;
    }
    case LB_SELECTSTRING: {
        int i = m.find(index, text, false);
        // When nothing matches, the current item stays as it was.
        if (i >= 0) {
            m.cur = i;
            MarkAllUndrawn(m);
        }
        *out = i < 0 ? LB_ERR : i;
        return true;
    }
    case LB_GETITEMDATA: *out = m.valid(index) ? m.items[index].data : LB_ERR; return true;
    case LB_SETITEMDATA:
        if (!m.valid(index)) {
            *out = LB_ERR;
            return true;
        }
        m.items[index].data = static_cast<LONG_PTR>(lp);
        // Other items do not depend on this data, so only this item's image is marked for
        // redrawing.
        m.items[index].drawn = false;
        *out = LB_OKAY;
        return true;
    case LB_GETITEMHEIGHT:
        *out = m.ownerVariable && m.valid(index) ? m.items[index].height : m.itemHeight;
        return true;
    case LB_SETITEMHEIGHT: {
        // Only the low 16 bits count, and heights from 1 to 255 are accepted. An lp of 0x10014
        // therefore means 20.
        int hgt = static_cast<int>(lp & 0xFFFF);
        if (hgt <= 0 || hgt > 255) {
            *out = LB_ERR;
            return true;
        }
        if (m.ownerVariable && m.valid(index)) m.items[index].height = hgt;
        else {
            m.itemHeight = hgt;
            // The items' own heights must follow the common height, because layout and hit testing
            // add up the heights stored in the items.
            for (ListItem& it : m.items) it.height = hgt;
        }
        MarkAllUndrawn(m);
        *out = LB_OKAY;
        return true;
    }
    default: return false;
    }
}

// A new ListMessage case that alters the model has to be listed here too, or the list box keeps
// showing its old content. LB_SETSEL and LB_SETTOPINDEX are absent because the window procedure
// invalidates for them itself.
bool ListMessageChanges(UINT lbMsg) {
    switch (lbMsg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SELECTSTRING:
    case LB_SETITEMDATA:
    case LB_SETITEMHEIGHT: return true;
    default: return false;
    }
}

} // namespace ctl

namespace {

// The state of one list box, attached to its window in WM_NCCREATE. The list and the focus flag
// sit in the base, so code that serves list boxes and combo boxes alike can reach them.
struct ListBox : ctl::ListHolder {
    // When set, selection lives in each item's selected flag and list.cur is just the caret.
    // Otherwise list.cur is itself the selection.
    bool multi = false;
    bool notify = false;
    bool wantKeys = false; // LBS_WANTKEYBOARDINPUT: keys and characters go to the parent first
    HFONT font;
};

void choose(HWND h, int index, bool byUser);

// With LBS_WANTKEYBOARDINPUT the parent answers a key (WM_VKEYTOITEM) or a character
// (WM_CHARTOITEM), sent with the key, the list and its caret: -2 the list does nothing, -1
// it acts as usual, another value makes that item the current one. True when the list is
// done with the input.
bool parentTakesKey(HWND h, ListBox* b, UINT msg, WPARAM wp) {
    if (!b || !b->wantKeys) return false;
    HWND parent = GetParent(h);
    if (!parent) return false;
    const LRESULT r = SendMessage(parent, msg, wp, MAKELPARAM32(h.id, static_cast<uint32_t>(b->list.cur)));
    if (r == -1) return false;
    // The parent may have destroyed the window or changed the list while answering, so both are
    // looked up afresh. An answer at or beyond the count selects nothing, yet the input still
    // counts as handled.
    if (r >= 0 && IsWindow(h) && (b = ctl::StateOf<ListBox>(h)) && r < b->list.count()) choose(h, static_cast<int>(r), true);
    return true;
}

ctl::ListOwner ownerOf(HWND h) { return ctl::ListOwner{h, ODT_LISTBOX, GetDlgCtrlID(h)}; }

// Measures from the first visible item, not from the start of the list. With heights 16, 20, 16
// and top 1, item 2 starts at 20; an index at or before top gives 0.
int itemTop(const ListBox& b, int index) {
    int y = 0;
    for (int i = b.list.top; i < index && i < b.list.count(); ++i) y += b.list.items[i].height;
    return y;
}

// The inverse of itemTop. Each row includes its top edge and excludes its bottom one: with two
// rows of 16 from the top, y 15 hits the first, 16 the second, and 32 or a negative y gives -1.
int itemAtY(const ListBox& b, int y) {
    int top = 0;
    for (int i = b.list.top; i < b.list.count(); ++i) {
        int hgt = b.list.items[i].height;
        if (y >= top && y < top + hgt) return i;
        top += hgt;
    }
    return -1;
}

void paint(HWND h, HDC dc) {
    ListBox* b = ctl::StateOf<ListBox>(h);
    if (!b) return;
    ctl::PaintBackground(h, dc, CTLCOLOR_LISTBOX);
    RECT rc;
    GetClientRect(h, &rc);
    ctl::ListOwner owner = ownerOf(h);
    for (int i = b->list.top; i < b->list.count(); ++i) {
        int y = itemTop(*b, i);
        // Rows that start below the client area end the loop, while a row that is only partly
        // visible is still drawn.
        if (y >= rc.bottom) break;
        bool sel = b->multi ? b->list.items[i].selected : i == b->list.cur;
        if (b->list.ownerDraw()) {
            std::shared_ptr<Surface> img =
                ctl::DrawListItem(owner, b->list, i, rc.right, sel, b->focus && i == b->list.cur);
            // Drawing an item can run the parent's code, so the state and the index are checked
            // again before the loop goes on using them.
            b = ctl::StateOf<ListBox>(h);
            if (!b || i >= b->list.count()) return;
            if (img) {
                winimpl::Window* w = winimpl::W(h);
                // The item's image is copied straight to the window's surface at its row, with the
                // client rectangle passed along as the limit.
                if (w) w->surface.blit(*img, 0, y, &rc);
            }
        } else if (sel) {
            RECT r{0, y, rc.right, y + b->list.items[i].height};
            FillRect(dc, &r, HBRUSH(COLOR_HIGHLIGHT + 1));
        }
    }
}

// In a multiple-selection list each call toggles the item and counts as a change; in a
// single-selection list, choosing the current item again changes nothing and sends no
// LBN_SELCHANGE. The notification comes last because the parent may destroy the list while
// handling it, after which b must not be used.
void choose(HWND h, int index, bool byUser) {
    ListBox* b = ctl::StateOf<ListBox>(h);
    if (!b || !b->list.valid(index)) return;
    bool changed;
    if (b->multi) {
        b->list.items[index].selected = !b->list.items[index].selected;
        b->list.cur = index;
        changed = true;
    } else {
        changed = b->list.cur != index;
        b->list.cur = index;
    }
    ctl::MarkAllUndrawn(b->list);
    InvalidateRect(h, nullptr, TRUE);
    if (changed && byUser && b->notify) ctl::Notify(h, LBN_SELCHANGE);
}

} // namespace

LRESULT ListBoxWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ListBox* b = ctl::StateOf<ListBox>(h);
    switch (msg) {
    case WM_NCCREATE: {
        // The state has to exist before any later message looks it up; b, fetched at the top of
        // this call, does not refer to the new object.
        ListBox* nb = ctl::Attach<ListBox>(h);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        if (nb && cs) {
            DWORD st = static_cast<DWORD>(cs->style);
            nb->list.sorted = st & LBS_SORT;
            nb->list.ownerFixed = st & LBS_OWNERDRAWFIXED;
            nb->list.ownerVariable = st & LBS_OWNERDRAWVARIABLE;
            // Ordinary lists hold strings in any case; owner-drawn ones do so only with
            // LBS_HASSTRINGS.
            nb->list.hasStrings = !nb->list.ownerDraw() || (st & LBS_HASSTRINGS);
            nb->multi = st & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
            nb->notify = st & LBS_NOTIFY;
            nb->wantKeys = st & LBS_WANTKEYBOARDINPUT;
        }
        return DefWindowProc(h, msg, wp, lp);
    }
    case WM_CREATE:
        // One measurement serves the whole fixed-height list, and it is taken while the list is
        // still empty, hence index 0.
        if (b && b->list.ownerFixed) ctl::MeasureItem(ownerOf(h), b->list, 0);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    // Reports the background as erased, because paint fills it itself.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!b) return 0;
        SetFocus(h);
        // Moving the focus sends messages, including LBN_SETFOCUS to the parent, so the list may
        // be gone by now.
        b = ctl::StateOf<ListBox>(h);
        if (!b) return 0;
        int i = itemAtY(*b, MAKEPOINT(lp).y);
        if (i < 0) return 0;
        // Only a single press selects. A double click leaves the selection alone and just
        // notifies, since its first press has already chosen the item.
        if (msg == WM_LBUTTONDOWN) choose(h, i, true);
        else if ((b = ctl::StateOf<ListBox>(h)) && b->notify) ctl::Notify(h, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        if (parentTakesKey(h, b, WM_VKEYTOITEM, wp)) return 0;
        b = ctl::StateOf<ListBox>(h);
        if (!b || b->list.count() == 0) return 0;
        int c = b->list.cur, n = b->list.count();
        // The moves stay inside the list and also work with no current item. With 5 items, Down
        // from -1 goes to 0, Page Down from 3 goes to 4, and Page Up from 6 in a longer list goes
        // to 0.
        int to = c;
        switch (wp) {
        case VK_UP: to = c <= 0 ? 0 : c - 1; break;
        case VK_DOWN: to = c < 0 ? 0 : std::min(c + 1, n - 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_PRIOR: to = std::max(0, c - 8); break;
        case VK_NEXT: to = std::min(n - 1, c + 8); break;
        case VK_SPACE:
            if (b->multi && c >= 0) choose(h, c, true);
            return 0;
        default: return 0;
        }
        if (!b->multi) choose(h, to, true);
        else {
            // In a multiple-selection list the arrows move only the caret; the space key toggles
            // the item there.
            b->list.cur = to;
            InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    }
    case WM_CHAR: {
        if (parentTakesKey(h, b, WM_CHARTOITEM, wp)) return 0;
        b = ctl::StateOf<ListBox>(h);
        if (!b || wp < 32) return 0;
        char s[2] = {static_cast<char>(wp), 0};
        // The search starts after the current item and wraps, so repeating a letter steps through
        // its matches. With Ant, Bat, Bee and Bat current, "b" goes to Bee, then back to Bat.
        int i = b->list.find(b->list.cur, s, false);
        if (i >= 0) choose(h, i, true);
        return 0;
    }
    case WM_SETFOCUS:
        if (b) b->focus = true;
        InvalidateRect(h, nullptr, TRUE);
        ctl::Notify(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (b) b->focus = false;
        InvalidateRect(h, nullptr, TRUE);
        ctl::Notify(h, LBN_KILLFOCUS);
        return 0;
    case WM_SIZE:
        // Owner-drawn images are made at the client width, so a new size makes them stale.
        if (b) ctl::MarkAllUndrawn(b->list);
        return 0;
    case WM_SETFONT:
        if (b) b->font = HFONT(wp);
        return 0;
    case WM_GETFONT: return b ? b->font.id : 0;
    case WM_NCDESTROY:
        // Owner-drawn items hear that they go.
        if (b && b->list.ownerDraw()) {
            LRESULT ignored;
            // Uses the reset path for its delete notices, and has to run before the default
            // handling, while the window's state is still there.
            ctl::ListMessage(ownerOf(h), b->list, LB_RESETCONTENT, 0, 0, &ignored);
        }
        return DefWindowProc(h, msg, wp, lp);
    case LB_SETSEL: {
        if (!b || !b->multi) return LB_ERR;
        // For this message lp carries the index and wp the new state; -1 applies it to the whole
        // list.
        int i = static_cast<int>(lp);
        if (i == -1) {
            for (auto& it : b->list.items) it.selected = wp != 0;
        } else if (b->list.valid(i)) {
            b->list.items[i].selected = wp != 0;
        } else {
            return LB_ERR;
        }
        InvalidateRect(h, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETSEL: {
        int i = static_cast<int>(wp);
        if (!b || !b->list.valid(i)) return LB_ERR;
        return b->multi ? b->list.items[i].selected : i == b->list.cur;
    }
    case LB_GETSELCOUNT: {
        if (!b || !b->multi) return LB_ERR;
        return std::count_if(b->list.items.begin(), b->list.items.end(), [](auto& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        int* out = reinterpret_cast<int*>(lp);
        if (!b || !b->multi || !out) return LB_ERR;
        int n = 0;
        // wp is the capacity of the caller's array. With items 1, 3 and 4 selected and room for 2,
        // it stores 1 and 3 and returns 2.
        for (int i = 0; i < b->list.count() && n < static_cast<int>(wp); ++i)
            if (b->list.items[i].selected) out[n++] = i;
        return n;
    }
    case LB_GETTOPINDEX: return b ? b->list.top : 0;
    case LB_SETTOPINDEX:
        // The new top must be an existing item, so an empty list refuses even 0.
        if (!b || !b->list.valid(static_cast<int>(wp))) return LB_ERR;
        b->list.top = static_cast<int>(wp);
        InvalidateRect(h, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        RECT* r = reinterpret_cast<RECT*>(lp);
        int i = static_cast<int>(wp);
        if (!b || !r || !b->list.valid(i)) return LB_ERR;
        RECT rc;
        GetClientRect(h, &rc);
        int y = itemTop(*b, i);
        *r = RECT{0, y, rc.right, y + b->list.items[i].height};
        return LB_OKAY;
    }
    default:
        if (b) {
            LRESULT r;
            if (ctl::ListMessage(ownerOf(h), b->list, msg, wp, lp, &r)) {
                // Neither b nor the model is touched after ListMessage, whose notices can reach
                // the parent; the result is kept in a local variable.
                if (ctl::ListMessageChanges(msg)) InvalidateRect(h, nullptr, TRUE);
                return r;
            }
        }
        return DefWindowProc(h, msg, wp, lp);
    }
}

// Takes the same path as a mouse click, so the parent is notified in the same way, and an invalid
// index is ignored.
void ListBoxUserSelectItem(HWND h, int index) { choose(h, index, true); }

// Brings the item's image up to date and returns it, or null when the window holds no owner-drawn
// list or no such item. The item keeps ownership, so the pointer must not be held across changes
// to the list or later drawing.
const Surface* GetOwnerDrawnItemImage(HWND h, int index) {
    ctl::ListHolder* holder = ctl::StateOf<ctl::ListHolder>(h);
    if (!holder || !holder->list.ownerDraw() || !holder->list.valid(index)) return nullptr;
    bool combo = lstrcmpi(GetWindowClassName(h), "COMBOBOX") == 0;
    RECT rc;
    GetClientRect(h, &rc);
    ctl::ListOwner owner{h, combo ? ODT_COMBOBOX : ODT_LISTBOX, GetDlgCtrlID(h)};
    bool sel = holder->list.items[index].selected || index == holder->list.cur;
    ctl::DrawListItem(owner, holder->list, index, rc.right, sel, false);
    // Drawing may have run the parent's code, so the holder and the index are checked again before
    // the image is read.
    holder = ctl::StateOf<ctl::ListHolder>(h);
    if (!holder || !holder->list.valid(index)) return nullptr;
    return holder->list.items[index].image.get();
}
