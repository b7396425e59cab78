// The reader of KV31A chart files. Every count taken from the file is bounded before it
// is used: texts are kept up to their field's size and the rest is skipped, a line keeps
// its first 128 symbols, the chart its lines up to 7999, a free text its first 40 line
// lengths, and every growth is checked. A failed or early-ended settings block, and a
// short read anywhere, make the result -1; what was read stays.
#include "files/chart_v31a.h"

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
#include "files/settings_v31a.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr UINT kMsgNoMemory = 45;     // "Problem allocating memory"
constexpr UINT kMsgLinesDropped = 74; // not all lines read in
constexpr int kTitleMax = 100;
constexpr int kFaceMax = 60;
constexpr int kCellTextMax = 199;
constexpr int kSymbolTextMax = 179;
constexpr int kFreeTextMax = 999;
constexpr int kPicturePathMax = 255;
constexpr int kLineLengths = 40;

// What the reader keeps while one file is read.
struct ReadState {
    int32_t freeTextCount = -1; // free-form text records in the file, less one
    int32_t freeTextBase = -1;  // nFreeTextLast before the first of them
    int32_t firstLine = 0;      // chart line of the file's line 0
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

// A link's line raised by the merge's first line; a line outside the chart clears the
// link's line and position.
void raiseLink(int16_t& line, int16_t& pos) {
    if (!bMergeChart || line == -1) return;
    const int32_t raised = int32_t(line) + rs.firstLine;
    if (raised < 0 || raised > kMaxLineIndex) {
        line = -1;
        pos = -1;
    } else {
        line = static_cast<int16_t>(raised);
    }
}

// The fields of one symbol record.
struct SymbolRecord {
    SYM1 a{};
    SYM2 b{};
    char text[kSymbolTextMax + 1] = {};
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
    a.lSymDayNo = f.i(); // only the low word is kept: sign-extended
    a.nSymHour = f.i();
    b.nLink1Line = f.i();
    b.nLink1Sym = f.i();
    b.nLink1Style = f.i();
    b.nNextSym2 = f.i();
    b.nNextStyle2 = f.i();
    b.nLink2Line = f.i();
    b.nLink2Sym = f.i();
    b.nLink2Style = f.i();
    if (!f.ok) return 0;
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return 0;
    r.textCount = std::max<int32_t>(n, 0);
    if (n > 0 && ReadFieldText(r.text, kSymbolTextMax, n, h) < 0) return -1;
    return 1;
}

// Reads one task-line record into chart line `line`, or reads and drops it for line -1.
// 1 or -1.
int readLineRecord(HFILE h, int line) {
    SCHED& s = chart();
    const bool keep = line >= 0;
    char text[kCellTextMax + 1];
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 5; ++column) {
            int32_t count = 0;
            if (!readText(h, text, kCellTextMax, INT32_MAX, &count)) return -1;
            if (keep && count > 0 && !SetCellText(column, line, text, side)) {
                reportNoMemory();
                return -1;
            }
        }
    Fields f{h};
    int16_t words[12];
    for (int16_t& w : words) w = f.i();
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
        t.nLastSym = -1;
    }
    for (int32_t j = 0; j <= last; ++j) {
        if (keep && j <= kMaxSymbolPosition) {
            if (!GrowSymbols()) {
                reportNoMemory();
                LockChartBlocks();
                return -1;
            }
            LockChartBlocks();
            ++s.nLastSymbol;
            const int16_t r = ReadSymbolV31A(line, static_cast<int>(j), h);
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

// The pictures, appended after the chart's own.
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

// The free-form text record `i` of this read, or null when the read did not create it.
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

// The chart read, block by block; the result of ReadChartV31A before the short-read test.
int16_t readChart(HWND hwnd, HFILE h) {
    SCHED& s = chart();
    bCalendarDirty = 1;

    // A block that fails or ends early leaves the rest of the file unplaced.
    int16_t early = 0;
    if (ReadSettingsV31A(hwnd, h, &early) < 0 || early) return -1;

    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        if (ReadFreeTextsV31A(h) < 0) return -1;
    }

    if (readDates(h) < 0) return -1;
    if (readTitle(h, s.szTitle1) < 0 || readTitle(h, s.szTitle2) < 0 || readTitle(h, s.szTitle3) < 0)
        return -1;

    // The lines kept end at 7999; the others are read and dropped.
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
    const int32_t keptLines = std::clamp<int32_t>(kMaxLineIndex + 1 - rs.firstLine, 0, fileLines);
    if (!bMergeChart && n < 0) {
        // No lines, and nothing more is read.
        s.nLastLine = -1;
        UnlockChartBlocks();
        return 1;
    }
    if (keptLines > 0) s.nLastLine = static_cast<int16_t>(rs.firstLine + keptLines - 1);

    for (int32_t k = 0; k < fileLines; ++k) {
        int line = -1;
        if (k < keptLines) {
            line = static_cast<int>(rs.firstLine + k);
            while (line >= s.nLineCapacity - 1 && s.nLineCapacity < kMaxLineIndex) {
                if (!AddTaskLine()) {
                    reportNoMemory();
                    return 0;
                }
                LockChartBlocks();
            }
            LockChartBlocks();
            ResetTaskLine(line);
        }
        if (readLineRecord(h, line) < 0) {
            UnlockChartBlocks();
            return -1;
        }
    }
    UnlockChartBlocks();
    if (keptLines < fileLines) ShowMessageById(hwndFrame, kMsgLinesDropped, kMessagePlain);

    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        if (ReadFreeTextLinesV31A(h) < 0) return -1;
    }
    {
        LockPictures();
        Relock r{UnlockPictures};
        if (readPictures(h) < 0) return -1;
    }
    LockFreeTexts();
    Relock r{UnlockFreeTexts};
    return ReadFreeTextExtrasV31A(h) < 0 ? -1 : 1;
}

} // namespace

int16_t ReadSymbolV31A(int line, int pos, HFILE h) {
    SCHED& s = chart();
    const int32_t sym = s.nLastSymbol;
    if (sym < 0 || sym >= SymbolRecords() || line < 0 || line > s.nLineCapacity || pos < 0 ||
        pos > kMaxSymbolPosition)
        return 0;
    s.lpSymMap[line].aSymbolNo[pos] = sym;
    SymbolRecord r;
    r.b.nNextSym = r.b.nNextSym2 = -1;
    r.b.nLink1Line = r.b.nLink1Sym = r.b.nLink2Line = r.b.nLink2Sym = -1;
    const int result = readSymbolRecord(h, r);
    if (result == 0) {
        // A symbol without anything, so that the number holds nothing left from before.
        r = SymbolRecord{};
        r.b.nNextSym = r.b.nNextSym2 = -1;
        r.b.nLink1Line = r.b.nLink1Sym = r.b.nLink2Line = r.b.nLink2Sym = -1;
    }
    // A link 2 to line 0 is how this version wrote no link 2.
    if (r.b.nLink2Line == 0) r.b.nLink2Line = r.b.nLink2Sym = -1;
    raiseLink(r.b.nLink1Line, r.b.nLink1Sym);
    raiseLink(r.b.nLink2Line, r.b.nLink2Sym);
    r.b.fSymSize = 0.0f; // the chart's size
    r.b.nSymTextOff = -1;
    r.b.nSymTextLen = 0;
    s.lpSym1[sym] = r.a;
    s.lpSym2[sym] = r.b;
    // Links 3 to 5 and the minute are not in this version; the links' styles stay as the
    // records hold them.
    SYM3& c = s.lpSym3[sym];
    c.lSymMinute = 0;
    c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
    if (result <= 0) return static_cast<int16_t>(result);
    if (r.textCount > 0 && !SetSymbolText(sym, r.text)) {
        reportNoMemory();
        return -1;
    }
    return 1;
}

int16_t ReadTaskLineV31A(HFILE h, int line) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = chart();
    LockChartBlocks();
    if (!s.bBlocksLocked || line < 0 || line > s.nLineCapacity) return -1;
    if (!bMergeChart) rs.firstLine = 0;
    return static_cast<int16_t>(readLineRecord(h, line));
}

int16_t ReadFreeTextV31A(int index, HFILE h) {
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
    const int16_t length = std::clamp<int16_t>(words[8], 0, kFreeTextMax);
    t.nFTTextLen = 0;
    if (length == 0) return 1;
    char text[kFreeTextMax + 2];
    if (!readText(h, text, kFreeTextMax + 1, INT32_MAX, &count)) return -1;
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

int16_t ReadFreeTextsV31A(HFILE h) {
    SCHED& s = chart();
    if (!bMergeChart) s.nFreeTextLast = -1;
    const int16_t c = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    rs.freeTextCount = c;
    rs.freeTextBase = s.nFreeTextLast;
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
        if (ReadFreeTextV31A(index, h) < 0) return -1;
    }
    return 1;
}

int16_t ReadFreeTextLinesV31A(HFILE h) {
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

int16_t ReadFreeTextExtrasV31A(HFILE h) {
    for (int32_t i = 0; i <= rs.freeTextCount; ++i) {
        Fields f{h};
        const int16_t transparent = f.i();
        f.i();
        f.i();
        f.i();
        if (!f.ok) return -1;
        if (FREETEXTOBJ* t = freeTextOfRead(i)) t->bFTTransparent = transparent;
    }
    return 1;
}

int16_t ReadChartV31A(HWND hwnd, HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    rs = ReadState{};
    bFieldShortRead = 0;
    const int16_t result = readChart(hwnd, h);
    if (result > 0 && bFieldShortRead) return -1;
    return result;
}
