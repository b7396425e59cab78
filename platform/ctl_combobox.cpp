// COMBOBOX: simple, drop-down and drop-down list combo boxes with their list, sorted and
// owner-drawn lists, the edit field with its limit, and the notifications.
#include "platform/ctl_internal.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstring>

namespace {

// State bit added for WM_DRAWITEM when the owner draws the combo's own field, so its handler can
// tell that from an item of the list.
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// The list model comes from the base and holds the items and the current selection; the field
// holds the text of the editable types. A drop-down list leaves the field unused and reads its
// text from the selected item, so code that changes the selection calls showSelection to bring
// field and picture into line. Notifications run the parent's handler before they return, which is
// why functions here fetch the state again after sending one and before using it further.
struct Combo : ctl::ListHolder {
    DWORD type = CBS_SIMPLE;
    ctl::EditText field;
    bool dropped = false;
    // Height asked for at creation or by a later resize, including the list; for the drop-down
    // types the window itself is shrunk to the field.
    int dropHeight = 0;
    HFONT font;
};

ctl::ListOwner ownerOf(HWND h) { return ctl::ListOwner{h, ODT_COMBOBOX, GetDlgCtrlID(h)}; }
bool editable(const Combo& c) { return c.type != CBS_DROPDOWNLIST; }

// The field follows the list's selection.
void showSelection(HWND h) {
    Combo* c = ctl::StateOf<Combo>(h);
    if (!c) return;
    if (editable(*c)) {
        c->field.text = c->list.valid(c->list.cur) && c->list.hasStrings ? c->list.items[c->list.cur].text : "";
        c->field.selStart = 0;
        c->field.selEnd = static_cast<int>(c->field.text.size());
    }
    // Cached item pictures were drawn with a particular selected state, so they must be drawn
    // again once the selection moves.
    ctl::MarkAllUndrawn(c->list);
    InvalidateRect(h, nullptr, TRUE);
}

// Does nothing for a simple combo or when the state already matches, so CBN_DROPDOWN and
// CBN_CLOSEUP go out on real transitions.
void setDropped(HWND h, bool show) {
    Combo* c = ctl::StateOf<Combo>(h);
    if (!c || c->type == CBS_SIMPLE || c->dropped == show) return;
    if (show) {
        // The parent hears of the drop before the flag is set, so it can fill the list in its
        // handler. That handler may also destroy the combo, hence the new lookup.
        ctl::Notify(h, CBN_DROPDOWN);
        if ((c = ctl::StateOf<Combo>(h))) c->dropped = true;
    } else {
        // The flag is cleared before the notice, so a handler that closes the list again stops at
        // the test above and gets no second CBN_CLOSEUP.
        c->dropped = false;
        ctl::Notify(h, CBN_CLOSEUP);
    }
    InvalidateRect(h, nullptr, TRUE);
}

// Acts as a click on a list item. Selection and field are updated before CBN_SELCHANGE, so a
// parent reading the combo in its handler finds the new values. Choosing the current item again
// sends no CBN_SELCHANGE but still closes an open list.
void userChoose(HWND h, int index) {
    Combo* c = ctl::StateOf<Combo>(h);
    if (!c || !c->list.valid(index)) return;
    bool changed = c->list.cur != index;
    c->list.cur = index;
    showSelection(h);
    if (changed) ctl::Notify(h, CBN_SELCHANGE);
    c = ctl::StateOf<Combo>(h);
    if (c && c->dropped) {
        ctl::Notify(h, CBN_SELENDOK);
        setDropped(h, false);
    }
}

// Path for changes made by the user: replaces the selection, or the whole text with replaceAll,
// within the field's limit. An empty string deletes the selection.
void typed(HWND h, const std::string& s, bool replaceAll) {
    Combo* c = ctl::StateOf<Combo>(h);
    if (!c || !editable(*c)) return;
    std::string before = c->field.text;
    if (replaceAll) {
        c->field.selStart = 0;
        c->field.selEnd = static_cast<int>(before.size());
    }
    c->field.replaceSelection(s);
    InvalidateRect(h, nullptr, TRUE);
    // Text that ends up the same, for instance a character refused by a full field, is not
    // reported as an edit.
    if (c->field.text == before) return;
    ctl::Notify(h, CBN_EDITUPDATE);
    // The CBN_EDITUPDATE handler may have destroyed the window.
    if (IsWindow(h)) ctl::Notify(h, CBN_EDITCHANGE);
}

void paint(HWND h, HDC dc) {
    Combo* c = ctl::StateOf<Combo>(h);
    if (!c) return;
    ctl::PaintBackground(h, dc, CTLCOLOR_EDIT);
    RECT rc;
    GetClientRect(h, &rc);
    ctl::FrameRect(dc, rc, GetSysColor(COLOR_WINDOWFRAME));
    if (c->type != CBS_SIMPLE) {
        // The button takes the rightmost 17 pixels; max keeps its left edge from going negative in
        // a narrower window.
        RECT button{std::max(0, rc.right - 17), 0, rc.right, rc.bottom};
        FillRect(dc, &button, HBRUSH(COLOR_BTNFACE + 1));
        ctl::FrameRect(dc, button, GetSysColor(COLOR_WINDOWFRAME));
    }
    // An owner-drawn field shows the selected item through WM_DRAWITEM on the combo box.
    if (c->list.ownerDraw() && c->list.valid(c->list.cur)) {
        HWND parent = GetParent(h);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        dis.itemID = static_cast<UINT>(c->list.cur);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (c->focus ? ODS_SELECTED | ODS_FOCUS : 0);
        dis.hwndItem = h;
        dis.hDC = dc;
        // Leaves out the one-pixel frame and, except for a simple combo, the button. At a client
        // width of 100 the button covers 83 to 100 and the item 1 to 82.
        dis.rcItem = RECT{1, 1, std::max(1, rc.right - (c->type == CBS_SIMPLE ? 1 : 18)), rc.bottom - 1};
        dis.itemData = c->list.items[c->list.cur].data;
        if (parent) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
}

} // namespace

// Enters text as a user would: a disabled combo ignores it, the limit applies and edit
// notifications follow, whereas WM_SETTEXT changes the field silently. Null counts as empty text.
void ComboUserSetEditText(HWND h, const char* text) {
    if (!IsWindowEnabled(h)) return;
    typed(h, text ? text : "", true);
}

LRESULT ComboBoxWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Combo* c = ctl::StateOf<Combo>(h);
    switch (msg) {
    case WM_NCCREATE: {
        Combo* nc = ctl::Attach<Combo>(h);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        if (nc && cs) {
            DWORD st = static_cast<DWORD>(cs->style);
            nc->type = st & CBS_TYPEMASK;
            if (!nc->type) nc->type = CBS_SIMPLE;
            nc->list.sorted = st & CBS_SORT;
            nc->list.ownerFixed = st & CBS_OWNERDRAWFIXED;
            nc->list.ownerVariable = st & CBS_OWNERDRAWVARIABLE;
            // A list that isn't owner-drawn has to keep strings; an owner-drawn one does so on
            // request and otherwise stores a caller's value for each item.
            nc->list.hasStrings = !nc->list.ownerDraw() || (st & CBS_HASSTRINGS);
            nc->dropHeight = cs->cy;
        }
        return TRUE;
    }
    case WM_CREATE: {
        if (!c) return -1;
        // The parent is asked for the height before the window is sized, since the field height
        // below depends on it. A fixed-height list is measured as item 0, the selection field of a
        // variable one as -1.
        if (c->list.ownerFixed) ctl::MeasureItem(ownerOf(h), c->list, 0);
        else if (c->list.ownerVariable && c->type != CBS_SIMPLE) ctl::MeasureItem(ownerOf(h), c->list, -1);
        c = ctl::StateOf<Combo>(h);
        // The window is the field; the list drops below it.
        if (c && c->type != CBS_SIMPLE) {
            RECT wr;
            GetWindowRect(h, &wr);
            // WM_SIZE must compute the same height. If the two differed, this shrinking would be
            // taken there for a request to change the list's height.
            int field = std::max(c->list.itemHeight, ctl::LineHeight(h)) + 6;
            SetWindowPos(h, HWND{}, 0, 0, wr.right - wr.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_SIZE: {
        // A drop-down's window is its field: a taller size asked of it (a template's or a
        // MoveWindow's height counts the dropped list) becomes the list's height.
        if (!c || c->type == CBS_SIMPLE) return 0;
        RECT wr;
        GetWindowRect(h, &wr);
        const int field = std::max(c->list.itemHeight, ctl::LineHeight(h)) + 6;
        if (wr.bottom - wr.top != field) {
            c->dropHeight = wr.bottom - wr.top;
            // This resize brings another WM_SIZE, which ends the recursion because the height then
            // equals the field's. With item and line height 16 the field is 22: a request for 150
            // stores 150 in dropHeight and returns the window to 22.
            SetWindowPos(h, HWND{}, 0, 0, wr.right - wr.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
        if (c && editable(*c)) code |= DLGC_HASSETSEL;
        // While the list is open, Enter and Escape must reach WM_KEYDOWN here instead of being
        // taken by the dialog.
        if (c && c->dropped) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    // Reports the background as erased; paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        if (!c) return 0;
        SetFocus(h);
        // SetFocus runs focus handlers, which may destroy the combo, so the state is looked up
        // again.
        if ((c = ctl::StateOf<Combo>(h)) && c->type != CBS_SIMPLE) setDropped(h, !c->dropped);
        return 0;
    case WM_KEYDOWN: {
        if (!c) return 0;
        bool alt = GetKeyState(VK_MENU) < 0;
        // Tested before the empty-list check below, so a combo without items can still be opened
        // and closed.
        if (wp == VK_F4 || (alt && (wp == VK_DOWN || wp == VK_UP))) {
            setDropped(h, !c->dropped);
            return 0;
        }
        int n = c->list.count();
        if (n == 0) return 0;
        int cur = c->list.cur, to = cur;
        switch (wp) {
        // With nothing selected (-1) both arrows choose item 0. At either end the target equals
        // the current item, so nothing is reported.
        case VK_UP: to = cur <= 0 ? 0 : cur - 1; break;
        case VK_DOWN: to = cur < 0 ? 0 : std::min(cur + 1, n - 1); break;
        case VK_HOME:
            // Home and End leave the selection alone when there is an edit field.
            if (editable(*c)) return 0;
            to = 0;
            break;
        case VK_END:
            if (editable(*c)) return 0;
            to = n - 1;
            break;
        case VK_RETURN:
            if (c->dropped) {
                ctl::Notify(h, CBN_SELENDOK);
                setDropped(h, false);
            }
            return 0;
        case VK_ESCAPE:
            if (c->dropped) {
                ctl::Notify(h, CBN_SELENDCANCEL);
                setDropped(h, false);
            }
            return 0;
        default: return 0;
        }
        if (to != cur) {
            c->list.cur = to;
            showSelection(h);
            ctl::Notify(h, CBN_SELCHANGE);
        }
        return 0;
    }
    case WM_CHAR: {
        if (!c) return 0;
        if (!editable(*c)) {
            if (wp < 32) return 0;
            char s[2] = {static_cast<char>(wp), 0};
            // The search starts after the current item and wraps, so repeating a letter steps
            // through the items that begin with it. The current item is tested last, and finding
            // it again changes nothing.
            int i = c->list.find(c->list.cur, s, false);
            if (i >= 0 && i != c->list.cur) {
                c->list.cur = i;
                showSelection(h);
                ctl::Notify(h, CBN_SELCHANGE);
            }
            return 0;
        }
        if (wp == 8) {
            // Without a selection, Backspace first selects the character before the caret; typed
            // then deletes it as it would any selection. At position 0 nothing is selected and the
            // text stays as it is.
            if (c->field.selStart == c->field.selEnd && c->field.selEnd > 0) --c->field.selStart;
            typed(h, "", false);
        } else if (wp >= 32 && wp != 127) {
            typed(h, std::string(1, static_cast<char>(wp)), false);
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (!c) return 0;
        c->focus = true;
        if (editable(*c)) {
            c->field.selStart = 0;
            c->field.selEnd = static_cast<int>(c->field.text.size());
        }
        InvalidateRect(h, nullptr, TRUE);
        ctl::Notify(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (!c) return 0;
        c->focus = false;
        // Closing comes first, so an open list sends CBN_CLOSEUP before CBN_KILLFOCUS.
        setDropped(h, false);
        InvalidateRect(h, nullptr, TRUE);
        ctl::Notify(h, CBN_KILLFOCUS);
        return 0;
    case WM_SETTEXT: {
        if (!c) return CB_ERR;
        const char* text = lp ? reinterpret_cast<const char*>(lp) : "";
        if (editable(*c)) {
            c->field.text = text;
            // Text longer than the limit is cut, not refused.
            c->field.text.resize(std::min<size_t>(c->field.text.size(), static_cast<size_t>(c->field.limit)));
            c->field.selStart = c->field.selEnd = 0;
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }
        // A drop-down list has no free text: setting it selects the item that equals it apart from
        // case, and fails if there is none.
        int i = c->list.find(-1, text, true);
        if (i < 0) return CB_ERR;
        c->list.cur = i;
        showSelection(h);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buf = reinterpret_cast<char*>(lp);
        if (!c || !buf || wp == 0) return 0;
        std::string t = editable(*c) ? c->field.text
                        : (c->list.valid(c->list.cur) && c->list.hasStrings ? c->list.items[c->list.cur].text : "");
        lstrcpyn(buf, t.c_str(), static_cast<int>(wp));
        return lstrlen(buf);
    }
    case WM_GETTEXTLENGTH:
        if (!c) return 0;
        if (editable(*c)) return static_cast<LRESULT>(c->field.text.size());
        return c->list.valid(c->list.cur) ? static_cast<LRESULT>(c->list.items[c->list.cur].text.size()) : 0;
    case WM_SETFONT:
        if (c) c->font = HFONT(wp);
        return 0;
    case WM_GETFONT: return c ? c->font.id : 0;
    case WM_NCDESTROY:
        if (c && c->list.ownerDraw()) {
            LRESULT ignored;
            ctl::ListMessage(ownerOf(h), c->list, LB_RESETCONTENT, 0, 0, &ignored);
        }
        return DefWindowProc(h, msg, wp, lp);
    case CB_LIMITTEXT:
        if (!c || !editable(*c)) return CB_ERR;
        // Zero asks for the largest limit. Text already in the field isn't shortened.
        c->field.limit = wp ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return TRUE;
    case CB_GETEDITSEL:
        if (!c || !editable(*c)) return CB_ERR;
        // The selection's ends may be stored in either order; the lower one is returned in the low
        // word.
        return MAKELONG(static_cast<WORD>(std::min(c->field.selStart, c->field.selEnd)),
                        static_cast<WORD>(std::max(c->field.selStart, c->field.selEnd)));
    case CB_SETEDITSEL: {
        if (!c || !editable(*c)) return CB_ERR;
        int n = static_cast<int>(c->field.text.size());
        int a = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lp)));
        int b = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lp)));
        // A negative or too large position means the end of the text. With five characters, (0,
        // -1) selects 0 to 5 and (2, 9) selects 2 to 5.
        if (a < 0) a = n;
        if (b < 0 || b > n) b = n;
        c->field.selStart = std::min(a, n);
        c->field.selEnd = b;
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        setDropped(h, wp != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE: return c && c->dropped;
    default: {
        // Messages with a list box counterpart are carried out by the shared list code on this
        // combo's model; zero means there is none.
        UINT lbMsg = ctl::ListMessageOfCombo(msg);
        if (c && lbMsg) {
            LRESULT r;
            ctl::ListMessage(ownerOf(h), c->list, lbMsg, wp, lp, &r);
            // These can change which item is selected, so the field must follow. Other changes to
            // the list need a repaint and leave what the user typed in the field.
            if (lbMsg == LB_SETCURSEL || lbMsg == LB_SELECTSTRING || lbMsg == LB_RESETCONTENT ||
                lbMsg == LB_DELETESTRING)
                showSelection(h);
            else if (ctl::ListMessageChanges(lbMsg))
                InvalidateRect(h, nullptr, TRUE);
            return r;
        }
        return DefWindowProc(h, msg, wp, lp);
    }
    }
}

void UserSelectItem(HWND h, int index) {
    if (!IsWindowEnabled(h)) return;
    if (lstrcmpi(GetWindowClassName(h), "COMBOBOX") == 0) userChoose(h, index);
    else if (lstrcmpi(GetWindowClassName(h), "LISTBOX") == 0) {
        ListBoxUserSelectItem(h, index);
    }
}

void UserShowDropDown(HWND h, bool show) {
    if (IsWindowEnabled(h)) setDropped(h, show);
}
