#include "exchange/csv_tokenizer.h"

#include "shell/program_state.h"

#include <cstring>

CsvCursor csvMain;

namespace {

constexpr int kBlankSteps = 5;
constexpr int kSeparatorSteps = 5;
constexpr int kIntFieldChars = 9;
constexpr int kStripChars = 99;

enum class Scan {
    Ended,        // the field's ending character was reached; the cursor is past the separator
    LineEnd,      // the line ended inside the field; the cursor is past the line
    Overflow,     // cbMax characters taken before either; the cursor has not moved
    QuotePastEnd, // an opening quote ran past the line's end
};

// Copies the next field into out (cleared, room for cbMax + 1) by the field rules.
Scan scanField(const char* line, char* out, int cbMax, CsvCursor& c, int* taken, char* ending) {
    const int n = c.nLineLen;
    SkipCsvBlanks(line, c);
    char end = c.cSep;
    if (c.nCursor < n && line[c.nCursor] == '"') {
        ++c.nCursor;
        end = '"';
        if (c.nCursor > n) return Scan::QuotePastEnd;
    }
    *ending = end;
    int k = 0;
    for (;;) {
        const int p = c.nCursor + k;
        if (p >= n) {
            // The terminating zero is the field's last character.
            c.nCursor = n + 1;
            *taken = k;
            return Scan::LineEnd;
        }
        if (line[p] == end) {
            c.nCursor = p;
            SkipCsvSeparator(line, c);
            *taken = k;
            return Scan::Ended;
        }
        if (k == cbMax) {
            *taken = k;
            return Scan::Overflow;
        }
        out[k++] = line[p];
    }
}

// After an overflow: the cursor goes past the rest of the field and its separator, as
// after a field of normal length.
void skipRestOfField(const char* line, CsvCursor& c, int taken, char ending) {
    int p = c.nCursor + taken;
    while (p < c.nLineLen && line[p] != ending) ++p;
    if (p >= c.nLineLen) {
        c.nCursor = c.nLineLen + 1;
        return;
    }
    c.nCursor = p;
    SkipCsvSeparator(line, c);
}

int32_t decimalValue(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int32_t v = 0;
    // At most nine digits reach here, so the value fits.
    while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
    return negative ? -v : v;
}

} // namespace

char ImportListSeparator() { return szListSep[0] != '\0' ? szListSep[0] : ','; }

void BeginCsvLine(const char* line, CsvCursor& c) {
    c.nCursor = 0;
    c.nLineLen = line ? static_cast<int>(std::strlen(line)) : 0;
}

void SkipCsvBlanks(const char* line, CsvCursor& c) {
    for (int i = 0; i < kBlankSteps; ++i) {
        if (c.nCursor >= c.nLineLen) return;
        if (line[c.nCursor] == ' ') ++c.nCursor;
        if (c.nCursor >= c.nLineLen || line[c.nCursor] != ' ') return;
    }
}

void SkipCsvSeparator(const char* line, CsvCursor& c) {
    for (int i = 0; i < kSeparatorSteps; ++i) {
        if (c.nCursor >= c.nLineLen) return;
        if (line[c.nCursor] != c.cSep) ++c.nCursor;
        if (c.nCursor < c.nLineLen && line[c.nCursor] == c.cSep) {
            ++c.nCursor;
            return;
        }
    }
}

int GetCsvTextField(const char* line, char* out, int cbMax, CsvCursor& c) {
    if (cbMax < 0) cbMax = 0;
    if (c.nCursor > c.nLineLen) return 0;
    std::memset(out, 0, static_cast<size_t>(cbMax) + 1);
    if (c.nLineLen == 0) {
        // The one field of an empty line is present and empty.
        c.nCursor = 1;
        return 1;
    }
    int taken = 0;
    char ending = 0;
    switch (scanField(line, out, cbMax, c, &taken, &ending)) {
    case Scan::QuotePastEnd: return 0;
    case Scan::Overflow:
        // A field too long for the buffer ends the line.
        c.nCursor = c.nLineLen + 1;
        return 1;
    case Scan::Ended:
    case Scan::LineEnd: return 1;
    }
    return 1;
}

int32_t GetCsvIntField(const char* line, CsvCursor& c) {
    if (c.nLineLen == 0) return 1;
    if (c.nCursor > c.nLineLen) return 0;
    char buffer[20] = {};
    int taken = 0;
    char ending = 0;
    switch (scanField(line, buffer, kIntFieldChars, c, &taken, &ending)) {
    case Scan::QuotePastEnd: return -1;
    case Scan::Overflow: skipRestOfField(line, c, taken, ending); return 1;
    case Scan::LineEnd: return taken == 0 ? 0 : decimalValue(buffer);
    case Scan::Ended: return decimalValue(buffer);
    }
    return 0;
}

void GetCsvDateField(const char* line, char* out, int cbMax, CsvCursor& c) {
    if (cbMax < 0) cbMax = 0;
    std::memset(out, 0, static_cast<size_t>(cbMax) + 1);
    if (c.nCursor > c.nLineLen) return;
    int taken = 0;
    char ending = 0;
    if (scanField(line, out, cbMax, c, &taken, &ending) == Scan::Overflow) skipRestOfField(line, c, taken, ending);
}

void StripQuotes(const char* in, char* out) {
    int k = 0;
    for (int i = 0; i < kStripChars && in[i] != '\0'; ++i)
        if (in[i] != '"') out[k++] = in[i];
    out[k] = '\0';
}
