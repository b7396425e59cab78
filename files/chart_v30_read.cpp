#include "files/chart_v30_read.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/as_of_date.h"
#include "files/chart_read_common.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "files/old_color.h"
#include "files/template_search.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace v30read {

ReadState rs;

namespace {

constexpr UINT kMsgNoMemory = 45;     // "Problem allocating memory"
constexpr UINT kMsgLinesDropped = 74; // "Warning ... Not all lines read in"
constexpr const char* kNoMemoryText = "Problem allocating memory";
constexpr int kNameMax = 100; // template name and titles
constexpr int kCellMax = 119; // a cell text, joined or whole
constexpr int kPartMax = 79;  // the second part of a cell text; KV30A's first too
constexpr int kSymbolTextMax = 79;
constexpr int kFaceMax = 60;
constexpr int kFreeTextMax = 999;
constexpr int kLineLengths = 40;

SCHED& chart() {
    return *lpSched;
}

bool oldLayout(Layout l) {
    return l == Layout::V30 || l == Layout::V30A;
}

// A count and then the text's bytes: at most `capacity` of them kept in buf (cleared and
// terminated), the rest skipped; a count of 0 or less (or a count that did not arrive) is
// no text. The length kept.
int readCountedText(HFILE h, char* buf, int capacity) {
    std::memset(buf, 0, static_cast<size_t>(capacity) + 1);
    const int16_t n = ReadIntField(h);
    if (n <= 0) return 0;
    if (ReadFieldText(buf, capacity, n, h) < 0)
        return static_cast<int>(strnlen(buf, static_cast<size_t>(capacity)));
    return std::min<int>(n, capacity);
}

// A cell text in two parts: the first, then CR LF and the second when the second has a
// text; at most 119 characters together.
int readTwoParts(HFILE h, char* text, int firstMax) {
    char first[kCellMax + 1];
    char second[kPartMax + 1];
    const int a = readCountedText(h, first, firstMax);
    const int b = readCountedText(h, second, kPartMax);
    std::string joined(first, static_cast<size_t>(a));
    if (b > 0) {
        joined += "\r\n";
        joined.append(second, static_cast<size_t>(b));
    }
    if (joined.size() > static_cast<size_t>(kCellMax)) joined.resize(kCellMax);
    std::memcpy(text, joined.c_str(), joined.size() + 1);
    return static_cast<int>(joined.size());
}

// Message 45; the KV30 reader tells a symbol that cannot grow in a stop box.
void reportNoMemory(bool symbol) {
    if (symbol && rs.layout == Layout::V30)
        ShowStopMessage(chart().hwndChart, kNoMemoryText);
    else
        ShowMessageById(chart().hwndChart, kMsgNoMemory, kMessagePlain);
}

// A task-link line of a merged file follows the file's lines; one that would fall
// outside the chart is no link.
void raiseLink(int16_t& line, int16_t& pos) {
    if (!bMergeChart || line < 0) return;
    const int32_t raised = int32_t(line) + rs.firstLine;
    if (raised > kMaxLineIndex) {
        line = -1;
        pos = -1;
    } else {
        line = static_cast<int16_t>(raised);
    }
}

// The fields of the symbol records, in the order of the KV30C record.
enum SymField {
    TextStyle,
    DateH,
    TextH,
    Underline,
    Shape,
    DateV,
    TextV,
    Next,
    NextStyle,
    TextSize,
    Month,
    Day,
    Year,
    DayNo,
    Hour,
    Link1Line,
    Link1Sym,
    Link1Style,
    Next2,
    NextStyle2,
    Link2Line,
    Link2Sym,
    Link2Style,
    kSymFields
};
constexpr SymField kSymbolV30[] = {TextStyle, DateH,     TextH,    Shape,     DateV, TextV,
                                   Next,      NextStyle, TextSize, Month,     Day,   Year,
                                   DayNo,     Link1Line, Link1Sym, Link1Style};
constexpr SymField kSymbolV30B[] = {TextStyle, DateH, TextH,     Underline, Shape,     DateV,
                                    TextV,     Next,  NextStyle, TextSize,  Month,     Day,
                                    Year,      DayNo, Link1Line, Link1Sym,  Link1Style};

} // namespace

void BeginRead(Layout layout) {
    rs = ReadState{};
    rs.layout = layout;
    bFieldShortRead = 0;
}

int16_t EndRead(int16_t result) {
    return result >= 0 && bFieldShortRead ? -1 : result;
}

void ReadTemplateName(HFILE h) {
    SCHED& s = chart();
    std::memset(s.szTemplateName, 0, sizeof s.szTemplateName);
    ReadStringField(s.szTemplateName, kNameMax, h);
}

void ApplyNamedTemplate() {
    chart().bIsTemplate = 0;
    const int16_t shortRead = bFieldShortRead;
    const int16_t readOK = bFieldReadOK;
    HFILE t = HFILE_ERROR;
    if (chart().szTemplateName[0]) {
        OFSTRUCT of;
        t = OpenDataFile(chart().szTemplateName, &of, OF_READ);
    }
    LoadChartTemplate(t == HFILE_ERROR ? HFILE(-1) : t);
    bFieldShortRead = shortRead;
    bFieldReadOK = readOK;
}

int16_t ReadDates(HFILE h, Layout layout) {
    SCHED& s = chart();
    const bool v30 = layout == Layout::V30;
    // Start and end: month, day, year and the day-number word; KV30 refuses a negative
    // word too. KV30B and KV30C read the end's word and drop it.
    for (DATEREC* d : {&s.dtStart, &s.dtEnd}) {
        int16_t* words[] = {&d->nMonth, &d->nDay, &d->nYear, &d->nDayNo};
        for (int k = 0; k < 4; ++k) {
            const int16_t v = ReadIntField(h);
            const bool dropped = k == 3 && d == &s.dtEnd && !oldLayout(layout);
            if (!dropped) *words[k] = v;
            if (v < 0 && (k < 3 || (v30 && k == 3))) return -1;
        }
    }
    s.bAsOfSet = 1;
    int16_t* asOf[] = {&s.dtAsOf.nMonth, &s.dtAsOf.nDay, &s.dtAsOf.nYear, &s.dtAsOf.nDayNo};
    for (int k = 0; k < 4; ++k) {
        *asOf[k] = ReadIntField(h);
        if (k < 3 && *asOf[k] < 0) return -1;
    }
    if (s.dtAsOf.nMonth <= 0 || s.dtAsOf.nDay <= 0 || s.dtAsOf.nYear <= 0) SetAsOfDateToday(s);
    return 0;
}

void ReadTitles(HFILE h) {
    SCHED& s = chart();
    for (char* title : {s.szTitle1, s.szTitle2, s.szTitle3})
        ReadStringField(title, kNameMax, h);
}

Lines ReadTaskLines(HFILE h, Layout layout) {
    SCHED& s = chart();
    const bool merging = bMergeChart != 0;
    const int16_t n = ReadIntField(h);
    if (!merging) s.nLastSymbol = -1;
    rs.firstLine = merging ? std::max<int32_t>(s.nLastLine, -1) + 1 : 0;
    if (n < 0) {
        if (merging) return Lines::Read;
        s.nLastLine = -1;
        return Lines::None;
    }
    const int32_t fileLines = int32_t(n) + 1;
    const int32_t kept = std::clamp<int32_t>(kMaxLineIndex + 1 - rs.firstLine, 0, fileLines);
    // The last line held so far; the chart's last line when a read stops early.
    int32_t held = rs.firstLine - 1;
    auto stop = [&](Lines how) {
        UnlockChartBlocks();
        s.nLastLine = static_cast<int16_t>(std::max<int32_t>(held, -1));
        return how;
    };

    LockChartBlocks();
    if (!s.bBlocksLocked) return stop(Lines::Failed);
    if (!merging)
        for (int b = 0; b <= s.nLineCapacity; ++b)
            ResetTaskLine(b);
    if (kept > 0) s.nLastLine = static_cast<int16_t>(rs.firstLine + kept - 1);
    for (int32_t k = 0; k < fileLines; ++k) {
        int line = -1;
        if (k < kept) {
            line = static_cast<int>(rs.firstLine + k);
            while (line >= s.nLineCapacity - 1 && s.nLineCapacity < kMaxLineIndex) {
                if (!AddTaskLine()) {
                    reportNoMemory(false);
                    return stop(Lines::NoMemory);
                }
            }
            LockChartBlocks();
            if (!s.bBlocksLocked || line > s.nLineCapacity) return stop(Lines::Failed);
            ResetTaskLine(line);
            held = line;
        }
        if (ReadTaskLine(h, line, layout) < 0 || bFieldShortRead) return stop(Lines::Failed);
    }
    UnlockChartBlocks();
    if (kept < fileLines) ShowMessageById(s.hwndChart, kMsgLinesDropped, kMessagePlain);
    return Lines::Read;
}

int16_t ReadTaskLine(HFILE h, int line, Layout layout) {
    SCHED& s = chart();
    const bool store = line >= 0;

    // The three cell texts: left columns 0 and 1, right column 0.
    constexpr int kColumn[3] = {0, 1, 0};
    constexpr int kSide[3] = {0, 0, 1};
    for (int c = 0; c < 3; ++c) {
        char text[kCellMax + 1];
        int len;
        switch (layout) {
        case Layout::V30:
            len = readTwoParts(h, text, kCellMax);
            break;
        case Layout::V30A:
            len = readTwoParts(h, text, kPartMax);
            break;
        default:
            len = readCountedText(h, text, kCellMax);
            break;
        }
        if (store && len > 0) SetCellText(kColumn[c], line, text, kSide[c]);
    }

    // The words after the cells; the older records have no underline and no pair of
    // ignored words after it.
    enum {
        Dir,
        Days,
        Color,
        Style,
        Underline,
        Size,
        GridStyle,
        GridColor,
        Left,
        Right,
        Date,
        Spare,
        Ignored
    };
    static constexpr int kOld[] = {Dir,       Days,    Color, Ignored, Ignored, Style,
                                   Ignored,   Ignored, Size,  Ignored, Ignored, GridStyle,
                                   GridColor, Left,    Right, Date,    Spare};
    static constexpr int kNew[] = {
        Dir,     Days, Color,   Ignored, Ignored,   Style,     Ignored, Ignored, Underline, Ignored,
        Ignored, Size, Ignored, Ignored, GridStyle, GridColor, Left,    Right,   Date,      Spare};
    int16_t w[Ignored + 1] = {};
    const bool old = oldLayout(layout);
    const int count = old ? static_cast<int>(std::size(kOld)) : static_cast<int>(std::size(kNew));
    for (int k = 0; k < count; ++k) {
        const int field = old ? kOld[k] : kNew[k];
        w[field] = field == Color || field == GridColor ? ReadOldColorIndex(h) : ReadIntField(h);
    }
    const int16_t lastSym = ReadIntField(h);
    if (layout == Layout::V30) {
        if (w[Color] > 18) w[Color] = nColorBlack;
        if (w[GridColor] > 18) w[GridColor] = nColorBlack;
    }
    if (store) {
        LockChartBlocks();
        if (!s.bBlocksLocked || line > s.nLineCapacity) return -1;
        TASKLINE& t = s.lpTaskLines[line];
        t.nDateOffsetDir = w[Dir];
        t.nDateOffsetDays = w[Days];
        t.nTextColor = w[Color];
        t.nTextStyle = w[Style];
        if (!old) t.nTextUnderline = w[Underline];
        t.nTextSize = w[Size];
        t.nGridStyle = w[GridStyle];
        t.nGridColor = w[GridColor];
        t.nGridLeft = w[Left];
        t.nGridRight = w[Right];
        t.nGridDate = w[Date];
        t.nGridSpare = w[Spare];
        t.nLastSym = -1;
    }

    // The symbols: a line keeps its first 128; the others are read and dropped. The
    // line counts the positions filled.
    for (int32_t j = 0; j <= lastSym; ++j) {
        if (bFieldShortRead) return -1;
        const bool keep = store && j <= kMaxSymbolPosition;
        if (!keep) {
            ReadSymbol(h, -1, -1, false, layout);
            continue;
        }
        if (!GrowSymbols()) {
            LockChartBlocks();
            reportNoMemory(true);
            return -1;
        }
        LockChartBlocks();
        if (!s.bBlocksLocked || s.nLastSymbol + 1 >= SymbolRecords()) {
            reportNoMemory(true);
            return -1;
        }
        ++s.nLastSymbol;
        ReadSymbol(h, line, static_cast<int>(j), true, layout);
        s.lpTaskLines[line].nLastSym = static_cast<int16_t>(j);
    }
    return 1;
}

int16_t ReadSymbol(HFILE h, int line, int pos, bool store, Layout layout) {
    int16_t v[kSymFields] = {};
    bool carried[kSymFields] = {};
    auto read = [&](SymField f) {
        v[f] = ReadIntField(h);
        carried[f] = true;
    };
    switch (layout) {
    case Layout::V30:
    case Layout::V30A:
        for (SymField f : kSymbolV30)
            read(f);
        break;
    case Layout::V30B:
        for (SymField f : kSymbolV30B)
            read(f);
        break;
    case Layout::V30C:
        for (int f = 0; f < kSymFields; ++f)
            read(static_cast<SymField>(f));
        break;
    }
    char text[kSymbolTextMax + 1];
    const int len = readCountedText(h, text, kSymbolTextMax);
    if (!store) return 1;

    SCHED& s = chart();
    const int32_t sym = s.nLastSymbol;
    if (!s.bBlocksLocked || sym < 0 || sym >= SymbolRecords() || line < 0 ||
        line > s.nLineCapacity || pos < 0 || pos > kMaxSymbolPosition)
        return 1;
    const DATEREC date{v[Month], v[Day], v[Year], v[DayNo]};
    const LONG dayNo = DayNumberFromDate(&date);

    s.lpSymMap[line].aSymbolNo[pos] = sym;
    SYM1& a = s.lpSym1[sym];
    SYM2& b = s.lpSym2[sym];
    SYM3& c = s.lpSym3[sym];
    a.nSymTextStyle = v[TextStyle];
    if (carried[Underline]) a.nSymTextUnderline = v[Underline];
    a.nDateHPlace = v[DateH];
    a.nTextHPlace = v[TextH];
    a.nSymShape = v[Shape];
    a.nDateVPlace = v[DateV];
    a.nTextVPlace = v[TextV];
    a.nSymTextSize = v[TextSize];
    a.nSymMonth = v[Month];
    a.nSymDay = v[Day];
    a.nSymYear = v[Year];
    a.nSymDayNo = v[DayNo];
    if (carried[Hour]) a.nSymHour = v[Hour];
    a.lSymDayNo = dayNo;
    b.fSymSize = 0.0f;
    b.nNextSym = v[Next];
    b.nNextStyle = v[NextStyle];
    if (carried[Next2]) {
        b.nNextSym2 = v[Next2];
        b.nNextStyle2 = v[NextStyle2];
    } else {
        // A record without a second connector has none (a fresh slot's 0 would be a
        // connector to position 0).
        b.nNextSym2 = -1;
    }
    b.nLink1Line = v[Link1Line];
    b.nLink1Sym = v[Link1Sym];
    b.nLink1Style = v[Link1Style];
    raiseLink(b.nLink1Line, b.nLink1Sym);
    if (carried[Link2Line]) {
        b.nLink2Line = v[Link2Line];
        b.nLink2Sym = v[Link2Sym];
        b.nLink2Style = v[Link2Style];
        raiseLink(b.nLink2Line, b.nLink2Sym);
    } else {
        b.nLink2Line = -1;
        b.nLink2Sym = -1;
    }
    c.lSymMinute = 0;
    c.nLink3Line = c.nLink3Sym = -1;
    c.nLink4Line = c.nLink4Sym = -1;
    c.nLink5Line = c.nLink5Sym = -1;
    // The slot's text reference is the heap's, not the file's.
    b.nSymTextOff = -1;
    b.nSymTextLen = 0;
    if (len > 0) SetSymbolText(sym, text);
    return 1;
}

int16_t ReadFreeTexts(HFILE h) {
    SCHED& s = chart();
    LockFreeTexts();
    if (!bMergeChart) s.nFreeTextLast = -1;
    const int16_t last = ReadIntField(h);
    rs.freeTextBase = s.nFreeTextLast;
    rs.freeTextCount = -1;
    // Room for every text the file declares, taken before the first is read.
    if (last >= 0) {
        UnlockFreeTexts();
        const bool room = GrowFreeTextsToHold(int32_t(s.nFreeTextLast) + 1 + last + 1);
        LockFreeTexts();
        if (!room) return -1;
    }
    for (int32_t i = 0; i <= last; ++i) {
        const int index = s.nFreeTextLast + 1;
        if (!s.lpFreeTexts || index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes)) return -1;
        ++s.nFreeTextLast;
        rs.freeTextCount = i;
        // A new object starts empty, whatever an earlier read left in its record.
        s.lpFreeTexts[index] = FREETEXTOBJ{};
        if (ReadFreeText(index, h) < 0 || bFieldShortRead) return -1;
    }
    return 1;
}

int16_t ReadFreeText(int index, HFILE h) {
    SCHED& s = chart();
    LockFreeTexts();
    if (!s.lpFreeTexts || index < 0 || index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes))
        return -1;
    int16_t w[13];
    for (int k = 0; k < 13; ++k)
        w[k] = k == 6 || k == 7 ? ReadOldColorIndex(h) : ReadIntField(h);
    char face[kFaceMax + 1] = {};
    ReadStringField(face, kFaceMax, h);

    FREETEXTOBJ& t = s.lpFreeTexts[index];
    chartread::StoreFreeTextWords(t, w);
    std::memcpy(t.szFTFont, face, sizeof t.szFTFont);
    t.nFTTextLen = 0;
    if (w[8] <= 0) return 1;

    // The text field follows whenever the length is above 0; at most 999 characters are
    // kept, and none when the heap refuses them.
    const int16_t length = std::min<int16_t>(w[8], kFreeTextMax);
    char text[kFreeTextMax + 1];
    readCountedText(h, text, kFreeTextMax);
    chartread::StoreFreeTextChars(index, text, length);
    return 1;
}

int16_t ReadFreeTextLines(HFILE h) {
    SCHED& s = chart();
    LockFreeTexts();
    for (int32_t i = 0; i <= rs.freeTextCount; ++i) {
        const int16_t last = ReadIntField(h);
        const int32_t index = rs.freeTextBase + 1 + i;
        FREETEXTOBJ* t = s.lpFreeTexts && index >= 0 && index <= s.nFreeTextLast &&
                                 index < RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes)
                             ? &s.lpFreeTexts[index]
                             : nullptr;
        if (t)
            t->nFTLastTextLine = static_cast<int16_t>(std::clamp<int>(last, -1, kLineLengths - 1));
        for (int32_t k = 0; k <= last && !bFieldShortRead; ++k) {
            const int16_t len = ReadIntField(h);
            if (t && k < kLineLengths) t->aFTLineLen[static_cast<size_t>(k)] = len;
        }
        if (bFieldShortRead) break;
    }
    return 1;
}

} // namespace v30read
