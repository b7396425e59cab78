// The writer of KV400 chart files and embedded streams.
#include "files/chart_v400.h"

#include "chartwin/drawobj.h"
#include "chartwin/page_geometry.h"
#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/codec.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "shell/object_coords.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr int16_t kColourNotSet = 99;

// Field writers that report success as true.
bool putInt(int value, HFILE h) { return WriteIntField(static_cast<int16_t>(value), h) == 0; }
bool putText(const char* text, int cbMax, HFILE h) { return WriteStringField(text, cbMax, h) == 0; }
// A text of the chart's heaps as a string field: at most cbMax bytes, up to a zero byte.
bool putView(std::string_view text, int cbMax, HFILE h) {
    const size_t limit = std::min<size_t>(text.size(), static_cast<size_t>(cbMax));
    const void* zero = limit ? std::memchr(text.data(), 0, limit) : nullptr;
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text.data()) : limit;
    if (WriteIntField(static_cast<int16_t>(n), h) != 0) return false;
    return n == 0 || WriteRawBytes(text.data(), static_cast<int>(n), h) == 0;
}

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

// The free-form text records that the chart's block holds, at most nFreeTextLast + 1.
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

// A title field holds up to 100 bytes, with no terminator when it is full.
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
bool writeSymbol(SCHED& s, int32_t sym, HFILE h) {
    SYM1 a{};
    SYM2 b{};
    b.nNextSym = b.nNextSym2 = -1;
    b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
    SYM3 c{};
    std::string_view text;
    if (sym >= 0) {
        a = s.lpSym1[sym];
        b = s.lpSym2[sym];
        c = s.lpSym3[sym];
        text = SymbolTextView(s, sym);
    }
    const int words1[] = {a.nSymTextStyle, a.nDateHPlace, a.nTextHPlace, a.nSymTextUnderline,
                          a.nSymShape,     a.nDateVPlace, a.nTextVPlace, b.nNextSym,
                          b.nNextStyle,    a.nSymTextSize, a.nSymMonth,  a.nSymDay,
                          a.nSymYear,      a.nSymDayNo,
                          static_cast<int16_t>(a.lSymDayNo & 0xFFFF), a.nSymHour,
                          static_cast<int16_t>(c.lSymMinute & 0xFFFF),
                          0, 0, 0, 0, 0, 0, // 48 reserved bytes
                          b.nLink1Line,    b.nLink1Sym,   b.nLink1Style, b.nNextSym2,
                          b.nNextStyle2,   b.nLink2Line,  b.nLink2Sym,   b.nLink2Style};
    for (int w : words1)
        if (!putInt(w, h)) return false;
    if (WriteRealField(b.fSymSize, h) < 0) return false;
    return putView(text, kSymbolTextFieldMax, h);
}

bool writeTaskLine(SCHED& s, const ChartExtent& e, int n, HFILE h) {
    TASKLINE& t = s.lpTaskLines[n];
    for (int element = 0; element < 10; ++element)
        if (!putView(CellTextView(s, t, element), kCellTextFieldMax, h)) return false;
    if (t.nTextColor < 0) t.nTextColor = kColourNotSet;
    const int words[] = {t.nDateOffsetDir, t.nDateOffsetDays, t.nTextColor, t.nTextStyle,
                         t.nTextUnderline, t.nTextSize,       t.nGridStyle, t.nGridColor,
                         t.nGridLeft,      t.nGridRight,      t.nGridDate,  t.nGridSpare};
    for (int w : words)
        if (!putInt(w, h)) return false;
    for (int k = 0; k < 5; ++k)
        if (!putInt(t.nLeftAlign[k], h) || !putInt(t.nRightAlign[k], h)) return false;
    const int last = LastSymbolPosition(t);
    if (!putInt(last, h)) return false;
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
        const int words[] = {p.nPicLeft, p.nPicRight, p.nPicTop, p.nPicBottom, p.bPicAllPages,
                             p.bPicBackground, p.nPicPage, 0};
        for (int w : words)
            if (!putInt(w, h)) return false;
        char path[kPicturePathMax + 2] = {};
        std::memcpy(path, p.szPicPath, sizeof p.szPicPath);
        if (!putText(path, 256, h)) return false;
    }
    return true;
}

// One object list. A circle keeps its top in word 1 and its left in word 2; the file has
// left before top for every kind.
bool writeObjects(SCHED& s, DRAWOBJKIND kind, HFILE h) {
    struct List {
        int16_t SCHED::*locked;
        void (*lock)();
        void (*unlock)();
        DRAWOBJ* SCHED::*records;
        int16_t SCHED::*last;
        int32_t SCHED::*bytes;
    };
    static const List lists[] = {
        {&SCHED::bLineObjsLocked, LockLineObjects, UnlockLineObjects, &SCHED::lpLineObjs, &SCHED::nLineObjLast,
         &SCHED::dwBytesLineObjs},
        {&SCHED::bBoxObjsLocked, LockBoxObjects, UnlockBoxObjects, &SCHED::lpBoxObjs, &SCHED::nBoxObjLast,
         &SCHED::dwBytesBoxObjs},
        {&SCHED::bCircleObjsLocked, LockCircleObjects, UnlockCircleObjects, &SCHED::lpCircleObjs,
         &SCHED::nCircleObjLast, &SCHED::dwBytesCircleObjs},
    };
    const List& l = lists[kind];
    const auto unlock = lockedWith(s.*l.locked != 0, l.unlock);
    l.lock();
    const int last = std::min<int>(s.*l.last, RecordsIn(s.*l.bytes, kDrawObjBytes) - 1);
    if (!putInt(std::max(last, -1), h)) return false;
    for (int i = 0; i <= last; ++i) {
        DRAWOBJ& o = (s.*l.records)[i];
        const int words[] = {o.nDOPage(), o.nDOLeft(kind), o.nDOTop(kind), o.nDORight(), o.nDOBottom(),
                             o.nDOColor(), o.nDOPattern(), o.nDOEndsOrBorder()};
        for (int w : words)
            if (!putInt(w, h)) return false;
    }
    return true;
}

// Block 12: links 3..5 of every symbol, line by line, in position order.
bool writeTaskLinks(SCHED& s, const ChartExtent& e, int L, HFILE h) {
    for (int n = 0; n <= L; ++n) {
        const int last = LastSymbolPosition(s.lpTaskLines[n]);
        for (int p = 0; p <= last; ++p) {
            const int32_t sym = e.SymbolAt(s, n, p);
            SYM3 c{};
            c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
            if (sym >= 0) c = s.lpSym3[sym];
            const int words[] = {c.nLink3Line, c.nLink3Sym, c.nLink3Style, c.nLink4Line, c.nLink4Sym,
                                 c.nLink4Style, c.nLink5Line, c.nLink5Sym, c.nLink5Style};
            for (int w : words)
                if (!putInt(w, h)) return false;
        }
    }
    return true;
}

} // namespace

int16_t WriteFreeTextsV400(FREETEXTOBJ* texts, HFILE h) {
    SCHED& s = *lpSched;
    const int count = texts ? freeTextCount(s) : 0;
    if (!putInt(count - 1, h)) return -1;
    if (count == 0) return 0;
    for (int i = 0; i < count; ++i) {
        FREETEXTOBJ& t = texts[i];
        const bool noText = t.nFTTextOff < 0;
        const int words[] = {t.nFTLeft,     t.nFTTop,     t.nFTRight,    t.nFTBottom,
                             t.nFTPage,     t.bFTBorder,  t.nFTBackColor, t.nFTTextColor,
                             -1 /* length, below */, t.nFTFontSize, t.bFTBold, t.bFTItalic,
                             t.bFTUnderline};
        if (!noText && t.nFTTextLen > kFreeTextFieldMax) t.nFTTextLen = kFreeTextFieldMax;
        const int length = noText ? 1 : t.nFTTextLen;
        for (int k = 0; k < 13; ++k)
            if (!putInt(k == 8 ? length : words[k], h)) return -1;
        char face[61] = {};
        std::memcpy(face, t.szFTFont, sizeof t.szFTFont);
        if (!putText(face, 60, h)) return -1;

        if (noText) {
            if (!putText("  ", 1000, h)) return -1;
        } else if (t.nFTTextLen > 0) {
            // The text from the heap; only bytes inside the heap are taken.
            char text[kFreeTextFieldMax + 1] = {};
            const bool wasLocked = s.bFreeTextHeapLocked != 0;
            LockFreeTextHeap();
            const int32_t avail = s.lpFreeTextHeap ? std::max<int32_t>(s.dwBytesFreeTextHeap - t.nFTTextOff, 0) : 0;
            const int32_t n = std::min<int32_t>(t.nFTTextLen, avail);
            if (n > 0) std::memcpy(text, s.lpFreeTextHeap + t.nFTTextOff, static_cast<size_t>(n));
            if (!wasLocked) UnlockFreeTextHeap();
            if (!putText(text, t.nFTTextLen, h)) return -1;
        }
    }
    return 0;
}

int16_t WriteFreeTextLinesV400(FREETEXTOBJ* texts, HFILE h) {
    const int count = texts ? freeTextCount(*lpSched) : 0;
    for (int i = 0; i < count; ++i) {
        const FREETEXTOBJ& t = texts[i];
        const int last = std::min<int>(t.nFTLastTextLine, static_cast<int>(t.aFTLineLen.size()) - 1);
        if (!putInt(last < 0 ? t.nFTLastTextLine : last, h)) return -1;
        for (int k = 0; k <= last; ++k)
            if (!putInt(t.aFTLineLen[k], h)) return -1;
    }
    return 0;
}

int16_t WriteFreeTextExtrasV400(FREETEXTOBJ* texts, HFILE h) {
    const int count = texts ? freeTextCount(*lpSched) : 0;
    for (int i = 0; i < count; ++i) {
        const FREETEXTOBJ& t = texts[i];
        if (!putInt(t.bFTTransparent, h) || !putInt(t.nFTAlign, h) || !putInt(0, h) || !putInt(0, h))
            return -1;
    }
    return 0;
}

int16_t WriteChartBodyV400(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = *lpSched;
    if (WriteRawBytes(kTagV400, kTagLength, h) != 0) return -1;
    bWriteTemplateTag = 0;
    if (WriteSettingsV400(h) < 0) return -1;

    {
        const auto unlock = lockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
        LockFreeTexts();
        if (WriteFreeTextsV400(s.lpFreeTexts, h) < 0) return -1;
    }
    if (!writeDates(s, h)) return -1;
    if (!writeTitle(s.szTitle1, h) || !writeTitle(s.szTitle2, h) || !writeTitle(s.szTitle3, h)) return -1;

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

    {
        const auto unlock = lockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
        LockFreeTexts();
        if (WriteFreeTextLinesV400(s.lpFreeTexts, h) < 0) return -1;
    }
    if (!writePictures(s, h)) return -1;
    for (DRAWOBJKIND kind : {DRAWOBJ_LINE, DRAWOBJ_BOX, DRAWOBJ_CIRCLE})
        if (!writeObjects(s, kind, h)) return -1;
    {
        const auto unlock = lockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
        LockFreeTexts();
        if (WriteFreeTextExtrasV400(s.lpFreeTexts, h) < 0) return -1;
    }

    LockChartBlocks();
    ok = s.bBlocksLocked && writeTaskLinks(s, CurrentChartExtent(s), L, h);
    if (!blocksWereLocked) UnlockChartBlocks();
    return ok ? 0 : -1;
}

int16_t WriteChartV400(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    ObjectsToPageCoords();
    RestorePageGeometry();
    // A file is written through a write-behind buffer; bytes that fail to reach the
    // disk when it is emptied fail the write.
    const bool toFile = !bWriteToStream;
    if (toFile) SetFileBuffering(h, TRUE);
    int16_t result = WriteChartBodyV400(h);
    if (toFile && !SetFileBuffering(h, FALSE)) result = -1;
    if (lpSched->bFrozen) ObjectsToAreaCoords();
    return result;
}
