// The window table: classes, creation and destruction, the tree, words, longs, texts
// and properties.
#include "platform/win.h"
#include "platform/clip.h"

#include "platform/gdi_dc.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "platform/win_internal.h"

#include <algorithm>
#include <cstring>

namespace winimpl {

// The one State lives in a function-local static, built at the first call, so code that runs early
// can still use it.
State& S() {
    static State s;
    return s;
}

// Null for a null handle and for an id no longer in the table. The table owns the Window, so the
// pointer dies when eraseWindow runs. Since a message handler may destroy windows, look the handle
// up again after sending a message instead of keeping the pointer.
Window* W(HWND h) {
    if (!h) return nullptr;
    auto& m = S().windows;
    auto it = m.find(h.id);
    return it == m.end() ? nullptr : it->second.get();
}

// Names made from a number are never matched. The search does not cover implicitClasses, so a name
// used just with CreateWindowHeadless stays unknown to CreateWindowEx.
std::shared_ptr<WndClass> FindClass(const char* name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    EnsureSystemClasses();
    for (auto& c : S().classes)
        if (lstrcmpi(c->name.c_str(), name) == 0) return c;
    return nullptr;
}

bool IsTopLevel(const Window& w) { return !(w.style & WS_CHILD); }

// Climbs with h and w in step until it meets a window without WS_CHILD. A child whose parent is
// gone ends the climb and is itself the answer.
HWND TopLevelOf(HWND h) {
    Window* w = W(h);
    while (w && (w->style & WS_CHILD) && W(w->parent)) {
        h = w->parent;
        w = W(h);
    }
    return w ? h : HWND{};
}

bool IsMdiClient(HWND h) {
    Window* w = W(h);
    return w && lstrcmpi(w->className.c_str(), "MDICLIENT") == 0;
}

// Starts at the window itself and climbs, so an MDI child answers with its own handle and a
// control inside it with that of the MDI child.
HWND MdiChildOf(HWND h) {
    for (Window* w = W(h); w && (w->style & WS_CHILD); w = W(w->parent)) {
        if (IsMdiClient(w->parent)) return w->self;
    }
    return HWND{};
}

} // namespace winimpl

using namespace winimpl;

namespace {

// A bounded slot: each offset of the extra bytes is its own slot; `size` is 2 for words
// and 4 for longs.
bool extraOffsetOk(const Window& w, int offset, int size) {
    // Windows made by CreateWindowHeadless skip the bounds, negative offsets included.
    if (w.anyOffset) return true;
    int extra = w.cls ? w.cls->wndExtra : 0;
    // With 6 extra bytes a long fits at offset 2 (2 + 4 = 6) but not at 4 (4 + 4 = 8), while a
    // word still fits at 4.
    return offset >= 0 && offset + size <= extra;
}

// WS_CHILD alone decides which list holds the window, so neither that bit nor w.parent may change
// while it is linked.
void unlinkWindow(Window& w) {
    State& s = S();
    std::vector<HWND>* list = &s.topLevels;
    if (w.style & WS_CHILD) {
        Window* p = W(w.parent);
        // A parent can be erased before a child whose own destruction is still under way further
        // up the call stack. Its list of children went with it, so nothing is left to unlink.
        if (!p) return;
        list = &p->children;
    }
    list->erase(std::remove(list->begin(), list->end(), w.self), list->end());
}

// Needs self, style and parent filled in, and for a child a parent that is alive: the lookup is
// not checked here, createWindow does that beforehand.
void linkWindow(Window& w, bool atTop) {
    State& s = S();
    std::vector<HWND>* list = &s.topLevels;
    if (w.style & WS_CHILD) list = &W(w.parent)->children;
    if (atTop) list->insert(list->begin(), w.self);
    else list->push_back(w.self);
}

// Finishes a destruction: the window leaves the tree and the table.
void eraseWindow(HWND h) {
    Window* w = W(h);
    if (!w) return;
    unlinkWindow(*w);
    if (w->ownDC) FreeDC(w->ownDC);
    // Just top-level windows hold a menu; for a child the menu argument became its control id.
    if (!(w->style & WS_CHILD) && w->menu) DestroyWindowMenu(w->menu);
    State& s = S();
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [&](const Timer& t) { return t.hwnd == h; }),
                   s.timers.end());
    // DestroyWindow makes this call as well, but only for the window it was given. Descendants get
    // it here, and handlers that ran in between may have given the window input state again.
    ForgetWindowInput(h);
    s.windows.erase(h.id);
}

// Expects the caller to have set destroying. A window gets WM_DESTROY before its children do and
// WM_NCDESTROY after they are gone, so its procedure can still reach them in the first message and
// finds none of them in the second.
void destroyTree(HWND h) {
    // Owned top-level windows go first.
    std::vector<HWND> owned;
    // Handles are collected first because DestroyWindow edits topLevels, which would upset a loop
    // running over it.
    for (HWND t : S().topLevels)
        if (Window* o = W(t); o && o->owner == h && !o->destroying) owned.push_back(t);
    for (HWND o : owned) DestroyWindow(o);

    SendMessage(h, WM_DESTROY, 0, 0);
    Window* w = W(h);
    if (!w) return;
    // A copy, as each erased child removes itself from w->children.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        Window* cw = W(c);
        // A child already marked is being destroyed by a call further up the stack, which will
        // finish the work.
        if (!cw || cw->destroying) continue;
        // Children do not pass through DestroyWindow, so the mark is set here. A handler that
        // calls DestroyWindow on such a child then gets TRUE at once, and the parent gets no
        // WM_PARENTNOTIFY for it.
        cw->destroying = true;
        cw->style &= ~WS_VISIBLE;
        destroyTree(c);
    }
    SendMessage(h, WM_NCDESTROY, 0, 0);
    eraseWindow(h);
}

// The indices that name a field of the window instead of a slot in its extra bytes. GWW_ID has the
// same value as GWL_ID and is covered by it.
bool isSystemIndex(int offset) {
    return offset == GWL_WNDPROC || offset == GWW_HINSTANCE || offset == GWW_HWNDPARENT ||
           offset == GWL_ID || offset == GWL_STYLE || offset == GWL_EXSTYLE;
}

// Reads and writes share one switch so that both agree on the fields; the result is the value
// before the change.
LONG_PTR systemLong(Window& w, int offset, bool set, LONG_PTR value) {
    LONG_PTR old = 0;
    switch (offset) {
    case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w.proc);
        // A zero value is ignored, so the window keeps a procedure to call.
        if (set && value) w.proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWW_HINSTANCE:
        old = w.inst.id;
        if (set) w.inst = HINSTANCE(static_cast<uint32_t>(value));
        return old;
    case GWW_HWNDPARENT:
        // Read-only, even with set: changing the parent also means moving the window between
        // lists, which SetParent does.
        return (w.style & WS_CHILD) ? w.parent.id : w.owner.id;
    case GWL_ID:
        old = w.ctrlId;
        if (set) w.ctrlId = static_cast<UINT>(value);
        return old;
    case GWL_STYLE:
        old = static_cast<LONG>(w.style);
        if (set) {
            // WS_CHILD stays as created: the window's place in the tree depends on it.
            DWORD keep = w.style & WS_CHILD;
            // Writing 0x50000000 (WS_CHILD and WS_VISIBLE) to a top-level window stores
            // 0x10000000; writing 0 to a child leaves 0x40000000.
            w.style = (static_cast<DWORD>(value) & ~WS_CHILD) | keep;
        }
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG>(w.exStyle);
        if (set) w.exStyle = static_cast<DWORD>(value);
        return old;
    default:
        return 0;
    }
}

} // namespace

// ---- classes ---------------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
        !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0)
        return FALSE;
    // The lookup sees the built-in classes too, so their names cannot be taken.
    if (FindClass(wc->lpszClassName)) return FALSE;
    auto c = std::make_shared<WndClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->inst = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    // The name is kept as text because the caller's pointer may not last. A numeric resource is
    // written with a hash sign: 101 becomes "#101", the form createWindow later hands to
    // LoadClassMenu.
    if (wc->lpszMenuName)
        c->menuName = IS_INTRESOURCE(wc->lpszMenuName)
                          ? "#" + std::to_string(RESOURCE_ID(wc->lpszMenuName))
                          : wc->lpszMenuName;
    S().classes.push_back(c);
    return TRUE;
}

// Refuses built-in classes and those a live window still uses. The instance plays no part, as
// classes are found by name alone.
BOOL UnregisterClass(const char* className, HINSTANCE) {
    auto c = FindClass(className);
    if (!c || c->system) return FALSE;
    for (auto& [id, w] : S().windows)
        if (w->cls == c) return FALSE;
    auto& v = S().classes;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    auto c = FindClass(className);
    if (!c || !out) return FALSE;
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->clsExtra;
    out->cbWndExtra = c->wndExtra;
    out->hInstance = c->inst;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // This pointer and the next one lead into the class record's own strings: copy them if they
    // must outlive the class.
    out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    Window* w = W(hwnd);
    lstrcpyn(buf, w ? w->className.c_str() : "", size);
    return lstrlen(buf);
}

DWORD GetClassWord(HWND hwnd, int index) {
    Window* w = W(hwnd);
    if (!w || !w->cls) return 0;
    WndClass& c = *w->cls;
    switch (index) {
    case GCW_HBRBACKGROUND: return c.background.id;
    case GCW_HCURSOR: return c.cursor.id;
    case GCW_HICON: return c.icon.id;
    case GCW_HMODULE: return c.inst.id;
    case GCW_CBWNDEXTRA: return static_cast<DWORD>(c.wndExtra);
    case GCW_CBCLSEXTRA: return static_cast<DWORD>(c.clsExtra);
    case GCW_STYLE: return c.style;
    default:
        // The word takes two bytes: with 4 extra bytes index 2 is accepted and 3 refused. A
        // negative index not listed above also ends here and gives 0.
        if (index < 0 || index + 2 > c.clsExtra) return 0;
        return static_cast<WORD>(c.extra[index]);
    }
}

DWORD SetClassWord(HWND hwnd, int index, DWORD value) {
    Window* w = W(hwnd);
    if (!w || !w->cls) return 0;
    WndClass& c = *w->cls;
    // Read before the switch, since the cases overwrite the field.
    DWORD old = GetClassWord(hwnd, index);
    switch (index) {
    case GCW_HBRBACKGROUND: c.background = HBRUSH(value); break;
    case GCW_HCURSOR: c.cursor = HCURSOR(value); break;
    case GCW_HICON: c.icon = HICON(value); break;
    case GCW_STYLE: c.style = value; break;
    // The module and the two sizes cannot be changed; the answer is 0, not the current value.
    case GCW_HMODULE:
    case GCW_CBWNDEXTRA:
    case GCW_CBCLSEXTRA: return 0;
    default:
        if (index < 0 || index + 2 > c.clsExtra) return 0;
        c.extra[index] = static_cast<WORD>(value);
        break;
    }
    return old;
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    Window* w = W(hwnd);
    if (!w || !w->cls) return 0;
    if (index == GCL_WNDPROC) return reinterpret_cast<LONG_PTR>(w->cls->proc);
    // Other negative indices are class words, so the word function answers them.
    if (index < 0) return static_cast<LONG_PTR>(GetClassWord(hwnd, index));
    if (index + 4 > w->cls->clsExtra) return 0;
    auto it = w->cls->extra.find(index);
    return it == w->cls->extra.end() ? 0 : it->second;
}

LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window* w = W(hwnd);
    if (!w || !w->cls) return 0;
    LONG_PTR old = GetClassLongPtr(hwnd, index);
    if (index == GCL_WNDPROC) {
        // Windows copy the procedure when they are created, so a new one affects windows made
        // later and leaves existing ones as they are. Zero is ignored.
        if (value) w->cls->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    if (index < 0) return static_cast<LONG_PTR>(SetClassWord(hwnd, index, static_cast<DWORD>(value)));
    if (index + 4 > w->cls->clsExtra) return 0;
    w->cls->extra[index] = value;
    return old;
}

LONG GetClassLong(HWND hwnd, int index) {
    // A pointer does not fit a LONG, so the procedure is reached through GetClassLongPtr alone.
    if (index == GCL_WNDPROC) return 0;
    return static_cast<LONG>(GetClassLongPtr(hwnd, index));
}

LONG SetClassLong(HWND hwnd, int index, LONG value) {
    if (index == GCL_WNDPROC) return 0;
    return static_cast<LONG>(SetClassLongPtr(hwnd, index, value));
}

// ---- creation and destruction ------------------------------------------------------------

namespace {

// Fills in the Window, puts it into the table and the tree, then sends the creation messages and
// lastly shows it. It must be in the table before the first message, because SendMessage finds its
// target by handle. Each message may destroy the window, hence the repeated W(h) checks. A
// headless window stops after the linking and gets no messages here.
HWND createWindow(DWORD exStyle, const std::shared_ptr<WndClass>& cls, const char* className,
                  const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE inst, void* param, bool headless) {
    State& s = S();
    if ((style & WS_CHILD) && !W(parent)) return HWND{};
    if (parent && !W(parent)) return HWND{};

    auto win = std::make_unique<Window>();
    Window& w = *win;
    // Ids count upwards and no reset in this layer's code below turns them back, so a stale handle
    // does not come to mean a newer window.
    HWND h(s.nextWindowId++);
    w.self = h;
    w.cls = cls;
    w.className = cls ? cls->name : "";
    w.anyOffset = headless;
    w.proc = headless ? DefWindowProc : cls->proc;
    w.inst = inst;
    w.exStyle = exStyle;
    bool wantVisible = style & WS_VISIBLE;
    bool wantMax = style & WS_MAXIMIZE;
    bool wantMin = style & WS_MINIMIZE;
    // The window stays hidden and in its normal state while the creation messages run; the three
    // wishes are carried out at the end.
    style &= ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS; // overlapped
    w.style = style;
    w.frameStyle = style;
    if (style & WS_CHILD) {
        w.parent = parent;
        w.ctrlId = menu.id;
    } else {
        // The owner of a top-level window is the top-level window of the one given.
        w.owner = TopLevelOf(parent);
        w.menu = menu;
    }
    w.vbar.shown = style & WS_VSCROLL;
    w.hbar.shown = style & WS_HSCROLL;

    bool child = style & WS_CHILD;
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    // A default x decides y as well, and the y passed in is ignored.
    if (x == CW_USEDEFAULT) {
        if (overlapped) {
            // Steps down a diagonal of eight places: the first window lands at 0,0, the second at
            // 24,24, the eighth at 168,168, and the ninth at 0,0 again.
            int k = s.defaultPosCount++ % 8;
            x = 24 * k;
            y = 24 * k;
        } else {
            x = 0;
            y = 0;
        }
    }
    // A default width replaces the height too. On a 1280 x 1024 screen an overlapped window
    // becomes 960 x 768; other kinds start empty.
    if (width == CW_USEDEFAULT) {
        if (overlapped) {
            width = s.screenWidth * 3 / 4;
            height = s.screenHeight * 3 / 4;
        } else {
            width = 0;
            height = 0;
        }
    }
    // Negative sizes count as 0, so right and bottom never lie before left and top.
    w.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w.restoreRect = w.rect;
    // The menu of the class, when a top-level window has none of its own.
    if (!child && !headless && !w.menu && cls && !cls->menuName.empty())
        w.menu = LoadClassMenu(cls->menuName);
    // Computed last, once style, scroll bars, rectangle and menu are set, because it works from
    // the window's fields. The image gets the size of the client area, not of the whole window.
    Frame f = ComputeFrame(w);
    w.surface = Surface(f.client.right - f.client.left, f.client.bottom - f.client.top);

    s.windows[h.id] = std::move(win);
    // A new top-level window goes to the front of its list, which is the top of the z-order; a
    // child goes to the end, which keeps creation order.
    linkWindow(*W(h), !child);

    if (headless) {
        Window* pw = W(h);
        pw->title = title ? title : "";
        pw->created = true;
        return h;
    }

    // Carries position and size with the defaults resolved, and the style without the visible,
    // maximise and minimise bits. It lives on this stack frame, so procedures must not keep the
    // pointer after the message.
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A refusal here is undone without DestroyWindow: the window gets WM_NCDESTROY but no
    // WM_DESTROY, as it never saw WM_CREATE.
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (W(h)) {
            W(h)->destroying = true;
            SendMessage(h, WM_NCDESTROY, 0, 0);
            eraseWindow(h);
        }
        return HWND{};
    }
    if (!W(h)) return HWND{};
    // At this point the procedure may have set things up, so the full destruction runs, with
    // WM_DESTROY.
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return HWND{};
    }
    if (!W(h)) return HWND{};
    W(h)->created = true;
    SendSizeMessage(h);
    if (!W(h)) return HWND{};
    {
        // WM_MOVE reports the corner of the client area: a window at left 24 whose client area
        // starts 4 further in sends 28.
        RECT r = W(h)->rect;
        Frame fr = ComputeFrame(*W(h));
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(r.left + fr.client.left, r.top + fr.client.top));
    }
    if (!W(h)) return HWND{};
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM32(h.id, menu.id));
    if (!W(h)) return HWND{};
    // A window that was not asked to be visible is kept hidden here, and the bit is then set
    // directly below.
    if (wantMax) ShowWindow(h, wantVisible ? SW_SHOWMAXIMIZED : SW_HIDE);
    if (wantMax && !wantVisible) {
        // Maximised but hidden: the state is kept for the first ShowWindow.
        if (Window* pw = W(h)) pw->style |= WS_MAXIMIZE;
    }
    if (wantMin) ShowWindow(h, wantVisible ? SW_SHOWMINNOACTIVE : SW_HIDE);
    if (wantMin && !wantVisible)
        if (Window* pw = W(h)) pw->style |= WS_MINIMIZE;
    if (wantVisible && !wantMax && !wantMin) ShowWindow(h, SW_SHOW);
    return W(h) ? h : HWND{};
}

} // namespace

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE inst,
                    void* param) {
    auto cls = FindClass(className);
    if (!cls) return HWND{};
    return createWindow(exStyle, cls, className, title, style, x, y, width, height, parent, menu,
                        inst, param, false);
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE inst, void* param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, inst,
                          param);
}

// A registered class lends its name and extra bytes, but its procedure is not used. For an unknown
// name an implicit class is made once and shared by later windows of that name.
HWND CreateWindowHeadless(const char* className, const char* title, HWND parent) {
    if (parent && !W(parent)) return HWND{};
    auto cls = FindClass(className);
    if (!cls) {
        std::string name = className && !IS_INTRESOURCE(className) ? className : "";
        for (auto& c : S().implicitClasses)
            if (lstrcmpi(c->name.c_str(), name.c_str()) == 0) cls = c;
        if (!cls) {
            cls = std::make_shared<WndClass>();
            cls->name = name;
            cls->proc = DefWindowProc;
            S().implicitClasses.push_back(cls);
        }
    }
    // WS_POPUP stands for "no parent" because a style with neither bit would be treated as
    // overlapped and be given a caption.
    return createWindow(0, cls, className, title, parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 0, parent,
                        HMENU{}, HINSTANCE{}, nullptr, true);
}

BOOL IsWindow(HWND hwnd) { return W(hwnd) != nullptr; }

// Tells the parent, hides the window, drops its input state and then takes down the whole tree.
// Handlers run along the way, so the window is looked up afresh after each step.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = W(hwnd);
    if (!w) return FALSE;
    // A procedure that calls DestroyWindow again while handling WM_DESTROY ends here instead of
    // recursing.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // A parent that is itself being destroyed is not told.
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && W(w->parent) &&
        !W(w->parent)->destroying)
        SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM32(hwnd.id, w->ctrlId));
    if (W(hwnd) && (W(hwnd)->style & WS_VISIBLE)) {
        W(hwnd)->style &= ~WS_VISIBLE;
        // The rectangle of a child is in its parent's client coordinates, so it can be invalidated
        // there unchanged. The erase flag lets the parent's background cover the spot.
        if (Window* p = W(W(hwnd)->parent); p && (W(hwnd)->style & WS_CHILD)) {
            RECT r = W(hwnd)->rect;
            InvalidateRect(p->self, &r, TRUE);
        }
    }
    ForgetWindowInput(hwnd);
    if (!W(hwnd)) return TRUE;
    destroyTree(hwnd);
    return TRUE;
}

HWND GetParent(HWND hwnd) {
    Window* w = W(hwnd);
    if (!w) return HWND{};
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
    winimpl::ViewChanged();
    Window* w = W(child);
    // Top-level windows are refused, and so is a new parent that is the child or lies below it:
    // the tree would get a loop, and the functions that climb parents would not end.
    if (!w || !(w->style & WS_CHILD) || !W(newParent) || newParent == child ||
        IsChild(child, newParent))
        return HWND{};
    HWND old = w->parent;
    // Must come before parent is changed, since unlinkWindow finds the old list through it.
    unlinkWindow(*w);
    w->parent = newParent;
    // Goes in front of its new siblings, unlike a newly created child, which goes last.
    W(newParent)->children.insert(W(newParent)->children.begin(), child);
    return old;
}

// True at any depth, but not for the window itself. The climb ends at a top-level window, so owned
// windows do not count as children.
BOOL IsChild(HWND parent, HWND hwnd) {
    for (Window* w = W(hwnd); w && (w->style & WS_CHILD); w = W(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = W(hwnd);
    if (!w) return HWND{};
    // The child and owner questions are answered from the window itself; the rest need its place
    // among its siblings.
    if (cmd == GW_CHILD) return w->children.empty() ? HWND{} : w->children.front();
    if (cmd == GW_OWNER) return (w->style & WS_CHILD) ? HWND{} : w->owner;
    const std::vector<HWND>* list = &S().topLevels;
    if (w->style & WS_CHILD) {
        Window* p = W(w->parent);
        if (!p) return HWND{};
        list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), hwnd);
    if (it == list->end()) return HWND{};
    switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return it + 1 == list->end() ? HWND{} : *(it + 1);
    case GW_HWNDPREV: return it == list->begin() ? HWND{} : *(it - 1);
    default: return HWND{};
    }
}

HWND GetTopWindow(HWND parent) {
    if (!parent) return S().topLevels.empty() ? HWND{} : S().topLevels.front();
    return GetWindow(parent, GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

// Lists all descendants before the first call, so the callback may create or destroy windows. The
// stack is filled in reverse to give each window before its children: A with child A1, then B,
// comes out as A, A1, B.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
    Window* w = W(parent);
    if (!w || !proc) return FALSE;
    std::vector<HWND> all;
    std::vector<HWND> stack(w->children.rbegin(), w->children.rend());
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        all.push_back(h);
        if (Window* c = W(h)) stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
    }
    // Windows destroyed by an earlier call are skipped. A callback that answers FALSE ends the
    // walk and makes the result FALSE.
    for (HWND h : all)
        if (W(h) && !proc(h, data)) return FALSE;
    return TRUE;
}

// Returns the topmost match. The class is compared without regard to case, the title exactly, and
// the title is the stored one, with no WM_GETTEXT sent.
HWND FindWindow(const char* className, const char* title) {
    for (HWND h : S().topLevels) {
        Window* w = W(h);
        if (!w) continue;
        if (className && lstrcmpi(w->className.c_str(), className) != 0) continue;
        if (title && lstrcmp(w->title.c_str(), title) != 0) continue;
        return h;
    }
    return HWND{};
}

// ---- words and longs -------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int offset) {
    Window* w = W(hwnd);
    if (!w) return 0;
    if (isSystemIndex(offset)) return systemLong(*w, offset, false, 0);
    if (!extraOffsetOk(*w, offset, 4)) return 0;
    auto it = w->extra.find(offset);
    // A slot never written reads as 0 and is not created by reading.
    return it == w->extra.end() ? 0 : it->second;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int offset, LONG_PTR value) {
    winimpl::ViewChanged();
    Window* w = W(hwnd);
    if (!w) return 0;
    if (isSystemIndex(offset)) return systemLong(*w, offset, true, value);
    if (!extraOffsetOk(*w, offset, 4)) return 0;
    // Creates the slot with 0 on first use, so the first write returns 0.
    LONG_PTR& slot = w->extra[offset];
    LONG_PTR old = slot;
    slot = value;
    return old;
}

WORD GetWindowWord(HWND hwnd, int offset) {
    Window* w = W(hwnd);
    if (!w) return 0;
    if (isSystemIndex(offset)) return static_cast<WORD>(GetWindowLongPtr(hwnd, offset));
    if (!extraOffsetOk(*w, offset, 2)) return 0;
    auto it = w->extra.find(offset);
    return it == w->extra.end() ? 0 : static_cast<WORD>(it->second);
}

WORD SetWindowWord(HWND hwnd, int offset, WORD value) {
    Window* w = W(hwnd);
    if (!w) return 0;
    if (isSystemIndex(offset)) return static_cast<WORD>(SetWindowLongPtr(hwnd, offset, value));
    if (!extraOffsetOk(*w, offset, 2)) return 0;
    LONG_PTR& slot = w->extra[offset];
    WORD old = static_cast<WORD>(slot);
    // Replaces the whole slot that a long at the same offset uses: after a long 0x12345678,
    // writing the word 0x1111 makes the long read 0x1111, not 0x12341111.
    slot = value;
    return old;
}

LONG GetWindowLong(HWND hwnd, int offset) {
    if (offset == GWL_WNDPROC) return 0;
    return static_cast<LONG>(GetWindowLongPtr(hwnd, offset));
}

LONG SetWindowLong(HWND hwnd, int offset, LONG value) {
    winimpl::ViewChanged();
    // A 32-bit value cannot hold a procedure: subclassing goes through SetWindowLongPtr.
    if (offset == GWL_WNDPROC) return 0;
    return static_cast<LONG>(SetWindowLongPtr(hwnd, offset, value));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(hwnd, msg, wParam, lParam);
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = W(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->ctrlId) : 0;
}

// ---- texts and properties ------------------------------------------------------------------

const char* GetWindowClassName(HWND hwnd) {
    Window* w = W(hwnd);
    return w ? w->className.c_str() : "";
}

int GetWindowText(HWND hwnd, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = '\0';
    if (!W(hwnd)) return 0;
    SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf));
    // The procedure may be the program's own, so the end is set here whatever it wrote, and the
    // length is measured in the buffer instead of taken from its answer.
    buf[size - 1] = '\0';
    return lstrlen(buf);
}

int GetWindowTextLength(HWND hwnd) {
    if (!W(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    winimpl::ViewChanged();
    if (!W(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                       : FALSE;
}

BOOL SetProp(HWND hwnd, const char* name, LONG_PTR value) {
    Window* w = W(hwnd);
    if (!w || !name) return FALSE;
    // An existing entry is overwritten in place, so a name occurs once and RemoveProp leaves no
    // older value behind.
    for (auto& [n, v] : w->props)
        if (lstrcmpi(n.c_str(), name) == 0) {
            v = value;
            return TRUE;
        }
    w->props.emplace_back(name, value);
    return TRUE;
}

// A missing property and one stored as 0 look the same.
LONG_PTR GetProp(HWND hwnd, const char* name) {
    Window* w = W(hwnd);
    if (!w || !name) return 0;
    for (auto& [n, v] : w->props)
        if (lstrcmpi(n.c_str(), name) == 0) return v;
    return 0;
}

// Hands back the value without freeing anything it may point to; that stays with the caller.
LONG_PTR RemoveProp(HWND hwnd, const char* name) {
    Window* w = W(hwnd);
    if (!w || !name) return 0;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (lstrcmpi(it->first.c_str(), name) == 0) {
            LONG_PTR v = it->second;
            w->props.erase(it);
            return v;
        }
    return 0;
}

// ---- the layer's own services ----------------------------------------------------------------

int LiveWindowCount() { return static_cast<int>(S().windows.size()); }

// Points into the window itself and ends with it, so fetch it again after anything that may
// destroy windows.
const Surface* GetWindowSurface(HWND hwnd) {
    Window* w = W(hwnd);
    return w ? &w->surface : nullptr;
}

int GetWindowPaintCount(HWND hwnd) {
    Window* w = W(hwnd);
    return w ? w->paintCount : 0;
}

void SetScreenSize(int width, int height) {
    // Both must be positive, otherwise neither changes. Existing windows are not resized here; the
    // values serve later default sizes.
    if (width > 0 && height > 0) {
        S().screenWidth = width;
        S().screenHeight = height;
    }
}

namespace winimpl {

// Frees the records without sending a message, so procedures get no chance to clean up.
// ResetWindowLayer calls it after the regular destruction.
void DropAllWindows() {
    State& s = S();
    s.windows.clear();
    s.topLevels.clear();
    // The built-in classes are registered again, as they were, at the next use.
    s.classes.clear();
    s.implicitClasses.clear();
    s.systemClassesReady = false;
}

} // namespace winimpl

void ResetWindowLayer() {
    winimpl::ViewChanged();
    State& s = S();
    // Proper destruction first, so that procedures free what they hold.
    for (int round = 0; round < 4 && !s.topLevels.empty(); ++round) {
        // A copy, since DestroyWindow edits the list. Handles that went along with an owner in the
        // meantime just give FALSE. Handlers may create new windows, hence several rounds, and the
        // limit of four stops a program that keeps making them.
        std::vector<HWND> tops = s.topLevels;
        for (HWND h : tops) DestroyWindow(h);
    }
    // Drops whatever survived the rounds, before the other tables are reset.
    DropAllWindows();
    ResetQueueState();
    ResetInputState();
    ResetGdiTables();
    ResetMenus();
    ResetShellServices();
    ResetClipboard();
    ResetBeepCount();
    s.defaultPosCount = 0;
    s.screenWidth = 1280;
    s.screenHeight = 1024;
}
