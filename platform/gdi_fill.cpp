// Filling rectangles on a DC's image, inside its clipping.
#include "platform/gdi_dc.h"
#include "platform/win_internal.h"

// Turns a DC into the image it draws on and the region it may touch, then fills rectangles there.
// FillRect needs both; a DC without an image draws nothing.
Surface* DcSurface(const DcState& dc) {
    if (dc.kind == DcKind::Window) {
        winimpl::Window* w = winimpl::W(dc.hwnd);
        return w ? &w->surface : nullptr;
    }
    return nullptr;
}

Region DcClip(const DcState& dc) {
    Surface* s = DcSurface(dc);
    if (!s) return Region{};
    Region r(RECT{0, 0, s->width(), s->height()});
    if (dc.paintClip) r.intersect(*dc.paintClip);
    return r;
}

int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
    DcState* dc = FindDC(hdc);
    if (!dc || !r) return 0;
    COLORREF color;
    // A hollow brush exists but has no colour: success with nothing drawn. An unknown handle gives
    // 0.
    if (!BrushColor(brush, &color)) return FindGdiObject(brush) ? 1 : 0;
    Surface* s = DcSurface(*dc);
    if (!s) return 1;
    Region clip = DcClip(*dc);
    clip.intersect(*r);
    uint32_t px = PixelFromColor(color);
    for (const RECT& part : clip.rects()) s->fill(part, px);
    return 1;
}
