// The table of drawing objects (brushes, pens, fonts, bitmaps, regions and the stock
// objects), selection into DCs, the object counters and the injected creation failures.
#include "platform/gdi_dc.h"
#include "platform/gdi_internal.h"
#include "platform/win.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace {

// Holds the drawing objects under numeric ids, together with the counters and injected failures. A
// handle is just such an id, looked up through FindGdiObject. Creators ask GdiCreationAllowed
// first and then hand the object to AddGdiObject; stock objects share the map but bypass both.
struct ObjectTable {
    std::unordered_map<uint32_t, GdiObject> objects;
    std::unordered_map<int, uint32_t> stock;
    // Below 0x100 a brush value stands for a system colour: COLOR_x + 1.
    uint32_t nextId = 0x100;
    std::array<GdiCounters, 7> counters{};
    // How many creations of each kind are still to be refused.
    std::array<int, 7> failNext{};
};

// Built at the first call, so it is ready even for code that runs during static initialisation.
ObjectTable& table() {
    static ObjectTable t;
    return t;
}

size_t slot(GdiCount k) { return static_cast<size_t>(k); }

GdiCount countKind(GdiObject::Kind k) {
    switch (k) {
    case GdiObject::Kind::Brush: return GdiCount::Brush;
    case GdiObject::Kind::Pen: return GdiCount::Pen;
    case GdiObject::Kind::Font: return GdiCount::Font;
    case GdiObject::Kind::Bitmap: return GdiCount::Bitmap;
    case GdiObject::Kind::Region: return GdiCount::Region;
    }
    return GdiCount::Brush;
}

// Leaves the counters alone, so stock objects do not appear in created or live.
HGDIOBJ addStock(GdiObject&& o) {
    ObjectTable& t = table();
    uint32_t id = t.nextId++;
    o.stock = true;
    t.objects.emplace(id, std::move(o));
    return HGDIOBJ(id);
}

// A longer name is cut to LF_FACESIZE - 1 characters and still ends in a zero.
void setFace(LOGFONT& lf, const char* face) { lstrcpyn(lf.lfFaceName, face, LF_FACESIZE); }

} // namespace

HGDIOBJ AddStockObject(GdiObject&& o) { return addStock(std::move(o)); }

// Each refusal uses up one injected failure: after GdiFailNext(kind, 2) two calls return false and
// the third true. Ask once per creation.
bool GdiCreationAllowed(GdiCount kind) {
    ObjectTable& t = table();
    int& f = t.failNext[slot(kind)];
    if (f > 0) {
        --f;
        return false;
    }
    return true;
}

void CountDCCreated(bool metafile) {
    ObjectTable& t = table();
    GdiCounters& c = t.counters[slot(metafile ? GdiCount::MetafileDC : GdiCount::DC)];
    ++c.created;
    ++c.live;
}

void CountDCDeleted(bool metafile) {
    ObjectTable& t = table();
    GdiCounters& c = t.counters[slot(metafile ? GdiCount::MetafileDC : GdiCount::DC)];
    ++c.deleted;
    // ResetGdiObjects may have cleared the counters while the DC was alive, so live is kept from
    // dropping below zero.
    if (c.live > 0) --c.live;
}

// Takes over the object and counts it. It does not consult the injected failures; that is the
// creator's part.
HGDIOBJ AddGdiObject(GdiObject&& o, GdiCount kind) {
    ObjectTable& t = table();
    uint32_t id = t.nextId++;
    o.stock = false;
    t.objects.emplace(id, std::move(o));
    GdiCounters& c = t.counters[slot(kind)];
    ++c.created;
    ++c.live;
    return HGDIOBJ(id);
}

// The pointer survives later additions, since the map does not move its elements, but not the
// erasing of that object.
GdiObject* FindGdiObject(HGDIOBJ obj) {
    auto& m = table().objects;
    auto it = m.find(obj.id);
    return it == m.end() ? nullptr : &it->second;
}

GdiCounters GdiObjectCounters(GdiCount kind) { return table().counters[slot(kind)]; }

// Keeps live, because those objects still exist, and leaves pending injected failures in place.
void GdiResetCounters() {
    for (GdiCounters& c : table().counters) {
        c.created = 0;
        c.deleted = 0;
        c.deletedWhileSelected = 0;
    }
}

// Replaces a pending count instead of adding to it; a negative k cancels it.
void GdiFailNext(GdiCount kind, int k) { table().failNext[slot(kind)] = k < 0 ? 0 : k; }

// Builds a stock object at the first request and remembers its id by index, so repeated calls give
// the same handle. An unknown index gives an empty handle and stores nothing.
HGDIOBJ GetStockObject(int index) {
    ObjectTable& t = table();
    auto it = t.stock.find(index);
    if (it != t.stock.end()) return HGDIOBJ(it->second);
    GdiObject o;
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
    // Both indexes get equal attributes but, being cached by index, separate handles.
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        o.kind = GdiObject::Kind::Font;
        setFace(o.lf, "System");
        o.lf.lfWeight = FW_BOLD;
        o.lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        o.defaultPoints = 10;
        break;
    case ANSI_VAR_FONT:
        o.kind = GdiObject::Kind::Font;
        setFace(o.lf, "MS Sans Serif");
        o.lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        o.defaultPoints = 10;
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        o.kind = GdiObject::Kind::Font;
        setFace(o.lf, "Courier");
        o.lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        o.defaultPoints = 10;
        break;
    default: return HGDIOBJ{};
    }
    HGDIOBJ h = addStock(std::move(o));
    t.stock[index] = h.id;
    return h;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    if (!GdiCreationAllowed(GdiCount::Brush)) return HBRUSH{};
    GdiObject o;
    // Drops the top byte of the COLORREF: 0x020000FF is stored as 0x0000FF.
    o.color = color & 0xFFFFFF;
    return HBRUSH(AddGdiObject(std::move(o), GdiCount::Brush));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    // Checked before GdiCreationAllowed, so a bad hatch uses up no injected failure.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return HBRUSH{};
    if (!GdiCreationAllowed(GdiCount::Brush)) return HBRUSH{};
    GdiObject o;
    o.color = color & 0xFFFFFF;
    o.hatch = hatch;
    return HBRUSH(AddGdiObject(std::move(o), GdiCount::Brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return HBRUSH{};
    switch (lb->lbStyle) {
    // The called creators ask GdiCreationAllowed themselves; asking here too would spend two
    // failures on one brush.
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(lb->lbHatch, lb->lbColor);
    case BS_NULL: {
        if (!GdiCreationAllowed(GdiCount::Brush)) return HBRUSH{};
        GdiObject o;
        o.hollow = true;
        return HBRUSH(AddGdiObject(std::move(o), GdiCount::Brush));
    }
    default: return HBRUSH{};
    }
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return HPEN{};
    if (!GdiCreationAllowed(GdiCount::Pen)) return HPEN{};
    GdiObject o;
    o.kind = GdiObject::Kind::Pen;
    o.style = style;
    // Width 0 is allowed, and ResolvePen turns it into one pixel.
    o.width = width < 0 ? 0 : width;
    o.color = color & 0xFFFFFF;
    o.hollow = style == PS_NULL;
    return HPEN(AddGdiObject(std::move(o), GdiCount::Pen));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return HPEN{};
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

// Ids from 1 to COLOR_MAX + 1 are system colours plus one, so id 6 means colour 5. A hatched brush
// gives its line colour. On false, color is left unset.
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

BrushAttr ResolveBrush(HBRUSH brush) {
    BrushAttr b;
    if (brush.id >= 1 && brush.id <= static_cast<uint32_t>(COLOR_MAX) + 1) {
        b.color = GetSysColor(static_cast<int>(brush.id) - 1);
        return b;
    }
    GdiObject* o = FindGdiObject(brush);
    // An unusable or hollow brush becomes a Null brush instead of an error, so drawing code simply
    // skips the fill.
    if (!o || o->kind != GdiObject::Kind::Brush || o->hollow) {
        b.kind = BrushAttr::Kind::Null;
        return b;
    }
    b.color = o->color;
    if (o->hatch >= 0) {
        b.kind = BrushAttr::Kind::Hatch;
        b.hatch = o->hatch;
    }
    return b;
}

PenAttr ResolvePen(const DcState& dc, HPEN pen) {
    PenAttr p;
    GdiObject* o = FindGdiObject(pen);
    if (!o || o->kind != GdiObject::Kind::Pen || o->hollow) {
        p.null = true;
        return p;
    }
    p.color = o->color;
    // Widths 0 and 1 stay one pixel at any scale; wider pens scale along x. Width 3 at a scale of
    // 1/8 rounds to 0 and is raised to 1.
    int w = o->width <= 1 ? 1 : ScaleLengthX(dc, o->width);
    p.width = w < 1 ? 1 : w;
    // Patterns exist for one-pixel pens only, judged by the device width: a dashed pen that scales
    // to 2 pixels turns solid.
    p.style = p.width > 1 ? PS_SOLID : o->style;
    if (p.style == PS_INSIDEFRAME) p.style = PS_SOLID;
    return p;
}

// Copies at most size bytes of the structure for the object's kind and returns the number copied,
// so a short buffer gets the leading part. Regions and bad arguments give 0.
int GetObject(HGDIOBJ obj, int size, void* out) {
    GdiObject* o = FindGdiObject(obj);
    if (!o || size <= 0 || !out) return 0;
    auto copy = [&](const void* src, size_t n) {
        size_t k = std::min<size_t>(n, static_cast<size_t>(size));
        std::memcpy(out, src, k);
        return static_cast<int>(k);
    };
    switch (o->kind) {
    case GdiObject::Kind::Pen: {
        LOGPEN lp;
        lp.lopnStyle = static_cast<UINT>(o->style);
        lp.lopnWidth = POINT{o->width, 0};
        lp.lopnColor = o->color;
        return copy(&lp, sizeof lp);
    }
    case GdiObject::Kind::Brush: {
        LOGBRUSH lb;
        lb.lbStyle = o->hollow ? BS_NULL : o->hatch >= 0 ? BS_HATCHED : BS_SOLID;
        lb.lbColor = o->color;
        lb.lbHatch = o->hatch < 0 ? 0 : o->hatch;
        return copy(&lb, sizeof lb);
    }
    case GdiObject::Kind::Font: return copy(&o->lf, sizeof o->lf);
    case GdiObject::Kind::Bitmap: {
        BITMAP bm;
        bm.bmWidth = o->bitmap ? o->bitmap->width() : 0;
        bm.bmHeight = o->bitmap ? o->bitmap->height() : 0;
        bm.bmBitsPixel = static_cast<BYTE>(o->bitsPixel);
        bm.bmWidthBytes = bm.bmWidth * 4;
        return copy(&bm, sizeof bm);
    }
    case GdiObject::Kind::Region: return 0;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ obj) {
    GdiObject* o = FindGdiObject(obj);
    if (!o) return FALSE;
    // Deleting a stock object reports success but keeps it, since its handle is cached.
    if (o->stock) return TRUE;
    ObjectTable& t = table();
    // Taken now, because o dangles once the object is erased.
    GdiCount kind = countKind(o->kind);
    // A selected object is kept and the attempt counted, so the DC's handle stays valid.
    if (GdiObjectSelected(obj)) {
        ++t.counters[slot(kind)].deletedWhileSelected;
        return FALSE;
    }
    // Recorders and the font code must run while the object is still in the table.
    MetaObjectDeleted(obj);
    if (o->kind == GdiObject::Kind::Font) ReleaseFontObject(*o);
    t.objects.erase(obj.id);
    GdiCounters& c = t.counters[slot(kind)];
    ++c.deleted;
    if (c.live > 0) --c.live;
    return TRUE;
}

// Leaves nextId as it is, so a stale handle cannot match an object created later.
void ResetGdiObjects() {
    ObjectTable& t = table();
    for (auto it = t.objects.begin(); it != t.objects.end();) {
        if (it->second.stock) {
            ++it;
            continue;
        }
        if (it->second.kind == GdiObject::Kind::Font) ReleaseFontObject(it->second);
        it = t.objects.erase(it);
    }
    for (GdiCounters& c : t.counters) c = GdiCounters{};
    t.failNext.fill(0);
}
