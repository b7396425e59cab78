/*
 * Replaces the tokens for dates, page numbers and file name in a text, in place. ExpandTextTokens
 * finds a token, gets its value from the current chart, builds the new text in szTokenBuf and
 * copies it back, pass after pass until nothing changes. Date values go through the shared
 * dtShared and szTextBuf, so expanding one overwrites both.
 */
#include "render/text_tokens.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "platform/base.h"
#include "platform/win.h"
#include "shell/program_state.h"

#include <cstring>
#include <string>

namespace {

// Folds to lower case; bytes outside A to Z stay as they are, whatever the locale.
char foldAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string formattedDate(int month, int day, int year) {
    dtShared.nMonth = int16_t(month);
    dtShared.nDay = int16_t(day);
    dtShared.nYear = int16_t(year);
    FormatDate();
    // Returns a copy, because the next formatted date reuses szTextBuf.
    return std::string(szTextBuf, strnlen(szTextBuf, sizeof szTextBuf));
}

std::string today() {
    const LOCALDATE now = GetLocalDate();
    return formattedDate(now.month, now.day, now.year);
}

std::string tokenValue(int token) {
    SCHED* s = lpSched;
    switch (token) {
    case 0:
        // Without a chart, or with a negative as-of month, today's date stands in.
        if (!s || s->dtAsOf.nMonth < 0) return today();
        return formattedDate(s->dtAsOf.nMonth, s->dtAsOf.nDay, s->dtAsOf.nYear);
    case 1: return today();
    case 2: return s ? std::to_string(s->nCurPage) : "1";
    case 3: return s ? std::to_string(ChartPageCount(*s)) : "1";
    default: {
        if (!s) return {};
        const size_t n = strnlen(s->szFileName, sizeof s->szFileName);
        if (n > 0) return std::string(s->szFileName, n);
        // A chart without a file name gives its window title, cut to 18 characters.
        char title[19] = {};
        if (s->hwndChart && IsWindow(s->hwndChart)) GetWindowText(s->hwndChart, title, sizeof title);
        return std::string(title, strnlen(title, 18));
    }
    }
}

} // namespace

int FindSubstring(const char* text, const char* pattern) {
    const size_t n = std::strlen(text), m = std::strlen(pattern);
    if (m > n) return -1;
    for (size_t i = 0; i + m <= n; ++i) {
        size_t k = 0;
        while (k < m && foldAsciiUpper(text[i + k]) == foldAsciiUpper(pattern[k]))
            ++k;
        if (k == m) return int(i);
    }
    return -1;
}

// text must have room for max bytes. A max outside 1 to 400 leaves it unchanged.
void ExpandTextTokens(char* text, int max) {
    if (!text || max > 400 || max < 1) return;
    static const char* const kTokens[5] = {"&date", "&sysdate", "&curpage", "&maxpage", "&filename"};
    const size_t cap = sizeof szTokenBuf;
    // A pass replaces at most one occurrence of each token, so "&curpage/&curpage" takes two. The
    // limit ends the loop when a value itself contains a token, such as a file named "&filename".
    for (int pass = 0; pass < kMaxTokenPasses; ++pass) {
        bool replaced = false;
        for (int t = 0; t < 5; ++t) {
            if (!std::strstr(text, kTokens[t])) continue;
            const int at = FindSubstring(text, kTokens[t]);
            if (at < 0) continue;
            const std::string value = tokenValue(t);
            const size_t tokenLen = std::strlen(kTokens[t]);
            const size_t len = std::strlen(text);
            std::memset(szTokenBuf, 0, cap);
            size_t out = 0;
            auto put = [&](char c) {
                if (out < size_t(max) && out < cap) szTokenBuf[out] = c;
                // Counts on past the limit, so out tells afterwards whether the text fitted. On
                // page 12, "P &curpage" becomes "P 12" with out = 4.
                ++out;
            };
            for (int i = 0; i < at; ++i) put(text[i]);
            for (char c : value) put(c);
            for (size_t i = size_t(at) + tokenLen; i < len; ++i) put(text[i]);
            if (out < size_t(max)) szTokenBuf[out] = 0;
            // Ends a text that was cut, leaving max - 1 characters.
            szTokenBuf[max - 1] = 0;
            std::memcpy(text, szTokenBuf, std::strlen(szTokenBuf) + 1);
            replaced = true;
        }
        if (!replaced) break;
    }
}
