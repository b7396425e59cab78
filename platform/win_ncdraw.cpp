// The non-client parts in the layer's own flat look (frame, caption with its boxes, menu
// bar band, scroll bars), and the grab of a whole window with its descendants.
#include "platform/gdi.h"
#include "platform/gdi_dc.h"
#include "platform/win.h"
#include "platform/win_internal.h"

#include <algorithm>
#include <string>

using namespace winimpl;

namespace {

uint32_t sys(int index) { return PixelFromColor(GetSysColor(index)); }

struct Painter {
    Surface& out;
    int ox;
    int oy;
    RECT clip;

    void fill(RECT r, uint32_t px) const {
        OffsetRect(&r, ox, oy);
        RECT c;
        if (IntersectRect(&c, &r, &clip)) out.fill(c, px);
    }
    void dot(int x, int y, uint32_t px) const {
        POINT p{x + ox, y + oy};
        if (PtInRect(&clip, p)) out.setPixel(p.x, p.y, px);
    }
    void frame(const RECT& r, uint32_t px) const {
        fill(RECT{r.left, r.top, r.right, r.top + 1}, px);
        fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, px);
        fill(RECT{r.left, r.top, r.left + 1, r.bottom}, px);
        fill(RECT{r.right - 1, r.top, r.right, r.bottom}, px);
    }
    // A small filled triangle in box r pointing up (0), down (1), left (2) or right (3).
    void arrow(const RECT& r, int dir, uint32_t px) const {
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        for (int i = 0; i < 4; ++i) {
            for (int k = -i; k <= i; ++k) {
                switch (dir) {
                case 0: dot(cx + k, cy - 2 + i, px); break;
                case 1: dot(cx + k, cy + 1 - i, px); break;
                case 2: dot(cx - 2 + i, cy + k, px); break;
                default: dot(cx + 1 - i, cy + k, px); break;
                }
            }
        }
    }
    void box(const RECT& r) const {
        fill(r, sys(COLOR_BTNFACE));
        frame(r, sys(COLOR_WINDOWFRAME));
    }
};

bool isActiveLook(const Window& w) {
    if (!(w.style & WS_CHILD)) return S().active == w.self;
    if (IsMdiClient(w.parent))
        return LOHALF(SendMessage(w.parent, WM_MDIGETACTIVE, 0, 0)) == w.self.id;
    return false;
}

void drawBar(const Painter& p, const Window& w, const Frame& f, int bar) {
    RECT r = bar == SB_VERT ? f.vbar : f.hbar;
    if (IsRectEmpty(&r)) return;
    p.fill(r, sys(COLOR_SCROLLBAR));
    p.frame(r, sys(COLOR_BTNSHADOW));
    RECT a1 = r, a2 = r;
    if (bar == SB_VERT) {
        a1.bottom = r.top + 17;
        a2.top = r.bottom - 17;
    } else {
        a1.right = r.left + 17;
        a2.left = r.right - 17;
    }
    p.box(a1);
    p.box(a2);
    uint32_t ink = sys(COLOR_BTNTEXT);
    p.arrow(a1, bar == SB_VERT ? 0 : 2, ink);
    p.arrow(a2, bar == SB_VERT ? 1 : 3, ink);
    RECT t = ThumbRect(w, f, bar);
    if (!IsRectEmpty(&t)) p.box(t);
}

using Rects = std::vector<RECT>;

// The parts of `rects` inside `r`.
Rects within(const Rects& rects, const RECT& r) {
    Rects out;
    for (const RECT& a : rects) {
        RECT c;
        if (IntersectRect(&c, &a, &r)) out.push_back(c);
    }
    return out;
}

// Removes `cut` from `rects`: each rectangle it meets leaves up to four pieces.
void cutOut(Rects& rects, const RECT& cut) {
    Rects out;
    for (const RECT& a : rects) {
        RECT c;
        if (!IntersectRect(&c, &a, &cut)) {
            out.push_back(a);
            continue;
        }
        if (a.top < c.top) out.push_back(RECT{a.left, a.top, a.right, c.top});
        if (c.bottom < a.bottom) out.push_back(RECT{a.left, c.bottom, a.right, a.bottom});
        if (a.left < c.left) out.push_back(RECT{a.left, c.top, c.left, c.bottom});
        if (c.right < a.right) out.push_back(RECT{c.right, c.top, a.right, c.bottom});
    }
    rects.swap(out);
}

// Draws a window (and its visible descendants) into `out` with its top-left at (ox, oy),
// only inside `visible`. Children are opaque over their whole rectangle, so they are
// drawn front to back and each takes its rectangle from what lies behind: every pixel
// of the grab is written once.
void drawVisible(HWND h, Surface& out, int ox, int oy, Rects visible, bool descendants) {
    Window* w = W(h);
    if (!w) return;
    const RECT whole{ox, oy, ox + (w->rect.right - w->rect.left), oy + (w->rect.bottom - w->rect.top)};
    visible = within(visible, whole);
    if (visible.empty()) return;
    Frame f = ComputeFrame(*w);
    RECT client = f.client;
    OffsetRect(&client, ox, oy);
    Rects inside = within(visible, client);
    if (descendants) {
        const std::vector<HWND> kids = w->children; // front (top) first
        for (HWND k : kids) {
            if (inside.empty()) break;
            Window* c = W(k);
            if (!c || !(c->style & WS_VISIBLE)) continue;
            const RECT cr{client.left + c->rect.left, client.top + c->rect.top, client.left + c->rect.right,
                          client.top + c->rect.bottom};
            Rects part = within(inside, cr);
            if (part.empty()) continue;
            drawVisible(k, out, cr.left, cr.top, std::move(part), true);
            cutOut(inside, cr);
        }
    }
    for (const RECT& r : inside) out.blit(w->surface, client.left, client.top, &r);
    Rects frame = visible;
    cutOut(frame, client);
    for (const RECT& r : frame) {
        out.fill(r, 0xFF000000u); // what the frame leaves undrawn
        DrawNonClient(*w, out, ox, oy, r);
    }
}

void drawInto(HWND h, Surface& out, int ox, int oy, const RECT& clip, bool descendants = true) {
    drawVisible(h, out, ox, oy, Rects{clip}, descendants);
}

} // namespace

namespace winimpl {

// Draws a title, centred in the system font on the caption colour, into an image of
// the size; through a memory DC, the one text path of the layer.
static bool renderTitle(const Window& w, int width, int height, bool active, Surface* out) {
    HDC mem = CreateCompatibleDC(HDC{});
    HBITMAP bmp = CreateCompatibleBitmap(mem, width, height);
    if (!mem || !bmp) {
        if (bmp) DeleteObject(bmp);
        if (mem) DeleteDC(mem);
        return false;
    }
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HGDIOBJ oldFont = SelectObject(mem, GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    FillRect(mem, &r, brush);
    DeleteObject(brush);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(mem, w.title.c_str(), static_cast<int>(w.title.size()), &r,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    bool ok = false;
    if (GdiObject* o = FindGdiObjectOf(bmp, GdiObject::Kind::Bitmap); o && o->bitmap) {
        *out = *o->bitmap;
        ok = true;
    }
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    return ok;
}

// The title in the caption between its boxes, centred; cut at the boxes when it is too
// long. The image of the last title drawn is kept with the window.
static void drawCaptionTitle(const Painter& p, const Window& w, const Frame& f, bool active) {
    if (w.title.empty()) return;
    RECT band = f.caption;
    band.bottom -= 1; // the line under the caption
    if (!IsRectEmpty(&f.sysBox)) band.left = f.sysBox.right;
    for (const RECT* b : {&f.minBox, &f.maxBox, &f.closeBox})
        if (!IsRectEmpty(b) && b->left < band.right) band.right = b->left;
    band.left += 2;
    band.right -= 2;
    const int width = band.right - band.left, height = band.bottom - band.top;
    if (width <= 0 || height <= 0) return;
    RECT onOut{band.left + p.ox, band.top + p.oy, band.right + p.ox, band.bottom + p.oy}, seen;
    if (!IntersectRect(&seen, &onOut, &p.clip)) return;
    std::string key = w.title;
    key += '\1';
    key += std::to_string(width) + 'x' + std::to_string(height) + (active ? 'a' : 'i');
    for (int c : {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_CAPTIONTEXT, COLOR_INACTIVECAPTIONTEXT})
        key += ',' + std::to_string(GetSysColor(c));
    if (w.captionTitleKey != key || w.captionTitle.width() != width || w.captionTitle.height() != height) {
        if (!renderTitle(w, width, height, active, &w.captionTitle)) return;
        w.captionTitleKey = std::move(key);
    }
    p.out.blit(w.captionTitle, onOut.left, onOut.top, &seen);
}

void DrawNonClient(const Window& w, Surface& out, int ox, int oy, const RECT& clip) {
    Painter p{out, ox, oy, clip};
    Frame f = ComputeFrame(w);
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    RECT all{0, 0, width, height};
    if (f.border > 0) {
        // The frame ring only: the client and the parts inside it are drawn over anyway.
        uint32_t ring = sys(isActiveLook(w) ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        int b = f.border;
        p.fill(RECT{0, 0, width, b}, ring);
        p.fill(RECT{0, height - b, width, height}, ring);
        p.fill(RECT{0, b, b, height - b}, ring);
        p.fill(RECT{width - b, b, width, height - b}, ring);
        p.frame(all, sys(COLOR_WINDOWFRAME));
    }
    if (!IsRectEmpty(&f.caption)) {
        bool active = isActiveLook(w);
        p.fill(f.caption, sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        // The line under the caption.
        p.fill(RECT{f.caption.left, f.caption.bottom - 1, f.caption.right, f.caption.bottom},
               sys(COLOR_WINDOWFRAME));
        drawCaptionTitle(p, w, f, active);
        uint32_t ink = sys(COLOR_BTNTEXT);
        if (!IsRectEmpty(&f.sysBox)) {
            p.box(f.sysBox);
            int cy = (f.sysBox.top + f.sysBox.bottom) / 2;
            p.fill(RECT{f.sysBox.left + 4, cy - 1, f.sysBox.right - 4, cy + 1}, ink);
        }
        if (!IsRectEmpty(&f.closeBox)) {
            p.box(f.closeBox);
            const RECT& b = f.closeBox;
            for (int i = 0; i < b.bottom - b.top - 8; ++i) {
                p.dot(b.left + 4 + i, b.top + 4 + i, ink);
                p.dot(b.right - 5 - i, b.top + 4 + i, ink);
            }
        }
        if (!IsRectEmpty(&f.maxBox)) {
            p.box(f.maxBox);
            if (w.style & WS_MAXIMIZE) {
                RECT up = f.maxBox, down = f.maxBox;
                up.bottom = (up.top + up.bottom) / 2 + 1;
                down.top = (down.top + down.bottom) / 2 - 1;
                p.arrow(up, 0, ink);
                p.arrow(down, 1, ink);
            } else {
                p.arrow(f.maxBox, 0, ink);
            }
        }
        if (!IsRectEmpty(&f.minBox)) {
            p.box(f.minBox);
            p.arrow(f.minBox, 1, ink);
        }
    }
    if (!IsRectEmpty(&f.menuBar)) {
        p.fill(f.menuBar, sys(COLOR_MENU));
        p.fill(RECT{f.menuBar.left, f.menuBar.bottom - 1, f.menuBar.right, f.menuBar.bottom},
               sys(COLOR_WINDOWFRAME));
    }
    drawBar(p, w, f, SB_VERT);
    drawBar(p, w, f, SB_HORZ);
    if (!IsRectEmpty(&f.sizeBox)) p.fill(f.sizeBox, sys(COLOR_BTNFACE));
}

} // namespace winimpl

// Gives `out` the size, keeping its memory when it has that size already (grabs are
// repeated). The grab writes every pixel.
static void blank(Surface& out, int width, int height) {
    if (out.width() != width || out.height() != height) out = Surface(width, height, 0xFF000000u);
}

BOOL GrabWindow(HWND hwnd, Surface* out) {
    Window* w = W(hwnd);
    if (!w || !out) return FALSE;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    blank(*out, width, height);
    RECT clip{0, 0, width, height};
    drawInto(hwnd, *out, 0, 0, clip);
    return TRUE;
}

BOOL GrabWindowFrame(HWND hwnd, Surface* out) {
    Window* w = W(hwnd);
    if (!w || !out) return FALSE;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    blank(*out, width, height);
    RECT clip{0, 0, width, height};
    drawInto(hwnd, *out, 0, 0, clip, false);
    return TRUE;
}

BOOL GrabClientArea(HWND hwnd, Surface* out) {
    Surface whole;
    if (!out || !GrabWindow(hwnd, &whole)) return FALSE;
    RECT client{}, window{};
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    const int w = client.right - client.left, h = client.bottom - client.top;
    *out = Surface(w > 0 ? w : 0, h > 0 ? h : 0);
    if (out->empty()) return TRUE;
    out->blit(whole, -dx, -dy);
    return TRUE;
}
