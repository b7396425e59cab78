/*
 * Converts between doubles or integers and dialog text without consulting the locale, so the
 * decimal mark is always a point.
 */
#include "shell/dialog_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    // The largest double has 309 digits before the point, so ordinary decimal counts fit; a longer
    // result gives an empty text.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return {};
    return std::string(buf, r.ptr);
}

double LeadingDecimal(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // Only digits and one point are looked at: no exponent, no hexadecimal, no "inf".
    const char* e = p;
    bool point = false;
    while ((*e >= '0' && *e <= '9') || (*e == '.' && !point)) {
        if (*e == '.') point = true;
        ++e;
    }
    double v = 0;
    // "-1.5e3" is read as -1.5, and an empty range fails and gives 0.
    const auto r = std::from_chars(p, e, v, std::chars_format::fixed);
    if (r.ec != std::errc() || !std::isfinite(v)) return 0;
    return negative ? -v : v;
}

int LeadingInteger(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long n = 0;
    while (*p >= '0' && *p <= '9' && n < 100000000) n = n * 10 + (*p++ - '0');
    return static_cast<int>(negative ? -n : n);
}
