// The table of drawing objects: brushes, pens, fonts and the stock objects.
#include "platform/gdi_dc.h"
#include "platform/win.h"

#include <map>

namespace {

struct ObjectTable {
    std::map<uint32_t, GdiObject> objects;
    std::map<int, uint32_t> stock;
    // Below 0x100 a brush value stands for a system colour: COLOR_x + 1.
    uint32_t nextId = 0x100;
};

ObjectTable& table() {
    static ObjectTable t;
    return t;
}

HGDIOBJ add(const GdiObject& o) {
    ObjectTable& t = table();
    uint32_t id = t.nextId++;
    t.objects[id] = o;
    return HGDIOBJ(id);
}

bool selectedAnywhere(HGDIOBJ obj);

} // namespace

GdiObject* FindGdiObject(HGDIOBJ obj) {
    auto& m = table().objects;
    auto it = m.find(obj.id);
    return it == m.end() ? nullptr : &it->second;
}

HGDIOBJ GetStockObject(int index) {
    ObjectTable& t = table();
    auto it = t.stock.find(index);
    if (it != t.stock.end()) return HGDIOBJ(it->second);
    GdiObject o;
    o.stock = true;
    switch (index) {
    case WHITE_BRUSH: o.color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: o.color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: o.color = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: o.color = RGB(64, 64, 64); break;
    case BLACK_BRUSH: o.color = RGB(0, 0, 0); break;
    case NULL_BRUSH: o.hollow = true; break;
    case WHITE_PEN:
        o.kind = GdiObject::Kind::Pen;
        o.color = RGB(255, 255, 255);
        o.width = 1;
        break;
    case BLACK_PEN:
        o.kind = GdiObject::Kind::Pen;
        o.width = 1;
        break;
    case NULL_PEN:
        o.kind = GdiObject::Kind::Pen;
        o.style = PS_NULL;
        o.hollow = true;
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT: o.kind = GdiObject::Kind::Font; break;
    default: return HGDIOBJ{};
    }
    HGDIOBJ h = add(o);
    t.stock[index] = h.id;
    return h;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject o;
    o.color = color & 0xFFFFFF;
    return HBRUSH(add(o));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return HPEN{};
    GdiObject o;
    o.kind = GdiObject::Kind::Pen;
    o.style = style;
    o.width = width < 0 ? 0 : width;
    o.color = color & 0xFFFFFF;
    o.hollow = style == PS_NULL;
    return HPEN(add(o));
}

BOOL DeleteObject(HGDIOBJ obj) {
    GdiObject* o = FindGdiObject(obj);
    if (!o || o->stock || selectedAnywhere(obj)) return FALSE;
    table().objects.erase(obj.id);
    return TRUE;
}

bool BrushColor(HBRUSH brush, COLORREF* color) {
    if (brush.id >= 1 && brush.id <= static_cast<uint32_t>(COLOR_MAX) + 1) {
        *color = GetSysColor(static_cast<int>(brush.id) - 1);
        return true;
    }
    GdiObject* o = FindGdiObject(brush);
    if (!o || o->kind != GdiObject::Kind::Brush || o->hollow) return false;
    *color = o->color;
    return true;
}

// ---- DCs --------------------------------------------------------------------------------

namespace {

struct DcTable {
    std::map<uint32_t, DcState> dcs;
    uint32_t nextId = 0x100;
};

DcTable& dcs() {
    static DcTable t;
    return t;
}

bool selectedAnywhere(HGDIOBJ obj) {
    for (auto& [id, dc] : dcs().dcs)
        if (dc.brush.id == obj.id || dc.pen.id == obj.id || dc.font.id == obj.id) return true;
    return false;
}

} // namespace

void ResetDC(DcState& dc) {
    dc.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
    dc.pen = HPEN(GetStockObject(BLACK_PEN));
    dc.font = HFONT(GetStockObject(SYSTEM_FONT));
    dc.textColor = RGB(0, 0, 0);
    dc.bkColor = RGB(255, 255, 255);
    dc.bkMode = OPAQUE;
    dc.position = POINT{};
}

HDC CreateWindowImageDC(HWND hwnd, bool ownDC) {
    DcTable& t = dcs();
    uint32_t id = t.nextId++;
    DcState& dc = t.dcs[id];
    dc.kind = DcKind::Window;
    dc.hwnd = hwnd;
    dc.ownDC = ownDC;
    ResetDC(dc);
    return HDC(id);
}

DcState* FindDC(HDC hdc) {
    auto& m = dcs().dcs;
    auto it = m.find(hdc.id);
    return it == m.end() ? nullptr : &it->second;
}

void FreeDC(HDC hdc) { dcs().dcs.erase(hdc.id); }

void ResetGdiTables() {
    dcs().dcs.clear();
    ObjectTable& t = table();
    for (auto it = t.objects.begin(); it != t.objects.end();)
        it = it->second.stock ? std::next(it) : t.objects.erase(it);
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
    }
    return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DcState* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->bkColor;
    dc->bkColor = color & 0xFFFFFF;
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
    return old;
}

int GetBkMode(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->bkMode : 0;
}
