#include "platform/clip.h"

#include "platform/gdi_internal.h"

namespace {

struct ClipboardStore {
    bool open = false;
    bool busy = false;
    HWND opener;
    HWND owner;
    HBITMAP bitmap;
    ClipboardPublisher publisher;
};

ClipboardStore& store() {
    static ClipboardStore s;
    return s;
}

const Surface* bitmapSurface(HBITMAP b) {
    GdiObject* o = FindGdiObjectOf(b, GdiObject::Kind::Bitmap);
    return o && o->bitmap ? o->bitmap.get() : nullptr;
}

void freeBitmap() {
    ClipboardStore& s = store();
    if (s.bitmap) DeleteObject(s.bitmap);
    s.bitmap = HBITMAP{};
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    ClipboardStore& s = store();
    if (s.open || s.busy) return FALSE;
    s.open = true;
    s.opener = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardStore& s = store();
    if (!s.open) return FALSE;
    s.open = false;
    s.opener = HWND{};
    if (s.publisher) {
        const Surface* image = bitmapSurface(s.bitmap);
        s.publisher(image ? *image : Surface{});
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardStore& s = store();
    if (!s.open) return FALSE;
    freeBitmap();
    s.owner = s.opener;
    return TRUE;
}

HBITMAP SetClipboardData(UINT format, HBITMAP bitmap) {
    ClipboardStore& s = store();
    if (!s.open || format != CF_BITMAP || !bitmapSurface(bitmap)) return HBITMAP{};
    if (s.bitmap != bitmap) freeBitmap();
    s.bitmap = bitmap;
    return bitmap;
}

HBITMAP GetClipboardData(UINT format) {
    return format == CF_BITMAP ? store().bitmap : HBITMAP{};
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return format == CF_BITMAP && store().bitmap ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return store().owner; }

void SetClipboardPublisher(ClipboardPublisher publisher) { store().publisher = std::move(publisher); }

void SetClipboardBusy(bool busy) { store().busy = busy; }

Surface ClipboardBitmapPixels() {
    const Surface* image = bitmapSurface(store().bitmap);
    return image ? *image : Surface{};
}

void ResetClipboard() {
    ClipboardStore& s = store();
    // The GDI table may already have been reset; a stale handle is only forgotten.
    if (bitmapSurface(s.bitmap)) DeleteObject(s.bitmap);
    s.bitmap = HBITMAP{};
    s.open = s.busy = false;
    s.opener = s.owner = HWND{};
}
