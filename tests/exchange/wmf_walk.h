// A walk over the records of a metafile's bytes, written from the format's published
// layout (METAHEADER of 9 words, then records of size in words, function, parameters),
// for checks of what the program wrote.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wmfwalk {

constexpr uint16_t kEof = 0x0000;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSelectObject = 0x012D;
constexpr uint16_t kDeleteObject = 0x01F0;

struct Record {
    uint32_t words = 0;
    uint16_t function = 0;
    std::vector<uint16_t> params;
    int16_t param(size_t i) const { return i < params.size() ? static_cast<int16_t>(params[i]) : 0; }
};

// The records after the METAHEADER at `offset`, the EOF record included; the walk stops
// at a record that does not fit.
inline std::vector<Record> Records(const std::vector<uint8_t>& b, size_t offset) {
    auto w16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
    std::vector<Record> out;
    if (b.size() < offset + 18) return out;
    size_t pos = offset + size_t{w16(offset + 2)} * 2;
    while (pos + 6 <= b.size()) {
        Record r;
        r.words = w16(pos) | uint32_t{w16(pos + 2)} << 16;
        r.function = w16(pos + 4);
        if (r.words < 3 || pos + size_t{r.words} * 2 > b.size()) break;
        for (size_t i = 3; i < r.words; ++i) r.params.push_back(w16(pos + i * 2));
        out.push_back(r);
        if (r.function == kEof) break;
        pos += size_t{r.words} * 2;
    }
    return out;
}

inline int IndexOf(const std::vector<Record>& r, uint16_t function) {
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].function == function) return static_cast<int>(i);
    return -1;
}

// The first record that draws: anything but state, object and mapping records.
inline int FirstDrawing(const std::vector<Record>& r) {
    for (size_t i = 0; i < r.size(); ++i) {
        const uint16_t f = r[i].function;
        const bool creates = (f & 0x00FF) == 0x00F7 || (f & 0x00FF) == 0x00FA || (f & 0x00FF) == 0x00FB ||
                             (f & 0x00FF) == 0x00FC || (f & 0x00FF) == 0x00FD || (f & 0x00FF) == 0x00FF ||
                             f == 0x06FF || f == 0x0142 || f == 0x01F9;
        const bool state = f == kSetMapMode || f == kSetWindowOrg || f == kSetWindowExt || f == kSelectObject ||
                           f == kDeleteObject || (f >= 0x0100 && f <= 0x010F) || f == 0x001E || f == 0x0127 ||
                           f == 0x0209 || f == 0x0201 || f == 0x012E || f == 0x0106 || f == 0x0107 || f == 0x0104;
        if (!creates && !state && f != kEof) return static_cast<int>(i);
    }
    return static_cast<int>(r.size());
}

// How many object slots the records use: one past the highest slot selected or deleted,
// at least the number of objects alive at once.
inline unsigned SlotsUsed(const std::vector<Record>& r) {
    unsigned highest = 0;
    for (const Record& rec : r)
        if ((rec.function == kSelectObject || rec.function == kDeleteObject) && !rec.params.empty())
            highest = std::max<unsigned>(highest, rec.params[0] + 1u);
    return highest;
}

} // namespace wmfwalk
