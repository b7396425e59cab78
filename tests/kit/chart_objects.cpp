/*
 * Appends free texts, pictures and legend entries to a chart. Free texts and pictures live in
 * global memory blocks that are unlocked, grown when full and locked again before the new record
 * is filled, so a reference taken from an earlier record should be fetched again after an
 * addition. Legend entries go into fixed arrays inside the chart record and need no locking. An
 * addition that finds no room returns -1.
 */
#include "tests/kit/chart_objects.h"

#include "core/chart_blocks.h"
#include "platform/mem.h"

#include <cstring>

namespace kit {

FREETEXTOBJ& FreeText(SCHED& s, int i) {
    LockFreeTexts();
    return s.lpFreeTexts[i];
}

int AddFreeText(SCHED& s, const std::vector<std::string>& lines, int l, int t, int r, int b, int page) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const int i = s.nFreeTextLast + 1;
    UnlockFreeTexts();
    // Index i fits only when the block holds more than i records: with room for 8, index 7 fits
    // and index 8 makes it grow.
    while (GlobalSize(s.hFreeTexts) / sizeof(FREETEXTOBJ) <= size_t(i))
        if (!GrowFreeTexts()) return -1;
    UnlockFreeTextHeap();
    const int offset = s.nFreeTextChars;
    // The extra byte keeps room beyond the text. Lines "ab" and "c" become 7 characters with their
    // CR LF pairs, so the heap must reach offset + 8.
    while (GlobalSize(s.hFreeTextHeap) < size_t(offset) + text.size() + 1)
        if (!GrowFreeTextHeap(int32_t(text.size()))) return -1;
    LockFreeTextHeap();
    std::memcpy(s.lpFreeTextHeap + offset, text.data(), text.size());
    UnlockFreeTextHeap();
    s.nFreeTextChars = int16_t(offset + text.size());
    s.nFreeTextLast = int16_t(i);
    FREETEXTOBJ& f = FreeText(s, i);
    f = FREETEXTOBJ{};
    f.nFTLeft = int16_t(l);
    f.nFTTop = int16_t(t);
    f.nFTRight = int16_t(r);
    f.nFTBottom = int16_t(b);
    // Stored as a last index, not a count: three lines give 2. The line lengths below are also one
    // less than the text, so "abc" gives 2 and an empty line -1.
    f.nFTLastTextLine = int16_t(lines.size()) - 1;
    for (size_t j = 0; j < lines.size() && j < 40; ++j) f.aFTLineLen[j] = int16_t(lines[j].size()) - 1;
    f.nFTPage = int16_t(page);
    f.nFTBackColor = -1;
    f.nFTTextColor = -1;
    f.nFTTextOff = int16_t(offset);
    f.nFTTextLen = int16_t(text.size());
    std::strcpy(f.szFTFont, "Arial");
    f.nFTFontSize = 12;
    f.nFTAlign = 0;
    return i;
}

GRAPHICOBJ& Picture(SCHED& s, int i) {
    LockPictures();
    return s.lpPictures[i];
}

int AddPicture(SCHED& s, const std::string& path, int l, int t, int r, int b, int page, bool background) {
    const int i = s.nPictureLast + 1;
    UnlockPictures();
    s.nPictureLast = int16_t(i);
    if (GlobalSize(s.hPictures) / sizeof(GRAPHICOBJ) <= size_t(i) && !GrowPictures()) {
        // The last index was raised before growing, so a failed growth has to put it back.
        s.nPictureLast = int16_t(i - 1);
        return -1;
    }
    GRAPHICOBJ& g = Picture(s, i);
    g = GRAPHICOBJ{};
    std::strncpy(g.szPicPath, path.c_str(), sizeof g.szPicPath - 1);
    g.nPicLeft = int16_t(l);
    g.nPicTop = int16_t(t);
    g.nPicRight = int16_t(r);
    g.nPicBottom = int16_t(b);
    g.nPicPage = int16_t(page);
    g.bPicBackground = background ? 1 : 0;
    return i;
}

int AddLegendEntry(SCHED& s, int sym1, int sym2, int conn, const char* text1, const char* text2) {
    const int m = s.nLegendLast + 1;
    if (m > 14) return -1;
    s.nLegendLast = int16_t(m);
    // Presence and choice are kept apart: palette entry 3 stores flag 1 and pick 3, while -1
    // stores flag 0 and pick 0.
    s.aLegendSym[0][size_t(m)] = sym1 >= 0;
    s.aLegendSym[1][size_t(m)] = sym2 >= 0;
    s.aLegendSym[2][size_t(m)] = conn >= 0;
    s.aLegendPick[0][size_t(m)] = int16_t(sym1 < 0 ? 0 : sym1);
    s.aLegendPick[1][size_t(m)] = int16_t(sym2 < 0 ? 0 : sym2);
    s.aLegendPick[2][size_t(m)] = int16_t(conn < 0 ? 0 : conn);
    std::strncpy(s.aLegendText1[m], text1, 49);
    s.aLegendText1[m][49] = 0;
    std::strncpy(s.aLegendText2[m], text2, 49);
    s.aLegendText2[m][49] = 0;
    return m;
}

} // namespace kit
