// The reader of KV400 chart files and embedded streams. Every count taken from the file
// is bounded before it is used: texts are kept up to their field's size and the rest is
// skipped, a line keeps its first 128 symbols, the chart its lines up to 7999, and every
// growth is checked. A short read anywhere makes the result -1; what was read stays.
#include "files/chart_v400.h"

#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/as_of_date.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "files/settings_v400.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr UINT kMsgNoMemory = 45;   // "Problem allocating memory"
constexpr UINT kMsgLinesDropped = 74; // "Warning ... Not all lines read in"
constexpr int kTitleMax = 100;
constexpr int kFaceMax = 60;
constexpr int kLineLengths = 40;

// What the reader keeps while one file is read.
struct ReadState {
    int32_t freeTextCount = -1; // free-form text records in the file, less one
    int32_t freeTextBase = -1;  // nFreeTextLast before the first of them
    int32_t firstLine = 0;      // chart line of the file's line 0
    int32_t keptLines = 0;      // file lines kept, from firstLine on
    // nLastSym of each of the file's line records, as the file has it: block 12 holds one
    // link record per symbol written, kept or not.
    std::vector<int32_t> fileLastSym;
};
ReadState rs;

// Number fields read in a row; `ok` turns false at the first that fails.
struct Fields {
    HFILE h;
    bool ok = true;
    int16_t i() {
        const int16_t v = ReadIntField(h);
        if (!bFieldReadOK) ok = false;
        return v;
    }
    int32_t l() {
        const int32_t v = ReadLongField(h);
        if (!bFieldReadOK) ok = false;
        return v;
    }
    double r() {
        const double v = ReadRealField(h);
        if (!bFieldReadOK) ok = false;
        return v;
    }
};

SCHED& chart() { return *lpSched; }

void reportNoMemory() { ShowMessageById(hwndFrame, kMsgNoMemory, kMessagePlain); }

// A text field: the count, then the bytes, of which at most `capacity` are kept in buf
// (cleared first, and terminated). The count goes to *count (0 for none). False when the
// count or the bytes did not arrive, or the count is above `countMax`.
bool readText(HFILE h, char* buf, int capacity, int32_t countMax, int32_t* count) {
    std::memset(buf, 0, static_cast<size_t>(capacity) + 1);
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return false;
    *count = std::max<int32_t>(n, 0);
    if (n > countMax) return false;
    if (n <= 0) return true;
    return ReadFieldText(buf, capacity, n, h) >= 0;
}

// A link's line raised by the merge's first line; a line outside the file's lines as the
// chart holds them clears the link's line and position.
void raiseLink(int16_t& line, int16_t& pos) {
    if (!bMergeChart || line == -1) return;
    const int32_t raised = int32_t(line) + rs.firstLine;
    // A line before the file's first names nothing of the file.
    if (line < 0 || raised > kMaxLineIndex) {
        line = -1;
        pos = -1;
    } else {
        line = static_cast<int16_t>(raised);
    }
}

// A symbol number's three records as a symbol without anything: records may be left
// from an earlier read of the chart.
void clearSymbol(SCHED& s, int32_t sym) {
    s.lpSym1[sym] = SYM1{};
    SYM2& b = s.lpSym2[sym];
    b = SYM2{};
    b.nNextSym = b.nNextSym2 = -1;
    b.nSymTextOff = -1;
    b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
    SYM3& c = s.lpSym3[sym];
    c = SYM3{};
    c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
}

// The fields of one symbol record.
struct SymbolRecord {
    SYM1 a{};
    SYM2 b{};
    int32_t minute = 0;
    char text[kSymbolTextFieldMax + 1] = {};
    int32_t textCount = 0;
};

// Reads one symbol record: 1, 0 after a failed number field, -1 after a text that did not
// arrive whole.
int readSymbolRecord(HFILE h, SymbolRecord& r) {
    Fields f{h};
    SYM1& a = r.a;
    SYM2& b = r.b;
    a.nSymTextStyle = f.i();
    a.nDateHPlace = f.i();
    a.nTextHPlace = f.i();
    a.nSymTextUnderline = f.i();
    a.nSymShape = f.i();
    a.nDateVPlace = f.i();
    a.nTextVPlace = f.i();
    b.nNextSym = f.i();
    b.nNextStyle = f.i();
    a.nSymTextSize = f.i();
    a.nSymMonth = f.i();
    a.nSymDay = f.i();
    a.nSymYear = f.i();
    a.nSymDayNo = f.i();
    a.lSymDayNo = f.i(); // the low word, sign-extended
    a.nSymHour = f.i();
    r.minute = f.i();
    // 48 reserved bytes.
    f.i();
    f.i();
    f.l();
    f.l();
    b.nLink1Line = f.i();
    b.nLink1Sym = f.i();
    b.nLink1Style = f.i();
    b.nNextSym2 = f.i();
    b.nNextStyle2 = f.i();
    b.nLink2Line = f.i();
    b.nLink2Sym = f.i();
    b.nLink2Style = f.i();
    b.fSymSize = SaturateToFloat(f.r());
    if (!f.ok) return 0;
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return 0;
    r.textCount = std::max<int32_t>(n, 0);
    if (n > 0 && ReadFieldText(r.text, kSymbolTextFieldMax, n, h) < 0) return -1;
    return 1;
}

// Reads one task-line record into chart line `line`, or reads and drops it for line -1.
// *fileLastSym receives the record's symbol count as the file has it. 1 or -1.
int readLineRecord(HFILE h, int line, int32_t* fileLastSym) {
    SCHED& s = chart();
    const bool keep = line >= 0;
    *fileLastSym = -1;
    char text[kCellTextFieldMax + 1];
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 5; ++column) {
            int32_t count = 0;
            if (!readText(h, text, kCellTextFieldMax, INT32_MAX, &count)) return -1;
            if (keep && count > 0 && !SetCellText(column, line, text, side)) {
                reportNoMemory();
                return -1;
            }
        }
    Fields f{h};
    int16_t words[12];
    for (int16_t& w : words) w = f.i();
    int16_t align[10];
    for (int16_t& a : align) {
        a = f.i();
        if (a < -1 || a > 2) a = -1;
    }
    const int16_t last = f.i();
    if (!f.ok) return -1;
    if (keep) {
        TASKLINE& t = s.lpTaskLines[line];
        t.nDateOffsetDir = words[0];
        t.nDateOffsetDays = words[1];
        t.nTextColor = words[2];
        t.nTextStyle = words[3];
        t.nTextUnderline = words[4];
        t.nTextSize = words[5];
        t.nGridStyle = words[6];
        t.nGridColor = words[7];
        t.nGridLeft = words[8];
        t.nGridRight = words[9];
        t.nGridDate = words[10];
        t.nGridSpare = words[11];
        for (int k = 0; k < 5; ++k) {
            t.nLeftAlign[k] = align[2 * k];
            t.nRightAlign[k] = align[2 * k + 1];
        }
        t.nLastSym = -1;
    }
    if (last < 0) return 1;
    *fileLastSym = last;

    for (int j = 0; j <= last; ++j) {
        if (keep && j <= kMaxSymbolPosition) {
            if (!GrowSymbols()) {
                reportNoMemory();
                LockChartBlocks();
                return -1;
            }
            LockChartBlocks();
            ++s.nLastSymbol;
            const int16_t r = ReadSymbolV400(line, j, h);
            if (r == 0) return -1;
            // The line counts the positions filled, also when a text could not be kept.
            s.lpTaskLines[line].nLastSym = static_cast<int16_t>(j);
            if (r < 0) return -1;
        } else {
            // Beyond position 127, or a line not kept: read and dropped.
            SymbolRecord dropped;
            if (readSymbolRecord(h, dropped) != 1) return -1;
        }
    }
    return 1;
}

// Block 12 for the file's lines: links 3..5 of each symbol written.
int readTaskLinks(HFILE h) {
    SCHED& s = chart();
    for (size_t k = 0; k < rs.fileLastSym.size(); ++k) {
        const bool kept = static_cast<int32_t>(k) < rs.keptLines;
        const int line = kept ? rs.firstLine + static_cast<int>(k) : -1;
        for (int32_t j = 0; j <= rs.fileLastSym[k]; ++j) {
            Fields f{h};
            SYM3 c{};
            c.nLink3Line = f.i();
            c.nLink3Sym = f.i();
            c.nLink3Style = f.i();
            c.nLink4Line = f.i();
            c.nLink4Sym = f.i();
            c.nLink4Style = f.i();
            c.nLink5Line = f.i();
            c.nLink5Sym = f.i();
            c.nLink5Style = f.i();
            if (!f.ok) return -1;
            if (!kept || j > LastSymbolPosition(s.lpTaskLines[line])) continue;
            const int32_t sym = s.lpSymMap[line].aSymbolNo[j];
            if (sym < 0 || sym > s.nLastSymbol || sym >= SymbolRecords()) continue;
            raiseLink(c.nLink3Line, c.nLink3Sym);
            raiseLink(c.nLink4Line, c.nLink4Sym);
            raiseLink(c.nLink5Line, c.nLink5Sym);
            c.lSymMinute = s.lpSym3[sym].lSymMinute;
            s.lpSym3[sym] = c;
        }
    }
    return 1;
}

int readDates(HFILE h) {
    SCHED& s = chart();
    Fields f{h};
    if (bMergeChart) {
        for (int k = 0; k < 12; ++k) f.i();
        return f.ok ? 1 : -1;
    }
    DATEREC start{}, end{}, asOf{};
    start.nMonth = f.i();
    start.nDay = f.i();
    start.nYear = f.i();
    start.nDayNo = f.i();
    end.nMonth = f.i();
    end.nDay = f.i();
    end.nYear = f.i();
    f.i(); // the end's work-day word is dropped
    asOf.nMonth = f.i();
    asOf.nDay = f.i();
    asOf.nYear = f.i();
    asOf.nDayNo = f.i();
    if (!f.ok) return -1;
    s.dtStart = start;
    s.dtEnd.nMonth = end.nMonth;
    s.dtEnd.nDay = end.nDay;
    s.dtEnd.nYear = end.nYear;
    s.bAsOfSet = 1;
    s.dtAsOf = asOf;
    if (asOf.nMonth <= 0 || asOf.nDay <= 0 || asOf.nYear <= 0) SetAsOfDateToday(s);
    return 1;
}

int readTitle(HFILE h, char (&title)[kTitleMax]) {
    char text[kTitleMax + 1];
    int32_t count = 0;
    if (!readText(h, text, kTitleMax, kTitleMax, &count)) return -1;
    if (!bMergeChart) std::memcpy(title, text, sizeof title);
    return 1;
}

// Pictures, block 7: appended after the chart's own.
int readPictures(HFILE h) {
    SCHED& s = chart();
    const int16_t c = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    for (int32_t i = 0; i <= c; ++i) {
        UnlockPictures();
        if (s.nPictureLast >= INT16_MAX - 1 || !GrowPictures()) return -1;
        LockPictures();
        if (!s.lpPictures || RecordsIn(s.dwBytesPictures, kGraphicObjBytes) <= s.nPictureLast + 1) return -1;
        Fields f{h};
        GRAPHICOBJ p{};
        p.nPicLeft = f.i();
        p.nPicRight = f.i();
        p.nPicTop = f.i();
        p.nPicBottom = f.i();
        p.bPicAllPages = f.i();
        p.bPicBackground = f.i();
        p.nPicPage = f.i();
        f.i(); // always 0
        if (!f.ok) return -1;
        char path[kPicturePathMax + 1];
        int32_t count = 0;
        if (!readText(h, path, kPicturePathMax, kPicturePathMax, &count)) return -1;
        std::memcpy(p.szPicPath, path, sizeof path);
        ++s.nPictureLast;
        s.lpPictures[s.nPictureLast] = p;
    }
    return 1;
}

// One object list, blocks 8 to 10: appended after the chart's own. A circle's second
// field goes to its third word, the third field to its second word.
int readObjects(HFILE h, DRAWOBJKIND kind) {
    SCHED& s = chart();
    struct List {
        void (*lock)();
        void (*unlock)();
        BOOL (*grow)();
        DRAWOBJ* SCHED::*records;
        int16_t SCHED::*last;
        int32_t SCHED::*bytes;
    };
    static const List lists[] = {
        {LockLineObjects, UnlockLineObjects, GrowLineObjects, &SCHED::lpLineObjs, &SCHED::nLineObjLast,
         &SCHED::dwBytesLineObjs},
        {LockBoxObjects, UnlockBoxObjects, GrowBoxObjects, &SCHED::lpBoxObjs, &SCHED::nBoxObjLast,
         &SCHED::dwBytesBoxObjs},
        {LockCircleObjects, UnlockCircleObjects, GrowCircleObjects, &SCHED::lpCircleObjs,
         &SCHED::nCircleObjLast, &SCHED::dwBytesCircleObjs},
    };
    const List& l = lists[kind];
    const int16_t c = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    for (int32_t i = 0; i <= c; ++i) {
        l.unlock();
        if (s.*l.last >= INT16_MAX - 1 || !l.grow()) return -1;
        l.lock();
        if (!(s.*l.records) || RecordsIn(s.*l.bytes, kDrawObjBytes) <= s.*l.last + 1) return -1;
        Fields f{h};
        DRAWOBJ o{};
        o.nDOPage() = f.i();
        o.nDOLeft(kind) = f.i();
        o.nDOTop(kind) = f.i();
        o.nDORight() = f.i();
        o.nDOBottom() = f.i();
        o.nDOColor() = f.i();
        o.nDOPattern() = f.i();
        o.nDOEndsOrBorder() = f.i();
        if (!f.ok) return -1;
        ++(s.*l.last);
        (s.*l.records)[s.*l.last] = o;
    }
    return 1;
}

// The free-form text record `index` of this read, or null when block 2 did not create it.
FREETEXTOBJ* freeTextOfRead(int32_t i) {
    SCHED& s = chart();
    const int32_t index = rs.freeTextBase + 1 + i;
    if (!s.lpFreeTexts || index < 0 || index > s.nFreeTextLast ||
        index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes))
        return nullptr;
    return &s.lpFreeTexts[index];
}

// Unlocks a block on leaving when the reader locked it.
struct Relock {
    void (*unlock)();
    ~Relock() { unlock(); }
};

// The chart read, block by block; the result of ReadChartV400 before the short-read test.
int16_t readChart(HWND hwnd, HFILE h) {
    SCHED& s = chart();
    bCalendarDirty = 1;

    // Block 1. A block that fails or ends early leaves the rest of the file unplaced.
    int16_t early = 0;
    if (ReadSettingsV400(hwnd, h, &early) < 0 || early) return -1;

    // Block 2.
    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        if (ReadFreeTextsV400(h) < 0) return -1;
    }

    // Blocks 3 and 4.
    if (readDates(h) < 0) return -1;
    if (readTitle(h, s.szTitle1) < 0 || readTitle(h, s.szTitle2) < 0 || readTitle(h, s.szTitle3) < 0)
        return -1;

    // Block 5. The lines kept end at 7999; the others are read and dropped.
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    LockChartBlocks();
    if (!s.bBlocksLocked) return -1;
    if (!bMergeChart) {
        s.nLastSymbol = -1;
        for (int b = 0; b <= s.nLineCapacity; ++b) ResetTaskLine(b);
    }
    rs.firstLine = bMergeChart ? std::max<int32_t>(s.nLastLine, -1) + 1 : 0;
    const int32_t fileLines = std::max<int32_t>(n, -1) + 1;
    rs.keptLines = std::clamp<int32_t>(kMaxLineIndex + 1 - rs.firstLine, 0, fileLines);
    if (!bMergeChart && n < 0) {
        s.nLastLine = -1;
        UnlockChartBlocks();
        return 1;
    }
    rs.fileLastSym.assign(static_cast<size_t>(fileLines), -1);

    for (int32_t k = 0; k < fileLines; ++k) {
        int line = -1;
        if (k < rs.keptLines) {
            line = rs.firstLine + k;
            while (line >= s.nLineCapacity - 1 && s.nLineCapacity < kMaxLineIndex) {
                if (!AddTaskLine()) {
                    reportNoMemory();
                    return 0;
                }
                LockChartBlocks();
            }
            LockChartBlocks();
            ResetTaskLine(line);
            // The chart ends at the line being read, so that a read that stops here
            // leaves no line beyond those it has.
            s.nLastLine = static_cast<int16_t>(line);
        }
        if (readLineRecord(h, line, &rs.fileLastSym[static_cast<size_t>(k)]) < 0) {
            UnlockChartBlocks();
            return -1;
        }
    }
    UnlockChartBlocks();
    if (rs.keptLines < fileLines) ShowMessageById(hwndFrame, kMsgLinesDropped, kMessagePlain);

    // Block 6.
    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        if (ReadFreeTextLinesV400(h) < 0) return -1;
    }
    // Blocks 7 to 10.
    {
        LockPictures();
        Relock r{UnlockPictures};
        if (readPictures(h) < 0) return -1;
    }
    {
        LockLineObjects();
        Relock r{UnlockLineObjects};
        if (readObjects(h, DRAWOBJ_LINE) < 0) return -1;
    }
    {
        LockBoxObjects();
        Relock r{UnlockBoxObjects};
        if (readObjects(h, DRAWOBJ_BOX) < 0) return -1;
    }
    {
        LockCircleObjects();
        Relock r{UnlockCircleObjects};
        if (readObjects(h, DRAWOBJ_CIRCLE) < 0) return -1;
    }
    // Block 11.
    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        if (ReadFreeTextExtrasV400(h) < 0) return -1;
    }
    // Block 12.
    LockChartBlocks();
    Relock r{UnlockChartBlocks};
    if (!s.bBlocksLocked) return -1;
    return readTaskLinks(h) < 0 ? -1 : 1;
}

} // namespace

int16_t ReadSymbolV400(int line, int pos, HFILE h) {
    SCHED& s = chart();
    const int32_t sym = s.nLastSymbol;
    if (sym < 0 || sym >= SymbolRecords() || line < 0 || line > s.nLineCapacity || pos < 0 ||
        pos > kMaxSymbolPosition)
        return 0;
    s.lpSymMap[line].aSymbolNo[pos] = sym;
    clearSymbol(s, sym);
    SymbolRecord r;
    const int result = readSymbolRecord(h, r);
    if (result == 0) return 0;
    raiseLink(r.b.nLink1Line, r.b.nLink1Sym);
    raiseLink(r.b.nLink2Line, r.b.nLink2Sym);
    r.b.nSymTextOff = -1;
    r.b.nSymTextLen = 0;
    s.lpSym1[sym] = r.a;
    s.lpSym2[sym] = r.b;
    s.lpSym3[sym].lSymMinute = r.minute;
    if (result < 0) return -1;
    if (r.textCount > 0 && !SetSymbolText(sym, r.text)) {
        reportNoMemory();
        return -1;
    }
    return 1;
}

int16_t ReadTaskLineV400(HFILE h, int line) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = chart();
    LockChartBlocks();
    if (!s.bBlocksLocked || line < 0 || line > s.nLineCapacity) return -1;
    if (!bMergeChart) rs.firstLine = 0;
    int32_t fileLastSym = -1;
    return static_cast<int16_t>(readLineRecord(h, line, &fileLastSym));
}

int16_t ReadFreeTextV400(int index, HFILE h) {
    SCHED& s = chart();
    if (!s.lpFreeTexts || index < 0 || index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes)) return -1;
    Fields f{h};
    int16_t words[13];
    for (int16_t& w : words) w = f.i();
    FREETEXTOBJ& t = s.lpFreeTexts[index];
    t.nFTLeft = words[0];
    t.nFTTop = words[1];
    t.nFTRight = words[2];
    t.nFTBottom = words[3];
    t.nFTPage = words[4];
    t.bFTBorder = words[5];
    t.nFTBackColor = words[6];
    t.nFTTextColor = words[7];
    t.nFTFontSize = words[9];
    t.bFTBold = words[10];
    t.bFTItalic = words[11];
    t.bFTUnderline = words[12];
    if (!f.ok) return -1;

    char face[kFaceMax + 1];
    int32_t count = 0;
    if (!readText(h, face, kFaceMax, kFaceMax, &count)) return -1;
    std::memcpy(t.szFTFont, face, sizeof t.szFTFont);

    // The text's length is that of field 9, at most 999, whatever the count of its field.
    const int16_t length = std::clamp<int16_t>(words[8], 0, kFreeTextFieldMax);
    t.nFTTextLen = 0;
    if (length == 0) return 1;
    char text[kFreeTextFieldMax + 2];
    if (!readText(h, text, kFreeTextFieldMax + 1, INT32_MAX, &count)) return -1;
    if (!GrowFreeTextHeap(length)) {
        t.nFTTextOff = -1; // refused: the object keeps no text
        return 1;
    }
    // The growth may have moved the records.
    LockFreeTexts();
    FREETEXTOBJ& grown = s.lpFreeTexts[index];
    const bool heapWasLocked = s.bFreeTextHeapLocked != 0;
    LockFreeTextHeap();
    const int32_t off = s.nFreeTextChars;
    if (s.lpFreeTextHeap && off >= 0 && off + length + 1 <= s.dwBytesFreeTextHeap) {
        std::memcpy(s.lpFreeTextHeap + off, text, static_cast<size_t>(length));
        s.lpFreeTextHeap[off + length] = '\0';
        grown.nFTTextOff = static_cast<int16_t>(off);
        grown.nFTTextLen = length;
        s.nFreeTextChars = static_cast<int16_t>(off + length);
    } else {
        grown.nFTTextOff = -1;
    }
    if (!heapWasLocked) UnlockFreeTextHeap();
    return 1;
}

int16_t ReadFreeTextsV400(HFILE h) {
    SCHED& s = chart();
    if (!bMergeChart) s.nFreeTextLast = -1;
    const int16_t c = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    rs.freeTextCount = c;
    rs.freeTextBase = s.nFreeTextLast;
    if (c < 0) return 1;
    for (int32_t i = 0; i <= c; ++i) {
        UnlockFreeTexts();
        if (s.nFreeTextLast >= INT16_MAX - 1 || !GrowFreeTexts()) {
            LockFreeTexts();
            return -1;
        }
        LockFreeTexts();
        const int index = s.nFreeTextLast + 1;
        if (!s.lpFreeTexts || index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes)) return -1;
        ++s.nFreeTextLast;
        FREETEXTOBJ& t = s.lpFreeTexts[index];
        t = FREETEXTOBJ{};
        t.nFTLastTextLine = -1;
        t.nFTTextOff = -1;
        if (ReadFreeTextV400(index, h) < 0) return -1;
    }
    return 1;
}

int16_t ReadFreeTextLinesV400(HFILE h) {
    for (int32_t i = 0; i <= rs.freeTextCount; ++i) {
        Fields f{h};
        const int16_t last = f.i();
        if (!f.ok) return -1;
        FREETEXTOBJ* t = freeTextOfRead(i);
        if (t) t->nFTLastTextLine = static_cast<int16_t>(std::clamp<int>(last, -1, kLineLengths - 1));
        for (int32_t k = 0; k <= last; ++k) {
            const int16_t len = f.i();
            if (!f.ok) return -1;
            if (t && k < kLineLengths) t->aFTLineLen[static_cast<size_t>(k)] = len;
        }
    }
    return 1;
}

int16_t ReadFreeTextExtrasV400(HFILE h) {
    for (int32_t i = 0; i <= rs.freeTextCount; ++i) {
        Fields f{h};
        const int16_t transparent = f.i();
        const int16_t align = f.i();
        f.i();
        f.i();
        if (!f.ok) return -1;
        if (FREETEXTOBJ* t = freeTextOfRead(i)) {
            t->bFTTransparent = transparent;
            t->nFTAlign = align;
        }
    }
    return 1;
}

int16_t ReadChartV400(HWND hwnd, HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    rs = ReadState{};
    bFieldShortRead = 0;
    const int16_t result = readChart(hwnd, h);
    rs.fileLastSym.clear();
    rs.fileLastSym.shrink_to_fit();
    if (result > 0 && bFieldShortRead) return -1;
    return result;
}
