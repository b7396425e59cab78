// Basic Windows-shaped types of the platform layer: integer kinds, typed handles,
// rectangles and points, ANSI string helpers, a wsprintf subset and the clock.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using SHORT = int16_t;
using LONG_PTR = intptr_t;
// Message parameters: wParam is 32 bits unsigned; lParam and results are 64 bits signed,
// so that a handle and a second value, or a pointer, fit in lParam.
using WPARAM = uint32_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// A handle is a small integer that names one kind of object. Each kind is its own type,
// so a window handle cannot be passed where a memory handle is expected. Handles are
// handed out in increasing order and never reused while the program runs; 0 is "none".
struct HgdiobjTag;
// GDI object kinds (brushes, pens, fonts, ...) share one handle space: each converts to
// HGDIOBJ implicitly, and back (or to another GDI kind) only by an explicit cast, as in
// (HBRUSH)GetStockObject(WHITE_BRUSH).
template <typename Tag> struct IsGdiObjectTag : std::false_type {};
template <> struct IsGdiObjectTag<HgdiobjTag> : std::true_type {};

template <typename Tag> struct Handle {
    uint32_t id = 0;

    constexpr Handle() = default;
    constexpr Handle(std::nullptr_t) {}
    constexpr explicit Handle(uint32_t v) : id(v) {}
    template <typename Other>
        requires(IsGdiObjectTag<Tag>::value && IsGdiObjectTag<Other>::value &&
                 !std::is_same_v<Tag, Other>)
    constexpr explicit(!std::is_same_v<Tag, HgdiobjTag>) Handle(Handle<Other> o) : id(o.id) {}

    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator!() const { return id == 0; }
    constexpr auto operator<=>(const Handle&) const = default;
    constexpr bool operator==(const Handle&) const = default;
    constexpr bool operator==(std::nullptr_t) const { return id == 0; }
};

struct HwndTag;
struct HglobalTag;
struct HinstanceTag;
struct HmenuTag;
struct HdcTag;
struct HaccelTag;
struct HcursorTag;
struct HiconTag;
struct HbrushTag;
struct HpenTag;
struct HfontTag;
template <> struct IsGdiObjectTag<HbrushTag> : std::true_type {};
template <> struct IsGdiObjectTag<HpenTag> : std::true_type {};
template <> struct IsGdiObjectTag<HfontTag> : std::true_type {};
using HWND = Handle<HwndTag>;
using HGLOBAL = Handle<HglobalTag>;
using HINSTANCE = Handle<HinstanceTag>;
using HMENU = Handle<HmenuTag>;
using HGDIOBJ = Handle<HgdiobjTag>;
using HDC = Handle<HdcTag>;
using HACCEL = Handle<HaccelTag>;
using HCURSOR = Handle<HcursorTag>;
using HICON = Handle<HiconTag>;
using HBRUSH = Handle<HbrushTag>;
using HPEN = Handle<HpenTag>;
using HFONT = Handle<HfontTag>;
using HFILE = int; // a DOS file handle; HFILE_ERROR on failure
constexpr HFILE HFILE_ERROR = -1;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// The point is inside when left <= x < right and top <= y < bottom.
BOOL PtInRect(const RECT* r, POINT pt);
// Widens each side by dx and dy (negative values shrink it).
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL IsRectEmpty(const RECT* r);

// ANSI case folding of the old Windows character set: letters A-Z and the Latin-1
// capitals 0xC0-0xDE (but the multiplication sign 0xD7) fold to their small forms.
unsigned char AnsiLower(unsigned char c);
unsigned char AnsiUpper(unsigned char c);
// Compares two texts without regard to case: <0, 0 or >0.
int lstrcmpi(const char* a, const char* b);
int lstrcmp(const char* a, const char* b);
int lstrlen(const char* s);
// Copies at most n-1 characters and always terminates (n > 0).
char* lstrcpyn(char* dst, const char* src, int n);

// wsprintf subset: %d %i %u %s %c %x %X with an optional 0 flag and width, and the l
// size prefix (%ld %lu %lx). Arguments are read as the directive says.
std::string wsprintfString(const char* fmt, ...);
// Writes into buf as Windows does (at most 1024 characters) and returns the length.
int wsprintf(char* buf, const char* fmt, ...);

// The clock. The program's notion of "today" and of the tick count both come from here;
// tests set them so that date-dependent results are repeatable.
struct LOCALDATE {
    int year = 0;  // full year, e.g. 2026
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};
LOCALDATE GetLocalDate();
// Milliseconds since the program started (or the value tests set).
DWORD GetTickCount();
// Tests: fix today's date and time, and the tick count. ClearTestClock returns to the
// system clock.
void SetTestClock(const LOCALDATE& now);
void SetTestTickCount(DWORD ticks);
void ClearTestClock();

inline WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
inline BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
inline BYTE HIBYTE(WORD v) { return static_cast<BYTE>(v >> 8); }

// Two 16-bit numbers in lParam (coordinates, hit codes), as the original packed them.
// Coordinates are signed: read them back with MAKEPOINT or (short)LOWORD(lParam).
inline LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi)));
}
inline POINT MAKEPOINT(LPARAM l) {
    return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD>(l))),
                 static_cast<SHORT>(HIWORD(static_cast<DWORD>(l)))};
}
// Two 32-bit values in lParam, where one of them is a handle: the low and the high half.
inline LPARAM MAKELPARAM32(uint32_t lo, uint32_t hi) {
    return static_cast<LPARAM>((static_cast<uint64_t>(hi) << 32) | lo);
}
inline uint32_t LOHALF(LPARAM l) { return static_cast<uint32_t>(static_cast<uint64_t>(l)); }
inline uint32_t HIHALF(LPARAM l) { return static_cast<uint32_t>(static_cast<uint64_t>(l) >> 32); }
