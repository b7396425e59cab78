// Basic Windows-shaped types of the platform layer: integer kinds, typed handles,
// rectangles and points, ANSI string helpers, a wsprintf subset and the clock.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// A handle is a small integer that names one kind of object. Each kind is its own type,
// so a window handle cannot be passed where a memory handle is expected. Handles are
// handed out in increasing order and never reused while the program runs; 0 is "none".
template <typename Tag> struct Handle {
    uint32_t id = 0;

    constexpr Handle() = default;
    constexpr Handle(std::nullptr_t) {}
    constexpr explicit Handle(uint32_t v) : id(v) {}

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
struct HgdiobjTag;
struct HdcTag;
using HWND = Handle<HwndTag>;
using HGLOBAL = Handle<HglobalTag>;
using HINSTANCE = Handle<HinstanceTag>;
using HMENU = Handle<HmenuTag>;
using HGDIOBJ = Handle<HgdiobjTag>;
using HDC = Handle<HdcTag>;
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
