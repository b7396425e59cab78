// DrawIcon: an icon's opaque pixels onto a DC's image. The system icons are drawn as a
// plain framed square until the drawing layer gives them faces.
#include "platform/cursor.h"
#include "platform/gdi_dc.h"

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    DcState* dc = FindDC(hdc);
    CursorShape shape;
    if (!dc || !GetIconShape(icon, &shape)) return FALSE;
    Surface* s = DcSurface(*dc);
    if (!s) return TRUE;
    Region clip = DcClip(*dc);
    auto put = [&](int px, int py, uint32_t argb) {
        if (clip.contains(POINT{px, py})) s->setPixel(px, py, 0xFF000000u | (argb & 0xFFFFFF));
    };
    if (shape.image) {
        const res::ImageDef& img = *shape.image;
        for (int row = 0; row < img.height; ++row)
            for (int col = 0; col < img.width; ++col) {
                uint32_t p = img.pixels[static_cast<size_t>(row) * img.width + col];
                if (p >> 24) put(x + col, y + row, p);
            }
        return TRUE;
    }
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 32; ++col) {
            bool edge = row == 0 || col == 0 || row == 31 || col == 31;
            put(x + col, y + row, edge ? 0xFF000000u : 0xFFFFFF00u);
        }
    return TRUE;
}
