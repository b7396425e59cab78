// The table of device contexts: window image DCs, memory DCs, information contexts,
// printer DCs; their capabilities, SaveDC/RestoreDC, selection, colours and modes.
#include "platform/gdi_internal.h"
#include "platform/gdi_raster.h"
#include "platform/print.h"
#include "platform/win.h"
#include "platform/win_internal.h"
#include "platform/wmf_internal.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

struct DcTable {
    std::unordered_map<uint32_t, DcState> dcs;
    uint32_t nextId = 0x100;
};

DcTable& dcs() {
    static DcTable t;
    return t;
}

int mm(int px, int dpi) { return dpi > 0 ? static_cast<int>(std::lround(px * 25.4 / dpi)) : 0; }

bool isDisplay(const char* driver) { return driver && lstrcmpi(driver, "DISPLAY") == 0; }

} // namespace

DeviceCaps ScreenCaps() {
    DeviceCaps c;
    c.horzRes = GetSystemMetrics(SM_CXSCREEN);
    c.vertRes = GetSystemMetrics(SM_CYSCREEN);
    c.horzSizeMm = mm(c.horzRes, 96);
    c.vertSizeMm = mm(c.vertRes, 96);
    return c;
}

bool GdiObjectSelected(HGDIOBJ obj) {
    for (auto& [id, dc] : dcs().dcs)
        if (dc.brush.id == obj.id || dc.pen.id == obj.id || dc.font.id == obj.id || dc.bitmap.id == obj.id)
            return true;
    return false;
}

HBITMAP DefaultBitmap() {
    static HBITMAP h;
    if (!FindGdiObject(h)) {
        GdiObject o;
        o.kind = GdiObject::Kind::Bitmap;
        o.bitmap = std::make_shared<Surface>(1, 1);
        o.bitsPixel = 1;
        h = HBITMAP(AddStockObject(std::move(o)));
    }
    return h;
}

void ResetDC(DcState& dc) {
    static_cast<DcAttrs&>(dc) = DcAttrs{};
    dc.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
    dc.pen = HPEN(GetStockObject(BLACK_PEN));
    dc.font = HFONT(GetStockObject(SYSTEM_FONT));
    if (dc.kind == DcKind::Memory) dc.bitmap = DefaultBitmap();
    dc.saved.clear();
}

HDC NewDC(DcKind kind) {
    DcTable& t = dcs();
    uint32_t id = t.nextId++;
    DcState& dc = t.dcs[id];
    dc.kind = kind;
    dc.caps = ScreenCaps();
    ResetDC(dc);
    CountDCCreated(kind == DcKind::Metafile);
    return HDC(id);
}

HDC CreateWindowImageDC(HWND hwnd, bool ownDC) {
    HDC h = NewDC(DcKind::Window);
    DcState* dc = FindDC(h);
    dc->hwnd = hwnd;
    dc->ownDC = ownDC;
    return h;
}

DcState* FindDC(HDC hdc) {
    auto& m = dcs().dcs;
    auto it = m.find(hdc.id);
    return it == m.end() ? nullptr : &it->second;
}

void FreeDC(HDC hdc) {
    auto& m = dcs().dcs;
    auto it = m.find(hdc.id);
    if (it == m.end()) return;
    CountDCDeleted(it->second.kind == DcKind::Metafile);
    m.erase(it);
}

void ResetGdiTables() {
    dcs().dcs.clear();
    ResetGdiObjects();
    ResetFontCaches();
}

HDC CreateCompatibleDC(HDC hdc) {
    const DcState* like = hdc ? FindDC(hdc) : nullptr;
    if (hdc && !like) return HDC{};
    if (!GdiCreationAllowed(GdiCount::DC)) return HDC{};
    HDC h = NewDC(DcKind::Memory);
    DcState* dc = FindDC(h);
    if (like && (like->kind == DcKind::Printer || like->kind == DcKind::Info)) {
        dc->caps = like->caps;
        dc->screenFonts = like->screenFonts;
    }
    dc->caps.technology = DT_RASDISPLAY;
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (!FindDC(hdc)) return HBITMAP{};
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void*) {
    if (width < 1 || height < 1 || static_cast<int64_t>(width) * height > (int64_t{1} << 26))
        return HBITMAP{};
    if (!GdiCreationAllowed(GdiCount::Bitmap)) return HBITMAP{};
    GdiObject o;
    o.kind = GdiObject::Kind::Bitmap;
    o.bitmap = std::make_shared<Surface>(width, height);
    o.bitsPixel = bitsPerPixel == 1 ? 1 : 32;
    return HBITMAP(AddGdiObject(std::move(o), GdiCount::Bitmap));
}

static HDC openDevice(const char* driver, const char* device, const char* port, const DEVMODE* dm,
                      bool infoOnly) {
    if (!GdiCreationAllowed(GdiCount::DC)) return HDC{};
    if (isDisplay(driver)) {
        HDC h = NewDC(infoOnly ? DcKind::Info : DcKind::Window);
        return h;
    }
    HDC h = NewDC(infoOnly ? DcKind::Info : DcKind::Printer);
    DcState* dc = FindDC(h);
    if (!OpenPrinterDevice(driver, device, port, dm, infoOnly, *dc)) {
        FreeDC(h);
        return HDC{};
    }
    return h;
}

HDC CreateIC(const char* driver, const char* device, const char* port, const DEVMODE* dm) {
    return openDevice(driver, device, port, dm, true);
}

HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* dm) {
    return openDevice(driver, device, port, dm, false);
}

BOOL DeleteDC(HDC hdc) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (dc->kind == DcKind::Window && dc->inPaint) return FALSE;
    FreeDC(hdc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0;
    const DeviceCaps& c = dc->caps;
    switch (index) {
    case DRIVERVERSION: return 0x30A;
    case TECHNOLOGY: return dc->kind == DcKind::Metafile ? DT_METAFILE : c.technology;
    case HORZSIZE: return c.horzSizeMm;
    case VERTSIZE: return c.vertSizeMm;
    case HORZRES: return c.horzRes;
    case VERTRES: return c.vertRes;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return c.planes;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return c.numColors;
    case RASTERCAPS: return c.technology == DT_PLOTTER ? 0 : 0x0001 | 0x0008 | 0x0800;
    case ASPECTX:
    case ASPECTY: return 36;
    case LOGPIXELSX: return c.logPixelsX;
    case LOGPIXELSY: return c.logPixelsY;
    default: return 0;
    }
}

int SaveDC(HDC hdc) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0;
    if (Logging(*dc)) LogCall(hdc, *dc, "SaveDC", {}, {});
    if (dc->meta) dc->meta->saveDC();
    dc->saved.push_back(static_cast<const DcAttrs&>(*dc));
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    int target = saved < 0 ? depth + saved + 1 : saved; // the SaveDC result to go back to
    if (target < 1 || target > depth) return FALSE;
    if (Logging(*dc)) LogCall(hdc, *dc, "RestoreDC", {saved}, {});
    if (dc->meta) dc->meta->restoreDC(saved);
    std::vector<DcAttrs> stack = std::move(dc->saved);
    static_cast<DcAttrs&>(*dc) = stack[static_cast<size_t>(target - 1)];
    stack.resize(static_cast<size_t>(target - 1));
    dc->saved = std::move(stack);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    DcState* dc = FindDC(hdc);
    GdiObject* o = FindGdiObject(obj);
    if (!dc || !o) return HGDIOBJ{};
    HGDIOBJ old;
    switch (o->kind) {
    case GdiObject::Kind::Brush:
        old = dc->brush;
        dc->brush = HBRUSH(obj);
        break;
    case GdiObject::Kind::Pen:
        old = dc->pen;
        dc->pen = HPEN(obj);
        break;
    case GdiObject::Kind::Font:
        old = dc->font;
        dc->font = HFONT(obj);
        break;
    case GdiObject::Kind::Bitmap:
        if (dc->kind != DcKind::Memory) return HGDIOBJ{};
        // A bitmap is selected into one DC at a time.
        if (obj != HGDIOBJ(dc->bitmap) && !o->stock && GdiObjectSelected(obj)) return HGDIOBJ{};
        old = dc->bitmap;
        dc->bitmap = HBITMAP(obj);
        break;
    case GdiObject::Kind::Region: return HGDIOBJ(static_cast<uint32_t>(SelectClipRgn(hdc, HRGN(obj))));
    }
    if (dc->meta && o->kind != GdiObject::Kind::Bitmap) dc->meta->select(obj, *o);
    if (Logging(*dc)) LogCall(hdc, *dc, "SelectObject", {static_cast<int>(obj.id)}, {});
    return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DcState* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->bkColor;
    dc->bkColor = color & 0xFFFFFF;
    if (dc->meta) dc->meta->setColor(0x0201, dc->bkColor);
    return old;
}

COLORREF GetBkColor(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DcState* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->textColor;
    dc->textColor = color & 0xFFFFFF;
    if (dc->meta) dc->meta->setColor(0x0209, dc->textColor);
    return old;
}

COLORREF GetTextColor(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
    DcState* dc = FindDC(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    if (dc->meta) dc->meta->setWord(0x0102, mode);
    return old;
}

int GetBkMode(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->bkMode : 0;
}

int SetROP2(HDC hdc, int mode) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0;
    if (mode != R2_BLACK && mode != R2_NOT && mode != R2_XORPEN && mode != R2_NOP &&
        mode != R2_COPYPEN && mode != R2_WHITE)
        return 0;
    int old = dc->rop2;
    dc->rop2 = mode;
    if (dc->meta) dc->meta->setWord(0x0104, mode);
    return old;
}

int GetROP2(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->rop2 : 0;
}

int SetPolyFillMode(HDC hdc, int mode) {
    DcState* dc = FindDC(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    int old = dc->polyFillMode;
    dc->polyFillMode = mode;
    if (dc->meta) dc->meta->setWord(0x0106, mode);
    return old;
}

int GetPolyFillMode(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->polyFillMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0xFFFFFFFFu;
    UINT old = dc->textAlign;
    dc->textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
    if (dc->meta) dc->meta->setWord(0x012E, static_cast<int>(dc->textAlign));
    return old;
}

UINT GetTextAlign(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->textAlign : 0;
}

// ---- surfaces and clipping -------------------------------------------------------------------

Surface* WindowSurfaceForDC(HWND hwnd) {
    winimpl::Window* w = winimpl::W(hwnd);
    return w ? &w->surface : nullptr;
}

Surface* DcSurface(const DcState& dc) {
    switch (dc.kind) {
    case DcKind::Window: return WindowSurfaceForDC(dc.hwnd);
    case DcKind::Memory: {
        GdiObject* b = FindGdiObjectOf(dc.bitmap, GdiObject::Kind::Bitmap);
        return b && b->bitmap ? b->bitmap.get() : nullptr;
    }
    case DcKind::Printer: return PrinterSurface(dc);
    case DcKind::Info:
    case DcKind::Metafile: return nullptr;
    }
    return nullptr;
}

Canvas* DcVectorCanvas(const DcState& dc) {
    return dc.kind == DcKind::Printer ? PrinterCanvas(dc) : nullptr;
}

Region DcClip(const DcState& dc) {
    RECT bounds{0, 0, 0, 0};
    if (Surface* s = DcSurface(dc))
        bounds = RECT{0, 0, s->width(), s->height()};
    else if (DcVectorCanvas(dc))
        bounds = RECT{0, 0, dc.caps.horzRes, dc.caps.vertRes};
    Region r(bounds);
    if (dc.paintClip) r.intersect(*dc.paintClip);
    if (dc.clip) r.intersect(*dc.clip);
    return r;
}

Canvas* DcCanvas(const DcState& dc, std::optional<RasterCanvas>& holder) {
    if (Surface* s = DcSurface(dc)) {
        holder.emplace(*s);
        return &*holder;
    }
    return DcVectorCanvas(dc);
}

DrawAttrs DcDrawAttrs(const DcState& dc, const Region* clip) {
    DrawAttrs a;
    a.pen = ResolvePen(dc, dc.pen);
    a.brush = ResolveBrush(dc.brush);
    a.rop2 = dc.rop2;
    a.bkMode = dc.bkMode;
    a.bkColor = dc.bkColor;
    a.textColor = dc.textColor;
    a.fillMode = dc.polyFillMode;
    a.clip = clip;
    return a;
}
