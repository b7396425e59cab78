#include "files/codec.h"

#include "platform/fs.h"
#include "platform/storage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

int16_t bWriteToStream;
int16_t bReadFromStream;
IStream* lpChartStream;
int16_t bFieldReadOK = 1;
int16_t bFieldShortRead;
char szFieldBuf[kFieldBufSize];

namespace {

// ---- Targets ----

// The fields gathered for one file between BeginFieldWrites and EndFieldWrites.
struct GatheredWrites {
    static constexpr uint32_t kBytes = 256 * 1024;
    HFILE h = HFILE_ERROR;
    bool active = false;
    bool failed = false; // a piece did not reach the file
    uint32_t len = 0;
    char* data = nullptr; // kBytes, made on first use and kept
};
GatheredWrites gathered;

// Hands count bytes to the file; false (and the gathering failed) when it takes fewer.
bool writeFile(HFILE h, const void* bytes, uint32_t count) {
    if (_lwrite(h, bytes, count) == count) return true;
    if (gathered.active && gathered.h == h) gathered.failed = true;
    return false;
}

// Writes the gathered bytes to their file.
bool flushGathered() {
    GatheredWrites& g = gathered;
    if (g.failed) return false;
    const uint32_t n = g.len;
    g.len = 0;
    return n == 0 || writeFile(g.h, g.data, n);
}

// A write to the file whose fields are gathered, when the bytes do not fit what is left.
bool writeGathered(const void* bytes, uint32_t count) {
    GatheredWrites& g = gathered;
    if (g.failed || !flushGathered()) return false;
    if (count >= GatheredWrites::kBytes) return writeFile(g.h, bytes, count);
    std::memcpy(g.data, bytes, count);
    g.len = count;
    return true;
}

// Writes count bytes to the writers' target; false when the target fails or takes fewer.
inline bool writeTarget(HFILE h, const void* bytes, uint32_t count) {
    if (count == 0) return true; // an empty _lwrite would cut the file
    if (gathered.active && h == gathered.h && !bWriteToStream) {
        GatheredWrites& g = gathered;
        if (!g.failed && count <= GatheredWrites::kBytes - g.len) {
            std::memcpy(g.data + g.len, bytes, count);
            g.len += count;
            return true;
        }
        return writeGathered(bytes, count);
    }
    if (bWriteToStream) {
        if (!lpChartStream) return false;
        ULONG done = 0;
        const HRESULT hr = lpChartStream->Write(bytes, count, &done);
        return SUCCEEDED(hr) && done == count;
    }
    return _lwrite(h, bytes, count) == count;
}

struct ReadResult {
    uint32_t got = 0;     // bytes delivered
    bool failed = false;  // the target reported a failure
    bool stream = false;  // the bytes came from the stream
};

// Reads up to count bytes from the readers' target (the file alone when fileOnly).
ReadResult readTarget(HFILE h, void* bytes, uint32_t count, bool fileOnly = false) {
    ReadResult r;
    if (count == 0) return r;
    if (bReadFromStream && !fileOnly) {
        r.stream = true;
        if (!lpChartStream) {
            r.failed = true;
        } else {
            ULONG done = 0;
            const HRESULT hr = lpChartStream->Read(bytes, count, &done);
            r.got = std::min<uint32_t>(done, count);
            r.failed = FAILED(hr);
        }
    } else {
        const UINT done = _lread(h, bytes, count);
        if (done == static_cast<UINT>(HFILE_ERROR)) {
            r.failed = true;
        } else {
            r.got = std::min<uint32_t>(done, count);
        }
    }
    if (r.got < count) bFieldShortRead = 1;
    return r;
}

// Reads a text of n bytes: the first `capacity` into buf, the rest into a scratch area
// that is dropped. Returns the number of bytes that arrived; *failed when the target
// reported a failure.
uint32_t readText(char* buf, uint32_t capacity, uint32_t n, HFILE h, bool fileOnly, bool* failed) {
    *failed = false;
    const uint32_t stored = std::min(capacity, n);
    ReadResult r = readTarget(h, buf, stored, fileOnly);
    uint32_t got = r.got;
    if (r.failed || got < stored) {
        *failed = r.failed;
        return got;
    }
    char skip[256];
    while (got < n) {
        const uint32_t chunk = std::min<uint32_t>(sizeof skip, n - got);
        r = readTarget(h, skip, chunk, fileOnly);
        got += r.got;
        if (r.failed || r.got < chunk) {
            *failed = r.failed;
            break;
        }
    }
    return got;
}

// Reads one number field of `width` bytes into a zero-filled buffer. False when the read
// fails: no byte from a file, or a failure or short count from the stream.
bool readNumberField(HFILE h, char* buf, uint32_t width) {
    const ReadResult r = readTarget(h, buf, width);
    if (r.stream) return !r.failed && r.got == width;
    return !r.failed && r.got > 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// ---- Conversions ----

// The widest values ("-32768", "-2147483648") fit their fields with blanks to spare.
void FormatIntField(int16_t value, char out[kIntFieldWidth]) {
    std::memset(out, ' ', kIntFieldWidth);
    std::to_chars(out, out + kIntFieldWidth, value);
}

void FormatLongField(int32_t value, char out[kLongFieldWidth]) {
    std::memset(out, ' ', kLongFieldWidth);
    std::to_chars(out, out + kLongFieldWidth, value);
}

// Three decimals, rounded from the double's exact value with halves away from zero; no
// digit before the point below 1; a leading "-" for a negative value that does not round
// to zero. The text is padded with blanks to 8 characters or cut to its first 8.
void FormatRealField(double value, char out[kRealFieldWidth]) {
    char text[400] = {};
    size_t len = 0;
    const double mag = std::fabs(value);
    constexpr double kTwo53 = 9007199254740992.0;
    if (!std::isfinite(value)) {
        std::memcpy(text, ".000", 4);
        len = 4;
    } else if (mag >= kTwo53) {
        // A whole number with at least 16 digits: only its first digits fit.
        if (value < 0) text[len++] = '-';
        auto res = std::to_chars(text + len, text + sizeof text - 8, mag, std::chars_format::fixed, 0);
        len = static_cast<size_t>(res.ptr - text);
        std::memcpy(text + len, ".000", 4);
        len += 4;
    } else {
        // mag = m * 2^e exactly, with m below 2^53; the thousandths are
        // floor(mag * 1000 + 1/2), which rounds a half away from zero.
        uint64_t thousandths = 0;
        if (mag > 0) {
            int k = 0;
            const double f = std::frexp(mag, &k);
            const auto m = static_cast<uint64_t>(std::ldexp(f, 53));
            const int e = k - 53;
            if (e >= 0) {
                thousandths = (m << e) * 1000; // e is 0 here: mag < 2^53
            } else if (-e < 120) {
                const int shift = -e;
                const unsigned __int128 num =
                    static_cast<unsigned __int128>(m) * 1000 + (static_cast<unsigned __int128>(1) << (shift - 1));
                thousandths = static_cast<uint64_t>(num >> shift);
            }
        }
        if (thousandths != 0 && value < 0) text[len++] = '-';
        const uint64_t whole = thousandths / 1000;
        const auto frac = static_cast<unsigned>(thousandths % 1000);
        if (whole > 0) {
            auto res = std::to_chars(text + len, text + sizeof text, whole);
            len = static_cast<size_t>(res.ptr - text);
        }
        text[len++] = '.';
        text[len++] = static_cast<char>('0' + frac / 100);
        text[len++] = static_cast<char>('0' + frac / 10 % 10);
        text[len++] = static_cast<char>('0' + frac % 10);
    }
    std::memset(out, ' ', kRealFieldWidth);
    std::memcpy(out, text, std::min<size_t>(len, kRealFieldWidth));
}

// Blanks and tabs, one optional sign, then digits up to the first non-digit; no digit
// reads 0. The value wraps in 32 bits.
uint32_t ParseWholeNumber(const char* text, int count) {
    int i = 0;
    while (i < count && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < count && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t acc = 0;
    for (; i < count && isDigit(text[i]); ++i) acc = acc * 10u + static_cast<uint32_t>(text[i] - '0');
    return negative ? 0u - acc : acc;
}

// White space, an optional sign, digits with an optional point and fraction, an optional
// exponent; reading stops at the first character that does not fit. No number, "inf",
// "nan" and values beyond the range of a double read as 0.
double ParseRealNumber(const char* text, int count) {
    int i = 0;
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (i < count && isSpace(text[i])) ++i;
    char number[64];
    int len = 0;
    auto put = [&](char c) {
        if (len < static_cast<int>(sizeof number)) number[len++] = c;
    };
    if (i < count && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') put('-');
        ++i;
    }
    int digits = 0;
    for (; i < count && isDigit(text[i]); ++i, ++digits) put(text[i]);
    if (i < count && text[i] == '.') {
        put('.');
        for (++i; i < count && isDigit(text[i]); ++i, ++digits) put(text[i]);
    }
    if (digits == 0) return 0.0;
    if (i < count && (text[i] == 'e' || text[i] == 'E')) {
        int j = i + 1;
        char sign = 0;
        if (j < count && (text[j] == '+' || text[j] == '-')) sign = text[j++];
        if (j < count && isDigit(text[j])) {
            put('e');
            if (sign == '-') put('-');
            for (; j < count && isDigit(text[j]); ++j) put(text[j]);
        }
    }
    double value = 0.0;
    const auto res = std::from_chars(number, number + len, value, std::chars_format::general);
    if (res.ec != std::errc{} || !std::isfinite(value)) return 0.0;
    return value;
}

int FieldTextLength(const char* text, int fieldSize) {
    if (!text || fieldSize <= 0) return 0;
    const void* end = std::memchr(text, 0, static_cast<size_t>(fieldSize));
    return end ? static_cast<int>(static_cast<const char*>(end) - text) : fieldSize;
}

float SaturateToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(value)) return 0.0f;
    if (value > kMax) return std::numeric_limits<float>::max();
    if (value < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// ---- Writers ----

int16_t WriteIntField(int16_t value, HFILE h) {
    char field[kIntFieldWidth];
    FormatIntField(value, field);
    return writeTarget(h, field, kIntFieldWidth) ? 0 : -1;
}

int16_t WriteLongField(int32_t value, HFILE h) {
    char field[kLongFieldWidth];
    FormatLongField(value, field);
    return writeTarget(h, field, kLongFieldWidth) ? 0 : -1;
}

double WriteRealField(double value, HFILE h) {
    char field[kRealFieldWidth];
    FormatRealField(value, field);
    return writeTarget(h, field, kRealFieldWidth) ? 0.0 : -1.0;
}

int16_t WriteStringField(const char* text, int cbMax, HFILE h) {
    const int n = cbMax > 0 ? FieldTextLength(text, std::min(cbMax, 32767)) : 0;
    if (WriteIntField(static_cast<int16_t>(n), h) < 0) return -1;
    if (n <= 0) return 0;
    return writeTarget(h, text, static_cast<uint32_t>(n)) ? 0 : -1;
}

int16_t WriteRawBytes(const void* bytes, int count, HFILE h) {
    if (count <= 0) return 0;
    return writeTarget(h, bytes, static_cast<uint32_t>(count)) ? 0 : -1;
}

BOOL BeginFieldWrites(HFILE h) {
    GatheredWrites& g = gathered;
    if (g.active) return FALSE;
    if (!g.data) g.data = new char[GatheredWrites::kBytes];
    g = GatheredWrites{h, true, false, 0, g.data};
    return TRUE;
}

BOOL EndFieldWrites(HFILE h) {
    GatheredWrites& g = gathered;
    if (!g.active || g.h != h) return FALSE;
    const bool ok = flushGathered();
    g.active = false;
    g.h = HFILE_ERROR;
    return ok ? TRUE : FALSE;
}

// ---- Number readers ----

int16_t ReadIntField(HFILE h) {
    bFieldReadOK = 1;
    char buf[20] = {};
    if (!readNumberField(h, buf, kIntFieldWidth)) {
        bFieldReadOK = 0;
        return -1;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(ParseWholeNumber(buf, kIntFieldWidth) & 0xFFFFu));
}

int32_t ReadLongField(HFILE h) {
    bFieldReadOK = 1;
    char buf[30] = {};
    if (!readNumberField(h, buf, kLongFieldWidth)) {
        bFieldReadOK = 0;
        return -1;
    }
    return static_cast<int32_t>(ParseWholeNumber(buf, kLongFieldWidth));
}

double ReadRealField(HFILE h) {
    bFieldReadOK = 1;
    char buf[20] = {};
    if (!readNumberField(h, buf, kRealFieldWidth)) {
        bFieldReadOK = 0;
        return -1.0;
    }
    return ParseRealNumber(buf, kRealFieldWidth);
}

int16_t ReadIntFieldKeep(HFILE h, int16_t current) {
    const int16_t v = ReadIntField(h);
    return bFieldReadOK && bMergeChart ? current : v;
}

int32_t ReadLongFieldKeep(HFILE h, int32_t current) {
    const int32_t v = ReadLongField(h);
    return bFieldReadOK && bMergeChart ? current : v;
}

double ReadRealFieldKeep(HFILE h, double current) {
    const double v = ReadRealField(h);
    return bFieldReadOK && bMergeChart ? current : v;
}

// ---- String readers ----

int16_t ReadStringField(char* buf, int cbMax, HFILE h) {
    if (cbMax > 0) std::memset(buf, 0, static_cast<size_t>(cbMax));
    bFieldReadOK = 1;
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    if (n > cbMax || n < -1) return -1;
    if (n <= 0) return n;
    bool failed = false;
    const uint32_t got = readText(buf, static_cast<uint32_t>(n), static_cast<uint32_t>(n), h, false, &failed);
    if (failed || got != static_cast<uint32_t>(n)) {
        bFieldReadOK = 0;
        return -1;
    }
    return n;
}

namespace {

int16_t readStringKeep(char* buf, int cbMax, HFILE h, bool fileOnly) {
    if (!bMergeChart && cbMax > 0) std::memset(buf, 0, static_cast<size_t>(cbMax));
    int16_t n;
    if (fileOnly) {
        const int16_t saved = bReadFromStream;
        bReadFromStream = 0;
        n = ReadIntField(h);
        bReadFromStream = saved;
    } else {
        n = ReadIntField(h);
    }
    if (!bFieldReadOK) return -1;
    if (n > cbMax || n < -1) return -1;
    if (n <= 0) return n;
    bool failed = false;
    uint32_t got;
    if (bMergeChart) {
        char scratch[256];
        got = readText(scratch, sizeof scratch, static_cast<uint32_t>(n), h, fileOnly, &failed);
    } else {
        got = readText(buf, static_cast<uint32_t>(n), static_cast<uint32_t>(n), h, fileOnly, &failed);
    }
    if (failed || got != static_cast<uint32_t>(n)) return -1;
    return n;
}

} // namespace

int16_t ReadStringFieldKeep(char* buf, int cbMax, HFILE h) { return readStringKeep(buf, cbMax, h, false); }

int16_t ReadStringFieldKeepOld(char* buf, int cbMax, HFILE h) { return readStringKeep(buf, cbMax, h, true); }

// ---- Raw reads ----

int32_t ReadFieldText(char* buf, int32_t capacity, int32_t n, HFILE h) {
    if (n <= 0) return 0;
    const uint32_t cap = capacity > 0 ? static_cast<uint32_t>(capacity) : 0;
    bool failed = false;
    const uint32_t got = readText(buf, cap, static_cast<uint32_t>(n), h, false, &failed);
    if (failed || got != static_cast<uint32_t>(n)) return -1;
    return static_cast<int32_t>(std::min(cap, static_cast<uint32_t>(n)));
}

int32_t ReadRawBytes(void* buf, int32_t count, HFILE h) {
    if (count <= 0) return 0;
    const ReadResult r = readTarget(h, buf, static_cast<uint32_t>(count));
    if (r.failed) return -1;
    return static_cast<int32_t>(r.got);
}
