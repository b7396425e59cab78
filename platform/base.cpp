/*
 * Implements small Windows-style helpers in standard C++: rectangles, case folding, string calls,
 * formatted text and the clock. Both wsprintf forms hand their arguments to vformat, which builds
 * number fields with appendUnsigned. The clock functions first look at testNow and testTicks, and
 * fall back to the system clocks while these are empty.
 */
#include "platform/base.h"

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <optional>

BOOL PtInRect(const RECT* r, POINT pt) {
    if (!r) return FALSE;
    return pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    // Both sides move, so the width grows by twice dx: 10 to 20 with dx 3 becomes 7 to 23.
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

// A null rectangle counts as empty, as does one whose edges meet or cross.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

unsigned char AnsiLower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

unsigned char AnsiUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // The division sign 0xF7 is left out, and 0xDF and 0xFF stay as they are because Latin-1 has
    // no capital for them 32 places lower.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    return c;
}

// Null counts as an empty text. Folding to small letters affects the order: "_" (95) sorts before
// "A", which is compared as 97.
int lstrcmpi(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        int ca = AnsiLower(static_cast<unsigned char>(*a));
        int cb = AnsiLower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
}

int lstrcmp(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }

int lstrlen(const char* s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

char* lstrcpyn(char* dst, const char* src, int n) {
    // With n of 0 or less there is no room even for the terminator, so dst is left untouched. A
    // null src yields an empty text.
    if (!dst || n <= 0) return dst;
    int i = 0;
    if (src)
        for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}

namespace {

void appendUnsigned(std::string& out, unsigned long long v, unsigned base, bool upper, int width,
                    char pad, bool negative) {
    char digits[32];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are added in reverse at the end. The loop runs at least
    // once, so 0 gives "0".
    do {
        digits[n++] = set[v % base];
        v /= base;
    } while (v);
    int len = n + (negative ? 1 : 0);
    // Zeros go after the sign and spaces before it: -42 in width 6 becomes "-00042" or "   -42".
    if (pad == '0') {
        if (negative) out += '-';
        for (int i = len; i < width; ++i) out += '0';
    } else {
        for (int i = len; i < width; ++i) out += ' ';
        if (negative) out += '-';
    }
    while (n) out += digits[--n];
}

std::string vformat(const char* fmt, va_list ap) {
    std::string out;
    if (!fmt) return out;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        char pad = ' ';
        for (; *p == '-' || *p == '0'; ++p) {
            if (*p == '-') left = true;
            else pad = '0';
        }
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + (*p - '0');
        bool isLong = false;
        if (*p == 'l') {
            isLong = true;
            ++p;
        }
        // Left alignment overrides the 0 flag, since zeros added on the right would change the
        // number.
        if (left) pad = ' ';
        std::string field;
        switch (*p) {
        case 'd':
        case 'i': {
            long long v = isLong ? va_arg(ap, long) : va_arg(ap, int);
            // A long may have 64 bits, but the l prefix here means 32, so 4294967295 prints as -1.
            if (isLong) v = static_cast<int32_t>(v);
            // Subtracting in unsigned arithmetic gives the magnitude without negating a signed
            // value.
            unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                           : static_cast<unsigned long long>(v);
            // A left-aligned field gets width 0 here and is filled on the right after the switch:
            // "%-5d" with 42 gives "42" and three spaces.
            appendUnsigned(field, mag, 10, false, left ? 0 : width, pad, v < 0);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long v = isLong ? static_cast<uint32_t>(va_arg(ap, unsigned long))
                                          : va_arg(ap, unsigned int);
            appendUnsigned(field, v, *p == 'u' ? 10 : 16, *p == 'X', left ? 0 : width, pad, false);
            break;
        }
        case 's': {
            const char* s = va_arg(ap, const char*);
            std::string text = s ? s : "(null)";
            if (!left)
                for (int i = static_cast<int>(text.size()); i < width; ++i) field += ' ';
            field += text;
            break;
        }
        case 'c':
            field += static_cast<char>(va_arg(ap, int));
            break;
        // A format that ends inside a directive must stop here, because the loop's next step would
        // pass the terminator.
        case '\0':
            return out;
        // An unknown directive consumes no argument and yields its own letter: "%q" gives "q".
        default:
            field += *p;
            break;
        }
        if (left)
            while (static_cast<int>(field.size()) < width) field += ' ';
        out += field;
    }
    return out;
}

std::optional<LOCALDATE> testNow;
std::optional<DWORD> testTicks;
const auto programStart = std::chrono::steady_clock::now();

} // namespace

std::string wsprintfString(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

int wsprintf(char* buf, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    // The limit excludes the NUL, so buf may need 1025 bytes. The caller must supply the room, as
    // no size is passed.
    if (s.size() > 1024) s.resize(1024);
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return static_cast<int>(s.size());
}

LOCALDATE GetLocalDate() {
    if (testNow) return *testNow;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
    return LOCALDATE{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DWORD GetTickCount() {
    if (testTicks) return *testTicks;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - programStart);
    // The count is cut to 32 bits and wraps to 0 after about 49.7 days.
    return static_cast<DWORD>(ms.count());
}

void SetTestClock(const LOCALDATE& now) { testNow = now; }
void SetTestTickCount(DWORD ticks) { testTicks = ticks; }
void ClearTestClock() {
    testNow.reset();
    testTicks.reset();
}
