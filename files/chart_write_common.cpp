/*
 * Turns the current chart into a sequence of fixed-width fields, where each step stops at its
 * first failed write and passes the failure up. WriteLeadingBlocks sets the block order and calls
 * back into the version's own settings and line writers, while WriteChartBuffered wraps a whole
 * body so that its small writes are collected. Data blocks are locked around their use and
 * released only by the step that locked them. Writing is not read-only: it can lower nLastLine,
 * shorten free-text lengths and replace negative text colours in the chart itself.
 */
#include "files/chart_write_common.h"

#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "files/codec.h"
#include "files/settings_v400.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstring>

namespace chartwrite {

namespace {

constexpr int16_t kColourNotSet = 99;

// The free-form text records that the chart's block holds, at most nFreeTextLast + 1.
int freeTextCount(const SCHED& s) {
    // nFreeTextLast is an index, so -1 means no records. With nFreeTextLast 4 but room in the
    // block for only 3 records, the count is 3. The three free-text passes all use this count,
    // which keeps their records in step.
    return std::clamp<int>(s.nFreeTextLast + 1, 0,
                           RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes));
}

// A title field holds up to 100 bytes, with no terminator when it is full.
bool writeTitle(const char (&title)[100], HFILE h) {
    // The extra byte stays zero after the copy, so a title that fills all 100 bytes is still
    // terminated.
    char text[101] = {};
    std::memcpy(text, title, sizeof title);
    return PutText(text, 100, h);
}

// The last line to write: from nLastLine down to the highest line with a symbol or a
// cell text; 0 when none has either.
int lastUsedLine(const SCHED& s, const ChartExtent& e) {
    int L = std::min<int>(s.nLastLine, e.lastRow);
    while (L > 0 && !IsLineUsed(s.lpTaskLines[L]))
        --L;
    return std::max(L, 0);
}

} // namespace

bool PutInt(int value, HFILE h) {
    // Only the low 16 bits survive the cast, so 40000 is written as -25536.
    return WriteIntField(static_cast<int16_t>(value), h) == 0;
}

bool PutText(const char* text, int cbMax, HFILE h) {
    return WriteStringField(text, cbMax, h) == 0;
}

bool PutView(std::string_view text, int cbMax, HFILE h) {
    const size_t limit = std::min<size_t>(text.size(), static_cast<size_t>(cbMax));
    // An empty view may have a null data pointer, so memchr is not called for it. For the five
    // bytes "AB", zero, "CD" and a cbMax of 4, the zero is found at 2 and two bytes are written.
    const void* zero = limit ? std::memchr(text.data(), 0, limit) : nullptr;
    const size_t n =
        zero ? static_cast<size_t>(static_cast<const char*>(zero) - text.data()) : limit;
    if (WriteIntField(static_cast<int16_t>(n), h) != 0) return false;
    return n == 0 || WriteRawBytes(text.data(), static_cast<int>(n), h) == 0;
}

bool WriteDates(const SCHED& s, HFILE h) {
    // Only the month marks an unset as-of date; its day, year and day number are written as they
    // stand.
    const int16_t asOfMonth = s.bAsOfSet ? s.dtAsOf.nMonth : int16_t(0);
    const int16_t words[12] = {s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear, s.dtStart.nDayNo,
                               s.dtEnd.nMonth,   s.dtEnd.nDay,   s.dtEnd.nYear,   s.dtEnd.nDayNo,
                               asOfMonth,        s.dtAsOf.nDay,  s.dtAsOf.nYear,  s.dtAsOf.nDayNo};
    for (int16_t w : words)
        if (!PutInt(w, h)) return false;
    return true;
}

bool WriteTitles(const SCHED& s, HFILE h) {
    return writeTitle(s.szTitle1, h) && writeTitle(s.szTitle2, h) && writeTitle(s.szTitle3, h);
}

bool WritePictures(SCHED& s, HFILE h) {
    // The lock state must be captured before LockPictures changes it. The guard then unlocks on
    // every return below, unless the caller already held the lock.
    const auto unlock = LockedWith(s.bPicturesLocked != 0, UnlockPictures);
    LockPictures();
    const int last =
        std::min<int>(s.nPictureLast, RecordsIn(s.dwBytesPictures, kGraphicObjBytes) - 1);
    // No pictures is written as -1, and the loop below then writes no records.
    if (!PutInt(std::max(last, -1), h)) return false;
    for (int i = 0; i <= last; ++i) {
        const GRAPHICOBJ& p = s.lpPictures[i];
        const int words[] = {p.nPicLeft,     p.nPicRight,      p.nPicTop,  p.nPicBottom,
                             p.bPicAllPages, p.bPicBackground, p.nPicPage, 0};
        for (int w : words)
            if (!PutInt(w, h)) return false;
        char path[sizeof p.szPicPath + 1] = {};
        std::memcpy(path, p.szPicPath, sizeof p.szPicPath);
        if (!PutText(path, kPicturePathMax + 1, h)) return false;
    }
    return true;
}

int16_t WriteFreeTexts(FREETEXTOBJ* texts, const char* blank, HFILE h) {
    SCHED& s = *lpSched;
    const int count = texts ? freeTextCount(s) : 0;
    if (!PutInt(count - 1, h)) return -1;
    for (int i = 0; i < count; ++i) {
        FREETEXTOBJ& t = texts[i];
        const bool noText = t.nFTTextOff < 0;
        // The cut is made before the length word is built, so that word and the text field use the
        // same limit.
        if (!noText && t.nFTTextLen > kFreeTextFieldMax) t.nFTTextLen = kFreeTextFieldMax;
        const int length = noText ? 1 : t.nFTTextLen;
        const int words[] = {t.nFTLeft,     t.nFTTop,      t.nFTRight,     t.nFTBottom,
                             t.nFTPage,     t.bFTBorder,   t.nFTBackColor, t.nFTTextColor,
                             length,        t.nFTFontSize, t.bFTBold,      t.bFTItalic,
                             t.bFTUnderline};
        for (int w : words)
            if (!PutInt(w, h)) return -1;
        char face[sizeof t.szFTFont + 1] = {};
        std::memcpy(face, t.szFTFont, sizeof t.szFTFont);
        if (!PutText(face, 60, h)) return -1;

        // A record with an offset but a length of 0 or less takes neither branch: its length word
        // is written and no string field follows.
        if (noText) {
            if (!PutText(blank, kFreeTextFieldMax + 1, h)) return -1;
        } else if (t.nFTTextLen > 0) {
            // The text from the heap; only bytes inside the heap are taken.
            char text[kFreeTextFieldMax + 1] = {};
            const bool wasLocked = s.bFreeTextHeapLocked != 0;
            LockFreeTextHeap();
            // For a 500-byte heap, offset 480 and length 50, avail is 20, so 20 bytes are copied.
            // The rest of the buffer stays zero and the string field ends there.
            const int32_t avail =
                s.lpFreeTextHeap ? std::max<int32_t>(s.dwBytesFreeTextHeap - t.nFTTextOff, 0) : 0;
            const int32_t n = std::min<int32_t>(t.nFTTextLen, avail);
            if (n > 0) std::memcpy(text, s.lpFreeTextHeap + t.nFTTextOff, static_cast<size_t>(n));
            if (!wasLocked) UnlockFreeTextHeap();
            if (!PutText(text, t.nFTTextLen, h)) return -1;
        }
    }
    return 0;
}

// No record count is written here, so the records must be the same ones, in the same order, as in
// WriteFreeTexts.
int16_t WriteFreeTextLines(FREETEXTOBJ* texts, HFILE h) {
    const int count = texts ? freeTextCount(*lpSched) : 0;
    for (int i = 0; i < count; ++i) {
        const FREETEXTOBJ& t = texts[i];
        const int last =
            std::min<int>(t.nFTLastTextLine, static_cast<int>(t.aFTLineLen.size()) - 1);
        // A negative last index is written unchanged and no lengths follow it. Otherwise the index
        // is limited to the array size, and last + 1 lengths follow.
        if (!PutInt(last < 0 ? t.nFTLastTextLine : last, h)) return -1;
        for (int k = 0; k <= last; ++k)
            if (!PutInt(t.aFTLineLen[static_cast<size_t>(k)], h)) return -1;
    }
    return 0;
}

int16_t WriteFreeTextExtras(FREETEXTOBJ* texts, ChartLayout layout, HFILE h) {
    const int count = texts ? freeTextCount(*lpSched) : 0;
    for (int i = 0; i < count; ++i) {
        const FREETEXTOBJ& t = texts[i];
        const int align = layout == ChartLayout::V400 ? t.nFTAlign : 0;
        // Four words go out per record in either layout; only the alignment value depends on the
        // version.
        if (!PutInt(t.bFTTransparent, h) || !PutInt(align, h) || !PutInt(0, h) || !PutInt(0, h))
            return -1;
    }
    return 0;
}

bool WriteLineWords(TASKLINE& t, HFILE h) {
    if (t.nTextColor < 0) t.nTextColor = kColourNotSet;
    const int words[] = {t.nDateOffsetDir, t.nDateOffsetDays, t.nTextColor, t.nTextStyle,
                         t.nTextUnderline, t.nTextSize,       t.nGridStyle, t.nGridColor,
                         t.nGridLeft,      t.nGridRight,      t.nGridDate,  t.nGridSpare};
    for (int w : words)
        if (!PutInt(w, h)) return false;
    return true;
}

bool WriteSymbolNumbers(const SYM1& a, const SYM2& b, const SYM3& c, ChartLayout layout, HFILE h) {
    // The order of this array is the field order in the file. The long day number contributes only
    // its low 16 bits, so 70000 is written as 4464.
    const int head[] = {
        a.nSymTextStyle,     a.nDateHPlace, a.nTextHPlace,
        a.nSymTextUnderline, a.nSymShape,   a.nDateVPlace,
        a.nTextVPlace,       b.nNextSym,    b.nNextStyle,
        a.nSymTextSize,      a.nSymMonth,   a.nSymDay,
        a.nSymYear,          a.nSymDayNo,   static_cast<int16_t>(a.lSymDayNo & 0xFFFF),
        a.nSymHour};
    for (int w : head)
        if (!PutInt(w, h)) return false;
    if (layout == ChartLayout::V400) {
        if (!PutInt(static_cast<int16_t>(c.lSymMinute & 0xFFFF), h)) return false;
        // Six integer fields of 8 bytes each make up the 48.
        for (int k = 0; k < 6; ++k) // 48 reserved bytes
            if (!PutInt(0, h)) return false;
    }
    const int links[] = {b.nLink1Line,  b.nLink1Sym,  b.nLink1Style, b.nNextSym2,
                         b.nNextStyle2, b.nLink2Line, b.nLink2Sym,   b.nLink2Style};
    for (int w : links)
        if (!PutInt(w, h)) return false;
    // WriteRealField returns 0.0 or -1.0 rather than a flag, hence the comparison with zero.
    return layout != ChartLayout::V400 || WriteRealField(b.fSymSize, h) >= 0;
}

void BlankSymbol(SYM1& a, SYM2& b) {
    a = SYM1{};
    b = SYM2{};
    // Zero would name a real index, as lines are numbered from 0, so absent links need -1.
    b.nNextSym = b.nNextSym2 = -1;
    b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
}

int WriteTaskLines(SCHED& s, LineWriter writeLine, HFILE h) {
    const bool blocksWereLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    // The flag is tested again after locking, so a failed lock ends the step before anything is
    // written or nLastLine changes.
    if (!s.bBlocksLocked) return -1;
    const ChartExtent e = CurrentChartExtent(s);
    const int L = lastUsedLine(s, e);
    // The chart keeps the lowered value even if a later write fails.
    s.nLastLine = static_cast<int16_t>(L);
    bool ok = PutInt(L, h);
    for (int n = 0; ok && n <= L; ++n)
        ok = writeLine(s, e, n, h);
    if (!blocksWereLocked) UnlockChartBlocks();
    return ok ? L : -1;
}

int WriteLeadingBlocks(const char* tag, SettingsWriter writeSettings, LineWriter writeLine,
                       const char* blank, HFILE h) {
    SCHED& s = *lpSched;
    if (WriteRawBytes(tag, kTagLength, h) != 0) return -1;
    // Cleared only once the tag has been written; a failed tag write leaves it set.
    bWriteTemplateTag = 0;
    if (writeSettings(h) < 0) return -1;
    {
        // The inner scope releases the free texts before the task lines are written; they are
        // locked again for their line lengths.
        const auto unlock = LockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
        LockFreeTexts();
        if (WriteFreeTexts(s.lpFreeTexts, blank, h) < 0) return -1;
    }
    if (!WriteDates(s, h) || !WriteTitles(s, h)) return -1;
    const int L = WriteTaskLines(s, writeLine, h);
    if (L < 0) return -1;
    {
        const auto unlock = LockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
        LockFreeTexts();
        if (WriteFreeTextLines(s.lpFreeTexts, h) < 0) return -1;
    }
    return WritePictures(s, h) ? L : -1;
}

int16_t WriteChartFreeTextExtras(ChartLayout layout, HFILE h) {
    SCHED& s = *lpSched;
    const auto unlock = LockedWith(s.bFreeTextsLocked != 0, UnlockFreeTexts);
    LockFreeTexts();
    return WriteFreeTextExtras(s.lpFreeTexts, layout, h);
}

int16_t WriteChartBuffered(int16_t (*writeBody)(HFILE h), HFILE h) {
    // Ends the gathering also when the writer is left by an exception.
    struct Gathering {
        HFILE h;
        bool on;
        bool end() {
            // Cleared first so that the destructor does not end the same gathering a second time.
            on = false;
            return EndFieldWrites(h) != FALSE;
        }
        ~Gathering() {
            if (on) EndFieldWrites(h);
        }
    } gathering{h, !bWriteToStream && BeginFieldWrites(h)};
    // Saved now because end() clears the flag, and the closing step must still know which kind of
    // buffering was started.
    const bool gathered = gathering.on;
    if (!gathered) SetFileBuffering(h, TRUE);
    int16_t result = writeBody(h);
    // The closing step runs even when the body failed, and its own failure turns a successful
    // result into -1, since pending bytes may reach the file only here.
    if (gathered ? !gathering.end() : !SetFileBuffering(h, FALSE)) result = -1;
    return result;
}

} // namespace chartwrite
