#include "files/chart_v2.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/as_of_date.h"
#include "files/chart_v2_fields.h"
#include "files/chart_v2_tables.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "files/settings_marks.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "shell/frame_state.h"
#include "shell/pane_background.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

int16_t nSymPaletteLast = -1;
int16_t nConnPaletteLast = -1;

namespace {

constexpr UINT kMsgNoMemory = 45;     // "Problem allocating memory"
constexpr UINT kMsgLinesDropped = 74; // "Warning ... Not all lines read in"

constexpr int kSymPaletteEntries = 16;
constexpr int kConnPaletteEntries = 10;
constexpr int kTextPartMax = 79;   // each part of a cell text, and a symbol text
constexpr int kCellTextMax = 119;  // a cell text joined from its two parts
constexpr int kLegendTextMax = 30; // a legend entry's text
constexpr int kLineWords = 12;     // the integers of a task-line record
constexpr int kSymbolWords = 16;   // the integers of a symbol record

// ---- Palettes ----

int16_t clampColor(int16_t c) { return c >= 0 && c <= 18 ? c : nColorBlack; }

// The symbol palette entry with these four values, added after the last one built while
// there is room. -1 when the palette is full.
int findOrAddSymbolEntry(SCHED& s, int16_t fill, int16_t shape, int16_t marking, int16_t outline) {
    PALETTESYM& p = s.aPaletteSym;
    for (int e = 0; e <= nSymPaletteLast && e < kSymPaletteEntries; ++e) {
        if (p.fillColor()[e] == fill && p.shape()[e] == shape && p.marking()[e] == marking &&
            p.outlineColor()[e] == outline)
            return e;
    }
    if (nSymPaletteLast >= kSymPaletteEntries - 1) return -1;
    const int e = ++nSymPaletteLast;
    p.fillColor()[e] = fill;
    p.shape()[e] = shape;
    p.marking()[e] = marking;
    p.outlineColor()[e] = outline;
    p.markColor()[e] = outline;
    p.fillPattern()[e] = 0;
    return e;
}

// The connector palette entry with these five values, added after the last one built
// while there is room. -1 when the palette is full.
int findOrAddConnectorEntry(SCHED& s, int16_t fill, int16_t type, int16_t fillPattern, int16_t linePattern,
                            int16_t lineColor) {
    PALETTECONN& p = s.aPaletteConn;
    for (int e = 0; e <= nConnPaletteLast && e < kConnPaletteEntries; ++e) {
        if (p.fillColor()[e] == fill && p.connType()[e] == type && p.fillPattern()[e] == fillPattern &&
            p.linePattern()[e] == linePattern && p.lineColor()[e] == lineColor)
            return e;
    }
    if (nConnPaletteLast >= kConnPaletteEntries - 1) return -1;
    const int e = ++nConnPaletteLast;
    p.fillColor()[e] = fill;
    p.connType()[e] = type;
    p.fillPattern()[e] = fillPattern;
    p.linePattern()[e] = linePattern;
    p.lineColor()[e] = lineColor;
    return e;
}

const OldSymbolStyle& oldSymbolStyle(int style) {
    return kOldSymbolStyleTable[static_cast<size_t>(style >= 0 && style < kOldSymbolStyles ? style : 0)];
}

const OldConnectorStyle& oldConnectorStyle(int style) {
    return kOldConnectorStyleTable[static_cast<size_t>(style >= 0 && style < kOldConnectorStyles ? style : 0)];
}

// ---- Records as they come from the file ----

// A text whose count the caller reads: at most `capacity` bytes kept, the rest skipped, a
// count of 0 or less no text. False when the file ends inside it.
bool readBoundedText(char* buf, int capacity, HFILE h) {
    std::memset(buf, 0, static_cast<size_t>(capacity) + 1);
    const int16_t n = ReadIntField(h);
    if (!bFieldReadOK) return false;
    return ReadFieldText(buf, capacity, n, h) >= 0;
}

struct SymbolRecord {
    std::array<int16_t, kSymbolWords> w{};
    char text[kTextPartMax + 1]{};
};

// Watches the codec's sticky short-read flag over one record; the flag stays set for the
// callers when it was set before.
class ShortReadScope {
  public:
    ShortReadScope() : before_(bFieldShortRead) { bFieldShortRead = 0; }
    ~ShortReadScope() {
        if (before_) bFieldShortRead = 1;
    }
    ShortReadScope(const ShortReadScope&) = delete;
    ShortReadScope& operator=(const ShortReadScope&) = delete;
    bool ended() const { return bFieldShortRead != 0; }

  private:
    int16_t before_;
};

// Reads the 16 words and the text of a symbol record. False when the file ends inside it.
bool readSymbolRecord(SymbolRecord& r, HFILE h) {
    ShortReadScope scope;
    for (int16_t& word : r.w) word = ReadIntField(h);
    const bool textOK = readBoundedText(r.text, kTextPartMax, h);
    return textOK && !scope.ended();
}

struct LineRecord {
    char parts[6][kTextPartMax + 1]{};
    std::array<int16_t, kLineWords> w{};
};

// Reads the six text parts and the twelve words of a task-line record. False when the
// file ends inside it.
bool readLineRecord(LineRecord& r, HFILE h) {
    ShortReadScope scope;
    for (auto& part : r.parts)
        if (!readBoundedText(part, kTextPartMax, h)) return false;
    for (int16_t& word : r.w) word = ReadIntField(h);
    return !scope.ended();
}

// A line's nLastSym word: the index of its last symbol record, -1 or less none.
int lastSymbolRecord(const LineRecord& r) { return r.w[kLineWords - 1]; }

// A task line past the lines kept: its record and its symbol records read and dropped.
bool skipTaskLine(HFILE h) {
    LineRecord line;
    if (!readLineRecord(line, h)) return false;
    SymbolRecord sym;
    for (int p = 0; p <= lastSymbolRecord(line); ++p)
        if (!readSymbolRecord(sym, h)) return false;
    return true;
}

// The cell text of two parts: the first, CR LF, the second; an absent part (0 or less
// bytes) leaves out its side of the join; at most 119 characters.
void joinCellText(const char* first, const char* second, char (&out)[kCellTextMax + 1]) {
    std::memset(out, 0, sizeof out);
    const size_t a = strnlen(first, kTextPartMax);
    const size_t b = strnlen(second, kTextPartMax);
    std::string joined(first, a);
    if (b > 0) {
        joined += "\r\n";
        joined.append(second, b);
    }
    std::memcpy(out, joined.data(), std::min<size_t>(joined.size(), kCellTextMax));
}

// ---- The settings ----

enum class Step { Next, Fail, Stop, NoLines, Ended };

// The background brush of the chart window's class (KorboMain), replaced by a solid brush
// of the palette colour; the brush replaced is deleted.
void setChartWindowBackground(HWND hwnd, int16_t color) {
    if (!IsWindow(hwnd)) return;
    const HBRUSH brush = CreateSolidBrush(PaletteRGB(color));
    const DWORD old = SetClassWord(hwnd, GCW_HBRBACKGROUND, brush);
    if (old) DeleteObject(HGDIOBJ(static_cast<uint32_t>(old)));
}

// The heading rows from the eleven flags: flags 1 to 3 each take the next row; the others
// take the next row while fewer than three are taken, and otherwise the third row.
void setHeadingRows(SCHED& s, const std::array<int16_t, kV2HeadFlags>& flags) {
    struct Row {
        int16_t unit, format;
    };
    static constexpr Row kRows[kV2HeadFlags] = {{1, 1}, {1, 5}, {1, 4}, {2, 1}, {3, 1}, {3, 2},
                                                {4, 3}, {4, 2}, {4, 1}, {5, 1}, {5, 2}};
    s.nHeadUnit.fill(0);
    int taken = 0;
    int last = -1;
    for (int f = 0; f < kV2HeadFlags; ++f) {
        if (flags[static_cast<size_t>(f)] == 0) continue;
        int row;
        if (f < 3 || taken < 3) row = taken++;
        else row = 2;
        s.nHeadUnit[static_cast<size_t>(row)] = kRows[f].unit;
        s.aHeadFormat[static_cast<size_t>(row)] = kRows[f].format;
        last = row;
    }
    s.nHeadRowDrawn = static_cast<int16_t>(last);
}

struct Reader {
    SCHED& s;
    HFILE h;
    bool merging;
    int32_t fileLastLine = -1; // the file's last task line
    int fileLegendLast = -1;   // the file's last legend entry
    std::array<int16_t, kV2LegendEntries> legendColor{};
    std::array<int16_t, kV2HeadFlags> headFlags{};

    Step row(const V2Field& f);
    Step word(const V2Field& f);
    Step real(const V2Field& f);
    Step text(const V2Field& f);
    Step legendEntries();
    Step legendSpares();
    Step lines();
};

Step Reader::word(const V2Field& f) {
    if (f.rule == V2Rule::AsOfMonth) s.bAsOfSet = 1;
    int16_t value = ReadIntField(h);
    // A stop field ends the read before its value is kept.
    if (f.rule == V2Rule::Stop && value < 0) return Step::Stop;
    switch (f.rule) {
    case V2Rule::Clamped: value = clampColor(value); break;
    case V2Rule::BackColor:
        if (value < 0 || value > 18 || nDeviceColors < 3) value = nColorWhite;
        break;
    case V2Rule::NegativeIsOne:
        if (value < 0) value = 1;
        break;
    case V2Rule::LegendCols:
        if (value <= 0) value = 3;
        break;
    default: break;
    }
    int16_t* target = f.ref.word ? f.ref.word(s) : nullptr;
    if (target) *target = value;
    if (f.kind == V2Kind::HeadFlag) headFlags[static_cast<size_t>(f.index)] = value;

    switch (f.rule) {
    case V2Rule::FailNegative:
    case V2Rule::AsOfMonth: return value < 0 ? Step::Fail : Step::Next;
    case V2Rule::FailBelowMinus1: return value < -1 ? Step::Fail : Step::Next;
    case V2Rule::Zoom: SetZoomCheckMarks(value); return Step::Next;
    case V2Rule::LastLine:
        if (value < -1) return Step::Fail;
        fileLastLine = value;
        // The lines past line 7999 of the chart are read and dropped.
        if ((merging ? int32_t(s.nLastLine) + 1 : 0) + int32_t(value) > kMaxLineIndex)
            ShowMessageById(s.hwndChart, kMsgLinesDropped, kMessagePlain);
        return Step::Next;
    case V2Rule::SpanDays: s.lSpanDays = value; return Step::Next;
    case V2Rule::AsOfWord:
        // Today from the clock, whatever the chart's years.
        if (s.dtAsOf.nMonth <= 0 || s.dtAsOf.nDay <= 0 || s.dtAsOf.nYear <= 0) SetAsOfDateToday(s);
        return Step::Next;
    case V2Rule::PageNumber:
        if (value < -1) return Step::Fail;
        SetPageNumberCheckMark(value != 0);
        return Step::Next;
    case V2Rule::BackColor:
        if (!bStartupState) {
            setChartWindowBackground(s.hwndChart, s.nBackColor);
            if (s.hwndMainPane) SetChartPaneBackground(s.hwndMainPane, PaletteRGB(s.nBackColor));
        }
        return Step::Next;
    case V2Rule::LinesPerPage:
        if (value < 2) {
            s.nLinesPerPage = 2;
            return Step::Fail;
        }
        return Step::Next;
    case V2Rule::OneAndStop:
        if (value < 0) {
            *target = 1;
            return Step::Stop;
        }
        return Step::Next;
    case V2Rule::LegendCols: return Step::Next;
    default: return Step::Next;
    }
}

Step Reader::real(const V2Field& f) {
    const double value = ReadRealField(h);
    if (f.ref.real) *f.ref.real(s) = value;
    if (f.ref.single) *f.ref.single(s) = SaturateToFloat(value);
    switch (f.rule) {
    case V2Rule::FailBelowMinus1: return value < -1.0 ? Step::Fail : Step::Next;
    case V2Rule::ChartWidth:
        if (value < -1.0) return Step::Fail;
        s.dPaperWidth = s.dChartWidth - 0.7;
        return Step::Next;
    case V2Rule::ChartHeight:
        if (value < -1.0) return Step::Fail;
        s.dPaperHeight = s.dChartHeight - 0.7;
        return Step::Next;
    case V2Rule::LegendHeight:
        if (s.dLegendHeight < 0.0) {
            s.dLegendHeight = 0.0;
            return Step::Fail;
        }
        if (s.dLegendHeight < 0.1) s.dLegendHeight = 0.0;
        else if (s.dLegendHeight > s.dChartHeight / 2.0) s.dLegendHeight = s.dChartHeight / 2.0;
        return Step::Next;
    default: return Step::Next;
    }
}

Step Reader::text(const V2Field& f) {
    if (f.rule == V2Rule::HeadFace || !f.ref.text) {
        // Read aside: a heading face takes the first 30 bytes, an ignored text nothing.
        std::memset(szFieldBuf, 0, kFieldBufSize);
        if (ReadStringField(szFieldBuf, f.maxLen, h) < 0) return Step::Fail;
        if (!f.ref.text) return Step::Next;
        char* face = f.ref.text(s);
        if (szFieldBuf[0] == '\0') std::memcpy(face, s.szChartFont, sizeof s.szChartFont);
        else std::memcpy(face, szFieldBuf, kLegendTextMax);
        return Step::Next;
    }
    char* target = f.ref.text(s);
    std::memset(target, 0, static_cast<size_t>(f.fieldSize));
    if (ReadStringField(target, f.maxLen, h) < 0) return Step::Fail;
    if (f.rule == V2Rule::Face && target[0] == '\0')
        std::memcpy(target, s.szChartFont, std::min<size_t>(sizeof s.szChartFont, static_cast<size_t>(f.fieldSize)));
    return Step::Next;
}

// Field 116: every entry of the file is read; entries 0..14 are kept.
Step Reader::legendEntries() {
    for (int i = 0; i <= fileLegendLast; ++i) {
        std::memset(szFieldBuf, 0, kFieldBufSize);
        if (ReadStringField(szFieldBuf, kLegendTextMax, h) < 0) return Step::Fail;
        int16_t style = ReadIntField(h);
        const int16_t color = clampColor(ReadIntField(h));
        if (i >= kV2LegendEntries) continue;
        const auto k = static_cast<size_t>(i);
        std::memset(s.aLegendText1[k], 0, sizeof s.aLegendText1[k]);
        std::memcpy(s.aLegendText1[k], szFieldBuf, kLegendTextMax);
        // Old styles 51..99 are connector styles 1..49, kept above 100.
        if (style >= 51 && style <= 99) style = static_cast<int16_t>(style + 50);
        s.aLegendOldStyle[k] = style;
        legendColor[k] = color;
    }
    return Step::Next;
}

// Field 145: the spare word of every entry of the file, each kept entry then converted.
Step Reader::legendSpares() {
    for (int i = 0; i <= fileLegendLast; ++i) {
        const int16_t spare = ReadIntField(h);
        if (spare < 0) return Step::Stop;
        if (i >= kV2LegendEntries) continue;
        const auto k = static_cast<size_t>(i);
        s.aLegendSpare[k] = spare;
        const int16_t style = s.aLegendOldStyle[k];
        const int16_t entry = ConvertOldStyleTables(style, legendColor[k], spare);
        if (style > 100) {
            s.aLegendSym.symbol1Shown()[k] = 0;
            s.aLegendSym.symbol2Shown()[k] = 0;
            s.aLegendSym.connectorShown()[k] = 1;
            s.aLegendPick.connectorEntry()[k] = entry;
        } else {
            s.aLegendSym.symbol1Shown()[k] = 1;
            s.aLegendSym.symbol2Shown()[k] = 0;
            s.aLegendSym.connectorShown()[k] = 0;
            s.aLegendPick.symbol1Entry()[k] = entry;
        }
    }
    return Step::Next;
}

// Field 139: the task lines. A merge appends them after the chart's last line; a read
// into the chart starts afresh from line 0 and symbol number 0.
Step Reader::lines() {
    int32_t first = 0;
    int32_t last = fileLastLine;
    if (merging) {
        if (fileLastLine < 0) return Step::Next;
        first = int32_t(s.nLastLine) + 1;
        last = int32_t(s.nLastLine) + fileLastLine + 1;
    } else {
        LockChartBlocks();
        for (int n = 0; n <= s.nLineCapacity; ++n) ResetTaskLine(n);
        UnlockChartBlocks();
        s.nLastSymbol = -1;
    }
    const int32_t keptLast = std::min<int32_t>(last, kMaxLineIndex);
    if (keptLast >= first || !merging) s.nLastLine = static_cast<int16_t>(std::max<int32_t>(keptLast, -1));
    if (!merging && fileLastLine < 0) return Step::NoLines;

    // A read that ends early leaves nLastLine at the last line it reached.
    auto endedAt = [&](int32_t line) {
        s.nLastLine = static_cast<int16_t>(std::max<int32_t>(line, first - 1));
    };
    // A file that ends inside the lines fails the read; one that ends behind them may
    // end it at a stop field.
    for (int32_t i = first; i <= last; ++i) {
        if (i > keptLast) {
            if (!skipTaskLine(h)) return Step::Fail;
            continue;
        }
        // One line ahead of the line read, as far as the chart's lines go.
        if (i >= s.nLineCapacity - 1 && s.nLineCapacity < kMaxLineIndex && !AddTaskLine()) {
            ShowMessageById(s.hwndChart, kMsgNoMemory, kMessagePlain);
            endedAt(i - 1);
            return Step::Ended;
        }
        LockChartBlocks();
        ResetTaskLine(static_cast<int>(i));
        const int16_t r = ReadTaskLineV2(h, static_cast<int>(i));
        UnlockChartBlocks();
        if (r < 0) {
            endedAt(i);
            return Step::Fail;
        }
    }
    return Step::Next;
}

Step Reader::row(const V2Field& f) {
    switch (f.kind) {
    case V2Kind::Int:
    case V2Kind::HeadFlag: return word(f);
    case V2Kind::Real: return real(f);
    case V2Kind::Text:
    case V2Kind::IgnoreText: return text(f);
    case V2Kind::Ignore: ReadIntField(h); return Step::Next;
    case V2Kind::LegendCount: {
        const int16_t value = ReadIntField(h);
        fileLegendLast = value;
        s.nLegendLast = static_cast<int16_t>(std::clamp<int>(value, -1, kV2LegendEntries - 1));
        return Step::Next;
    }
    case V2Kind::Legend: return legendEntries();
    case V2Kind::HeadRows: setHeadingRows(s, headFlags); return Step::Next;
    case V2Kind::FreeTexts:
        // A merge keeps the chart's own free-form texts.
        if (!merging) {
            s.nFreeTextLast = -1;
            s.nFreeTextChars = 0;
        }
        return Step::Next;
    case V2Kind::Lines: return lines();
    case V2Kind::LegendSpare: return legendSpares();
    }
    return Step::Fail;
}

} // namespace

int16_t ReadChartV2(HWND /*hwnd*/, HFILE hFile) {
    if (!lpSched) return -1;
    SCHED& s = *lpSched;
    bFieldShortRead = 0;
    nSymPaletteLast = -1;
    nConnPaletteLast = -1;
    s.bLegendFrame = 1;
    Reader reader{s, hFile, bMergeChart != 0};
    for (int r = 0; r < kChartV2FieldCount; ++r) {
        switch (reader.row(kChartV2Fields[r])) {
        case Step::Next: break;
        case Step::Fail: return -1;
        case Step::Stop:
        case Step::Ended: return 0;
        case Step::NoLines: return 1;
        }
    }
    return 0;
}

int16_t ReadTaskLineV2(HFILE hFile, int nLine) {
    LineRecord rec;
    if (!readLineRecord(rec, hFile)) return -1;
    SCHED* s = lpSched;
    if (!s) return -1;
    LockChartBlocks();
    const bool kept = s->bBlocksLocked && nLine >= 0 && nLine <= s->nLineCapacity;
    if (kept) {
        TASKLINE& t = s->lpTaskLines[nLine];
        t.nDateOffsetDir = rec.w[0];
        t.nDateOffsetDays = rec.w[1];
        t.nTextColor = rec.w[2];
        t.nTextStyle = rec.w[5];
        t.nTextSize = rec.w[8];
        t.nLastSym = -1;
        // Parts 1-2 are left column 0, 3-4 left column 1, 5-6 right column 0.
        static constexpr int kCell[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int c = 0; c < 3; ++c) {
            char text[kCellTextMax + 1];
            joinCellText(rec.parts[2 * c], rec.parts[2 * c + 1], text);
            if (text[0] != '\0') SetCellText(kCell[c][0], nLine, text, kCell[c][1]);
        }
    }
    SymbolRecord dropped;
    for (int p = 0; p <= lastSymbolRecord(rec); ++p) {
        if (!kept || p > kMaxSymbolPosition) {
            // Past the 128 positions of a line: read and dropped.
            if (!readSymbolRecord(dropped, hFile)) return -1;
            continue;
        }
        if (!GrowSymbols()) {
            ShowMessageById(s->hwndChart, kMsgNoMemory, kMessagePlain);
            LockChartBlocks();
            return -1;
        }
        LockChartBlocks();
        ++s->nLastSymbol;
        const int16_t r = ReadSymbolsV2(nLine, p, hFile);
        if (r < 0) return -1;
        LockChartBlocks();
        if (r > 0) s->lpTaskLines[nLine].nLastSym = static_cast<int16_t>(p);
    }
    return 1;
}

int16_t ReadSymbolsV2(int nLine, int nPosition, HFILE hFile) {
    SymbolRecord rec;
    const bool complete = readSymbolRecord(rec, hFile);
    SCHED* s = lpSched;
    if (!s) return -1;
    LockChartBlocks();
    const int32_t sym = s->nLastSymbol;
    if (!s->bBlocksLocked || nLine < 0 || nLine > s->nLineCapacity || nPosition < 0 ||
        nPosition > kMaxSymbolPosition || sym < 0 || sym >= SymbolRecords())
        return complete ? 0 : -1;
    if (!complete) {
        // The symbol counts as not read: its number goes back.
        --s->nLastSymbol;
        return -1;
    }
    const auto& w = rec.w;
    const int16_t oldStyle = w[4];
    const int16_t oldConnector = w[8];
    const int16_t marking = w[11];
    const int16_t symColor = clampColor(w[13]);
    const int16_t connColor = clampColor(w[14]);

    SYM1& a = s->lpSym1[sym];
    SYM2& b = s->lpSym2[sym];
    SYM3& c = s->lpSym3[sym];
    a = SYM1{};
    b = SYM2{};
    c = SYM3{};
    a.nSymMonth = w[0];
    a.nSymDay = w[1];
    a.nSymYear = w[2];
    a.nSymDayNo = w[3];
    a.nTextHPlace = w[5];
    a.nDateHPlace = w[6];
    b.nNextSym = w[7];
    a.nTextVPlace = w[9];
    a.nDateVPlace = w[10];
    a.nSymTextStyle = w[12];
    a.nSymTextSize = w[15];
    const DATEREC date{a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymDayNo};
    a.lSymDayNo = DayNumberFromDate(&date);
    b.nNextSym2 = b.nNextStyle2 = -1;
    b.nLink1Line = b.nLink1Sym = b.nLink2Line = b.nLink2Sym = -1;
    c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
    b.nSymTextOff = -1;
    b.nSymTextLen = 0;

    // The symbol's palette entry.
    const OldSymbolStyle& look = oldSymbolStyle(oldStyle);
    int16_t fill = look.filled ? symColor : 0;
    if (s->bSymbolsDateSensitive) fill = symColor;
    const int16_t outline = fill != 0 ? fill : nColorBlack;
    const int16_t mark = look.marking > 0 ? look.marking : marking;
    const int entry = findOrAddSymbolEntry(*s, fill, look.shape, mark, outline);
    a.nSymShape = static_cast<int16_t>(entry >= 0 ? entry : kSymPaletteEntries - 1);

    // The palette entry of its same-line connector; with the palette full the symbol keeps
    // its slot's value.
    const OldConnectorLook& conn = oldConnectorStyle(oldConnector).symbol;
    const int connEntry = findOrAddConnectorEntry(*s, conn.coloured ? connColor : 0, conn.type, conn.fillPattern,
                                                  conn.linePattern, nColorBlack);
    if (connEntry >= 0) b.nNextStyle = static_cast<int16_t>(connEntry);

    s->lpSymMap[nLine].aSymbolNo[static_cast<size_t>(nPosition)] = sym;
    if (rec.text[0] != '\0') SetSymbolText(sym, rec.text);
    return 1;
}

int16_t ConvertOldStyleTables(int16_t nOldStyle, int16_t nColour, int16_t nExtra) {
    if (!lpSched) return 0;
    SCHED& s = *lpSched;
    if (nOldStyle > 100) {
        const OldConnectorLook& look = oldConnectorStyle(nOldStyle - 100).legend;
        const int16_t color = look.coloured ? nColour : 0;
        const int e = findOrAddConnectorEntry(s, color, look.type, look.fillPattern, look.linePattern, color);
        return static_cast<int16_t>(e >= 0 ? e : 0);
    }
    const OldSymbolStyle& look = oldSymbolStyle(nOldStyle);
    const int16_t fill = look.legendFilled ? nColour : 0;
    const int16_t outline = fill != 0 ? fill : nColorBlack;
    const int16_t marking = nExtra >= 45 && nExtra <= 53 ? 2 : nExtra;
    const int e = findOrAddSymbolEntry(s, fill, look.legendShape, marking, outline);
    return static_cast<int16_t>(e >= 0 ? e : kSymPaletteEntries - 1);
}
