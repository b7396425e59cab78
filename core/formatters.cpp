/*
 * Turns dates, real numbers and integers into text in the shared buffer szTextBuf, which each
 * formatter clears first, so a result must be copied out before the next call. All three return 0
 * whatever happens; a real number that cannot be shown leaves the buffer empty.
 */
#include "core/formatters.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/fill_bytes.h"
#include "core/messages.h"
#include "shell/intl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

char szTextBuf[200];

namespace {

// Message 27: "Program Error 04 - Contact Technical Support".
constexpr unsigned kIntegerTooLongMessage = 27;
constexpr int kMaxDatePart = 10;
constexpr int kMaxIntegerText = 8;
constexpr size_t kMaxRealDigits = 80;
constexpr int kClearedBufferBytes = 20;

std::string decimal(int value) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, r.ptr);
}

void setText(std::string_view text) {
    // Longer text is cut to 199 characters to leave room for the terminating zero.
    const size_t n = std::min(text.size(), sizeof szTextBuf - 1);
    std::memcpy(szTextBuf, text.data(), n);
    szTextBuf[n] = '\0';
}

void clearText() { std::memset(szTextBuf, 0, sizeof szTextBuf); }

} // namespace

int FormatDate() {
    clearText();
    int parts[3];
    // Order 1 is day-month-year, 2 year-month-day, and other values month-day-year. Numbers are
    // not padded: 5 March 1998 with "/" gives 5/3/1998 in order 1 and 3/5/1998 by default.
    switch (nIntlDate) {
    case 1: parts[0] = dtShared.nDay, parts[1] = dtShared.nMonth, parts[2] = dtShared.nYear; break;
    case 2: parts[0] = dtShared.nYear, parts[1] = dtShared.nMonth, parts[2] = dtShared.nDay; break;
    default: parts[0] = dtShared.nMonth, parts[1] = dtShared.nDay, parts[2] = dtShared.nYear; break;
    }
    static const char* const kPartErrors[3] = {"Error #GR-05", "Error #GR-06", "Error #GR-07"};
    const std::string_view sep(szIntlDateSep, strnlen(szIntlDateSep, sizeof szIntlDateSep));
    std::string text;
    for (int i = 0; i < 3; ++i) {
        const std::string part = decimal(parts[i]);
        if (part.size() > kMaxDatePart) ReportError(kPartErrors[i], "Program Error");
        if (i > 0) text += sep;
        text += part;
    }
    setText(text);
    return 0;
}

int FormatReal2(double value, std::span<char> buffer) {
    FillBytes(std::as_writable_bytes(buffer), 0, kClearedBufferBytes);
    clearText();
    if (!std::isfinite(value)) return 0;

    // Room for the largest double, which has 309 digits before the point.
    char digits[400];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return 0;
    std::string text(digits, r.ptr);
    // The sign is set aside so that the digit count and the leading-zero test see digits only:
    // -0.25 becomes "0.25", then ".25", and ends as "-.25". Zero comes out as ".00".
    const bool negative = !text.empty() && text[0] == '-';
    std::string body = negative ? text.substr(1) : text;
    // Two of the digits are decimals, so at most 77 fit before the point.
    if (body.size() - 1 >= kMaxRealDigits) return 0; // digits without the point
    // No digits before the point when the value is below 1.
    if (body.size() > 3 && body[0] == '0' && body[1] == '.') body.erase(0, 1);
    setText(negative ? "-" + body : body);
    return 0;
}

int FormatInteger(int16_t value) {
    clearText();
    const std::string text = decimal(value);
    setText(text);
    if (text.size() > kMaxIntegerText) ShowMessageById(CurrentChartWindow(), kIntegerTooLongMessage, kMessagePlain);
    return 0;
}
