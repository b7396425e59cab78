// Mapping modes MM_TEXT and MM_ANISOTROPIC: window and viewport origins and extents,
// logical to device and back, in 64 bits with rounding to the nearest unit.
#include "platform/gdi_internal.h"
#include "platform/wmf_internal.h"

#include <climits>
#include <cstdlib>

namespace {

// num / den rounded to the nearest integer, halves away from zero.
int64_t divRound(int64_t num, int64_t den) {
    // Moves the sign to the numerator, so that the half of den added below is positive.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Adding half the divisor makes the truncating division round to nearest: 7 / 2 gives (7 + 1)
    // / 2 = 4, and -7 / 2 gives -4.
    if (num >= 0) return (num + den / 2) / den;
    return -((-num + den / 2) / den);
}

// Saturates instead of wrapping, so a far-off point keeps its sign.
LONG clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<LONG>(v);
}

bool scaled(const DcState& dc) { return dc.mapMode == MM_ANISOTROPIC; }

// Keeps the low 16 bits of each coordinate, x in the low word: 70000 comes back as 4464.
DWORD pack(POINT p) { return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

} // namespace

// Widens to 64 bits before subtracting, so the difference cannot overflow. With window origin 10
// and extent 100, viewport origin 5 and extent 200, x = 20 gives 10 * 200 / 100 + 5 = 25.
POINT MapToDevice(const DcState& dc, int x, int y) {
    if (!scaled(dc))
        return POINT{clamp32(int64_t{x} - dc.windowOrg.x + dc.viewportOrg.x),
                     clamp32(int64_t{y} - dc.windowOrg.y + dc.viewportOrg.y)};
    int64_t dx = divRound((int64_t{x} - dc.windowOrg.x) * dc.viewportExt.x, dc.windowExt.x) + dc.viewportOrg.x;
    int64_t dy = divRound((int64_t{y} - dc.windowOrg.y) * dc.viewportExt.y, dc.windowExt.y) + dc.viewportOrg.y;
    return POINT{clamp32(dx), clamp32(dy)};
}

// The inverse of MapToDevice up to rounding: with window extent 3 and viewport extent 1, logical 1
// maps to device 0, which maps back to 0.
POINT MapToLogical(const DcState& dc, int x, int y) {
    if (!scaled(dc))
        return POINT{clamp32(int64_t{x} - dc.viewportOrg.x + dc.windowOrg.x),
                     clamp32(int64_t{y} - dc.viewportOrg.y + dc.windowOrg.y)};
    int64_t lx = divRound((int64_t{x} - dc.viewportOrg.x) * dc.windowExt.x, dc.viewportExt.x) + dc.windowOrg.x;
    int64_t ly = divRound((int64_t{y} - dc.viewportOrg.y) * dc.windowExt.y, dc.viewportExt.y) + dc.windowOrg.y;
    return POINT{clamp32(lx), clamp32(ly)};
}

RECT MapRectToDevice(const DcState& dc, const RECT& r) {
    // Extents of opposite sign mirror an axis and swap the corners, so they are put back in order.
    POINT a = MapToDevice(dc, r.left, r.top), b = MapToDevice(dc, r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The magnitude of a length; the most negative int has none of its own and gives INT_MAX.
static int magnitude(int len) { return len == INT_MIN ? INT_MAX : std::abs(len); }

int ScaleLengthX(const DcState& dc, int len) {
    if (!scaled(dc)) return magnitude(len);
    // Origins play no part in a length, and mirroring does not change it, so the sign is dropped:
    // 5 with extents 2 over -1 gives 10.
    return static_cast<int>(std::llabs(divRound(int64_t{len} * dc.viewportExt.x, dc.windowExt.x)));
}

int ScaleLengthY(const DcState& dc, int len) {
    if (!scaled(dc)) return magnitude(len);
    return static_cast<int>(std::llabs(divRound(int64_t{len} * dc.viewportExt.y, dc.windowExt.y)));
}

int UnscaleLengthX(const DcState& dc, int len) {
    if (!scaled(dc)) return len;
    return static_cast<int>(std::llabs(divRound(int64_t{len} * dc.windowExt.x, dc.viewportExt.x)));
}

int UnscaleLengthY(const DcState& dc, int len) {
    if (!scaled(dc)) return len;
    return static_cast<int>(std::llabs(divRound(int64_t{len} * dc.windowExt.y, dc.viewportExt.y)));
}

// Returns the previous mode; 0 means a bad DC or an unsupported mode, and then nothing changes.
int SetMapMode(HDC hdc, int mode) {
    DcState* dc = FindDC(hdc);
    if (!dc || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
    int old = dc->mapMode;
    dc->mapMode = mode;
    // Resetting the extents makes a later switch to MM_ANISOTROPIC start at one to one. The
    // origins are kept.
    if (mode == MM_TEXT) {
        dc->windowExt = POINT{1, 1};
        dc->viewportExt = POINT{1, 1};
    }
    if (dc->meta) dc->meta->setWord(0x0103, mode);
    if (Logging(*dc)) LogCall(hdc, *dc, "SetMapMode", {mode}, {});
    return old;
}

int GetMapMode(HDC hdc) {
    DcState* dc = FindDC(hdc);
    return dc ? dc->mapMode : 0;
}

namespace {

// The order must match the names and funcs tables in setPoint, which are indexed by it.
enum class Which { WindowOrg, WindowExt, ViewportOrg, ViewportExt };

// Returns the old point packed, or 0 on failure; an old point of (0, 0) gives 0 as well.
DWORD setPoint(HDC hdc, Which w, int x, int y) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0;
    POINT* p = w == Which::WindowOrg     ? &dc->windowOrg
               : w == Which::WindowExt   ? &dc->windowExt
               : w == Which::ViewportOrg ? &dc->viewportOrg
                                         : &dc->viewportExt;
    POINT old = *p;
    static const char* names[] = {"SetWindowOrg", "SetWindowExt", "SetViewportOrg", "SetViewportExt"};
    static const WORD funcs[] = {0x020B, 0x020C, 0x020D, 0x020E};
    int i = static_cast<int>(w);
    // Recording and logging come before the checks below, so a call that leaves the DC unchanged
    // still shows up in both.
    if (dc->meta) dc->meta->setPoint(funcs[i], x, y);
    if (Logging(*dc)) LogCall(hdc, *dc, names[i], {x, y}, {});
    bool ext = w == Which::WindowExt || w == Which::ViewportExt;
    // An extent is a divisor in one of the two mapping directions, so zero is refused.
    if (ext && (x == 0 || y == 0)) return 0;
    // Outside MM_ANISOTROPIC the extents stay fixed; the call reports the old value and changes
    // nothing.
    if (ext && dc->mapMode != MM_ANISOTROPIC) return pack(old);
    *p = POINT{x, y};
    return pack(old);
}

DWORD getPoint(HDC hdc, Which w) {
    DcState* dc = FindDC(hdc);
    if (!dc) return 0;
    switch (w) {
    case Which::WindowOrg: return pack(dc->windowOrg);
    case Which::WindowExt: return pack(dc->windowExt);
    case Which::ViewportOrg: return pack(dc->viewportOrg);
    case Which::ViewportExt: return pack(dc->viewportExt);
    }
    return 0;
}

} // namespace

DWORD SetWindowOrg(HDC hdc, int x, int y) { return setPoint(hdc, Which::WindowOrg, x, y); }
DWORD SetWindowExt(HDC hdc, int x, int y) { return setPoint(hdc, Which::WindowExt, x, y); }
DWORD SetViewportOrg(HDC hdc, int x, int y) { return setPoint(hdc, Which::ViewportOrg, x, y); }
DWORD SetViewportExt(HDC hdc, int x, int y) { return setPoint(hdc, Which::ViewportExt, x, y); }
DWORD GetWindowOrg(HDC hdc) { return getPoint(hdc, Which::WindowOrg); }
DWORD GetWindowExt(HDC hdc) { return getPoint(hdc, Which::WindowExt); }
DWORD GetViewportOrg(HDC hdc) { return getPoint(hdc, Which::ViewportOrg); }
DWORD GetViewportExt(HDC hdc) { return getPoint(hdc, Which::ViewportExt); }

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    // Read before the setter overwrites it, and in full width, where the packed result would cut
    // it to 16 bits.
    if (old) *old = dc->windowOrg;
    SetWindowOrg(hdc, x, y);
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    DcState* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->viewportOrg;
    SetViewportOrg(hdc, x, y);
    return TRUE;
}

// Converts in place. A count of zero or less succeeds, even with null points.
BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
    DcState* dc = FindDC(hdc);
    if (!dc || (count > 0 && !pts)) return FALSE;
    for (int i = 0; i < count; ++i) pts[i] = MapToDevice(*dc, pts[i].x, pts[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
    DcState* dc = FindDC(hdc);
    if (!dc || (count > 0 && !pts)) return FALSE;
    for (int i = 0; i < count; ++i) pts[i] = MapToLogical(*dc, pts[i].x, pts[i].y);
    return TRUE;
}
