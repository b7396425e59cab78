// The writer of KV31A chart files.
#include "files/chart_v31a.h"

#include "chartwin/page_geometry.h"
#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/codec.h"
#include "files/settings_v31a.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "shell/object_coords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kColourNotSet = 99;
constexpr int kTagBytes = 5;
constexpr int kCellTextMax = 199;
constexpr int kSymbolTextMax = 179;
constexpr int kFreeTextMax = 999;

bool putInt(int value, HFILE h) { return WriteIntField(static_cast<int16_t>(value), h) == 0; }
bool putText(const char* text, int cbMax, HFILE h) { return WriteStringField(text, cbMax, h) == 0; }

// Unlocks on leaving what a writer step locked.
template <typename Unlock> struct Unlocker {
    Unlock unlock;
    bool active;
    ~Unlocker() {
        if (active) unlock();
    }
};
template <typename Unlock> Unlocker<Unlock> lockedWith(bool wasLocked, Unlock u) {
    return Unlocker<Unlock>{u, !wasLocked};
}

// The free-form text records the chart's block holds, at most nFreeTextLast + 1.
int freeTextCount(const SCHED& s) {
    return std::clamp<int>(s.nFreeTextLast + 1, 0, RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes));
}

bool writeDates(const SCHED& s, HFILE h) {
    const int16_t asOfMonth = s.bAsOfSet ? s.dtAsOf.nMonth : int16_t(0);
    const int16_t words[12] = {s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear, s.dtStart.nDayNo,
                               s.dtEnd.nMonth,   s.dtEnd.nDay,   s.dtEnd.nYear,   s.dtEnd.nDayNo,
                               asOfMonth,        s.dtAsOf.nDay,  s.dtAsOf.nYear,  s.dtAsOf.nDayNo};
    for (int16_t w : words)
        if (!putInt(w, h)) return false;
    return true;
}

// A title holds up to 100 bytes, with no terminator when it is full.
bool writeTitle(const char (&title)[100], HFILE h) {
    char text[101] = {};
    std::memcpy(text, title, sizeof title);
    return putText(text, 100, h);
}

// The last line to write: from nLastLine down to the highest line with a symbol or a
// cell text; 0 when none has either.
int lastUsedLine(const SCHED& s, const ChartExtent& e) {
    int L = std::min<int>(s.nLastLine, e.lastRow);
    while (L > 0 && !IsLineUsed(s.lpTaskLines[L])) --L;
    return std::max(L, 0);
}

// One symbol record; a symbol number outside the chart's records writes a blank symbol,
// so that the file stays in step.
bool writeSymbol(const SCHED& s, int32_t sym, HFILE h) {
    SYM1 a{};
    SYM2 b{};
    b.nNextSym = b.nNextSym2 = -1;
    b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
    char text[kSymbolTextBuffer] = {};
    if (sym >= 0) {
        a = s.lpSym1[sym];
        b = s.lpSym2[sym];
        GetSymbolText(sym, text);
    }
    const int words[] = {a.nSymTextStyle, a.nDateHPlace, a.nTextHPlace, a.nSymTextUnderline,
                         a.nSymShape,     a.nDateVPlace, a.nTextVPlace, b.nNextSym,
                         b.nNextStyle,    a.nSymTextSize, a.nSymMonth,  a.nSymDay,
                         a.nSymYear,      a.nSymDayNo,   static_cast<int16_t>(a.lSymDayNo & 0xFFFF),
                         a.nSymHour,      b.nLink1Line,  b.nLink1Sym,   b.nLink1Style,
                         b.nNextSym2,     b.nNextStyle2, b.nLink2Line,  b.nLink2Sym,
                         b.nLink2Style};
    for (int w : words)
        if (!putInt(w, h)) return false;
    return putText(text, kSymbolTextMax, h);
}

bool writeTaskLine(SCHED& s, const ChartExtent& e, int n, HFILE h) {
    char text[kCellTextBuffer];
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 5; ++column) {
            text[0] = '\0';
            GetCellText(column, n, text, side);
            if (!putText(text, kCellTextMax, h)) return false;
        }
    TASKLINE& t = s.lpTaskLines[n];
    if (t.nTextColor < 0) t.nTextColor = kColourNotSet;
    const int last = LastSymbolPosition(t);
    const int words[] = {t.nDateOffsetDir, t.nDateOffsetDays, t.nTextColor, t.nTextStyle, t.nTextUnderline,
                         t.nTextSize,      t.nGridStyle,      t.nGridColor, t.nGridLeft,  t.nGridRight,
                         t.nGridDate,      t.nGridSpare,      last};
    for (int w : words)
        if (!putInt(w, h)) return false;
    for (int p = 0; p <= last; ++p)
        if (!writeSymbol(s, e.SymbolAt(s, n, p), h)) return false;
    return true;
}

bool writePictures(SCHED& s, HFILE h) {
    const auto unlock = lockedWith(s.bPicturesLocked != 0, UnlockPictures);
    LockPictures();
    const int last = std::min<int>(s.nPictureLast, RecordsIn(s.dwBytesPictures, kGraphicObjBytes) - 1);
    if (!putInt(std::max(last, -1), h)) return false;
    for (int i = 0; i <= last; ++i) {
        const GRAPHICOBJ& p = s.lpPictures[i];
        const int words[] = {p.nPicLeft,     p.nPicRight,      p.nPicTop, p.nPicBottom,
                             p.bPicAllPages, p.bPicBackground, p.nPicPage, 0};
        for (int w : words)
            if (!putInt(w, h)) return false;
        char path[sizeof p.szPicPath + 1] = {};
        std::memcpy(path, p.szPicPath, sizeof p.szPicPath);
        if (!putText(path, 256, h)) return false;
    }
    return true;
}

} // namespace

int16_t WriteFreeTextsV31A(FREETEXTOBJ* texts, HFILE h) {
    SCHED& s = *lpSched;
    const int count = texts ? freeTextCount(s) : 0;
    if (!putInt(count - 1, h)) return -1;
    for (int i = 0; i < count; ++i) {
        FREETEXTOBJ& t = texts[i];
        const bool noText = t.nFTTextOff < 0;
        if (!noText && t.nFTTextLen > kFreeTextMax) t.nFTTextLen = kFreeTextMax;
        const int length = noText ? 1 : t.nFTTextLen;
        const int words[] = {t.nFTLeft,    t.nFTTop,      t.nFTRight,    t.nFTBottom, t.nFTPage,
                             t.bFTBorder,  t.nFTBackColor, t.nFTTextColor, length,     t.nFTFontSize,
                             t.bFTBold,    t.bFTItalic,    t.bFTUnderline};
        for (int w : words)
            if (!putInt(w, h)) return -1;
        char face[sizeof t.szFTFont + 1] = {};
        std::memcpy(face, t.szFTFont, sizeof t.szFTFont);
        if (!putText(face, 60, h)) return -1;

        if (noText) {
            if (!putText(" ", 1000, h)) return -1;
        } else if (t.nFTTextLen > 0) {
            // The text from the heap; only bytes inside the heap are taken.
            char text[kFreeTextMax + 1] = {};
            const bool wasLocked = s.bFreeTextHeapLocked != 0;
            LockFreeTextHeap();
            const int32_t avail = s.lpFreeTextHeap ? std::max<int32_t>(s.dwBytesFreeTextHeap - t.nFTTextOff, 0) : 0;
            const int32_t n = std::min<int32_t>(t.nFTTextLen, avail);
            if (n > 0) std::memcpy(text, s.lpFreeTextHeap + t.nFTTextOff, static_cast<size_t>(n));
            if (!wasLocked) UnlockFreeTextHeap();
            if (!putText(text, 1000, h)) return -1;
        }
    }
    return 0;
}

int16_t WriteFreeTextLinesV31A(FREETEXTOBJ* texts, HFILE h) {
    const int count = texts ? freeTextCount(*lpSched) : 0;
    for (int i = 0; i < count; ++i) {
        const FREETEXTOBJ& t = texts[i];
        const int last = std::min<int>(t.nFTLastTextLine, static_cast<int>(t.aFTLineLen.size()) - 1);
        if (!putInt(last < 0 ? t.nFTLastTextLine : last, h)) return -1;
        for (int k = 0; k <= last; ++k)
            if (!putInt(t.aFTLineLen[static_cast<size_t>(k)], h)) return -1;
    }
    return 0;
}

int16_t WriteFreeTextExtrasV31A(FREETEXTOBJ* texts, HFILE h) {
    const int count = texts ? freeTextCount(*lpSched) : 0;
    for (int i = 0; i < count; ++i)
        if (!putInt(texts[i].bFTTransparent, h) || !putInt(0, h) || !putInt(0, h) || !putInt(0, h)) return -1;
    return 0;
}

int16_t WriteChartBodyV31A(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = *lpSched;
    if (WriteRawBytes(kTagV31A, kTagBytes, h) != 0) return -1;
    bWriteTemplateTag = 0;
    if (WriteSettingsV31A(h) < 0) return -1;

    {
        const auto unlock = lockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
        LockFreeTexts();
        if (WriteFreeTextsV31A(s.lpFreeTexts, h) < 0) return -1;
    }
    if (!writeDates(s, h)) return -1;
    if (!writeTitle(s.szTitle1, h) || !writeTitle(s.szTitle2, h) || !writeTitle(s.szTitle3, h)) return -1;

    {
        const bool blocksWereLocked = s.bBlocksLocked != 0;
        LockChartBlocks();
        if (!s.bBlocksLocked) return -1;
        const ChartExtent e = CurrentChartExtent(s);
        const int L = lastUsedLine(s, e);
        s.nLastLine = static_cast<int16_t>(L);
        bool ok = putInt(L, h);
        for (int n = 0; ok && n <= L; ++n) ok = writeTaskLine(s, e, n, h);
        if (!blocksWereLocked) UnlockChartBlocks();
        if (!ok) return -1;
    }

    {
        const auto unlock = lockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
        LockFreeTexts();
        if (WriteFreeTextLinesV31A(s.lpFreeTexts, h) < 0) return -1;
    }
    if (!writePictures(s, h)) return -1;
    const auto unlock = lockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
    LockFreeTexts();
    return WriteFreeTextExtrasV31A(s.lpFreeTexts, h) < 0 ? -1 : 0;
}

int16_t WriteChartV31A(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    RestorePageGeometry();
    ObjectsToPageCoords();
    // Written through a write-behind buffer; bytes that fail to reach the disk when it is
    // emptied fail the write.
    SetFileBuffering(h, TRUE);
    int16_t result = WriteChartBodyV31A(h);
    if (!SetFileBuffering(h, FALSE)) result = -1;
    if (lpSched->bFrozen) ObjectsToAreaCoords();
    return result;
}
