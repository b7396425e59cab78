// KV31A chart files: the writer's golden file, the reader's fixture with hand-written
// expectations, the round trip of the full chart, what the writer changes, merging, and
// damaged and hostile files.
#include "core/chart_blocks.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/record_sizes.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/as_of_date.h"
#include "files/chart_v31a.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "shell/file_state.h"
#include "files/load_state.h"
#include "files/template_v400.h"
#include "platform/fs.h"
#include "tests/files/kv31a_support.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/invariants.h"
#include "tests/kit/message_expect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kv31atest;
using namespace charttest;

// Fixture for most of the tests below. S() reaches the current chart's SCHED, whose blocks (lines,
// symbols, free texts, pictures) are read between a Lock call and its Unlock call.
class Kv31aChart : public Kv31aChartTest {
  protected:
    // The settings come from a template first and the chart's contents follow, so the writer tests
    // run with settings that came from a file. An ASSERT that fails here leaves this helper but
    // not the test that called it; gtest still marks the test as failed.
    void BuildFullChart() {
        fieldio::FileSource file(SettingsFixture("settings-distinct"), "distinct.ktp");
        ASSERT_EQ(0, ReadTemplateV400(Chart().window, file.handle));
        S().nLinesPerPage = 25;
        BuildChart(FullChartSpec(), 6);
    }
    // A new chart's defaults for the next read; the file of the last one is closed.
    void Renew() {
        CloseChartFile();
        SetNewChartDefaults();
    }
};

SymbolSpec Blank() {
    SymbolSpec s{};
    s.next = s.next2 = -1;
    s.link1 = s.link2 = s.link3 = s.link4 = s.link5 = {-1, -1, 0};
    return s;
}

// The chart that kv31a-chart.kq3 describes, as a read gives it back.
ChartSpec ReaderChartSpec() {
    ChartSpec c;
    // The first text is 10 + 2 + 11 = 23 characters, counting the CR LF.
    // AFullFreeTextHeapLeavesATextOutAndTheReadInStep depends on that length.
    c.freeTexts = {
        {2100, 900, 5300, 1900, 3, 1, 16, 12, 11, 1, 1, 0, "Courier New", true, "First line\r\nsecond line",
         {10, 11}, 1, 0},
        {6200, 7100, 8000, 7600, -1, 0, 19, 99, 9, 0, 0, 1, "Arial", false, "", {}, 0, 0},
    };
    c.start = {2, 3, 2025, 1};
    c.end = {12, 24, 2026, 0};
    c.asOf = {6, 7, 2025, 88};
    // The third title is 6 + 93 + 1 = 100 characters. Its closing mark differs from the filler, so
    // a title that loses its last character does not compare equal.
    c.titles = {"Previous version chart", "Title two", "Title " + std::string(93, '3') + "!"};

    // 45 characters and 16 times 10 make 205; the cut to 198 plus the closing mark gives 199, the
    // longest cell text that the reader keeps. The mark shows whether the last byte survived.
    std::string longCell = "A cell of 199 bytes in the previous version: ";
    for (int i = 0; i < 16; ++i) longCell += "klmnopqrst";
    longCell = longCell.substr(0, 198) + "$";
    // The same construction for a symbol: 44 + 140 = 184 characters, cut to 178, plus the mark
    // makes 179.
    std::string longText = "Symbol text of 179 bytes, previous version: ";
    for (int i = 0; i < 14; ++i) longText += "9876543210";
    longText = longText.substr(0, 178) + "%";

    LineSpec l0;
    // Line ends at the end of a cell are stripped; inside it they stay.
    l0.cells = {"Plan", "Two\r\nlines", longCell, "Ends with CR LF", "L4", "R0", "", "R2", "", "R4"};
    l0.words = {1, 7, 5, 2, 1, 15, 3, 6, 1, 0, 1, 2};
    l0.align.fill(-1);
    SymbolSpec a = Blank();
    a.textStyle = 2, a.dateH = 2, a.textH = 0, a.underline = 1, a.shape = 5, a.dateV = 0, a.textV = 2;
    a.next = 1, a.nextStyle = 3, a.textSize = 11, a.month = 3, a.day = 4, a.year = 2025, a.dayNo = 22;
    a.lDayNo = 22, a.hour = 10, a.link1 = {2, 0, 2}, a.nextStyle2 = 7;
    a.link2 = {-1, -1, 3}; // line 0 in the file: no link
    a.text = "Start";
    SymbolSpec b = Blank();
    b.textStyle = 1, b.dateH = 0, b.textH = 1, b.shape = 12, b.dateV = 1, b.textV = 3, b.nextStyle = 4;
    // The day number comes back as a signed 16-bit value: 40000 - 65536 = -25536.
    b.textSize = -1, b.month = 8, b.day = 19, b.year = 2130, b.dayNo = -25536;
    b.lDayNo = 40000; // the low 16 bits only: -25536
    b.hour = 16, b.link1 = {-1, -1, 1}, b.nextStyle2 = 9, b.link2 = {-1, -1, 2}, b.text = longText;
    l0.symbols = {a, b};

    // A line with text in one cell and no symbols. Cells 0 to 4 are the left columns and 5 to 9
    // the right ones, so index 5 is the first right column.
    LineSpec l1;
    l1.cells = {"", "", "", "", "", "Right only", "", "", "", ""};
    l1.words = {0, 30, 99, 0, 0, 12, -1, -1, -1, -1, -1, -1};
    l1.align.fill(-1);

    LineSpec l2;
    l2.cells = {"Last", "", "", "", "", "", "", "", "", ""};
    l2.words = {-1, 0, 8, 3, 0, 10, 0, 4, 0, 1, 0, 1};
    l2.align.fill(-1);
    SymbolSpec e = Blank();
    e.dateH = -1, e.textH = -1, e.dateV = -1, e.textV = -1, e.textSize = 9, e.month = 12, e.day = 1;
    e.year = 2026, e.dayNo = 460, e.lDayNo = 460, e.hour = 24, e.link1 = {0, 1, 0}, e.nextStyle2 = 1;
    e.link2 = {-1, -1, 1}, e.text = "End";
    l2.symbols = {e};
    c.lines = {l0, l1, l2};

    // The start is 18 characters and the 12 folders add 12 * 17 = 204, which makes 222. The cut at
    // 251 leaves 29 letters of file name, and the extension brings the path to 255.
    std::string path = "c:\\korbo\\pictures\\";
    for (int i = 0; i < 12; ++i) path += "nested-folder-07\\";
    path = (path + std::string(255, 'q')).substr(0, 251) + ".BMP";
    c.pictures = {{700, 2900, 3100, 4800, 0, 1, 2, path}};
    return c;
}

// The full chart as this version gives it back.
ChartSpec AsKv31a(ChartSpec c) {
    // The changes below turn the chart that was written into the one a read must return.
    // Alignment, symbol minutes, symbol size and links 3 to 5 come back as fixed values whatever
    // the chart held before writing.
    for (FreeTextSpec& f : c.freeTexts) f.align = 0;
    for (LineSpec& l : c.lines) {
        l.align.fill(-1);
        for (SymbolSpec& p : l.symbols) {
            p.minute = 0;
            p.size = 0.0f;
            p.link3 = p.link4 = p.link5 = {-1, -1, 0};
            if (p.link2[0] == 0) p.link2 = {-1, -1, p.link2[2]};
        }
    }
    c.objects = {};
    return c;
}

// ---- The writer ----

TEST_F(Kv31aChart, TheFullChartIsWrittenAsItsGoldenFile) {
    BuildFullChart();
    const std::string golden = Fixture("full.kq3");
    const std::string written = WriteV31A();
    // The sizes are compared on their own because the next check yields just true or false: a
    // failure then shows both lengths without printing the bytes of two whole files.
    EXPECT_EQ(golden.size(), written.size());
    EXPECT_TRUE(written == golden) << "the written file differs from full.kq3";
    EXPECT_EQ(3, S().nLastLine) << "the writer cuts nLastLine to the last used line";
    // The first write has already changed nLastLine in the chart. A second write with the same
    // result shows that this change does not alter the file.
    EXPECT_TRUE(WriteV31A(nullptr, "again.kq3") == golden);
}

TEST_F(Kv31aChart, ANewChartIsOneEmptyLine) {
    LockChartBlocks();
    ResetTaskLine(0);
    UnlockChartBlocks();
    EXPECT_TRUE(WriteV31A() == Fixture("empty.kq3"));
    // The nLast... fields hold the last index, not a count: 0 is one line, and -1 would be none.
    EXPECT_EQ(0, S().nLastLine);
    LockChartBlocks();
    EXPECT_EQ(99, S().lpTaskLines[0].nTextColor) << "the written colour is kept in the line";
    UnlockChartBlocks();
}

TEST_F(Kv31aChart, TheWriterStopsAtTheFirstFailedWrite) {
    BuildFullChart();
    const size_t size = Fixture("full.kq3").size();
    // The budgets fail the write at the very start, inside the five-byte version tag, early on,
    // halfway, and one byte short of the end. The last one catches a writer that ignores the
    // result of its final write.
    for (size_t budget : {size_t{0}, size_t{4}, size_t{100}, size / 2, size - 1}) {
        FsFailWritesAfter(static_cast<long>(budget));
        int16_t result = 0;
        const std::string bytes = WriteV31A(&result, "fail.kq3");
        // Failing writes are switched off before the checks, so the setting does not reach beyond
        // this one call.
        FsFailWritesAfter(-1);
        EXPECT_EQ(-1, result) << budget;
        EXPECT_LE(bytes.size(), budget);
    }
}

// ---- The reader ----

TEST_F(Kv31aChart, TheReadersFixtureReadsAsWritten) {
    ASSERT_EQ(1, ReadFixture("kv31a-chart.kq3"));
    ExpectChart(ReaderChartSpec());
    SCHED& s = S();
    // These are last indexes, so the file's three lines, three symbols, two free texts and one
    // picture give 2, 2, 1 and 0.
    EXPECT_EQ(2, s.nLastLine);
    EXPECT_EQ(2, s.nLastSymbol);
    EXPECT_EQ(1, s.nFreeTextLast);
    EXPECT_EQ(0, s.nPictureLast);
    // The dates block after the settings sets the dates; the end date's work-day word
    // is not taken.
    EXPECT_EQ(2, s.dtStart.nMonth);
    EXPECT_EQ(2025, s.dtStart.nYear);
    EXPECT_EQ(24, s.dtEnd.nDay);
    // Settings from the block, at both ends of it.
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(12, s.nLinesPerPage);
    EXPECT_FLOAT_EQ(0.9f, s.fMarginRight);
    EXPECT_TRUE(kit::ChartInvariantViolations().empty());
}

TEST_F(Kv31aChart, ASymbolsFieldsOfTheCurrentVersionAreReset) {
    SCHED& s = S();
    ASSERT_EQ(1, ReadFixture("kv31a-chart.kq3"));
    LockChartBlocks();
    // One symbol number indexes lpSym1, lpSym2 and lpSym3 alike. lpSymMap turns a line and a
    // position on that line into this number, as the checks after the loop do.
    for (int32_t sym = 0; sym <= s.nLastSymbol; ++sym) {
        EXPECT_EQ(0.0f, s.lpSym2[sym].fSymSize);
        EXPECT_EQ(0, s.lpSym3[sym].lSymMinute);
        EXPECT_EQ(-1, s.lpSym3[sym].nLink3Line);
        EXPECT_EQ(-1, s.lpSym3[sym].nLink5Sym);
    }
    // Line 0's first symbol: link 2 to line 0 is no link; link 1 to line 2 stays.
    const int32_t first = s.lpSymMap[0].aSymbolNo[0];
    EXPECT_EQ(-1, s.lpSym2[first].nLink2Line);
    EXPECT_EQ(3, s.lpSym2[first].nLink2Style);
    EXPECT_EQ(2, s.lpSym2[first].nLink1Line);
    // A work-day number above 32,767 comes back negative.
    EXPECT_EQ(-25536, s.lpSym1[s.lpSymMap[0].aSymbolNo[1]].lSymDayNo);
    UnlockChartBlocks();
}

TEST_F(Kv31aChart, TheFullChartComesBackAsThisVersionKeepsIt) {
    BuildFullChart();
    // Heading frequencies this version keeps (1..200).
    for (int k = 0; k < 4; ++k) S().aHeadFreq[k] = static_cast<int16_t>(10 + k);
    const std::string bytes = WriteV31A();
    // The expected values are copied into locals while the written chart is still the current one;
    // a second chart takes its place below.
    const SCHED& o = S();
    const double width = o.dChartWidth;
    const int16_t zoom = o.nZoom, lines = o.nLinesPerPage, hourlyFreq = o.aVertGrid2[1], horz = o.aHorzGrid[1];
    const float margin = o.fMarginLeft;
    const std::string month = settingstest::FieldText(o.aDateNames[11].szMonthName);

    // The file is read into a separate chart, so a setting that the reader misses cannot pass by
    // still holding the written chart's value.
    kit::ScopedChart other;
    SCHED& s = other.MakeCurrent();
    // A snapshot of the new chart's defaults, taken before the read. It is a plain byte copy, so
    // its pointers and handles are those of s: compare values from it, but do not lock, free or
    // close anything through it.
    const auto fresh = std::make_unique<SCHED>();
    std::memcpy(fresh.get(), &s, sizeof(SCHED));
    ASSERT_EQ(1, ReadBytes(bytes));
    ExpectChart(AsKv31a(FullChartSpec()));
    // Line, box and circle objects are not carried by this version, so none may appear: -1 is the
    // last index of an empty list.
    EXPECT_EQ(-1, s.nLineObjLast);
    EXPECT_EQ(-1, s.nBoxObjLast);
    EXPECT_EQ(-1, s.nCircleObjLast);
    EXPECT_EQ(1, s.bFontSize31);
    EXPECT_EQ(FILEVER_31A, s.nFileVersion);
    // Settings this version carries come back.
    EXPECT_DOUBLE_EQ(width, s.dChartWidth);
    EXPECT_EQ(zoom, s.nZoom);
    EXPECT_EQ(lines, s.nLinesPerPage);
    EXPECT_EQ(hourlyFreq, s.aVertGrid2[1]);
    EXPECT_EQ(horz, s.aHorzGrid[1]);
    // Frequency k was set to 10 + k before writing, so entry 2 must be 12.
    EXPECT_EQ(12, s.aHeadFreq[2]);
    EXPECT_FLOAT_EQ(margin, s.fMarginLeft);
    EXPECT_EQ(month, settingstest::FieldText(s.aDateNames[11].szMonthName));
    // The others stay at the new chart's values.
    EXPECT_EQ(fresh->bLandscape, s.bLandscape);
    EXPECT_EQ(fresh->bCustomSymbolSize, s.bCustomSymbolSize);
    EXPECT_EQ(fresh->aLeftColCellAlign, s.aLeftColCellAlign);
    EXPECT_EQ(fresh->aHeadAlign, s.aHeadAlign);
    EXPECT_EQ(fresh->nWorkStartHour, s.nWorkStartHour);
    EXPECT_EQ(fresh->nWorkEndMinute, s.nWorkEndMinute);
    EXPECT_EQ(fresh->nLabelSpacing, s.nLabelSpacing);
    EXPECT_EQ(fresh->aVertGrid2[7], s.aVertGrid2[7]);
    EXPECT_EQ(fresh->aBoxObjDefaults, s.aBoxObjDefaults);
    EXPECT_EQ(fresh->nToolboxSymRows, s.nToolboxSymRows);
    // A read can leave its file open in the chart. It is closed here while other is still current,
    // and the field is set to 0 so that the handle is not closed a second time.
    if (s.hChartFile > 0) _lclose(s.hChartFile);
    s.hChartFile = 0;
}

TEST_F(Kv31aChart, WhatTheWriterChangesComesBackSo) {
    kit::ChartBuilder b;
    b.Lines(12);
    b.Cell(0, 0, 0, "first");
    b.Symbol(3, {.dayNo = 40000, .hour = 12, .text = "far"});
    LockChartBlocks();
    // A colour of -1 goes into the file as 99 and is therefore read back as 99, not as -1.
    S().lpTaskLines[3].nTextColor = -1;
    UnlockChartBlocks();
    // A free-form text without text.
    ASSERT_TRUE(GrowFreeTexts());
    LockFreeTexts();
    ++S().nFreeTextLast;
    S().lpFreeTexts[0] = FREETEXTOBJ{};
    S().lpFreeTexts[0].nFTTextOff = -1;
    S().lpFreeTexts[0].nFTLastTextLine = -1;
    UnlockFreeTexts();
    const std::string bytes = WriteV31A();
    EXPECT_EQ(3, S().nLastLine) << "trailing lines without text or symbols are not written";

    kit::ScopedChart other;
    SCHED& s = other.MakeCurrent();
    ASSERT_EQ(1, ReadBytes(bytes));
    EXPECT_EQ(3, s.nLastLine);
    LockChartBlocks();
    EXPECT_EQ(99, s.lpTaskLines[3].nTextColor);
    EXPECT_EQ(-25536, s.lpSym1[s.lpSymMap[3].aSymbolNo[0]].lSymDayNo);
    UnlockChartBlocks();
    LockFreeTexts();
    LockFreeTextHeap();
    ASSERT_EQ(0, s.nFreeTextLast);
    // A text with offset -1 has no characters. The writer puts one blank in its place, so the read
    // gives a text of length 1 rather than none.
    ASSERT_EQ(1, s.lpFreeTexts[0].nFTTextLen);
    EXPECT_EQ(' ', s.lpFreeTextHeap[s.lpFreeTexts[0].nFTTextOff]);
    UnlockFreeTextHeap();
    UnlockFreeTexts();
    if (s.hChartFile > 0) _lclose(s.hChartFile);
    s.hChartFile = 0;
}

// ---- Variants ----

TEST_F(Kv31aChart, AMissingAsOfDateIsToday) {
    // The clock has to be set before the read, since the reader fills in the date while it runs.
    SetTestClock(LOCALDATE{2031, 2, 9, 10, 0, 0});
    ASSERT_EQ(1, ReadFixture("asof-zero.kq3"));
    // The date fields are filled with today, but the flag stays 0: the chart still counts as
    // having no as-of date of its own.
    EXPECT_EQ(0, S().bAsOfSet);
    EXPECT_EQ(2, S().dtAsOf.nMonth);
    EXPECT_EQ(9, S().dtAsOf.nDay);
    EXPECT_EQ(2031, S().dtAsOf.nYear);
    ClearTestClock();
}

TEST_F(Kv31aChart, ANegativeLineCountEndsTheRead) {
    // A negative count is not an error: the read succeeds with no lines and stops there. A merge
    // differs, as MergingANegativeLineCountAddsNoLines shows.
    ASSERT_EQ(1, ReadFixture("lines-none.kq3"));
    EXPECT_EQ(-1, S().nLastLine);
    EXPECT_EQ(-1, S().nPictureLast) << "the pictures after the lines are not read";
}

TEST_F(Kv31aChart, ASettingsBlockThatEndsEarlyFailsTheChart) {
    EXPECT_EQ(-1, ReadFixture("settings-early.kq3"));
    EXPECT_EQ(3, S().nLegendCols);
    EXPECT_EQ(-1, S().nFreeTextLast) << "nothing after the settings is read";
}

// Cutting a count is half of the work. The reader must also pass over the surplus data, or the
// next field would be taken from the middle of it, so the parts below also check something that
// follows the cut item.
TEST_F(Kv31aChart, HostileCountsAreCutAndTheRestReadsInStep) {
    {
        SCOPED_TRACE("a cell of 30,000 bytes");
        ASSERT_EQ(1, ReadFixture("cell-30000.kq3"));
        char text[kCellTextBuffer];
        ASSERT_TRUE(GetCellText(0, 0, text, 0));
        EXPECT_EQ(std::string(199, 'c'), text);
        ASSERT_TRUE(GetCellText(0, 1, text, 0));
        EXPECT_STREQ("After the long cell", text);
        ASSERT_EQ(0, S().nPictureLast);
        LockPictures();
        EXPECT_STREQ("c:\\korbo\\cell.bmp", S().lpPictures[0].szPicPath);
        UnlockPictures();
    }
    {
        SCOPED_TRACE("200 symbols on a line");
        // Without new defaults the lines, symbols and texts of the previous part would still be in
        // the chart and the indexes below would not start at 0.
        Renew();
        ASSERT_EQ(1, ReadFixture("symbols-200.kq3"));
        LockChartBlocks();
        // Of 200 symbols the first 128 stay, at positions 0 to 127.
        EXPECT_EQ(127, S().lpTaskLines[0].nLastSym);
        EXPECT_EQ(0, S().lpTaskLines[1].nLastSym);
        char text[kSymbolTextBuffer];
        GetSymbolText(S().lpSymMap[0].aSymbolNo[127], text);
        EXPECT_STREQ("S127", text);
        GetSymbolText(S().lpSymMap[1].aSymbolNo[0], text);
        EXPECT_STREQ("Next line", text);
        EXPECT_EQ(128, S().nLastSymbol);
        UnlockChartBlocks();
        EXPECT_EQ(0, S().nPictureLast);
    }
    {
        SCOPED_TRACE("60 line lengths");
        Renew();
        ASSERT_EQ(1, ReadFixture("textlines-60.kq3"));
        LockFreeTexts();
        ASSERT_EQ(1, S().nFreeTextLast);
        // 60 lengths are cut to 40, so the last index is 39. The second text, checked next, proves
        // that the other 20 were passed over.
        EXPECT_EQ(39, S().lpFreeTexts[0].nFTLastTextLine);
        EXPECT_EQ(139, S().lpFreeTexts[0].aFTLineLen[39]);
        EXPECT_EQ(0, S().lpFreeTexts[1].nFTLastTextLine);
        EXPECT_EQ(5, S().lpFreeTexts[1].aFTLineLen[0]);
        EXPECT_EQ(0, S().lpFreeTexts[1].bFTTransparent);
        EXPECT_EQ(1, S().lpFreeTexts[0].bFTTransparent);
        UnlockFreeTexts();
    }
    {
        SCOPED_TRACE("a free-text length of 1,500");
        Renew();
        ASSERT_EQ(1, ReadFixture("freetext-1500.kq3"));
        LockFreeTexts();
        LockFreeTextHeap();
        ASSERT_EQ(1, S().nFreeTextLast);
        // The length is cut from 1,500 to 999, and the second text still starts at its own first
        // character.
        EXPECT_EQ(999, S().lpFreeTexts[0].nFTTextLen);
        EXPECT_EQ(5, S().lpFreeTexts[1].nFTTextLen);
        EXPECT_EQ("Other", std::string(S().lpFreeTextHeap + S().lpFreeTexts[1].nFTTextOff, 5));
        UnlockFreeTextHeap();
        UnlockFreeTexts();
    }
    {
        SCOPED_TRACE("40 legend entries");
        Renew();
        ASSERT_EQ(1, ReadFixture("legend-40.kq3"));
        // 40 entries are cut to 15, with last index 14.
        EXPECT_EQ(14, S().nLegendLast);
        EXPECT_STREQ("Entry 14", S().aLegendText1[14]);
        char text[kCellTextBuffer];
        ASSERT_TRUE(GetCellText(0, 0, text, 0));
        EXPECT_STREQ("After the legend", text);
    }
}

TEST_F(Kv31aChart, AFullFreeTextHeapLeavesATextOutAndTheReadInStep) {
    // The heap holds 19,990 characters: the file's 23-character text does not fit, the
    // one-blank text does.
    SCHED& s = S();
    // The heap is made to look nearly full by raising the character count; what those characters
    // are does not matter. 19,990 + 23 = 20,013 is too much, while 19,990 + 1 = 19,991 still fits.
    ASSERT_TRUE(GrowFreeTextHeap(19990));
    s.nFreeTextChars = 19990;
    ASSERT_EQ(1, ReadFixture("kv31a-chart.kq3"));
    LockFreeTexts();
    LockFreeTextHeap();
    ASSERT_EQ(1, s.nFreeTextLast);
    // The record stays although its text is left out: offset -1 and length 0 say "no text", and
    // the other fields, such as the font size, are still read. Later texts therefore keep their
    // index.
    EXPECT_EQ(-1, s.lpFreeTexts[0].nFTTextOff);
    EXPECT_EQ(0, s.lpFreeTexts[0].nFTTextLen);
    EXPECT_EQ(11, s.lpFreeTexts[0].nFTFontSize);
    ASSERT_EQ(1, s.lpFreeTexts[1].nFTTextLen);
    EXPECT_EQ(19990, s.lpFreeTexts[1].nFTTextOff);
    EXPECT_EQ(' ', s.lpFreeTextHeap[19990]);
    EXPECT_EQ(19991, s.nFreeTextChars);
    // What follows the texts was read in step.
    EXPECT_EQ(1, s.lpFreeTexts[0].nFTLastTextLine);
    EXPECT_EQ(1, s.lpFreeTexts[0].bFTTransparent);
    UnlockFreeTextHeap();
    UnlockFreeTexts();
    EXPECT_EQ(2, s.nLastLine);
    EXPECT_EQ(0, s.nPictureLast);
    EXPECT_STREQ("Previous version chart", s.szTitle1);
}

TEST_F(Kv31aChart, EveryProperPrefixFailsTheRead) {
    const std::string bytes = Fixture("kv31a-chart.kq3");
    // The offset at which the settings end and the free texts begin. The loop below changes its
    // step there.
    const size_t chartBlocks = ListingOffset("kv31a-chart.kq3", "nFreeTextLast");
    // A damaged file may bring up message boxes, and which ones depends on where the file was cut,
    // so they are accepted rather than expected one by one.
    kit::AcceptAllBoxes();
    // Every few bytes of the settings block, and nearly every byte after it; each into a
    // chart of its own, so that what one read appends to the text heaps stays with it.
    for (size_t n = 5; n < bytes.size(); n += (n < chartBlocks ? 97 : 3)) {
        kit::ScopedChart chart;
        chart.MakeCurrent();
        const int16_t result = ReadBytes(bytes.substr(0, n), "prefix.kq3");
        for (const std::string& v : kit::ChartInvariantViolations()) ADD_FAILURE() << n << ": " << v;
        if (lpSched->hChartFile > 0) _lclose(lpSched->hChartFile);
        lpSched->hChartFile = 0;
        // The result is checked last, after the file is closed, because a failing ASSERT leaves
        // the test at once.
        ASSERT_EQ(-1, result) << "prefix of " << n << " bytes";
    }
    S();
    // The uncut file must still read, which shows that the failures above come from the cutting.
    EXPECT_EQ(1, ReadBytes(bytes, "whole.kq3"));
}

// ---- Merging ----

TEST_F(Kv31aChart, MergingAddsLinesFreeTextsAndPicturesAfterTheChartsOwn) {
    SCHED& s = S();
    kit::ChartBuilder b;
    b.Lines(1);
    b.Cell(0, 0, 0, "own 0");
    b.Cell(1, 0, 0, "own 1");
    b.Symbols(1, 2);
    ASSERT_TRUE(GrowFreeTexts());
    LockFreeTexts();
    ++s.nFreeTextLast;
    s.lpFreeTexts[0] = FREETEXTOBJ{};
    s.lpFreeTexts[0].nFTTextOff = -1;
    s.lpFreeTexts[0].nFTLastTextLine = -1;
    // A marker to recognise the chart's own text by after the merge.
    s.lpFreeTexts[0].nFTLeft = 77;
    UnlockFreeTexts();
    // These values differ from the ones the file brings, so the checks after the merge can tell a
    // setting that was kept from one that was replaced.
    s.nZoom = 100;
    s.nLegendLast = 4;
    s.bLegendFrame = 0;
    const DATEREC start = s.dtStart;
    std::strcpy(s.szTitle1, "Own title");
    const double width = s.dChartWidth, height = s.dChartHeight;
    const int16_t lines = s.nLinesPerPage;

    // bMergeChart is a global that makes the next read add to the chart instead of filling it. It
    // is put back right after the read so that later reads are plain ones.
    bMergeChart = 1;
    ASSERT_EQ(1, ReadFixture("kv31a-chart.kq3"));
    bMergeChart = 0;

    // The chart owns two lines, two symbols and one free text, so the file's first line, symbol
    // and text land at indexes 2, 2 and 1.
    ReadBack at;
    at.firstLine = 2;
    at.firstSymbol = 2;
    at.firstFreeText = 1;
    ChartSpec spec = ReaderChartSpec();
    ExpectChart(spec, at);
    // Two own lines and three from the file make five, with last index 4. In the same way one own
    // text and two from the file end at index 2.
    EXPECT_EQ(4, s.nLastLine);
    EXPECT_EQ(2, s.nFreeTextLast);
    LockFreeTexts();
    EXPECT_EQ(77, s.lpFreeTexts[0].nFTLeft) << "the chart's own free text comes first";
    UnlockFreeTexts();
    // The chart's dates, titles and settings stay, but for the exceptions.
    EXPECT_EQ(start.nMonth, s.dtStart.nMonth);
    EXPECT_EQ(start.nYear, s.dtStart.nYear);
    EXPECT_STREQ("Own title", s.szTitle1);
    EXPECT_EQ(lines, s.nLinesPerPage);
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(478, s.aSymFontSize[1]);
    EXPECT_EQ(503, s.aHorzGrid[1]);
    EXPECT_EQ(1, s.bLegendFrame);
    EXPECT_EQ(4, s.nLegendLast);
    // The paper size is worked out from the chart size that was saved before the merge, less 0.7
    // each way.
    EXPECT_DOUBLE_EQ(width - 0.7, s.dPaperWidth);
    EXPECT_DOUBLE_EQ(height - 0.7, s.dPaperHeight);
    LockChartBlocks();
    EXPECT_EQ(4, s.lpSym2[s.lpSymMap[2].aSymbolNo[0]].nLink1Line) << "raised by the first merged line";
    UnlockChartBlocks();
}

TEST_F(Kv31aChart, MergingANegativeLineCountAddsNoLines) {
    kit::ChartBuilder b;
    b.Lines(2);
    b.Cell(2, 0, 0, "own");
    S().nLastLine = 2;
    bMergeChart = 1;
    // Unlike a plain read, a merge goes on after a negative line count, so the chart's own three
    // lines stay and the file's pictures and texts are added.
    EXPECT_EQ(1, ReadFixture("merge-negative.kq3"));
    bMergeChart = 0;
    EXPECT_EQ(2, S().nLastLine);
    EXPECT_EQ(0, S().nPictureLast) << "the blocks after the lines are still read";
    EXPECT_EQ(1, S().nFreeTextLast);
}

} // namespace

namespace {

using namespace kv31atest;

// A chart of 8000 lines: blocks grow in place where they can.
class Kv31aLargeMerge : public Kv31aChartTest {
  protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o;
        o.moveOnRealloc = false;
        return o;
    }
};

TEST_F(Kv31aLargeMerge, LinesPast7999AreDroppedWithTheirLinks) {
    SCHED& s = S();
    kit::ChartBuilder b;
    b.Lines(7990);
    b.Symbols(7990, 1);
    s.nLastLine = 7990;
    // The message about the dropped lines is expected before the read, because it appears while
    // the read runs.
    kit::ExpectMessage(74, kit::Icon::Plain, Chart().frame);
    bMergeChart = 1;
    EXPECT_EQ(1, ReadFixture("merge-20.kq3"));
    bMergeChart = 0;
    EXPECT_EQ(7999, s.nLastLine);
    char text[kCellTextBuffer];
    ASSERT_TRUE(GetCellText(0, 7991, text, 0));
    EXPECT_STREQ("Line 0", text);
    ASSERT_TRUE(GetCellText(0, 7999, text, 0));
    EXPECT_STREQ("Line 8", text);
    LockChartBlocks();
    const int32_t first = s.lpSymMap[7991].aSymbolNo[0];
    EXPECT_EQ(-1, s.lpSym2[first].nLink1Line) << "its target, the file's line 19, was dropped";
    EXPECT_EQ(1, s.lpSym2[first].nLink1Style) << "the style stays";
    EXPECT_EQ(7991, s.lpSym2[s.lpSymMap[7999].aSymbolNo[0]].nLink1Line);
    UnlockChartBlocks();
    EXPECT_EQ(0, s.nPictureLast) << "the file's pictures are read";
    kit::CheckChartInvariants();
}

} // namespace

// ---- As many free-form texts as the block holds ----

namespace {

// Free-form texts added the way the text tool adds them (one growth, then a record only
// where the block has room) until the block is full; text i reads "text i".
int FillFreeTexts() {
    // The block's size ends the loop, not the result of GrowFreeTexts, so a refused growth needs
    // no case of its own. Returns the number of texts, which is one more than the last index.
    SCHED& s = *lpSched;
    for (;;) {
        GrowFreeTexts();
        const int index = s.nFreeTextLast + 1;
        if (index >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes)) break;
        const std::string text = "text " + std::to_string(index);
        const auto len = static_cast<int16_t>(text.size());
        // Room for the characters is made before either block is locked. The text heap is not what
        // ends the loop: 365 texts need 10 * 6 + 90 * 7 + 265 * 8 = 2,810 characters.
        EXPECT_TRUE(GrowFreeTextHeap(len));
        LockFreeTexts();
        LockFreeTextHeap();
        FREETEXTOBJ& t = s.lpFreeTexts[index];
        t = FREETEXTOBJ{};
        // 31111 occurs as the left edge of text 0 alone, so the test below can find the start of
        // the texts in the file's bytes. The others get 100 + index, which ties a record to its
        // place.
        t.nFTLeft = static_cast<int16_t>(index == 0 ? 31111 : 100 + index);
        t.nFTRight = static_cast<int16_t>(t.nFTLeft + 500);
        t.nFTBottom = 200;
        t.nFTPage = -1;
        t.nFTTextOff = s.nFreeTextChars;
        t.nFTTextLen = len;
        t.nFTLastTextLine = 0;
        t.aFTLineLen[0] = static_cast<int16_t>(len - 1);
        std::memcpy(s.lpFreeTextHeap + s.nFreeTextChars, text.data(), text.size());
        s.nFreeTextChars = static_cast<int16_t>(s.nFreeTextChars + len);
        // Raised after the record and its characters are complete, so the last index does not
        // cover a half-filled text.
        s.nFreeTextLast = static_cast<int16_t>(index);
        UnlockFreeTextHeap();
        UnlockFreeTexts();
    }
    return s.nFreeTextLast + 1;
}

// Opens the bytes in a fresh chart through the load dispatcher, as File > Open does.
BOOL OpenInFreshChart(kit::ScopedChart& fresh, const std::string& bytes, const std::string& name) {
    SCHED& s = fresh.MakeCurrent();
    const std::filesystem::path p = charttest::SandboxFile(name);
    fieldio::WriteFileBytes(p, bytes);
    // The dispatcher takes the file from the chart's own name field. lstrcpyn cuts the path to the
    // field and ends it with a zero.
    lstrcpyn(s.szFileName, p.c_str(), sizeof s.szFileName);
    nOpenMode = OPEN_CHART;
    bAskFileName = 0;
    OFSTRUCT of;
    char shown[256] = {};
    return LoadFileIntoChart(fresh.window, &of, shown);
}

std::string FreeTextOf(const SCHED& s, int index) {
    // The caller must hold the locks on both the free texts and their heap. Texts lie in the heap
    // without an ending zero, so the length decides where one stops.
    const FREETEXTOBJ& t = s.lpFreeTexts[index];
    if (t.nFTTextOff < 0) return "(none)";
    return std::string(s.lpFreeTextHeap + t.nFTTextOff, static_cast<size_t>(t.nFTTextLen));
}

} // namespace

TEST_F(Kv31aChart, AChartWithEveryFreeTextItCanHoldOpensAgainInEachVersion) {
    kit::ChartBuilder b;
    b.Lines(2);
    // 365 is the most records the block takes, so the last index in both files is 364.
    ASSERT_EQ(365, FillFreeTexts());
    struct Case {
        const char* version;
        std::string bytes;
        const char* name;
    };
    // Both files are written from the same full chart before any other chart is made current.
    const Case cases[] = {
        {"KV31A", WriteV31A(), "full-texts.kq3"},
        {"KV400", WriteToFile(), "full-texts.kq4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(0, c.bytes.compare(0, 5, c.version));
        {
            kit::ScopedChart fresh;
            ASSERT_TRUE(OpenInFreshChart(fresh, c.bytes, c.name));
            SCHED& s = fresh.MakeCurrent();
            ASSERT_EQ(364, s.nFreeTextLast);
            LockFreeTexts();
            LockFreeTextHeap();
            for (int i : {0, 1, 354, 355, 364}) EXPECT_EQ("text " + std::to_string(i), FreeTextOf(s, i));
            EXPECT_EQ(31111, s.lpFreeTexts[0].nFTLeft);
            EXPECT_EQ(100 + 364, s.lpFreeTexts[364].nFTLeft);
            UnlockFreeTextHeap();
            UnlockFreeTexts();
            EXPECT_LE(s.dwBytesFreeTexts, kMaxFreeTextsBytes);
            if (s.hChartFile > 0) _lclose(s.hChartFile);
            s.hChartFile = 0;
        }
        // A count past what the block can hold, and one far past it: "Problem reading
        // file" before any text is read, nothing grown past the limit, and the chart
        // keeps what came before the texts.
        const size_t first = c.bytes.find("31111   ");
        // Numbers stand in the file as eight characters, filled up with blanks. The field just
        // before the first text's left edge is the last text index, and the checks make sure that
        // this is the field about to be replaced.
        ASSERT_NE(std::string::npos, first);
        ASSERT_GE(first, 8u);
        ASSERT_EQ("364     ", c.bytes.substr(first - 8, 8));
        // The field holds a last index, so 365 announces 366 texts, one more than fit. 32767 is
        // the largest 16-bit value.
        for (const char* count : {"365     ", "32767   "}) {
            SCOPED_TRACE(count);
            std::string damaged = c.bytes;
            damaged.replace(first - 8, 8, count);
            kit::ScopedChart fresh;
            kit::ExpectMessage(47, kit::Icon::Plain, fresh.window);
            const BOOL opened = OpenInFreshChart(fresh, damaged, c.name);
            SCHED& s = fresh.MakeCurrent();
            // The open still reports success after the message. That no texts were taken shows in
            // nFreeTextLast, not in the result.
            EXPECT_TRUE(opened);
            EXPECT_EQ(-1, s.nFreeTextLast);
            EXPECT_LE(s.dwBytesFreeTexts, kMaxFreeTextsBytes);
            if (s.hChartFile > 0) _lclose(s.hChartFile);
            s.hChartFile = 0;
        }
    }
}
