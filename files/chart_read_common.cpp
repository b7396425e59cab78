// Every count taken from the file is bounded before it is used: texts are kept up to
// their field's size and the rest is skipped, a line keeps its first 128 symbols, the
// chart its lines up to 7999, a free text its first 40 line lengths, and every growth is
// checked.
#include "files/chart_read_common.h"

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
#include "shell/frame_state.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace chartread {

// Shared by the readers of one chart read: the free-text and task-line readers leave their bases
// and counts here, and the later readers and RaiseLink depend on them. BeginRead must therefore
// run first.
ReadState rs;

namespace {

constexpr UINT kMsgNoMemory = 45;     // "Problem allocating memory"
constexpr UINT kMsgLinesDropped = 74; // "Warning ... Not all lines read in"
constexpr int kTitleMax = 100;
constexpr int kFaceMax = 60;
constexpr int kLineLengths = 40;

SCHED& chart() {
    return *lpSched;
}

// A title count over 100 fails the read. On a merge the title is still read, to move past it in
// the file, and then dropped, so the open chart keeps its own titles.
int readTitle(HFILE h, char (&title)[kTitleMax]) {
    char text[kTitleMax + 1];
    int32_t count = 0;
    if (!ReadText(h, text, kTitleMax, kTitleMax, &count)) return -1;
    if (!bMergeChart) std::memcpy(title, text, sizeof title);
    return 1;
}

// The free-form text record `i` of this read, or null when the read did not create it.
FREETEXTOBJ* freeTextOfRead(int32_t i) {
    SCHED& s = chart();
    // freeTextBase is the last index the chart had before this read, so with a base of 4 the
    // file's text 0 is record 5. The sum is done in 32 bits and checked against both the count in
    // use and the block's size.
    const int32_t index = rs.freeTextBase + 1 + i;
    if (!s.lpFreeTexts || index < 0 || index > s.nFreeTextLast ||
        index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes))
        return nullptr;
    return &s.lpFreeTexts[index];
}

} // namespace

// Must come before the first field is read: EndRead judges the whole read by the flag cleared
// here.
void BeginRead() {
    rs = ReadState{};
    bFieldShortRead = 0;
}

// Turns a success into -1 when any field of the read came up short; results of 0 or below pass
// through unchanged.
int16_t EndRead(int16_t result) {
    return result > 0 && bFieldShortRead ? -1 : result;
}

// The ok flag is only ever cleared here, never set again, so a caller can read a whole run of
// fields and test ok once at its end. Reading goes on after a failure, and the values are not to
// be used until ok has been tested.
int16_t Fields::i() {
    const int16_t v = ReadIntField(h);
    if (!bFieldReadOK) ok = false;
    return v;
}

int32_t Fields::l() {
    const int32_t v = ReadLongField(h);
    if (!bFieldReadOK) ok = false;
    return v;
}

double Fields::r() {
    const double v = ReadRealField(h);
    if (!bFieldReadOK) ok = false;
    return v;
}

// The buffer needs capacity + 1 bytes and is zeroed first, so an empty text comes back as an empty
// string. The count handed back is the file's own, with negatives made 0, and may be larger than
// what was kept. A count above countMax fails the read; passing INT32_MAX turns that test off, as
// a 16-bit count cannot reach it.
bool ReadText(HFILE h, char* buf, int capacity, int32_t countMax, int32_t* count) {
    std::memset(buf, 0, static_cast<size_t>(capacity) + 1);
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return false;
    *count = std::max<int32_t>(n, 0);
    if (n > countMax) return false;
    if (n <= 0) return true;
    return ReadFieldText(buf, capacity, n, h) >= 0;
}

void ReportNoMemory() {
    ShowMessageById(hwndFrame, kMsgNoMemory, kMessagePlain);
}

void RaiseLink(int16_t& line, int16_t& pos, NegativeLink negative) {
    if (!bMergeChart || line == -1) return;
    const int32_t raised = int32_t(line) + rs.firstLine;
    const bool outside = negative == NegativeLink::Cleared ? line < 0 : raised < 0;
    if (outside || raised > kMaxLineIndex) {
        line = -1;
        pos = -1;
    } else {
        line = static_cast<int16_t>(raised);
    }
}

int ReadDates(HFILE h) {
    SCHED& s = chart();
    Fields f{h};
    // The chart keeps its own dates on a merge, but the twelve words, four for each of three
    // dates, must still be consumed for the titles to be found.
    if (bMergeChart) {
        for (int k = 0; k < 12; ++k)
            f.i();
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
    // Nothing has been stored up to here, so a failed read leaves the chart's dates as they were.
    if (!f.ok) return -1;
    s.dtStart = start;
    // Field by field, because dtEnd.nDayNo is to keep the value it has.
    s.dtEnd.nMonth = end.nMonth;
    s.dtEnd.nDay = end.nDay;
    s.dtEnd.nYear = end.nYear;
    s.bAsOfSet = 1;
    s.dtAsOf = asOf;
    // Has to follow the two lines above, since SetAsOfDateToday overwrites the date and clears the
    // flag just set. One part at 0 or below is enough to reject the date.
    if (asOf.nMonth <= 0 || asOf.nDay <= 0 || asOf.nYear <= 0) SetAsOfDateToday(s);
    return 1;
}

int ReadTitles(HFILE h) {
    SCHED& s = chart();
    if (readTitle(h, s.szTitle1) < 0 || readTitle(h, s.szTitle2) < 0 ||
        readTitle(h, s.szTitle3) < 0)
        return -1;
    return 1;
}

int ReadPictures(HFILE h) {
    SCHED& s = chart();
    const int16_t c = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    // The word read is the last index, not a count: -1 means no pictures and 0 means one. New
    // pictures go after those the chart already has.
    for (int32_t i = 0; i <= c; ++i) {
        // The block is unlocked around its growth and locked again afterwards, so s.lpPictures has
        // to be fetched anew and tested on each round.
        UnlockPictures();
        if (s.nPictureLast >= INT16_MAX - 1 || !GrowPictures()) return -1;
        LockPictures();
        if (!s.lpPictures || RecordsIn(s.dwBytesPictures, kGraphicObjBytes) <= s.nPictureLast + 1)
            return -1;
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
        if (!ReadText(h, path, kPicturePathMax, kPicturePathMax, &count)) return -1;
        std::memcpy(p.szPicPath, path, sizeof path);
        // Raised only once the whole record and its path have been read, so a failure midway
        // leaves no half-filled picture in the count.
        ++s.nPictureLast;
        s.lpPictures[s.nPictureLast] = p;
    }
    return 1;
}

// Word 8 is passed over on purpose: it is the text's length, which ReadFreeText bounds and uses
// itself.
void StoreFreeTextWords(FREETEXTOBJ& t, const int16_t (&words)[13]) {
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
}

// Appends the text to the shared heap and points the record at it. The closing zero is not counted
// in nFreeTextChars: after a 5-character text at offset 0 the next one starts at 5, over that
// zero. A text must therefore be taken by nFTTextLen, not by its end. The record is passed by
// index because the growth can move the block.
HeapText StoreFreeTextChars(int index, const char* text, int16_t length) {
    SCHED& s = chart();
    if (!GrowFreeTextHeap(length)) return HeapText::Refused;
    // The growth may have moved the records.
    LockFreeTexts();
    FREETEXTOBJ& grown = s.lpFreeTexts[index];
    // Remembered so that a caller who already holds the heap locked still finds it locked on
    // return.
    const bool heapWasLocked = s.bFreeTextHeapLocked != 0;
    LockFreeTextHeap();
    const int32_t off = s.nFreeTextChars;
    HeapText result = HeapText::NoRoom;
    // The extra 1 is the closing zero; a text that would just fit without it gets NoRoom.
    if (s.lpFreeTextHeap && off >= 0 && off + length + 1 <= s.dwBytesFreeTextHeap) {
        std::memcpy(s.lpFreeTextHeap + off, text, static_cast<size_t>(length));
        s.lpFreeTextHeap[off + length] = '\0';
        grown.nFTTextOff = static_cast<int16_t>(off);
        grown.nFTTextLen = length;
        s.nFreeTextChars = static_cast<int16_t>(off + length);
        result = HeapText::Stored;
    }
    if (!heapWasLocked) UnlockFreeTextHeap();
    return result;
}

// Reads one record into a slot that ReadFreeTexts has already counted and blanked. A text that
// finds no memory does not fail the read: the object stays, with offset -1 and length 0, and 1 is
// returned.
int16_t ReadFreeText(int index, HFILE h) {
    SCHED& s = chart();
    if (!s.lpFreeTexts || index < 0 || index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes))
        return -1;
    Fields f{h};
    int16_t words[13];
    for (int16_t& w : words)
        w = f.i();
    FREETEXTOBJ& t = s.lpFreeTexts[index];
    StoreFreeTextWords(t, words);
    if (!f.ok) return -1;

    char face[kFaceMax + 1];
    int32_t count = 0;
    if (!ReadText(h, face, kFaceMax, kFaceMax, &count)) return -1;
    std::memcpy(t.szFTFont, face, sizeof t.szFTFont);

    // The text's length is that of field 9, at most 999, whatever the count of its field.
    const int16_t length = std::clamp<int16_t>(words[8], 0, kFreeTextFieldMax);
    t.nFTTextLen = 0;
    // With a length of 0 the file has no text field here, so trying to read one would take the
    // next record's words.
    if (length == 0) return 1;
    char text[kFreeTextFieldMax + 2];
    // The buffer is zeroed by ReadText, so if word 8 says 20 and the field holds 12 characters,
    // the 8 left over are stored as zeros. A longer field is cut to the length of word 8.
    if (!ReadText(h, text, kFreeTextFieldMax + 1, INT32_MAX, &count)) return -1;
    switch (StoreFreeTextChars(index, text, length)) {
    case HeapText::Stored:
        break;
    case HeapText::Refused:
        t.nFTTextOff = -1; // refused: the object keeps no text
        break;
    case HeapText::NoRoom:
        // Reached again by index, since the growth succeeded here and the reference t may point at
        // the old place.
        s.lpFreeTexts[index].nFTTextOff = -1;
        break;
    }
    return 1;
}

int16_t ReadFreeTexts(HFILE h) {
    SCHED& s = chart();
    if (!bMergeChart) s.nFreeTextLast = -1;
    const int16_t c = ReadIntField(h);
    if (!bFieldReadOK) return -1;
    // Kept for ReadFreeTextLines and ReadFreeTextExtras, whose data comes later in the file and is
    // matched to these records by order alone. Here too the word is a last index, -1 for none.
    rs.freeTextCount = c;
    rs.freeTextBase = s.nFreeTextLast;
    // Room for every text the file declares, taken before the first is read.
    if (c >= 0) {
        UnlockFreeTexts();
        // The records in use plus those to come: a last index of 4 and a file word of 2 ask for 4
        // + 1 + 2 + 1 = 8 records.
        const bool room = GrowFreeTextsToHold(int32_t(s.nFreeTextLast) + 1 + c + 1);
        LockFreeTexts();
        if (!room) return -1;
    }
    for (int32_t i = 0; i <= c; ++i) {
        const int index = s.nFreeTextLast + 1;
        if (!s.lpFreeTexts || index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes)) return -1;
        ++s.nFreeTextLast;
        FREETEXTOBJ& t = s.lpFreeTexts[index];
        // Blanked before reading, with -1 for no lines and no text, because the record is already
        // counted and stays in the chart if the read fails.
        t = FREETEXTOBJ{};
        t.nFTLastTextLine = -1;
        t.nFTTextOff = -1;
        if (ReadFreeText(index, h) < 0) return -1;
    }
    return 1;
}

int16_t ReadFreeTextLines(HFILE h) {
    for (int32_t i = 0; i <= rs.freeTextCount; ++i) {
        Fields f{h};
        const int16_t last = f.i();
        if (!f.ok) return -1;
        FREETEXTOBJ* t = freeTextOfRead(i);
        if (t)
            t->nFTLastTextLine = static_cast<int16_t>(std::clamp<int>(last, -1, kLineLengths - 1));
        // Every length in the file is consumed, even when it has no place: a last index of 45
        // reads 46 words, stores the first 40 and leaves nFTLastTextLine at 39. The same holds
        // when the record itself is missing.
        for (int32_t k = 0; k <= last; ++k) {
            const int16_t len = f.i();
            if (!f.ok) return -1;
            if (t && k < kLineLengths) t->aFTLineLen[static_cast<size_t>(k)] = len;
        }
    }
    return 1;
}

// Both layouts have four words per text, so all four are read either way; a V31A chart just leaves
// nFTAlign alone.
int16_t ReadFreeTextExtras(HFILE h, ChartLayout layout) {
    for (int32_t i = 0; i <= rs.freeTextCount; ++i) {
        Fields f{h};
        const int16_t transparent = f.i();
        const int16_t align = f.i();
        f.i();
        f.i();
        if (!f.ok) return -1;
        if (FREETEXTOBJ* t = freeTextOfRead(i)) {
            t->bFTTransparent = transparent;
            if (layout == ChartLayout::V400) t->nFTAlign = align;
        }
    }
    return 1;
}

// Reads the fields strictly in file order, so no line here can be moved. Returns 1, 0 when a fixed
// field or the text's count fails, or -1 when only the text fails; ReadLineSymbols treats the last
// two differently.
int ReadSymbolRecord(HFILE h, SymbolRecord& r, ChartLayout layout) {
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
    if (layout == ChartLayout::V400) {
        r.minute = f.i();
        // 48 reserved bytes.
        f.i();
        f.i();
        f.l();
        f.l();
    }
    b.nLink1Line = f.i();
    b.nLink1Sym = f.i();
    b.nLink1Style = f.i();
    b.nNextSym2 = f.i();
    b.nNextStyle2 = f.i();
    b.nLink2Line = f.i();
    b.nLink2Sym = f.i();
    b.nLink2Style = f.i();
    if (layout == ChartLayout::V400) b.fSymSize = SaturateToFloat(f.r());
    if (!f.ok) return 0;
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return 0;
    // The file's own count, which can exceed the 179 characters kept in r.text.
    r.textCount = std::max<int32_t>(n, 0);
    if (n > 0 && ReadFieldText(r.text, kSymbolTextFieldMax, n, h) < 0) return -1;
    return 1;
}

// Ten texts, the five columns of side 0 and then those of side 1. A negative line reads and drops
// them. An empty text is not stored, so the cell keeps what it held before.
int ReadCellTexts(HFILE h, int line) {
    const bool keep = line >= 0;
    char text[kCellTextFieldMax + 1];
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 5; ++column) {
            int32_t count = 0;
            if (!ReadText(h, text, kCellTextFieldMax, INT32_MAX, &count)) return -1;
            if (keep && count > 0 && !SetCellText(column, line, text, side)) {
                ReportNoMemory();
                return -1;
            }
        }
    return 1;
}

void StoreLineWords(TASKLINE& t, const int16_t (&words)[12]) {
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
}

// Reads positions 0 to last, so a last of -1 reads nothing. A negative line is read and dropped in
// full, which keeps the file position right for the next line.
int ReadLineSymbols(HFILE h, int line, int32_t last, SymbolReader readSymbol, ChartLayout layout) {
    SCHED& s = chart();
    const bool keep = line >= 0;
    for (int32_t j = 0; j <= last; ++j) {
        if (keep && j <= kMaxSymbolPosition) {
            if (!GrowSymbols()) {
                ReportNoMemory();
                LockChartBlocks();
                return -1;
            }
            // Locked again after the growth, before the callback and the lpTaskLines access below.
            LockChartBlocks();
            ++s.nLastSymbol;
            const int16_t r = readSymbol(line, static_cast<int>(j), h);
            // A symbol whose fixed fields failed is not added to its line, although nLastSymbol
            // has already been raised; one that lost only its text is counted first and then ends
            // the read.
            if (r == 0) return -1;
            // The line counts the positions filled, also when a text could not be kept.
            s.lpTaskLines[line].nLastSym = static_cast<int16_t>(j);
            if (r < 0) return -1;
        } else {
            // Beyond position 127, or a line not kept: read and dropped.
            SymbolRecord dropped;
            if (ReadSymbolRecord(h, dropped, layout) != 1) return -1;
        }
    }
    return 1;
}

Lines ReadTaskLines(HFILE h, LastLine lastLine, LineReader readLine) {
    SCHED& s = chart();
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return Lines::Failed;
    LockChartBlocks();
    if (!s.bBlocksLocked) return Lines::Failed;
    if (!bMergeChart) {
        s.nLastSymbol = -1;
        for (int b = 0; b <= s.nLineCapacity; ++b)
            ResetTaskLine(b);
    }
    rs.firstLine = bMergeChart ? std::max<int32_t>(s.nLastLine, -1) + 1 : 0;
    const int32_t fileLines = std::max<int32_t>(n, -1) + 1;
    // With firstLine 7990 and 20 lines in the file, 10 are kept, as 7990 to 7999, and the other 10
    // are read and dropped.
    rs.keptLines = std::clamp<int32_t>(kMaxLineIndex + 1 - rs.firstLine, 0, fileLines);
    // Only a plain read ends here. A merge of a file without lines passes through the loop zero
    // times and returns Lines::Read, so the blocks that follow are still read.
    if (!bMergeChart && n < 0) {
        // No lines, and nothing more is read.
        s.nLastLine = -1;
        UnlockChartBlocks();
        return Lines::None;
    }
    // Set once, before any line is read: firstLine 25 with 10 lines kept gives 34. With AtLineRead
    // it grows line by line in the loop instead.
    if (lastLine == LastLine::AtLastKept && rs.keptLines > 0)
        s.nLastLine = static_cast<int16_t>(rs.firstLine + rs.keptLines - 1);

    for (int32_t k = 0; k < fileLines; ++k) {
        // Stays -1 for a line beyond those kept, which tells readLine to consume the record
        // without storing it.
        int line = -1;
        if (k < rs.keptLines) {
            line = static_cast<int>(rs.firstLine + k);
            while (line >= s.nLineCapacity - 1 && s.nLineCapacity < kMaxLineIndex) {
                if (!AddTaskLine()) {
                    ReportNoMemory();
                    return Lines::NoMemory;
                }
                LockChartBlocks();
            }
            LockChartBlocks();
            ResetTaskLine(line);
            // The chart ends at the line being read, so that a read that stops here
            // leaves no line beyond those it has.
            if (lastLine == LastLine::AtLineRead) s.nLastLine = static_cast<int16_t>(line);
        }
        if (readLine(h, line, k) < 0) {
            UnlockChartBlocks();
            return Lines::Failed;
        }
    }
    UnlockChartBlocks();
    // Shown only after all lines are consumed and the blocks unlocked; dropped lines are a
    // warning, and the read still counts as good.
    if (rs.keptLines < fileLines) ShowMessageById(hwndFrame, kMsgLinesDropped, kMessagePlain);
    return Lines::Read;
}

// Runs the blocks in their file order, which cannot change because nothing in the file marks where
// a block starts. True means the caller can read on from the position reached. False means stop
// and use *result: 1 for a chart without lines, 0 when memory ran out, -1 for a failed or
// early-ended read.
bool ReadLeadingBlocks(HWND hwnd, HFILE h, SettingsReader readSettings, LastLine lastLine,
                       LineReader readLine, int16_t* result) {
    bCalendarDirty = 1;
    *result = -1;

    // A block that fails or ends early leaves the rest of the file unplaced.
    int16_t early = 0;
    if (readSettings(hwnd, h, &early) < 0 || early) return false;

    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        if (ReadFreeTexts(h) < 0) return false;
    }

    if (ReadDates(h) < 0 || ReadTitles(h) < 0) return false;

    // The lines kept end at 7999; the others are read and dropped.
    switch (ReadTaskLines(h, lastLine, readLine)) {
    case Lines::Read:
        break;
    case Lines::None:
        *result = 1;
        return false;
    case Lines::NoMemory:
        *result = 0;
        return false;
    case Lines::Failed:
        return false;
    }

    {
        LockFreeTexts();
        Relock r{UnlockFreeTexts};
        // Must come after ReadFreeTexts, whose base and count tell it how many entries to expect
        // and which records they belong to.
        if (ReadFreeTextLines(h) < 0) return false;
    }
    LockPictures();
    Relock r{UnlockPictures};
    // *result is still -1 here even on success, so it has a meaning only when false is returned.
    return ReadPictures(h) >= 0;
}

} // namespace chartread
