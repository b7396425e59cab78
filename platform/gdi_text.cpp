// Fonts and text: logical fonts realised per device size from the catalogue's files,
// enumeration of the catalogue, metrics and extents in logical units, TextOut with the
// text alignment, tabbed text, ExtTextOut and DrawText.
#include "platform/font.h"
#include "platform/font_catalogue.h"
#include "platform/gdi_internal.h"
#include "platform/wmf_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace {

// ---- realisation ------------------------------------------------------------------------------

struct RealKey {
    // These five values are what realize() tells requests apart by. A further request property
    // that changes the look of a font would have to join both the fields and operator<, or two
    // different fonts would share one entry.
    std::string family;
    int em;
    int stretch;
    bool bold;
    bool italic;
    bool operator<(const RealKey& o) const {
        return std::tie(family, em, stretch, bold, italic) < std::tie(o.family, o.em, o.stretch, o.bold, o.italic);
    }
};

// Owns the realised fonts. They sit behind unique_ptr in a map, so the raw pointers that font
// objects borrow stay valid while further fonts are added, until ResetFontCaches().
struct FontCache {
    std::map<RealKey, std::unique_ptr<RealizedFont>> fonts;
    std::map<std::string, FaceDesign> designs;
    // Raised by ResetFontCaches(); realizeObject() compares it to recognise pointers borrowed
    // before the reset.
    uint64_t generation = 1;
};

// Kept for the whole run (its fonts hold the backend's objects).
FontCache& cache() {
    static FontCache* c = new FontCache;
    return *c;
}

// Returns the cached font for the request or has the backend make it. A failure is not stored, so
// the next call with the same request asks the backend again. The cache keeps ownership of the
// result.
RealizedFont* realize(const FontRequest& req) {
    FontCache& c = cache();
    RealKey key{req.family, req.emPixels, req.stretch, req.bold, req.italic};
    auto it = c.fonts.find(key);
    if (it != c.fonts.end()) return it->second.get();
    auto f = std::make_unique<RealizedFont>();
    // The request has to be in place before the backend call, since the font object is the one
    // thing handed to the backend.
    f->request = req;
    if (!Graphics().realize(*f)) return nullptr;
    RealizedFont* p = f.get();
    c.fonts.emplace(key, std::move(f));
    return p;
}

// The reference stays good while designs of other families are added, as map nodes do not move;
// ResetFontCaches() ends its life.
const FaceDesign& design(const std::string& family) {
    FontCache& c = cache();
    auto it = c.designs.find(family);
    if (it == c.designs.end()) it = c.designs.emplace(family, Graphics().faceDesign(family)).first;
    return it->second;
}

std::string familyOf(const LOGFONT& lf) {
    if (const CatalogueFace* f = FindCatalogueFace(lf.lfFaceName)) return f->family;
    return FallbackFamily(lf.lfPitchAndFamily);
}

// Takes 64 bits so that large scaled heights are limited before they are narrowed. A height that
// rounds to 0 becomes a font of 1 pixel.
int clampEm(int64_t em) { return static_cast<int>(std::clamp<int64_t>(em, 1, 2048)); }

// The font object realised for a DC's device size; null when the backend cannot make it.
const RealizedFont* realizeObject(GdiObject& f, const DcState& dc) {
    int dpiY = dc.caps.logPixelsY > 0 ? dc.caps.logPixelsY : 96;
    // Zero is kept as zero rather than scaled, because it stands for "default height" here and for
    // "natural width" in the next line.
    int devH = f.lf.lfHeight == 0 ? 0 : ScaleLengthY(dc, f.lf.lfHeight);
    int devW = f.lf.lfWidth == 0 ? 0 : ScaleLengthX(dc, f.lf.lfWidth);
    GdiObject::Realized& r = f.realized;
    uint64_t gen = cache().generation;
    // The slot in the font object remembers the last result: num holds the device height, den the
    // device width in the upper 32 bits and the cache generation in the lower ones. Width 5 in
    // generation 3 gives 5 * 2^32 + 3. Without the generation, a pointer freed by
    // ResetFontCaches() could be returned.
    if (r.font && r.dpi == dpiY && r.num == devH && r.den == (int64_t{devW} << 32 | static_cast<int64_t>(gen & 0xFFFFFFFF)))
        return r.font;
    std::string family = familyOf(f.lf);
    int em;
    // A negative lfHeight asks for the em height itself, so no conversion from the cell is needed.
    if (f.lf.lfHeight < 0) {
        em = clampEm(devH);
    } else if (f.lf.lfHeight > 0) {
        // A positive lfHeight is the cell height, ascent plus descent, so the em is found from the
        // face's proportions. With 2048 units per em and a cell of 2560 units, 20 device pixels
        // give 20 * 2048 / 2560 = 16.
        const FaceDesign& d = design(family);
        int cell = d.winAscent + d.winDescent;
        em = clampEm(cell > 0 ? std::llround(double(devH) * d.unitsPerEm / cell) : devH);
    } else {
        // Height 0 takes the object's default size in points: 12 points at 96 dpi give 12 * 96 /
        // 72 = 16 pixels.
        em = clampEm(std::llround(f.defaultPoints * dpiY / 72.0));
    }
    FontRequest req;
    req.family = family;
    req.emPixels = em;
    // Weights collapse to two: 500 is realised as regular, 600 and above as bold.
    req.bold = f.lf.lfWeight >= 600;
    req.italic = f.lf.lfItalic != 0;
    RealizedFont* font = realize(req);
    // A requested width is met in two steps, because the natural average width is known only after
    // the first realisation. A width of 9 against a natural 6 gives a stretch of 150 percent. If
    // the stretched font cannot be made, the natural one is used.
    if (font && devW > 0 && font->avgWidth > 0) {
        int stretch = static_cast<int>(std::clamp<int64_t>(std::llround(100.0 * devW / font->avgWidth), 1, 4000));
        if (stretch != 100) {
            req.stretch = stretch;
            if (RealizedFont* s = realize(req)) font = s;
        }
    }
    // Store exactly what the test at the top compares. Face, weight and italic are not part of
    // that test, so code that changes them in a live object has to empty the slot with
    // ReleaseFontObject().
    r.font = font;
    r.dpi = dpiY;
    r.num = devH;
    r.den = int64_t{devW} << 32 | static_cast<int64_t>(gen & 0xFFFFFFFF);
    return font;
}

// Falls back to the stock system font when the DC's handle does not lead to a font object. The
// result can still be null, which measuringFont() passes on as "no font".
GdiObject* fontObject(const DcState& dc) {
    GdiObject* f = FindGdiObjectOf(dc.font, GdiObject::Kind::Font);
    if (!f) f = FindGdiObject(GetStockObject(SYSTEM_FONT));
    return f;
}

// The realised font for measuring on any DC, metafile DCs included (they measure as the
// screen does, for DrawText's line breaks).
const RealizedFont* measuringFont(const DcState& dc) {
    GdiObject* f = fontObject(dc);
    return f ? realizeObject(*f, dc) : nullptr;
}

BYTE tmPitch(const CatalogueFace* face, const LOGFONT& lf) {
    BYTE pf = face ? face->pitchAndFamily : lf.lfPitchAndFamily;
    // The family in the high four bits is kept and the low bits are rebuilt as TMPF flags. A
    // TrueType face with 0x22 (variable pitch, swiss) becomes 0x20 + 1 + 2 + 4 = 0x27.
    BYTE bits = static_cast<BYTE>(pf & 0xF0);
    // Despite its name, TMPF_FIXED_PITCH is set for variable pitch fonts. Default pitch counts as
    // variable here.
    if ((pf & 0x03) != FIXED_PITCH) bits |= TMPF_FIXED_PITCH;
    if (face) {
        if (face->type & TRUETYPE_FONTTYPE) bits |= TMPF_TRUETYPE | TMPF_VECTOR;
        if (face->type & DEVICE_FONTTYPE) bits |= TMPF_DEVICE | TMPF_VECTOR;
        if (face->type == 0) bits |= TMPF_VECTOR;
    } else {
        // A name outside the catalogue is drawn with a fallback family, which is reported as
        // TrueType.
        bits |= TMPF_TRUETYPE | TMPF_VECTOR;
    }
    return bits;
}

// Turns the device pixels of the realised font into the DC's logical units. Size, weight and
// italic describe the font that was made, while underline, strikeout and character set are taken
// from the request.
void fillMetrics(const RealizedFont& f, const DcState& dc, const LOGFONT& lf, TEXTMETRIC* tm) {
    const CatalogueFace* face = FindCatalogueFace(lf.lfFaceName);
    *tm = TEXTMETRIC{};
    int h = f.ascent + f.descent;
    tm->tmHeight = UnscaleLengthY(dc, h);
    tm->tmAscent = UnscaleLengthY(dc, f.ascent);
    // Taken as a difference, not converted by itself, so that ascent and descent add up to the
    // height whatever the rounding does.
    tm->tmDescent = tm->tmHeight - tm->tmAscent;
    // The part of the cell beyond the em: ascent 15, descent 4 and em 16 leave 3 device pixels.
    tm->tmInternalLeading = UnscaleLengthY(dc, h - f.request.emPixels);
    tm->tmExternalLeading = UnscaleLengthY(dc, f.leading);
    tm->tmAveCharWidth = UnscaleLengthX(dc, f.avgWidth);
    tm->tmMaxCharWidth = UnscaleLengthX(dc, f.maxWidth);
    // Reports the realised weight, so a request for 600 reads back as FW_BOLD, 700.
    tm->tmWeight = f.request.bold ? FW_BOLD : FW_NORMAL;
    tm->tmItalic = f.request.italic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm->tmPitchAndFamily = tmPitch(face, lf);
    tm->tmCharSet = lf.lfCharSet;
    tm->tmDigitizedAspectX = dc.caps.logPixelsX;
    tm->tmDigitizedAspectY = dc.caps.logPixelsY;
}

// Device x of each character of a run that starts at x0 (n + 1 values).
void positions(const RealizedFont& f, const char* s, int n, int x0, std::vector<int>& xs) {
    // The running width keeps its fractions and only the stored positions are rounded, so errors
    // do not pile up. Three advances of 5.4 from x0 = 0 give 0, 5, 11 and 16; rounding each
    // advance first would end at 15.
    xs.resize(static_cast<size_t>(n) + 1);
    double w = 0;
    for (int i = 0; i < n; ++i) {
        xs[static_cast<size_t>(i)] = x0 + static_cast<int>(w + 0.5);
        // The cast keeps characters above 127 from becoming negative indexes where char is signed.
        w += f.advance[static_cast<unsigned char>(s[i])];
    }
    xs[static_cast<size_t>(n)] = x0 + static_cast<int>(w + 0.5);
}

// Draws one run at a device point by the alignment; returns its device width.
int drawRun(HDC hdc, DcState& dc, POINT dev, const char* s, int n, const char* logName, int lx, int ly,
            const int* dx = nullptr, const RECT* opaqueRect = nullptr, const RECT* clipRect = nullptr) {
    // Uses measuringFont() rather than DcFont(), because TabbedTextOut() needs the width of a run
    // on metafile DCs too.
    const RealizedFont* f = measuringFont(dc);
    if (!f) return 0;
    std::vector<int> xs;
    int w;
    // Explicit advances are in logical units and scaled one by one; the width is the sum of the
    // scaled values. The positions start at 0 because x0 cannot be known before the width is.
    if (dx) {
        xs.resize(static_cast<size_t>(n) + 1);
        int acc = 0;
        for (int i = 0; i < n; ++i) {
            xs[static_cast<size_t>(i)] = acc;
            acc += ScaleLengthX(dc, dx[i]);
        }
        xs[static_cast<size_t>(n)] = acc;
        w = acc;
    } else {
        w = f->extent(s, n);
    }
    // TA_CENTER serves as the mask: its bits include those of TA_RIGHT, so the masked value has to
    // be compared as a whole and not tested bit by bit. The same holds for TA_BASELINE and
    // TA_BOTTOM below.
    UINT h = dc.textAlign & TA_CENTER;
    int x0 = h == TA_RIGHT ? dev.x - w : h == TA_CENTER ? dev.x - w / 2 : dev.x;
    UINT v = dc.textAlign & TA_BASELINE;
    // With ascent 12, descent 3 and a reference y of 50, the baseline is 50 for TA_BASELINE, 47
    // for TA_BOTTOM and 62 for TA_TOP.
    int baseline = v == TA_BASELINE ? dev.y : v == TA_BOTTOM ? dev.y - f->descent : dev.y + f->ascent;
    if (dx)
        for (int& x : xs) x += x0;
    else
        positions(*f, s, n, x0, xs);
    RECT cell{x0, baseline - f->ascent, x0 + w, baseline + f->descent};
    if (Logging(dc)) LogCall(hdc, dc, logName, {lx, ly}, {x0, cell.top}, std::string_view(s, static_cast<size_t>(n)));
    std::optional<RasterCanvas> holder;
    Canvas* cv = DcCanvas(dc, holder);
    // The width is returned even when there is nothing to draw on, so that callers can go on
    // advancing by it.
    if (!cv) return w;
    Region clip = DcClip(dc);
    // Narrows a local copy; the clip region stored in the DC stays as it was.
    if (clipRect) clip.intersect(*clipRect);
    DrawAttrs a = DcDrawAttrs(dc, &clip);
    GdiObject* fo = fontObject(dc);
    bool underline = fo && fo->lf.lfUnderline;
    if (opaqueRect) {
        // Copies the text attributes so that the fill obeys the same clip, and replaces just the
        // brush by the background colour. It has to come before the text, which would otherwise be
        // covered.
        DrawAttrs fill = a;
        fill.brush = BrushAttr{BrushAttr::Kind::Solid, 0, dc.bkColor};
        cv->fillRect(fill, *opaqueRect);
    }
    cv->text(a, *f, underline, s, n, xs.data(), baseline, opaqueRect ? nullptr : &cell);
    return w;
}

// Expands tabs: the device x of the next tab stop after x (relative to origin).
int nextTab(int x, int origin, int tabCount, const int* stops, int defaultStep) {
    // The result lies beyond x even when x is exactly on a stop: with a step of 16, both 16 and 17
    // past the origin go on to 32. Every argument is in device pixels.
    int rel = x - origin;
    if (tabCount <= 0 || !stops) {
        int step = std::max(defaultStep, 1);
        return origin + (rel / step + 1) * step;
    }
    if (tabCount == 1) {
        // A single stop is a repeating distance, not one position. The lower limit of 1 avoids a
        // division by zero.
        int step = std::max(stops[0], 1);
        return origin + (rel / step + 1) * step;
    }
    // The first stop past the position wins, so the stops have to be in ascending order.
    for (int i = 0; i < tabCount; ++i)
        if (stops[i] > rel) return origin + stops[i];
    // Past the last stop, its value becomes the step: with stops 40 and 100, a position of 120
    // goes to 200.
    int step = std::max(stops[tabCount - 1], 1);
    return origin + (rel / step + 1) * step;
}

} // namespace

// Forgets the borrowed pointer. The realised font itself stays in the cache, where other font
// objects may be using it.
void ReleaseFontObject(GdiObject& font) { font.realized = GdiObject::Realized{}; }

void ResetFontCaches() {
    FontCache& c = cache();
    // The backend has to let go of its part while the fonts still exist; clear() then destroys
    // them.
    for (auto& [k, f] : c.fonts) Graphics().release(*f);
    c.fonts.clear();
    c.designs.clear();
    // Makes the slot of each font object fail its comparison in realizeObject(), so none has to be
    // visited here.
    ++c.generation;
}

// Metafile DCs get no font here, which makes GetTextMetrics() and the extent functions fail on
// them. TabbedTextOut() and DrawText() call measuringFont() directly and so do work there.
const RealizedFont* DcFont(DcState& dc) {
    if (dc.kind == DcKind::Metafile) return nullptr;
    return measuringFont(dc);
}

// Follows the same choice as familyOf(), catalogue first and then fallback by pitch and family,
// but returns the face's name instead of the family used for realising.
std::string FontFaceName(const GdiObject& font) {
    if (const CatalogueFace* f = FindCatalogueFace(font.lf.lfFaceName)) return f->name;
    return FallbackFaceName(FallbackFamily(font.lf.lfPitchAndFamily));
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return HFONT{};
    // The face name is read as a C string later on, so a name without a terminator inside the
    // array is refused.
    if (!std::memchr(lf->lfFaceName, 0, sizeof lf->lfFaceName)) return HFONT{};
    if (!GdiCreationAllowed(GdiCount::Font)) return HFONT{};
    GdiObject o;
    o.kind = GdiObject::Kind::Font;
    o.lf = *lf;
    // Settles the weight at creation, so later code sees FW_NORMAL in place of "don't care".
    if (o.lf.lfWeight == FW_DONTCARE) o.lf.lfWeight = FW_NORMAL;
    return HFONT(AddGdiObject(std::move(o), GdiCount::Font));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // Cuts a long name to 31 characters and a terminator, so it passes the terminator check in
    // CreateFontIndirect().
    if (face) lstrcpyn(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirect(&lf);
}

// With no face name, proc gets one report for each face that can be realised; with a name, it gets
// the sizes of that face. A zero from proc ends the enumeration and is the result. A name that
// matches nothing returns 1 without a call.
int EnumFonts(HDC hdc, const char* face, FONTENUMPROC proc, LPARAM lParam) {
    DcState* dc = FindDC(hdc);
    if (!dc || !proc) return 0;
    int dpiX = dc->caps.logPixelsX > 0 ? dc->caps.logPixelsX : 96;
    int dpiY = dc->caps.logPixelsY > 0 ? dc->caps.logPixelsY : 96;
    std::vector<const CatalogueFace*> faces = CatalogueFaces(dc->screenFonts);
    // One report: the face at an em height in device pixels.
    auto report = [&](const CatalogueFace& f, int em) -> int {
        FontRequest req;
        req.family = f.family;
        req.emPixels = clampEm(em);
        req.bold = f.weight >= 600;
        const RealizedFont* rf = realize(req);
        // A face the backend cannot make is passed over; 1 keeps the enumeration going.
        if (!rf) return 1;
        LOGFONT lf;
        lstrcpyn(lf.lfFaceName, f.name.c_str(), LF_FACESIZE);
        // The cell height as a positive number, which realizeObject() reads as a cell height again
        // if the caller creates a font from this LOGFONT.
        lf.lfHeight = rf->ascent + rf->descent;
        lf.lfWidth = rf->avgWidth;
        lf.lfWeight = f.weight;
        lf.lfPitchAndFamily = f.pitchAndFamily;
        bool scalable = !(f.type & RASTER_FONTTYPE);
        lf.lfOutPrecision = scalable ? OUT_STROKE_PRECIS : OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = scalable ? CLIP_STROKE_PRECIS : CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DRAFT_QUALITY;
        TEXTMETRIC tm;
        DcState plain;
        // Only the capabilities are taken over, so the mapping set in the caller's DC does not
        // affect the reported metrics.
        plain.caps = dc->caps;
        fillMetrics(*rf, plain, lf, &tm);
        (void)dpiX;
        return proc(&lf, &tm, f.type, lParam);
    };
    // Raster sizes are listed in pixels for 96 dpi: 16 becomes 20 on a device of 120 dpi.
    auto rasterEm = [&](int px96) { return static_cast<int>(std::lround(px96 * dpiY / 96.0)); };
    int twelve = static_cast<int>(std::lround(12 * dpiY / 72.0));
    int result = 1;
    if (!face) {
        for (const CatalogueFace* f : faces) {
            // The general listing shows a raster face at its first size and other faces at 12
            // points.
            int em = (f->type & RASTER_FONTTYPE) && !f->sizes.empty() ? rasterEm(f->sizes.front().second) : twelve;
            result = report(*f, em);
            if (!result) return 0;
        }
        return result;
    }
    for (const CatalogueFace* f : faces) {
        if (lstrcmpi(f->name.c_str(), face) != 0) continue;
        if (f->type & RASTER_FONTTYPE) {
            for (auto [points, px] : f->sizes) {
                (void)points;
                result = report(*f, rasterEm(px));
                if (!result) return 0;
            }
        } else {
            result = report(*f, twelve);
        }
        break;
    }
    return result;
}

namespace {
int nSystemFontLineOverride = 0;
} // namespace

// Zero or a negative value switches the override off.
void SetSystemFontLineHeight(int pixels) { nSystemFontLineOverride = pixels > 0 ? pixels : 0; }

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    DcState* dc = FindDC(hdc);
    if (!dc || !tm) return FALSE;
    const RealizedFont* f = DcFont(*dc);
    if (!f) return FALSE;
    // Not null here: DcFont() has just succeeded through the same lookup.
    GdiObject* object = fontObject(*dc);
    fillMetrics(*f, *dc, object->lf, tm);
    // The override sets the line distance, height plus external leading, of the stock system font
    // alone. With 20 and an external leading of 1, tmHeight becomes 19.
    if (nSystemFontLineOverride > 0 && object == FindGdiObject(GetStockObject(SYSTEM_FONT)))
        tm->tmHeight = nSystemFontLineOverride - tm->tmExternalLeading;
    return TRUE;
}

// The size includes the terminator; the result is the length after any cut.
int GetTextFace(HDC hdc, int size, char* face) {
    DcState* dc = FindDC(hdc);
    if (!dc || !face || size <= 0) return 0;
    GdiObject* f = fontObject(*dc);
    std::string name = f ? FontFaceName(*f) : std::string();
    lstrcpyn(face, name.c_str(), size);
    return lstrlen(face);
}

DWORD GetTextExtent(HDC hdc, const char* text, int count) {
    DcState* dc = FindDC(hdc);
    if (!dc || !text || count < 0) return 0;
    const RealizedFont* f = DcFont(*dc);
    if (!f) return 0;
    int w = UnscaleLengthX(*dc, f->extent(text, count));
    int h = UnscaleLengthY(*dc, f->ascent + f->descent);
    // Width in the low word and height in the high word, 16 bits each. GetTextExtentPoint() gives
    // the same measures as full integers.
    return MAKELONG(static_cast<WORD>(w), static_cast<WORD>(h));
}

BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size) {
    DcState* dc = FindDC(hdc);
    if (!dc || !size) return FALSE;
    const RealizedFont* f = DcFont(*dc);
    // With a DC and a size pointer at hand, failure leaves a zero extent rather than old values.
    if (!f || !text || count < 0) {
        *size = SIZE{};
        return FALSE;
    }
    size->cx = UnscaleLengthX(*dc, f->extent(text, count));
    size->cy = UnscaleLengthY(*dc, f->ascent + f->descent);
    return TRUE;
}

namespace {

// The device width of text with tabs expanded.
int tabbedWidth(const DcState& dc, const RealizedFont& f, const char* s, int n, int tabCount, const int* stops) {
    std::vector<int> dstops;
    for (int i = 0; i < std::max(tabCount, 0) && stops; ++i) dstops.push_back(ScaleLengthX(dc, stops[i]));
    int x = 0, start = 0;
    // Runs one step past the end so that the piece after the last tab is measured as well; the
    // test for n comes first, so s[n] is not read. With a step of 56, "a", tab, "b" at 6 pixels a
    // letter goes 6, 56, 62.
    for (int i = 0; i <= n; ++i) {
        if (i == n || s[i] == '\t') {
            x += f.extent(s + start, i - start);
            if (i < n) x = nextTab(x, 0, tabCount, dstops.data(), 8 * f.avgWidth);
            start = i + 1;
        }
    }
    return x;
}

} // namespace

DWORD GetTabbedTextExtent(HDC hdc, const char* text, int count, int tabCount, const int* tabStops) {
    DcState* dc = FindDC(hdc);
    if (!dc || !text || count < 0) return 0;
    const RealizedFont* f = DcFont(*dc);
    if (!f) return 0;
    int w = tabbedWidth(*dc, *f, text, count, tabCount, tabStops);
    return MAKELONG(static_cast<WORD>(UnscaleLengthX(*dc, w)),
                    static_cast<WORD>(UnscaleLengthY(*dc, f->ascent + f->descent)));
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    DcState* dc = FindDC(hdc);
    if (!dc || (count > 0 && !text) || count < 0) return FALSE;
    // In this mode the caller's x and y are ignored and the current position is used.
    if (dc->textAlign & TA_UPDATECP) {
        x = dc->position.x;
        y = dc->position.y;
    }
    // A metafile records the logical point and text as given; mapping and alignment are left to
    // playback.
    if (dc->meta) {
        if (Logging(*dc)) LogCall(hdc, *dc, "TextOut", {x, y}, {}, std::string_view(text, static_cast<size_t>(count)));
        dc->meta->textOut(x, y, text, count);
        return TRUE;
    }
    POINT dev = MapToDevice(*dc, x, y);
    int w = drawRun(hdc, *dc, dev, text, count, "TextOut", x, y);
    // The pen moves by the drawn width, turned back into logical units, so the next call continues
    // the line.
    if (dc->textAlign & TA_UPDATECP) dc->position.x += UnscaleLengthX(*dc, w);
    return TRUE;
}

LONG TabbedTextOut(HDC hdc, int x, int y, const char* text, int count, int tabCount, const int* tabStops,
                   int tabOrigin) {
    DcState* dc = FindDC(hdc);
    if (!dc || !text || count < 0) return 0;
    const RealizedFont* f = measuringFont(*dc);
    if (!f) return 0;
    UINT align = dc->textAlign;
    // Pieces are laid out from left to right starting at cx, so horizontal alignment and position
    // updating must not act on them. The vertical alignment stays in force, and the old value is
    // restored after the loop.
    dc->textAlign &= ~(TA_CENTER | TA_UPDATECP);
    std::vector<int> dstops;
    for (int i = 0; i < std::max(tabCount, 0) && tabStops; ++i) dstops.push_back(ScaleLengthX(*dc, tabStops[i]));
    POINT dev = MapToDevice(*dc, x, y);
    int origin = MapToDevice(*dc, tabOrigin, y).x;
    int cx = dev.x, start = 0;
    for (int i = 0; i <= count; ++i) {
        if (i == count || text[i] == '\t') {
            int len = i - start;
            if (len > 0) {
                if (dc->meta) {
                    // The layout runs in device pixels, so the start of the piece is mapped back
                    // for the record. y is recorded as the caller gave it.
                    POINT l = MapToLogical(*dc, cx, dev.y);
                    dc->meta->textOut(l.x, y, text + start, len);
                }
                // Called for metafiles too, since its returned width moves cx forward.
                cx += drawRun(hdc, *dc, POINT{cx, dev.y}, text + start, len, "TabbedTextOut", x, y);
            }
            if (i < count) cx = nextTab(cx, origin, tabCount, dstops.data(), 8 * f->avgWidth);
            start = i + 1;
        }
    }
    dc->textAlign = align;
    int w = UnscaleLengthX(*dc, cx - dev.x);
    int h = UnscaleLengthY(*dc, f->ascent + f->descent);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(w), static_cast<WORD>(h)));
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, const char* text, UINT count, const int* dx) {
    DcState* dc = FindDC(hdc);
    if (!dc || (count > 0 && !text)) return FALSE;
    int n = static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF));
    if (dc->meta) {
        if (r && (options & ETO_OPAQUE)) {
            COLORREF bk = dc->bkColor;
            // The record needs a brush, so a temporary one in the background colour is made and
            // deleted after use.
            HBRUSH b = CreateSolidBrush(bk);
            if (b) {
                dc->meta->fillRect(*r, b, dc->brush);
                DeleteObject(b);
            }
        }
        if (n > 0) dc->meta->textOut(x, y, text, n);
        return TRUE;
    }
    POINT dev = MapToDevice(*dc, x, y);
    RECT dr{};
    if (r) dr = MapRectToDevice(*dc, *r);
    // Null text is allowed with a count of 0: the empty run still goes through drawRun(), which
    // fills the opaque rectangle.
    drawRun(hdc, *dc, dev, text ? text : "", n, "ExtTextOut", x, y, dx, r && (options & ETO_OPAQUE) ? &dr : nullptr,
            r && (options & ETO_CLIPPED) ? &dr : nullptr);
    return TRUE;
}

namespace {

struct DrawLine {
    std::string text;     // without prefixes
    int underline = -1;   // index of the prefixed character
};

// Removes the "&" prefixes of one line: "&&" is one "&", "&x" underlines x.
DrawLine stripPrefix(const char* s, int n, bool prefix) {
    DrawLine l;
    for (int i = 0; i < n; ++i) {
        // A "&" at the very end has nothing to mark and stays as text.
        if (prefix && s[i] == '&' && i + 1 < n) {
            ++i;
            // The index counts characters of the stripped text, and the first prefix wins: "&File
            // && E&xit" becomes "File & Exit" with index 0.
            if (s[i] != '&' && l.underline < 0) l.underline = static_cast<int>(l.text.size());
        }
        l.text.push_back(s[i]);
    }
    return l;
}

std::string expandTabs(const std::string& s, const RealizedFont& f) {
    std::string out;
    // At least 1 pixel for the average width, so that the division below cannot be by zero.
    int step = 8 * std::max(f.avgWidth, 1);
    for (char c : s) {
        if (c != '\t') {
            out.push_back(c);
            continue;
        }
        int x = f.extent(out.data(), static_cast<int>(out.size()));
        int target = (x / step + 1) * step;
        // Adds at least one space and stops at or past the tab stop. With a step of 48, text 20
        // wide and spaces 3 wide, ten spaces bring it to 50.
        do {
            out.push_back(' ');
        } while (f.extent(out.data(), static_cast<int>(out.size())) < target);
    }
    return out;
}

} // namespace

int DrawText(HDC hdc, const char* text, int count, RECT* r, UINT format) {
    DcState* dc = FindDC(hdc);
    if (!dc || !text || !r) return 0;
    int n = count < 0 ? lstrlen(text) : count;
    const RealizedFont* f = measuringFont(*dc);
    if (!f) return 0;
    bool prefix = !(format & DT_NOPREFIX);
    RECT dr = MapRectToDevice(*dc, *r);
    int width = dr.right - dr.left;
    int lineH = f->ascent + f->descent + ((format & DT_EXTERNALLEADING) ? f->leading : 0);

    // Lines: at CR LF or LF unless single-line, then word breaks.
    std::vector<DrawLine> lines;
    // Turns one source line into one or more output lines: prefixes go first, then tabs, and
    // breaks are sought last, so the widths measured are those of the text that is drawn.
    auto addPiece = [&](const char* s, int len) {
        DrawLine l = stripPrefix(s, len, prefix);
        if (format & DT_EXPANDTABS) l.text = expandTabs(l.text, *f);
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(std::move(l));
            return;
        }
        const std::string& t = l.text;
        int pos = 0, total = static_cast<int>(t.size());
        // An empty source line still takes up one line of height.
        if (total == 0) lines.push_back(DrawLine{});
        while (pos < total) {
            int take = FitLineLength(t.data() + pos, total - pos, width,
                                     [&](const char* p, int k) { return f->extent(p, k); });
            // Guarantees progress when not even one character fits the width; otherwise the loop
            // would not end.
            if (take <= 0) take = 1;
            DrawLine part;
            part.text = t.substr(static_cast<size_t>(pos), static_cast<size_t>(take));
            while (!part.text.empty() && part.text.back() == ' ') part.text.pop_back();
            // Moves the index from the whole line to this part. Trailing spaces have been dropped
            // from the part, so the index may lie past its end; the drawing loop checks for that.
            if (l.underline >= pos && l.underline < pos + take) part.underline = l.underline - pos;
            lines.push_back(std::move(part));
            pos += take;
        }
    };
    if (format & DT_SINGLELINE) {
        // CR and LF are dropped without a replacement: "a", CR, LF, "b" is drawn as "ab".
        std::string flat;
        for (int i = 0; i < n; ++i)
            if (text[i] != '\r' && text[i] != '\n') flat.push_back(text[i]);
        addPiece(flat.data(), static_cast<int>(flat.size()));
    } else {
        int start = 0;
        for (int i = 0; i <= n; ++i) {
            if (i == n || text[i] == '\n') {
                int end = i;
                if (end > start && text[end - 1] == '\r') --end;
                // A final line break does not open another line, so "a" followed by LF counts one
                // line, while empty text still counts one.
                if (i < n || end > start || lines.empty()) addPiece(text + start, end - start);
                start = i + 1;
            }
        }
    }

    int total = lineH * static_cast<int>(lines.size());
    int maxW = 0;
    for (const DrawLine& l : lines) maxW = std::max(maxW, f->extent(l.text.data(), static_cast<int>(l.text.size())));
    if (format & DT_CALCRECT) {
        // Sizes are taken as differences of mapped points, so they keep the direction of the axes:
        // where y grows upwards, bottom ends up below top numerically. The left and top edges stay
        // put, and nothing is drawn.
        POINT a = MapToLogical(*dc, dr.left, dr.top);
        POINT b = MapToLogical(*dc, dr.left + maxW, dr.top + total);
        r->right = r->left + (b.x - a.x);
        r->bottom = r->top + (b.y - a.y);
        return UnscaleLengthY(*dc, total);
    }
    int y = dr.top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies to single lines only. If both flags are set, DT_BOTTOM wins.
        // A line of 16 in a height of 30 starts 7 pixels down.
        if (format & DT_VCENTER) y = dr.top + (dr.bottom - dr.top - lineH) / 2;
        if (format & DT_BOTTOM) y = dr.bottom - lineH;
    }
    UINT align = dc->textAlign;
    // The positions computed below are top left corners, while drawRun() follows the DC's
    // alignment, so the caller's setting is put aside until the end.
    dc->textAlign = TA_LEFT | TA_TOP;
    std::optional<Region> oldClip = dc->clip;
    if (!(format & DT_NOCLIP) && !dc->meta) {
        // The narrowed clip is stored in the DC so that the text and the underline are both cut by
        // it. The copy in oldClip is put back after the loop, including the case of no clip at
        // all.
        Region c = dc->clip ? *dc->clip : DcClip(*dc);
        c.intersect(dr);
        dc->clip = std::move(c);
    }
    for (const DrawLine& l : lines) {
        int len = static_cast<int>(l.text.size());
        int w = f->extent(l.text.data(), len);
        int x = (format & DT_CENTER) ? dr.left + (width - w) / 2 : (format & DT_RIGHT) ? dr.right - w : dr.left;
        if (dc->meta) {
            POINT lp = MapToLogical(*dc, x, y);
            if (len > 0) dc->meta->textOut(lp.x, lp.y, l.text.data(), len);
        } else if (len > 0) {
            drawRun(hdc, *dc, POINT{x, y}, l.text.data(), len, "DrawText", r->left, r->top);
            if (l.underline >= 0 && l.underline < len) {
                // The underline runs between the widths of the text before and through the marked
                // character, so it follows the font's own advances.
                int ux0 = x + f->extent(l.text.data(), l.underline);
                int ux1 = x + f->extent(l.text.data(), l.underline + 1);
                std::optional<RasterCanvas> holder;
                if (Canvas* cv = DcCanvas(*dc, holder)) {
                    Region clip = DcClip(*dc);
                    DrawAttrs a = DcDrawAttrs(*dc, &clip);
                    a.brush = BrushAttr{BrushAttr::Kind::Solid, 0, dc->textColor};
                    int uy = y + f->ascent + f->underlinePos;
                    cv->fillRect(a, RECT{ux0, uy, ux1, uy + std::max(1, f->lineThickness)});
                }
            }
        }
        y += lineH;
    }
    dc->clip = std::move(oldClip);
    dc->textAlign = align;
    return UnscaleLengthY(*dc, total);
}
