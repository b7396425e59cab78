// The dialog manager: dialogs built from templates, the modal loop, DefDlgProc, the
// keyboard interface and the dialog units.
#include "platform/dlg.h"

#include "platform/ctl_internal.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/res.h"

#include <algorithm>
#include <map>

// Builds dialog windows from templates, runs them modally or leaves them to the caller's loop, and
// handles the messages and keys that make a window act as a dialog. CreateDialogParam makes the
// window, attaches the Dialog state, adds the controls and sends WM_INITDIALOG; DialogBoxParam
// adds a message loop. That loop offers its messages to IsDialogMessage, which turns keys into
// focus changes, clicks or WM_COMMAND, and DefDlgProc lets the dialog procedure answer first. For
// a modal dialog EndDialog just marks the state; the loop sees the mark, takes the result and
// destroys the window.
const char* const kDialogClassName = "#32770";

namespace {

// Sending a message can destroy the dialog and this state with it, so code that goes on afterwards
// fetches the state again or tests IsWindow.
struct Dialog : winimpl::ControlState {
    std::string templateName;
    bool ended = false;
    int result = 0;
    // Set after CreateDialogParam has returned, so during WM_INITDIALOG it is still false even for
    // a modal dialog.
    bool modal = false;
    // The child to get the focus back on activation. It may have been destroyed since, so its
    // users test it with IsWindow and IsChild.
    HWND lastFocus;
    int defId = IDOK;
    // Pixels for 4 horizontal and 8 vertical dialog units; with 8 and 16, one unit is 2 pixels
    // either way.
    DialogUnits units{8, 16};
    HFONT font;
    bool ownFont = false; // the template's font, deleted with the dialog
    ~Dialog() override {
        if (ownFont) DeleteObject(font);
    }
};

ModalDialogHook& modalHook() {
    static ModalDialogHook h;
    return h;
}

Dialog* dialogOf(HWND h) { return ctl::StateOf<Dialog>(h); }

// Takes a snapshot of the direct children in sibling order, which is also the tab order. Callers
// can then send messages or move the focus without walking a list that changes under them.
std::vector<HWND> controlsOf(HWND dlg) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

bool usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// With a message, the control can answer for that very key; without one, it describes itself in
// general.
UINT dlgCode(HWND h, const MSG* msg = nullptr) {
    return static_cast<UINT>(SendMessage(h, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Focus to a control; an edit gets all of its text selected, as tabbing in does.
void focusControl(HWND ctl) {
    if (!ctl) return;
    SetFocus(ctl);
    if (IsWindow(ctl) && (dlgCode(ctl) & DLGC_HASSETSEL)) {
        // A combo box takes both ends of the selection packed into lParam, an edit takes them as
        // wParam and lParam. From 0 to -1 selects everything.
        if (lstrcmpi(GetWindowClassName(ctl), "COMBOBOX") == 0) SendMessage(ctl, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        else SendMessage(ctl, EM_SETSEL, 0, -1);
    }
}

HWND defaultButton(HWND dlg) {
    LRESULT r = SendMessage(dlg, DM_GETDEFID, 0, 0);
    // An answer without the DC_HASDEFID mark in its high word is not an id, so IDOK stands in.
    int id = HIWORD(static_cast<DWORD>(r)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(r)) : IDOK;
    return GetDlgItem(dlg, id);
}

void pressButton(HWND dlg, int id) {
    HWND btn = GetDlgItem(dlg, id);
    // A disabled button blocks the command, but a missing one does not: Escape sends IDCANCEL even
    // in a dialog without such a button, with 0 as the control.
    if (btn && !IsWindowEnabled(btn)) return;
    SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM32(btn.id, BN_CLICKED));
}

// The control whose text has the mnemonic c; 0 when none.
HWND mnemonicControl(HWND dlg, unsigned char c) {
    for (HWND ctl : controlsOf(dlg)) {
        // Hidden or disabled controls are passed over, except that a visible STATIC counts even
        // when disabled.
        if (!usable(ctl) && !(IsWindowVisible(ctl) && lstrcmpi(GetWindowClassName(ctl), "STATIC") == 0)) continue;
        char buf[256];
        GetWindowText(ctl, buf, sizeof buf);
        // A doubled & is a literal one and is skipped; the first single & decides and ends the
        // search. In "A && &B" the mnemonic is B.
        for (const char* p = buf; *p; ++p) {
            if (*p != '&') continue;
            if (p[1] == '&') {
                ++p;
                continue;
            }
            if (AnsiLower(static_cast<unsigned char>(p[1])) == AnsiLower(c)) return ctl;
            break;
        }
    }
    return HWND{};
}

bool mnemonic(HWND dlg, unsigned char c) {
    HWND ctl = mnemonicControl(dlg, c);
    if (!ctl) return false;
    UINT code = dlgCode(ctl);
    if (code & DLGC_STATIC) {
        // A label gives the focus to the control after it.
        auto kids = controlsOf(dlg);
        auto it = std::find(kids.begin(), kids.end(), ctl);
        // Starts after the label and passes over other labels and unusable controls. The key
        // counts as handled even when no control follows.
        for (++it; it != kids.end(); ++it)
            if (usable(*it) && !(dlgCode(*it) & DLGC_STATIC)) {
                focusControl(*it);
                break;
            }
        return true;
    }
    if (code & DLGC_BUTTON) {
        // A push button is clicked without taking the focus; other buttons, such as check boxes,
        // get it first. That focus change may destroy the control, hence the test below.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetFocus(ctl);
        if (IsWindow(ctl)) SendMessage(ctl, BM_CLICK, 0, 0);
        return true;
    }
    focusControl(ctl);
    return true;
}

} // namespace

namespace {

// The dialog font of a template: its face at its size in points, or the system font.
HFONT dialogFont(int pointSize, const std::string& face, HDC screen) {
    if (pointSize <= 0) return HFONT(GetStockObject(SYSTEM_FONT));
    LOGFONT lf;
    // 8 points at 96 dots an inch give MulDiv(8, 96, 72) = 11, so the height is -11. A negative
    // height asks for the character height instead of the cell height.
    lf.lfHeight = -MulDiv(pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    lf.lfWeight = FW_NORMAL;
    lstrcpyn(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    return CreateFontIndirect(&lf);
}

} // namespace

DialogUnits DialogBaseUnitsFor(int pointSize, const std::string& face) {
    // Measured once a font: x is (width of "A..Za..z" / 26 + 1) / 2, y the cell height.
    static std::map<std::pair<int, std::string>, DialogUnits> cache;
    auto key = std::make_pair(pointSize, face);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    DialogUnits u{8, 16};
    HDC dc = GetDC(HWND{});
    HFONT font = dialogFont(pointSize, face, dc);
    HFONT old = SelectObject(dc, font);
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = LOWORD(GetTextExtent(dc, letters, 52));
    TEXTMETRIC tm;
    // For a width of 338: 338 / 26 = 13, and (13 + 1) / 2 = 7, the average letter width rounded.
    // If measuring fails, the 8 by 16 default stays and is cached as well.
    if (width > 0 && GetTextMetrics(dc, &tm) && tm.tmHeight > 0) u = DialogUnits{(width / 26 + 1) / 2, tm.tmHeight};
    // The old font is selected again first, because a font must not be deleted while a DC holds
    // it. The stock font, used when there is no point size, is not deleted.
    SelectObject(dc, old);
    if (pointSize > 0) DeleteObject(font);
    ReleaseDC(HWND{}, dc);
    cache[key] = u;
    return u;
}

LONG GetDialogBaseUnits() {
    DialogUnits u = DialogBaseUnitsFor(0, "");
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(u.x), static_cast<WORD>(u.y)));
}

BOOL MapDialogRect(HWND dlg, RECT* r) {
    if (!r) return FALSE;
    Dialog* d = dialogOf(dlg);
    // A window without dialog state is still converted, with the default units, but the result is
    // FALSE.
    DialogUnits u = d ? d->units : DialogUnits{8, 16};
    r->left = MulDiv(r->left, u.x, 4);
    r->right = MulDiv(r->right, u.x, 4);
    r->top = MulDiv(r->top, u.y, 8);
    r->bottom = MulDiv(r->bottom, u.y, 8);
    return d ? TRUE : FALSE;
}

HWND CreateDialogParam(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const res::DialogDef* def = FindDialogResource(templateName);
    if (!def) return HWND{};
    // The template is copied: a test may add templates while this one is built.
    res::DialogDef t = *def;
    DialogUnits u = DialogBaseUnitsFor(t.pointSize, t.face);
    auto px = [&](int v) { return MulDiv(v, u.x, 4); };
    auto py = [&](int v) { return MulDiv(v, u.y, 8); };
    // The window is made hidden so that it does not appear half built; t.style keeps the flag for
    // the end of the function.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD ex = t.exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    HMENU menu = t.menu.empty() ? HMENU{} : LoadMenu(inst, t.menu.c_str());
    RECT r{0, 0, px(t.cx), py(t.cy)};
    // The template gives the size of the client area, so the frame is added around it. With a
    // client width of 200 and a frame of 3, r runs from -3 to 203, and adding r.left to x keeps
    // the client area at the template's position.
    AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, ex);
    int x = px(t.x) + r.left, y = py(t.y) + r.top;
    // A position counts from the owner's client area, except for child dialogs, whose position is
    // already relative to the parent, and for DS_ABSALIGN, which means screen coordinates.
    if (!(style & WS_CHILD) && !(style & DS_ABSALIGN) && IsWindow(owner)) {
        POINT o{0, 0};
        ClientToScreen(owner, &o);
        x += o.x;
        y += o.y;
    }
    const char* cls = t.className.empty() ? kDialogClassName : t.className.c_str();
    HWND dlg = CreateWindowEx(ex, cls, t.caption.c_str(), style, x, y, r.right - r.left, r.bottom - r.top,
                              owner, menu, inst, nullptr);
    if (!dlg) {
        // No window exists to take over the menu, so it is destroyed here.
        if (menu) DestroyMenu(menu);
        return HWND{};
    }
    Dialog* d = ctl::Attach<Dialog>(dlg);
    d->templateName = t.name;
    d->units = u;
    {
        HDC screen = GetDC(HWND{});
        d->font = dialogFont(t.pointSize, t.face, screen);
        ReleaseDC(HWND{}, screen);
        // A stock font is not owned and must not reach DeleteObject in the destructor.
        d->ownFont = t.pointSize > 0 && d->font;
        if (!d->font) d->font = HFONT(GetStockObject(SYSTEM_FONT));
    }
    HFONT font = d->font;
    // Set only now, so the dialog procedure sees none of the messages sent while the window itself
    // was being created.
    SetWindowLongPtr(dlg, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (t.pointSize > 0) SendMessage(dlg, WM_SETFONT, font.id, 0);
    int defId = 0;
    for (const res::ControlDef& c : t.controls) {
        // Messages sent while controls are made can reach the dialog procedure, which may destroy
        // the dialog.
        if (!IsWindow(dlg)) return HWND{};
        HWND ctlHwnd = CreateWindowEx(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className.c_str(), c.text.c_str(), c.style,
                                      px(c.x), py(c.y), px(c.cx), py(c.cy), dlg,
                                      HMENU(static_cast<uint32_t>(c.id)), inst, nullptr);
        if (!ctlHwnd) {
            // A template naming an unknown class makes no dialog.
            DestroyWindow(dlg);
            return HWND{};
        }
        SendMessage(ctlHwnd, WM_SETFONT, font.id, 0);
        // The first default push button of the template wins; later ones do not replace it.
        if (!defId && lstrcmpi(c.className.c_str(), "BUTTON") == 0 && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            defId = c.id;
    }
    if ((d = dialogOf(dlg))) d->defId = defId ? defId : IDOK;
    HWND first = GetNextDlgTabItem(dlg, HWND{}, FALSE);
    // The first tab stop goes along as wParam. A nonzero answer lets the focus go there; zero
    // means the procedure has placed it itself.
    LRESULT init = SendMessage(dlg, WM_INITDIALOG, first.id, param);
    if (!IsWindow(dlg)) return HWND{};
    if (init && IsWindow(first)) focusControl(first);
    // A dialog ended during WM_INITDIALOG is not shown.
    if ((t.style & WS_VISIBLE) && IsWindow(dlg) && !IsDialogEnded(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
    return IsWindow(dlg) ? dlg : HWND{};
}

HWND CreateDialog(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(inst, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    // The top-level window is the one to disable, since disabling a mere child would leave the
    // rest of it open to input.
    HWND top = owner ? winimpl::TopLevelOf(owner) : HWND{};
    HWND dlg = CreateDialogParam(inst, templateName, owner, proc, param);
    if (!dlg) return -1;
    if (Dialog* d = dialogOf(dlg)) d->modal = true;
    // Remembers whether this call did the disabling. With nested dialogs, an owner that was
    // already disabled stays so when the inner one closes.
    bool disabledOwner = top && IsWindowEnabled(top);
    if (disabledOwner) EnableWindow(top, FALSE);
    if (IsWindow(dlg) && !IsDialogEnded(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
    std::string name = DialogTemplateName(dlg);
    // Called through a copy, so the hook may install another one while it runs.
    ModalDialogHook hook = modalHook();
    if (hook && IsWindow(dlg) && !IsDialogEnded(dlg)) hook(dlg, name);
    while (IsWindow(dlg) && !IsDialogEnded(dlg)) {
        MSG msg;
        // Takes messages for any window of the thread, so the others go on painting and getting
        // timers while the dialog is up.
        if (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again so that the loop outside this one also sees the quit; this dialog
                // ends as cancelled.
                PostQuitMessage(static_cast<int>(msg.wParam));
                EndDialog(dlg, IDCANCEL);
                break;
            }
            if (!IsDialogMessage(dlg, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        // Nothing will ever come (no host, no timers): the dialog is cancelled instead of
        // waiting for ever.
        if (!WaitMessage()) EndDialog(dlg, IDCANCEL);
    }
    // Without state, as when the window was destroyed instead of ended, the result is -1, the same
    // as for a failed creation.
    Dialog* d = dialogOf(dlg);
    int result = d ? d->result : -1;
    // The owner is enabled before the dialog is destroyed, because a disabled window cannot take
    // over the activation.
    if (disabledOwner && IsWindow(top)) EnableWindow(top, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (IsWindow(top) && IsWindowVisible(top)) SetActiveWindow(top);
    return result;
}

int DialogBox(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(inst, templateName, owner, proc, 0);
}

BOOL EndDialog(HWND dlg, int result) {
    Dialog* d = dialogOf(dlg);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    // A modeless dialog has no loop here to remove it, so it is hidden and remains until its owner
    // destroys it.
    if (!d->modal) ShowWindow(dlg, SW_HIDE);
    return TRUE;
}

BOOL IsDialogEnded(HWND dlg) {
    Dialog* d = dialogOf(dlg);
    return d && d->ended ? TRUE : FALSE;
}

std::string DialogTemplateName(HWND dlg) {
    Dialog* d = dialogOf(dlg);
    return d ? d->templateName : std::string{};
}

void SetModalDialogHook(ModalDialogHook hook) { modalHook() = std::move(hook); }

// The dialog procedure sees each message first, and a nonzero return means that it handled it. For
// the messages listed in the inner switch that return is itself the answer; for others the answer
// is taken from DWL_MSGRESULT. Zero leads on to the default handling below.
LRESULT DefDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(h, DWL_DLGPROC));
    if (proc) {
        BOOL r = proc(h, msg, wp, lp);
        if (!IsWindow(h)) return r;
        if (r) {
            switch (msg) {
            case WM_CTLCOLOR:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
            case WM_INITDIALOG: return r;
            default: return GetWindowLongPtr(h, DWL_MSGRESULT);
            }
        }
        // Must not reach the TRUE below, which would put the focus on the first control although
        // the procedure had declined.
        if (msg == WM_INITDIALOG) return FALSE;
    }
    Dialog* d = dialogOf(h);
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_ERASEBKGND: {
        HDC dc(static_cast<uint32_t>(wp));
        // The dialog asks itself for its background, so its procedure can supply a brush.
        // Otherwise the button face is used, written as a colour number plus 1 by the FillRect
        // convention.
        LRESULT b = SendMessage(h, WM_CTLCOLOR, wp, MAKELPARAM32(h.id, CTLCOLOR_DLG));
        if (!b) b = COLOR_BTNFACE + 1;
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(dc, &rc, HBRUSH(static_cast<uint32_t>(b)));
        return 1;
    }
    // Closing acts like the Cancel button: the command goes out, nothing is destroyed here, and a
    // disabled Cancel button blocks it.
    case WM_CLOSE: pressButton(h, IDCANCEL); return 0;
    case WM_NEXTDLGCTL:
        // With a nonzero low word in lParam, wParam is the control itself; otherwise wParam gives
        // the direction, nonzero for backwards.
        if (LOWORD(static_cast<DWORD>(lp))) focusControl(HWND(wp));
        else focusControl(GetNextDlgTabItem(h, GetFocus(), wp != 0));
        return 0;
    case DM_GETDEFID: return d ? MAKELONG(static_cast<WORD>(d->defId), DC_HASDEFID) : 0;
    case DM_SETDEFID: {
        if (!d) return FALSE;
        HWND old = GetDlgItem(h, d->defId);
        // The type is tested so that just a default push button is turned into a plain one; the
        // new button below is tested in the same way.
        if (old && (styleOf(old) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if ((d = dialogOf(h))) d->defId = static_cast<int>(wp);
        HWND neu = GetDlgItem(h, static_cast<int>(wp));
        if (neu && (styleOf(neu) & BS_TYPEMASK) == BS_PUSHBUTTON) SendMessage(neu, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_ACTIVATE:
        if (!d) return DefWindowProc(h, msg, wp, lp);
        // Losing activation stores the focused child, and gaining it gives the focus back there,
        // or to the first tab stop if that child is gone.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(h, f)) d->lastFocus = f;
        } else {
            HWND f = IsWindow(d->lastFocus) && IsChild(h, d->lastFocus) ? d->lastFocus : GetNextDlgTabItem(h, HWND{}, FALSE);
            if (f) SetFocus(f);
            else SetFocus(h);
        }
        return 0;
    case WM_SETFOCUS: {
        if (!d) return 0;
        HWND f = IsWindow(d->lastFocus) && IsChild(h, d->lastFocus) ? d->lastFocus : GetNextDlgTabItem(h, HWND{}, FALSE);
        if (f) SetFocus(f);
        return 0;
    }
    case WM_GETFONT: return d ? d->font.id : 0;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
    // Messages for windows outside the dialog are refused, so the caller dispatches them itself.
    if (!msg || !IsWindow(dlg) || !(msg->hwnd == dlg || IsChild(dlg, msg->hwnd))) return FALSE;
    HWND focus = GetFocus();
    if (msg->message == WM_KEYDOWN) {
        UINT code = dlgCode(msg->hwnd, msg);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (msg->wParam) {
        case VK_TAB:
            // Leaving the switch hands the key to the control through the dispatch at the end.
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
            focusControl(GetNextDlgTabItem(dlg, focus, shift));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dlg, focus, back);
            if (next && next != focus) {
                SetFocus(next);
                // An automatic radio button is also clicked, so the choice follows the arrow keys.
                // The class is checked because the same style bits mean other things in other
                // classes.
                if (IsWindow(next) && (styleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                    lstrcmpi(GetWindowClassName(next), "BUTTON") == 0)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            if (code & DLGC_WANTALLKEYS) break;
            // The focused push button, else the default one.
            int id = -1;
            // A focused push button takes Enter even when another is the default one.
            if (focus && IsChild(dlg, focus) && (dlgCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                id = GetDlgCtrlID(focus);
            else if (HWND def = defaultButton(dlg)) id = GetDlgCtrlID(def);
            else id = IDOK;
            pressButton(dlg, id);
            return TRUE;
        }
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS) break;
            pressButton(dlg, IDCANCEL);
            return TRUE;
        default: break;
        }
    } else if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
        UINT code = dlgCode(msg->hwnd, msg);
        // WM_SYSCHAR always tries the mnemonics, so Alt with a letter works from an edit; a plain
        // character does so only if the control does not want characters.
        bool wantsChars = (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->message == WM_CHAR;
        if (!wantsChars && msg->wParam > 32 && mnemonic(dlg, static_cast<unsigned char>(msg->wParam)))
            return TRUE;
        if (msg->message == WM_CHAR && (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 27) &&
            !(code & DLGC_WANTALLKEYS))
            return TRUE; // the key already did its part
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// Looks at each child once, ending with ctl itself. Without a usable tab stop it returns ctl,
// which may be 0.
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    auto kids = controlsOf(dlg);
    if (kids.empty()) return HWND{};
    auto stop = [](HWND c) { return usable(c) && (styleOf(c) & WS_TABSTOP); };
    int n = static_cast<int>(kids.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[i] == ctl) at = i;
    for (int k = 1; k <= n; ++k) {
        // Wraps at both ends: with 5 children, forward from 4 gives 5 % 5 = 0, and backward from 0
        // gives (-1 % 5 + 5) % 5 = 4. When ctl is not a child, the search starts at the first or
        // last one.
        int i = at < 0 ? (previous ? n - k : k - 1) : ((at + (previous ? -k : k)) % n + n) % n;
        if (stop(kids[i])) return kids[i];
    }
    return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    auto kids = controlsOf(dlg);
    int n = static_cast<int>(kids.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[i] == ctl) at = i;
    // When ctl is not a direct child, the first child is returned without a test whether it is
    // usable.
    if (at < 0) return n ? kids[0] : HWND{};
    // A group runs from a control with WS_GROUP up to the one before the next such control. With
    // the style on children 0 and 3, child 2 has first = 0 and last = 2.
    int first = at;
    while (first > 0 && !(styleOf(kids[first]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < n && !(styleOf(kids[last + 1]) & WS_GROUP)) ++last;
    int size = last - first + 1;
    for (int k = 1; k < size; ++k) {
        // Wraps inside the group: in 0..2, forward from 2 gives 3 % 3 = 0. If no other member is
        // usable, ctl is returned and the caller leaves the focus where it is.
        int i = first + ((at - first + (previous ? -k : k)) % size + size) % size;
        if (usable(kids[i])) return kids[i];
    }
    return ctl;
}
