// The readers of the 3.0 chart files, called directly on a file opened as the load
// dispatcher opens one: every line and symbol of the fixtures, the per-version results,
// merges, the template step and damaged or hostile files.
#include "tests/files/chart_v30_support.h"

#include "core/chart_blocks.h"
#include "core/dates.h"
#include "files/reference_repair.h"
#include "platform/mem.h"
#include "shell/shell_enums.h"
#include "tests/kit/builder.h"
#include "tests/kit/invariants.h"
#include "tests/kit/sweep.h"

#include <sys/stat.h>

#include <chrono>
#include <tuple>

using namespace v30test;

namespace {

// Runs the four 3.0 chart readers on fixture files and compares the global chart record with
// tables of expected values. A Version ties a reader to its code and normal result, and the Open,
// ReadFixture and Merge helpers use it to run a read. The main fixtures are read twice, by a
// direct call and through the load dispatcher, which adds page rounding and turns a failed read
// into a message. Merges set bMergeChart around the read. Later tests cover missing templates,
// failing allocations and files whose counts or lengths exceed what the chart holds.
struct Version {
    const char* name;
    ChartReaderFn reader;
    int16_t code;
    int16_t readResult; // the result of a normal read
};
// KV30 and KV30A end a normal read with 0, KV30B and KV30C with 1. This holds for charts that have
// lines: without lines all four give 1, and a failed read gives -1.
const Version kV30{"KV30", ReadChartV30, FILEVER_30, 0};
const Version kV30A{"KV30A", ReadChartV30A, FILEVER_30A, 0};
const Version kV30B{"KV30B", ReadChartV30B, FILEVER_30B, 1};
const Version kV30C{"KV30C", ReadChartV30C, FILEVER_30C, 1};

// What a symbol holds after a read.
struct SymbolExpect {
    // The place in the chart, not the record number. ExpectSymbol looks the record up through the
    // symbol map.
    int line, pos;
    int style, dateH, textH, underline, shape, dateV, textV, next, nextStyle, size;
    int month, day, year, dayNoWord, hour;
    // A link names its target by line and position, with -1 in both when there is none.
    int link1Line, link1Pos, link1Style;
    int next2, nextStyle2;
    int link2Line, link2Pos, link2Style;
    const char* text;
};

// How a test opens its file: the version's reader called on it, or the load dispatcher.
enum class Route { Reader, Dispatcher };

// Base of the tests in this file. The Expect helpers read the current chart, so they must run
// after Open or ReadFixture and before the chart is reset.
class ReadV30Test : public ChartV30Test {
  protected:
    // Opens a fixture by the route. The reader's result; through the dispatcher the
    // version's normal result when no message says otherwise (message 47: -1).
    int16_t Open(const std::string& fixture, const Version& v, Route route) {
        // The direct route gives the reader's own result, and -99 if the file could not be opened.
        // The dispatcher route below uses the same -99 for a refused load, a value none of the
        // tests expects.
        if (route == Route::Reader) return ReadFixture(fixture, v.reader, v.code);
        if (!LoadChart(FixtureBytes(fixture))) return -99;
        // The dispatcher does not pass the reader's result on, so a failure is recognised by
        // message 47. The log is not cleared here: a 47 left from an earlier load would make a
        // good one look failed.
        for (const std::string& m : LoggedMessages())
            if (m == "47") return -1;
        return v.readResult;
    }
    // The last line after a read of two lines: as read, or rounded up to the page of the
    // template's 33 lines.
    static int LastLineOfTwo(Route route) { return route == Route::Reader ? 1 : 32; }

    // The three symbol arrays run in parallel, so one record number from the map serves lpSym1,
    // lpSym2 and lpSym3.
    void ExpectSymbol(const SymbolExpect& e) {
        SCOPED_TRACE("line " + std::to_string(e.line) + " position " + std::to_string(e.pos));
        SCHED& s = S();
        const int32_t sym = SymbolAtPos(e.line, e.pos);
        // The number is checked against both ends before it is used as an index. A failed ASSERT
        // leaves this helper only, and the calling test goes on with its next symbol.
        ASSERT_GE(sym, 0);
        ASSERT_LE(sym, s.nLastSymbol);
        const SYM1& a = s.lpSym1[sym];
        const SYM2& b = s.lpSym2[sym];
        const SYM3& c = s.lpSym3[sym];
        EXPECT_EQ(e.style, a.nSymTextStyle);
        EXPECT_EQ(e.dateH, a.nDateHPlace);
        EXPECT_EQ(e.textH, a.nTextHPlace);
        EXPECT_EQ(e.underline, a.nSymTextUnderline);
        EXPECT_EQ(e.shape, a.nSymShape);
        EXPECT_EQ(e.dateV, a.nDateVPlace);
        EXPECT_EQ(e.textV, a.nTextVPlace);
        EXPECT_EQ(e.next, b.nNextSym);
        EXPECT_EQ(e.nextStyle, b.nNextStyle);
        EXPECT_EQ(e.size, a.nSymTextSize);
        EXPECT_EQ(e.month, a.nSymMonth);
        EXPECT_EQ(e.day, a.nSymDay);
        EXPECT_EQ(e.year, a.nSymYear);
        EXPECT_EQ(e.dayNoWord, a.nSymDayNo);
        EXPECT_EQ(e.hour, a.nSymHour);
        EXPECT_EQ(e.link1Line, b.nLink1Line);
        EXPECT_EQ(e.link1Pos, b.nLink1Sym);
        EXPECT_EQ(e.link1Style, b.nLink1Style);
        EXPECT_EQ(e.next2, b.nNextSym2);
        EXPECT_EQ(e.nextStyle2, b.nNextStyle2);
        EXPECT_EQ(e.link2Line, b.nLink2Line);
        EXPECT_EQ(e.link2Pos, b.nLink2Sym);
        EXPECT_EQ(e.link2Style, b.nLink2Style);
        EXPECT_EQ(e.text, SymbolText(sym));
        // The symbol carries two day numbers. nSymDayNo is the small word from the file, such as
        // 32, while lSymDayNo must match the number worked out from month, day and year. A reader
        // that copied the one into the other would fail here.
        const DATEREC date{static_cast<int16_t>(e.month), static_cast<int16_t>(e.day),
                           static_cast<int16_t>(e.year), 0};
        EXPECT_EQ(DayNumberFromDate(&date), a.lSymDayNo);
        EXPECT_GT(a.lSymDayNo, 0);
        // SymbolExpect has no values for the fields from here on. They are expected empty in all
        // four versions: size and minutes at 0, links three to five at -1.
        EXPECT_EQ(0.0f, b.fSymSize);
        EXPECT_EQ(0, c.lSymMinute);
        for (auto [line, pos] : {std::pair{c.nLink3Line, c.nLink3Sym},
                                 {c.nLink4Line, c.nLink4Sym},
                                 {c.nLink5Line, c.nLink5Sym}}) {
            EXPECT_EQ(-1, line);
            EXPECT_EQ(-1, pos);
        }
    }

    // The three texts are the cells that the fixtures fill. lastSym is an index, so 0 stands for
    // one symbol and -1 for none.
    struct LineExpect {
        int line;
        const char* left0;
        const char* left1;
        const char* right0;
        int dir, days, color, style, underline, size, gridStyle, gridColor, left, right, date,
            spare, lastSym;
    };
    void ExpectLine(const LineExpect& e) {
        SCOPED_TRACE("line " + std::to_string(e.line));
        EXPECT_EQ(e.left0, Cell(e.line, 0, 0));
        EXPECT_EQ(e.left1, Cell(e.line, 1, 0));
        EXPECT_EQ(e.right0, Cell(e.line, 0, 1));
        // The cells without an expected text must be empty, so that a text stored in the wrong
        // column or on the wrong side is noticed.
        for (int c = 2; c < 5; ++c)
            EXPECT_EQ("", Cell(e.line, c, 0)) << c;
        for (int c = 1; c < 5; ++c)
            EXPECT_EQ("", Cell(e.line, c, 1)) << c;
        const TASKLINE& t = Line(e.line);
        EXPECT_EQ(e.dir, t.nDateOffsetDir);
        EXPECT_EQ(e.days, t.nDateOffsetDays);
        EXPECT_EQ(e.color, t.nTextColor);
        EXPECT_EQ(e.style, t.nTextStyle);
        EXPECT_EQ(e.underline, t.nTextUnderline);
        EXPECT_EQ(e.size, t.nTextSize);
        EXPECT_EQ(e.gridStyle, t.nGridStyle);
        EXPECT_EQ(e.gridColor, t.nGridColor);
        EXPECT_EQ(e.left, t.nGridLeft);
        EXPECT_EQ(e.right, t.nGridRight);
        EXPECT_EQ(e.date, t.nGridDate);
        EXPECT_EQ(e.spare, t.nGridSpare);
        EXPECT_EQ(e.lastSym, t.nLastSym);
    }
    // The day numbers of the start and as-of dates are expected as stored, 11 and 46, in all
    // versions. The end date differs: endWordKept says whether its stored 401 survives the read,
    // which it does for KV30 and KV30A.
    void ExpectDatesAndTitles(bool endWordKept) {
        SCHED& s = S();
        EXPECT_EQ(4, s.dtStart.nDay);
        EXPECT_EQ(3, s.dtStart.nMonth);
        EXPECT_EQ(1996, s.dtStart.nYear);
        EXPECT_EQ(11, s.dtStart.nDayNo);
        EXPECT_EQ(9, s.dtEnd.nMonth);
        EXPECT_EQ(30, s.dtEnd.nDay);
        EXPECT_EQ(1997, s.dtEnd.nYear);
        if (endWordKept) {
            EXPECT_EQ(401, s.dtEnd.nDayNo);
        } else {
            // Tells no more than that the stored word was not kept; the value that takes its place
            // is not checked.
            EXPECT_NE(401, s.dtEnd.nDayNo);
        }
        EXPECT_EQ(5, s.dtAsOf.nMonth);
        EXPECT_EQ(6, s.dtAsOf.nDay);
        EXPECT_EQ(1996, s.dtAsOf.nYear);
        EXPECT_EQ(46, s.dtAsOf.nDayNo);
        EXPECT_EQ(1, s.bAsOfSet);
        EXPECT_EQ("Plant Relocation 1996", FieldText(s.szTitle1));
        EXPECT_EQ("Phase Two", FieldText(s.szTitle2));
        EXPECT_EQ("Third Title Line", FieldText(s.szTitle3));
    }
};

class V30ChartTest : public ReadV30Test, public ::testing::WithParamInterface<Route> {};

TEST_P(V30ChartTest, ChartWithItsTemplate) {
    // An ASSERT, since after a failed read the many checks below would only add noise.
    ASSERT_EQ(0, Open("chart-v30.kq3", kV30, GetParam()));
    SCHED& s = S();
    // The template first: its zoom and palette (a palette colour of 99 stays 99).
    EXPECT_EQ("OLD30.KTP", FieldText(s.szTemplateName));
    EXPECT_EQ(1, s.bIsTemplate);
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(99, s.aPaletteConn.fillColor()[0]);
    EXPECT_EQ(33, s.nLinesPerPage);
    // Then the chart's own data.
    ExpectDatesAndTitles(true);
    // Both routes read the same two lines. The direct call leaves the last index at 1, and the
    // dispatcher extends it to 32.
    EXPECT_EQ(LastLineOfTwo(GetParam()), s.nLastLine);
    EXPECT_EQ(2, s.nLastSymbol);
    EXPECT_EQ(-1, s.nFreeTextLast);
    // Taken after the read, so that it includes anything the template step changed. The lines are
    // expected to have this chart-wide value.
    const int u = s.nLineTextUnderline; // the file has no line underline
    // Cells of 4+3, 0+3 and 5+0 characters; text colours 1 -> 8, 13 -> 18, and grid
    // colours above 18 become Black.
    ExpectLine(
        {0, "ABCD\r\nefg", "\r\nhij", "KLMNO", 1, 201, 8, 2, u, 208, 3, 18, 211, 212, 213, 214, 1});
    ExpectLine({1, "Line two", "", "x\r\ny", 1, 301, 18, 2, u, 308, 3, 18, 311, 312, 313, 314, 0});
    // The two parts of a cell are joined by a line break of two characters: 4 + 2 + 3 = 9. An
    // empty first part keeps its break, 0 + 2 + 3 = 5, while an empty second part adds none, as
    // KLMNO shows.
    EXPECT_EQ(9u, Cell(0, 0, 0).size());
    EXPECT_EQ(5u, Cell(0, 1, 0).size());
    ExpectSymbol({0, 0,    3,  2, -1, 0, 14, 0,  5, 1,  8,  31, 4,
                  1, 1996, 32, 0, 1,  0, 2,  -1, 0, -1, -1, 0,  "First symbol"});
    ExpectSymbol({0, 1,    3,  2, -1, 0,  15, 0,  5, -1, 9,  32, 5,
                  2, 1996, 33, 0, -1, -1, 3,  -1, 0, -1, -1, 0,  ""});
    ExpectSymbol({1, 0,    3,  2, -1, 0, 0, 0,  5, -1, 6,  33, 6,
                  3, 1996, 34, 0, 0,  1, 0, -1, 0, -1, -1, 0,  "Back link"});
    // The file stays held, with the version's own values.
    EXPECT_TRUE(heldAfterRead_);
    // The template step runs in the middle of the chart's read. These two values were set before
    // it and must come out unchanged.
    EXPECT_EQ(1, s.bFontSize31);
    EXPECT_EQ(FILEVER_30, s.nFileVersion);
    EXPECT_TRUE(LoggedMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Routes, V30ChartTest, ::testing::Values(Route::Reader, Route::Dispatcher),
                         [](const auto& info) {
                             return info.param == Route::Reader ? "Reader" : "Dispatcher";
                         });

// The symbols of the KV30A, KV30B and KV30C fixtures, for the version's fields.
std::vector<SymbolExpect> AbcSymbols(const Version& v) {
    const bool c = v.code == FILEVER_30C;
    const int u = v.code == FILEVER_30A ? 0 : 1; // KV30A has no symbol underline
    return {
        {0,          0,
         3,          2,
         -1,         u,
         14,         0,
         5,          1,
         8,          31,
         4,          1,
         1996,       32,
         c ? 15 : 0, 1,
         0,          2,
         c ? 2 : -1, c ? 7 : 0,
         c ? 1 : -1, c ? 0 : -1,
         c ? 2 : 0,  "First symbol"},
        {0, 1, 3, 2, -1, u, 15, 0, 5, 2, 9, 32, 5, 2, 1996, 33, 0, -1, -1, 3, -1, 0, -1, -1, 0, ""},
        {0, 2,    3,  2, -1, u,  1, 0,  5, -1, 7,  34, 5,
         9, 1996, 35, 0, -1, -1, 1, -1, 0, -1, -1, 0,  "Third"},
        {1, 0,    3,  2, -1, u, 0, 0,  5, -1, 6,  33, 6,
         3, 1996, 34, 0, 0,  2, 0, -1, 0, -1, -1, 0,  "Back link"},
    };
}

// Crosses the three later versions with both routes, which makes six runs of one test body.
class AbcChartTest : public ReadV30Test,
                     public ::testing::WithParamInterface<std::tuple<Version, Route>> {};

TEST_P(AbcChartTest, ChartWithItsTemplate) {
    const auto& [v, route] = GetParam();
    // Builds the letter from the distance between the codes, so FILEVER_30B gives b and the name
    // chart-v30b.kq3. This needs the codes of KV30A, KV30B and KV30C to follow one another without
    // a gap.
    const std::string fixture =
        std::string("chart-v30") + static_cast<char>('a' + (v.code - FILEVER_30A)) + ".kq3";
    ASSERT_EQ(v.readResult, Open(fixture, v, route));
    SCHED& s = S();
    // All three fixtures name the same template, which SetUp has placed in the templates folder.
    EXPECT_EQ("OLD30B.KTP", FieldText(s.szTemplateName));
    EXPECT_EQ(1, s.bIsTemplate);
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ("Arial", FieldText(s.szChartFont));
    EXPECT_EQ(8, s.aPaletteConn.fillColor()[0]);
    ExpectDatesAndTitles(v.code == FILEVER_30A);

    // Free-form texts: early colours translated; a length of 0 has no text field.
    ASSERT_EQ(1, s.nFreeTextLast);
    // The heap holds just the first text: 9 characters, a line break of 2 and 7 more make 18. The
    // second text has length 0 and adds nothing.
    EXPECT_EQ(18, s.nFreeTextChars);
    const FREETEXTOBJ& t0 = FreeTextRecord(0);
    // Comparing arrays checks eight fields in one go, in the order left, top, right, bottom, page,
    // border, back colour, text colour. The extra parentheses are needed because the macro would
    // otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ((std::array<int, 8>{1100, 1200, 2300, 2400, -1, 1, 8, 18}),
              (std::array<int, 8>{t0.nFTLeft, t0.nFTTop, t0.nFTRight, t0.nFTBottom, t0.nFTPage,
                                  t0.bFTBorder, t0.nFTBackColor, t0.nFTTextColor}));
    EXPECT_EQ((std::array<int, 4>{14, 1, 0, 1}),
              (std::array<int, 4>{t0.nFTFontSize, t0.bFTBold, t0.bFTItalic, t0.bFTUnderline}));
    EXPECT_EQ("Free Face", FieldText(t0.szFTFont));
    EXPECT_EQ("Two lines\r\nof text", FreeText(0));
    const FREETEXTOBJ& t1 = FreeTextRecord(1);
    EXPECT_EQ((std::array<int, 8>{3100, 3200, 4300, 4400, 2, 0, 3, 6}),
              (std::array<int, 8>{t1.nFTLeft, t1.nFTTop, t1.nFTRight, t1.nFTBottom, t1.nFTPage,
                                  t1.bFTBorder, t1.nFTBackColor, t1.nFTTextColor}));
    EXPECT_EQ((std::array<int, 4>{10, 0, 1, 0}),
              (std::array<int, 4>{t1.nFTFontSize, t1.bFTBold, t1.bFTItalic, t1.bFTUnderline}));
    EXPECT_EQ("Empty Text Face", FieldText(t1.szFTFont));
    EXPECT_EQ(0, t1.nFTTextLen);
    // KV30A files keep no line lengths for free texts, so there is nothing to compare. In the
    // others the lengths leave out the line break, 9 and 7 for a text of 18 characters, and a text
    // without lines has -1 as its last line.
    if (v.code != FILEVER_30A) {
        EXPECT_EQ(1, t0.nFTLastTextLine);
        EXPECT_EQ(9, t0.aFTLineLen[0]);
        EXPECT_EQ(7, t0.aFTLineLen[1]);
        EXPECT_EQ(-1, t1.nFTLastTextLine);
    }

    EXPECT_EQ(LastLineOfTwo(route), s.nLastLine);
    EXPECT_EQ(3, s.nLastSymbol);
    if (v.code == FILEVER_30A) {
        // Cells of 6+6, 0+6 and 1+(-1) characters; no line underline, colours as read.
        const int u = s.nLineTextUnderline;
        ExpectLine({0, "Alpha1\r\nBeta22", "\r\nGamma3", "Z", 1, 201, 8, 2, u, 208, 3, 99, 211, 212,
                    213, 214, 2});
        ExpectLine({1, "Line 1", "", "", 1, 301, 18, 2, u, 308, 3, 18, 311, 312, 313, 314, 0});
        // The same joining as in KV30: 6 + 2 + 6 = 14, and 0 + 2 + 6 = 8 for the cell whose first
        // part is empty. The Z cell, whose second part has length -1, gets no line break.
        EXPECT_EQ(14u, Cell(0, 0, 0).size());
        EXPECT_EQ(8u, Cell(0, 1, 0).size());
    } else {
        // Here the line underline comes from the file, 6, and not from the chart's own setting. A
        // grid colour of 99 stays as read, where the KV30 reader turns it into 18.
        ExpectLine({0, "Cell one", "Second\r\ncell", "Right cell text", 1, 201, 8, 2, 6, 208, 3, 99,
                    211, 212, 213, 214, 2});
        ExpectLine({1, "Line 1", "", "", 1, 301, 18, 2, 6, 308, 3, 18, 311, 312, 313, 314, 0});
    }
    for (const SymbolExpect& e : AbcSymbols(v))
        ExpectSymbol(e);
    EXPECT_TRUE(heldAfterRead_);
    EXPECT_EQ(1, s.bFontSize31);
    EXPECT_EQ(v.code, s.nFileVersion);
    EXPECT_TRUE(LoggedMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, AbcChartTest,
                         ::testing::Combine(::testing::Values(kV30A, kV30B, kV30C),
                                            ::testing::Values(Route::Reader, Route::Dispatcher)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Route::Reader ? "Reader"
                                                                              : "Dispatcher");
                         });

// ---- Results ----

TEST_F(ReadV30Test, ResultsOfEachVersion) {
    // result is written out and not taken from Version, because the charts without lines and the
    // failing one differ from the normal result.
    struct Case {
        const char* fixture;
        Version v;
        int result;
    } cases[] = {
        {"chart-v30.kq3", kV30, 0},
        {"chart-v30a.kq3", kV30A, 0},
        {"chart-v30b.kq3", kV30B, 1},
        {"chart-v30c.kq3", kV30C, 1},
        {"chart-v30-nolines.kq3", kV30, 1},
        {"chart-v30a-nolines.kq3", kV30A, 1},
        {"chart-v30b-nolines.kq3", kV30B, 1},
        {"chart-v30c-nolines.kq3", kV30C, 1},
        {"chart-v30-start-neg.kq3", kV30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // ReadChart closes its own file, so setting the defaults is enough between cases.
        SetNewChartDefaults();
        EXPECT_EQ(c.result, ReadFixture(c.fixture, c.v.reader, c.v.code));
        if (std::string(c.fixture).find("nolines") != std::string::npos) {
            // nLastLine is an index, so an empty chart has -1 and not 0.
            EXPECT_EQ(-1, S().nLastLine);
            // Block 6 is not read: the first free text keeps its slot's line count.
            if (c.v.code >= FILEVER_30B) {
                EXPECT_NE(1, FreeTextRecord(0).nFTLastTextLine);
            }
        }
        // Holds for the failing file as well: the reader just returns -1. Message 47 appears when
        // the same file goes through the dispatcher.
        EXPECT_TRUE(LoggedMessages().empty());
    }
}

TEST_F(ReadV30Test, AsOfDateMissingIsTodayWhateverTheStartYear) {
    ASSERT_EQ(0, ReadFixture("chart-v30-asof0.kq3", ReadChartV30, FILEVER_30));
    SCHED& s = S();
    EXPECT_EQ(0, s.bAsOfSet);
    // The expected day is written out, so the test depends on a clock that stands at 15 June 2024.
    EXPECT_EQ(6, s.dtAsOf.nMonth);
    EXPECT_EQ(15, s.dtAsOf.nDay);
    EXPECT_EQ(2024, s.dtAsOf.nYear) << "not the start date's century";
}

TEST_F(ReadV30Test, TheTemplatesShortTailDoesNotCountAgainstTheChart) {
    // Takes the place of the full template that SetUp stored under the name the chart gives. The
    // result must be the same 0 as with the full one, although the template ends early.
    PlaceTemplate("tpl-v30-cut13.ktp", "OLD30.KTP");
    ASSERT_EQ(0, ReadFixture("chart-v30.kq3", ReadChartV30, FILEVER_30));
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_EQ(-1, S().aHorzGrid.graphShown());
}

// A template that cannot be found: the built-in defaults, and the chart keeps its file,
// its 3.1 font sizes and its version (also for KV30B, which starts from the defaults).
TEST_F(ReadV30Test, MissingTemplateKeepsTheChartsFile) {
    for (const Version& v : {kV30, kV30B}) {
        SCOPED_TRACE(v.name);
        RemoveTemplates();
        SetNewChartDefaults();
        // Set after the defaults, as marks. If the defaults applied during the read replaced the
        // whole chart record, these two values would be lost along with the file handle.
        S().bEmbedded = 1;
        std::strcpy(S().szFileName, "c:\\charts\\plan.kq3");
        const std::string fixture = v.code == FILEVER_30 ? "chart-v30.kq3" : "chart-v30b.kq3";
        ASSERT_EQ(v.readResult, ReadFixture(fixture, v.reader, v.code));
        SCHED& s = S();
        EXPECT_TRUE(heldAfterRead_);
        EXPECT_EQ(0, s.bIsTemplate);
        // The file names another template, but the name ends up as the default one because the
        // built-in settings were used.
        EXPECT_EQ("DEFAULT.KTP", FieldText(s.szTemplateName));
        // 75 is the zoom of both test templates, so any other value shows that neither was
        // applied.
        EXPECT_NE(75, s.nZoom);
        EXPECT_EQ(1, s.bFontSize31);
        EXPECT_EQ(v.code, s.nFileVersion);
        EXPECT_EQ(1, s.bEmbedded);
        EXPECT_EQ("c:\\charts\\plan.kq3", FieldText(s.szFileName));
        // A missing template must not stop the read: the two lines and the dates of the chart
        // still arrive.
        EXPECT_EQ(1, s.nLastLine);
        EXPECT_EQ(3, s.dtStart.nMonth);
    }
}

TEST_F(ReadV30Test, EveryShortenedFileFails) {
    for (const auto& [fixture, v] : {std::pair{"chart-v30.kq3", kV30},
                                     {"chart-v30a.kq3", kV30A},
                                     {"chart-v30b.kq3", kV30B},
                                     {"chart-v30c.kq3", kV30C}}) {
        const std::string bytes = FixtureBytes(fixture);
        // Starts at 5 because ReadChart takes the tag off first and expects all of it. Testing
        // each third length keeps the number of reads down and still cuts in the middle of fields.
        for (size_t n = 5; n < bytes.size(); n += 3) {
            SetNewChartDefaults();
            ASSERT_EQ(-1, ReadChart(bytes.substr(0, n), v.reader, v.code))
                << fixture << " cut at " << n;
        }
        // Even after this many failed reads the log is empty, since the reader reports failure by
        // its result alone.
        EXPECT_TRUE(LoggedMessages().empty());
    }
}

// As many free-form texts as the block holds (365): the fixture's second text (one without
// text) repeated, with its line lengths where the version keeps them. The same with a
// count past the block's room fails before any text is read.
TEST_F(ReadV30Test, AChartWithEveryFreeTextTheBlockHoldsIsRead) {
    struct Case {
        const char* fixture;
        Version v;
        size_t linesAt; // the second text's line count, 0 where the version keeps none
    };
    const Case cases[] = {
        {"chart-v30a.kq3", kV30A, 0},
        {"chart-v30b.kq3", kV30B, 1530},
        {"chart-v30c.kq3", kV30C, 1722},
    };
    // Byte offsets in the fixtures, shared by the three versions: the index of the last text, and
    // the start and end of the second text's record, 127 bytes.
    constexpr size_t kCountAt = 23, kSecondText = 178, kSecondTextEnd = 305;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string fixture = FixtureBytes(c.fixture);
        // Guards the offsets: if a fixture changes, the test stops here and does not build
        // nonsense. Numbers are fields of eight characters padded with blanks, and 1 is the last
        // index of two texts.
        ASSERT_EQ("1       ", fixture.substr(kCountAt, 8));
        ASSERT_EQ("3100    ", fixture.substr(kSecondText, 8));
        std::string bytes = fixture;
        // The line counts lie behind the text records, so they are inserted first. The other way
        // round, the longer text block would have moved linesAt.
        if (c.linesAt) {
            ASSERT_EQ("-1      ", bytes.substr(c.linesAt, 8));
            std::string lines;
            // With the two texts of the fixture, 363 copies make 365, so the last index is 364.
            // The line counts need as many copies as the texts, or the end of the file would be
            // read out of step.
            for (int i = 0; i < 363; ++i) lines += bytes.substr(c.linesAt, 8);
            bytes.insert(c.linesAt + 8, lines);
        }
        std::string texts;
        for (int i = 0; i < 363; ++i) texts += bytes.substr(kSecondText, kSecondTextEnd - kSecondText);
        bytes.insert(kSecondTextEnd, texts);
        // 364 fills the block exactly. 365 is one text too many, and 32767 is the largest value a
        // 16-bit index can hold. Both must fail and leave no text counted.
        for (const auto& [count, result, last] : {std::tuple{"364     ", int(c.v.readResult), 364},
                                                  {"365     ", -1, -1},
                                                  {"32767   ", -1, -1}}) {
            SCOPED_TRACE(count);
            // The new count has the same eight characters as the old one, so the rest of the bytes
            // stay in place and can be used again in the next round.
            bytes.replace(kCountAt, 8, count);
            SetNewChartDefaults();
            SCHED& s = S();
            EXPECT_EQ(result, ReadChart(bytes, c.v.reader, c.v.code));
            EXPECT_EQ(last, s.nFreeTextLast);
            EXPECT_LE(s.dwBytesFreeTexts, kMaxFreeTextsBytes);
            // In the failing cases last is -1 and would be an index before the block.
            if (last < 0) continue;
            LockFreeTexts();
            EXPECT_EQ(1100, s.lpFreeTexts[0].nFTLeft);
            // The last text is a copy of the fixture's second one, so its left edge and font show
            // that the whole run was read in step.
            EXPECT_EQ(3100, s.lpFreeTexts[last].nFTLeft);
            EXPECT_EQ("Empty Text Face", FieldText(s.lpFreeTexts[last].szFTFont));
            if (c.linesAt) EXPECT_EQ(-1, s.lpFreeTexts[last].nFTLastTextLine);
            UnlockFreeTexts();
        }
    }
}

// ---- Merging ----

class MergeV30Test : public ReadV30Test {
  protected:
    // Lines 0..9 with a text and a symbol each, nLastLine 9.
    void BuildChart() {
        // The distinct text of each line lets a merge test see that no line was overwritten or
        // moved.
        kit::ChartBuilder b;
        b.Lines(9);
        for (int line = 0; line <= 9; ++line) {
            b.Symbol(line, {});
            char text[20];
            std::snprintf(text, sizeof text, "own %d", line);
            SetCellText(0, line, text, 0);
        }
        S().nLastLine = 9;
        // The index of the last record, not a count. The first merged symbol is expected one above
        // it.
        symbolsBefore_ = S().nLastSymbol;
    }
    // Appends one text as a reader would leave it. Must be called on a chart whose free-text count
    // and heap length agree, since the new text starts where the heap now ends.
    void AddFreeText(const std::string& text) {
        SCHED& s = S();
        // Both blocks are grown before they are locked, since growing may move them. The pointers
        // are used only after the locks below.
        ASSERT_TRUE(GrowFreeTexts());
        ASSERT_TRUE(GrowFreeTextHeap(static_cast<int32_t>(text.size())));
        LockFreeTexts();
        LockFreeTextHeap();
        const int index = ++s.nFreeTextLast;
        FREETEXTOBJ& t = s.lpFreeTexts[index];
        t = FREETEXTOBJ{};
        // The left edge is derived from the index, 0, 10, 20 and so on, so that a test can
        // recognise each text after the merge.
        t.nFTLeft = static_cast<int16_t>(10 * index);
        t.nFTTextOff = s.nFreeTextChars;
        t.nFTTextLen = static_cast<int16_t>(text.size());
        t.nFTLastTextLine = 0;
        t.aFTLineLen[0] = t.nFTTextLen;
        std::memcpy(s.lpFreeTextHeap + s.nFreeTextChars, text.data(), text.size());
        // The heap length is advanced last, because the offset and the copy above use the old one.
        // The text is stored without a closing zero; its length alone marks its end.
        s.nFreeTextChars = static_cast<int16_t>(s.nFreeTextChars + text.size());
    }
    // The readers look at bMergeChart, so it is set just for the call. Left at 1, it would turn
    // the next plain read into a merge.
    int16_t Merge(const std::string& fixture, const Version& v) {
        bMergeChart = 1;
        const int16_t r = ReadFixture(fixture, v.reader, v.code);
        bMergeChart = 0;
        return r;
    }
    int32_t symbolsBefore_ = -1;
};

TEST_F(MergeV30Test, KV30LinesFollowTheChartsOwn) {
    BuildChart();
    const int16_t zoom = S().nZoom;
    ASSERT_EQ(0, Merge("chart-v30-merge.kq3", kV30));
    SCHED& s = S();
    // The file's three lines follow the chart's ten: 9 + 3 = 12.
    EXPECT_EQ(12, s.nLastLine);
    for (int line = 0; line <= 9; ++line) {
        EXPECT_EQ("own " + std::to_string(line), Cell(line, 0, 0));
        EXPECT_EQ(0, Line(line).nLastSym);
    }
    EXPECT_EQ("Merged 0", Cell(10, 0, 0));
    EXPECT_EQ("Merged 2", Cell(12, 0, 0));
    EXPECT_EQ(18, Line(12).nTextColor) << "a line colour of 99 becomes Black";
    const int32_t first = SymbolAtPos(10, 0);
    EXPECT_EQ(symbolsBefore_ + 1, first) << "numbered after the chart's symbols";
    EXPECT_EQ(11, s.lpSym2[first].nLink1Line) << "the file's line 1 is chart line 11";
    EXPECT_EQ(0, s.lpSym2[first].nLink1Sym);
    EXPECT_EQ(-1, s.lpSym2[SymbolAtPos(11, 0)].nLink1Line);
    EXPECT_EQ(-1, Line(12).nLastSym);
    // The file's template name, dates and titles; no template applied.
    EXPECT_EQ("MERGED.KTP", FieldText(s.szTemplateName));
    EXPECT_EQ(2, s.dtStart.nMonth);
    EXPECT_EQ(5, s.dtStart.nDay);
    EXPECT_EQ(12, s.dtEnd.nMonth);
    EXPECT_EQ(3, s.dtAsOf.nMonth);
    EXPECT_EQ("Merged title 1", FieldText(s.szTitle1));
    // The file's template name is taken over, but the zoom stays the chart's own.
    EXPECT_EQ(zoom, s.nZoom);
    EXPECT_EQ(0, s.bIsTemplate);
}

TEST_F(MergeV30Test, KV30BFreeTextsFollowTheChartsOwn) {
    BuildChart();
    for (int k = 0; k < 5; ++k)
        AddFreeText("own text " + std::to_string(k));
    const int16_t charsBefore = S().nFreeTextChars;
    ASSERT_EQ(1, Merge("chart-v30b-merge.kq3", kV30B));
    SCHED& s = S();
    // Five own texts and two from the file make seven, so the last index is 6.
    ASSERT_EQ(6, s.nFreeTextLast);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ("own text " + std::to_string(k), FreeText(k));
        EXPECT_EQ(10 * k, FreeTextRecord(k).nFTLeft);
        // The line lengths come in a later block of the file, apart from the texts. If that block
        // were applied from text 0 on, the chart's own texts would get the file's values here.
        EXPECT_EQ(0, FreeTextRecord(k).nFTLastTextLine);
    }
    EXPECT_EQ("Merged text A", FreeText(5));
    EXPECT_EQ("Merge Face A", FieldText(FreeTextRecord(5).szFTFont));
    EXPECT_EQ(0, FreeTextRecord(5).nFTLastTextLine);
    // The lengths of the merged texts must land at index 5 and 6, behind the chart's five.
    EXPECT_EQ(13, FreeTextRecord(5).aFTLineLen[0]);
    EXPECT_EQ("B\r\nB", FreeText(6));
    EXPECT_EQ(1, FreeTextRecord(6).nFTLastTextLine);
    EXPECT_EQ(1, FreeTextRecord(6).aFTLineLen[1]);
    // The heap grows by the two merged texts: 13 characters and 4, the latter being B, a line
    // break of two and B.
    EXPECT_EQ(charsBefore + 13 + 4, s.nFreeTextChars);
    EXPECT_EQ(10, s.nLastLine);
    EXPECT_EQ("Merged B 0", Cell(10, 0, 0));
    EXPECT_EQ("Merge B 1", FieldText(s.szTitle1));
}

// The allocations of a merge, failed one at a time: a task line that cannot be added
// and a symbol that cannot grow give each version's result and messages.
TEST_F(MergeV30Test, AllocationFailures) {
    struct Case {
        const char* fixture;
        Version v;
        int lineResult;            // a line cannot be added
        const char* symbolMessage; // a symbol cannot grow
    } cases[] = {
        {"chart-v30-merge.kq3", kV30, 0, "stop"},
        {"chart-v30a.kq3", kV30A, -1, "45"},
        {"chart-v30b.kq3", kV30B, 0, "45"},
        {"chart-v30c.kq3", kV30C, 0, "45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        bool lineFailureSeen = false, symbolFailureSeen = false;
        // Runs the body again and again with a higher n, so that one allocation after another
        // fails, until a run ends without reaching the failure.
        kit::SweepFailures([&](int n) {
            // A fresh chart for each run, since a merge that fails midway leaves a partly filled
            // one behind.
            kit::ScopedChart chart(Options());
            chart.MakeCurrent();
            // The chart ends two lines before its capacity: the first line merged needs
            // one more line.
            SCHED& s = *lpSched;
            kit::ChartBuilder().Lines(s.nLineCapacity - 2);
            s.nLastLine = static_cast<int16_t>(s.nLineCapacity - 2);
            // Kept to tell the two kinds of failure apart after the read: whether the line block
            // grew and whether a line was added.
            const int16_t lastBefore = s.nLastLine;
            const int16_t capacityBefore = s.nLineCapacity;
            ClearMessageBoxLog();
            bMergeChart = 1;
            const std::string path = (charts_ / "merge.kq3").string();
            fieldio::WriteFileBytes(path, FixtureBytes(c.fixture));
            const HFILE h = _lopen(path.c_str(), OF_READ);
            char tag[5];
            _lread(h, tag, 5);
            // Armed after the chart is built and the file is opened, so that the allocations
            // counted are those of the reader.
            kit::ArmFailure(n);
            const int16_t result = c.v.reader(chart.window, h);
            // Asked before MemFailNth, and kept in a variable for the checks below.
            const bool reached = kit::FailureReached();
            MemFailNth(0); // the sweep asks FailureReached again after the run
            _lclose(h);
            bMergeChart = 0;
            const std::vector<std::string> messages = LoggedMessages();
            SCHED& after = *lpSched;
            // With no failure in this run, the merge must end as a normal read does. The return
            // leaves the lambda, not the test.
            if (!reached) {
                EXPECT_EQ(c.v.readResult, result);
                return;
            }
            EXPECT_TRUE(result == -1 || result == 0 || result == 1) << result;
            // Recognises a line that could not be added by its traces: neither the capacity nor
            // the last line has changed, and 45 is the single message. Failures of other
            // allocations are held to the general checks alone.
            if (after.nLineCapacity == capacityBefore && after.nLastLine == lastBefore &&
                messages == std::vector<std::string>{"45"}) {
                lineFailureSeen = true;
                EXPECT_EQ(c.lineResult, result) << "run " << n;
                if (c.v.code >= FILEVER_30B) {
                    LockFreeTexts();
                    EXPECT_NE(1, after.lpFreeTexts[after.nFreeTextLast].nFTLastTextLine)
                        << "block 6 read";
                }
            } else if (after.nLastLine > lastBefore && !messages.empty() &&
                       messages.back() == c.symbolMessage && result == -1) {
                // Reached when at least one line was merged before the failure, the version's own
                // message came last and the result is -1. The KV30 reader shows a stop box here,
                // the others message 45.
                symbolFailureSeen = true;
            }
            // A merge that stops early can leave links to lines or symbols that were never read.
            // They are cleared first, because the invariants would reject them.
            ClearDanglingReferences();
            kit::CheckChartInvariants();
        });
        // Without these two flags the test could pass even if no run had matched either pattern.
        EXPECT_TRUE(lineFailureSeen);
        EXPECT_TRUE(symbolFailureSeen);
    }
}

// ---- The template named by the file ----

TEST_F(ReadV30Test, TemplatePaths) {
    // A DOS path on drive C: is found through the drive's folder.
    RemoveTemplates();
    // The folder that stands for drive C:. The environment must define this variable, as a path
    // cannot be made from a null pointer.
    const std::filesystem::path drive = std::getenv("KORBO_DRIVE_C");
    std::filesystem::create_directories(drive / "KORBO" / "TEMPLATE");
    fieldio::WriteFileBytes(drive / "KORBO" / "TEMPLATE" / "OLD30.KTP",
                            FixtureBytes("tpl-v30.ktp"));
    ASSERT_EQ(0, ReadFixture("chart-v30-dospath.kq3", ReadChartV30, FILEVER_30));
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_EQ(75, S().nZoom);

    // A path that leaves the folders is looked up by its name in the templates folder.
    std::filesystem::remove(drive / "KORBO" / "TEMPLATE" / "OLD30.KTP");
    // Clears the template flag and zoom of the step before, so that the checks below see the new
    // read alone.
    SetNewChartDefaults();
    // Neither the drive folder nor the templates folder has the template now. The read still ends
    // with 0, and only bIsTemplate shows the difference.
    ASSERT_EQ(0, ReadFixture("chart-v30-relpath.kq3", ReadChartV30, FILEVER_30));
    EXPECT_EQ(0, S().bIsTemplate);
    PlaceTemplate("tpl-v30.ktp", "OLD30.KTP");
    SetNewChartDefaults();
    // The same chart again, now with the template in the templates folder: it is found by its bare
    // name.
    ASSERT_EQ(0, ReadFixture("chart-v30-relpath.kq3", ReadChartV30, FILEVER_30));
    EXPECT_EQ(1, S().bIsTemplate);
    EXPECT_EQ(75, S().nZoom);

    // A stored name that is a FIFO is not a template, and nothing waits for it.
    RemoveTemplates();
    const std::filesystem::path fifo = drive / "KORBO" / "TEMPLATE" / "OLD30.KTP";
    // Placed at the path where the first step found a real template, so that the lookup does come
    // upon it.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    SetNewChartDefaults();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(0, ReadFixture("chart-v30-dospath.kq3", ReadChartV30, FILEVER_30));
    // Opening a FIFO for reading normally waits for a writer, and there is none. An endless wait
    // would hang the test before this line; the limit catches one that ends late.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(0, S().bIsTemplate);
    EXPECT_NE(75, S().nZoom);
    // The drive folder is not one of those that ChartV30Test removes, so a leftover FIFO could be
    // met by a later test.
    std::filesystem::remove(fifo);
}

// ---- Hostile files ----

TEST_F(ReadV30Test, FiveHundredSymbolsOnALine) {
    ASSERT_EQ(0, ReadFixture("chart-v30-syms500.kq3", ReadChartV30, FILEVER_30));
    SCHED& s = S();
    // A line holds 128 symbols, positions 0 to 127.
    EXPECT_EQ(127, Line(0).nLastSym);
    EXPECT_EQ(128, s.nLastSymbol);
    // The first 128 are kept and the surplus is dropped from the end.
    EXPECT_EQ("s127", SymbolText(SymbolAtPos(0, 127)));
    // The next line reads in step.
    EXPECT_EQ("After\r\nmany", Cell(1, 0, 0));
    EXPECT_EQ(0, Line(1).nLastSym);
    EXPECT_EQ("after", SymbolText(SymbolAtPos(1, 0)));
    // Comes from the fields of the second line, so it shows that the dropped symbols were still
    // read past in full.
    EXPECT_EQ(301, Line(1).nDateOffsetDays);
}

TEST_F(ReadV30Test, ACellPartOfThirtyThousandBytes) {
    ASSERT_EQ(0, ReadFixture("chart-v30-longcell.kq3", ReadChartV30, FILEVER_30));
    // Of the long part 119 characters stay. The remainder must still be consumed, or the cells
    // checked next would start in the middle of it.
    EXPECT_EQ(std::string(119, 'P'), Cell(0, 0, 0));
    EXPECT_EQ("\r\nhij", Cell(0, 1, 0));
    EXPECT_EQ("KLMNO", Cell(0, 0, 1));
    EXPECT_EQ(1, Line(0).nLastSym);
    EXPECT_EQ("Back link", SymbolText(SymbolAtPos(1, 0)));
}

TEST_F(ReadV30Test, AFreeTextOfThirtyThousandCharacters) {
    ASSERT_EQ(1, ReadFixture("chart-v30b-longtext.kq3", ReadChartV30B, FILEVER_30B));
    // The text is cut to 999 characters, and the font of the next text shows that the reader went
    // on at the right place.
    EXPECT_EQ(std::string(999, 'F'), FreeText(0));
    EXPECT_EQ("Empty Text Face", FieldText(FreeTextRecord(1).szFTFont));
    EXPECT_EQ("Cell one", Cell(0, 0, 0));
    EXPECT_EQ(0, FreeTextRecord(0).nFTLastTextLine);
    // The line lengths are taken from the file and not worked out from the text, so 5 stands
    // beside a line of 999 characters.
    EXPECT_EQ(5, FreeTextRecord(0).aFTLineLen[0]);
}

TEST_F(ReadV30Test, SixtyTextLinesKeepForty) {
    ASSERT_EQ(1, ReadFixture("chart-v30b-textlines60.kq3", ReadChartV30B, FILEVER_30B));
    const FREETEXTOBJ& t = FreeTextRecord(0);
    // Forty entries fill the array, so the last index is 39. The file's values count up from 100,
    // which makes the kept ones 100 to 139 and shows that they are the first forty.
    EXPECT_EQ(39, t.nFTLastTextLine);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(100 + k, t.aFTLineLen[static_cast<size_t>(k)]);
    EXPECT_EQ(-1, FreeTextRecord(1).nFTLastTextLine) << "the next object's list read in step";
}

class ManyLinesV30Test : public ReadV30Test {
  protected:
    // Takes the options of the base fixture and changes moveOnRealloc alone, so later additions to
    // the base apply here too.
    kit::ChartOptions Options() const override {
        kit::ChartOptions o = ReadV30Test::Options();
        o.moveOnRealloc = false;
        return o;
    }
};

TEST_F(ManyLinesV30Test, LineIndex8005KeepsLinesUpTo7999) {
    // The number after the head is the index of the last line, in the usual field of eight
    // characters. 8005 therefore needs 8006 copies of the line, which is why the loop below
    // includes 8005.
    std::string bytes = FixtureBytes("piece-v30b-head.bin") + "8005    ";
    const std::string line = FixtureBytes("piece-v30b-line.bin");
    for (int k = 0; k <= 8005; ++k)
        bytes += line;
    bytes += FixtureBytes("piece-v30b-tail.bin");
    ASSERT_EQ(1, ReadChart(bytes, ReadChartV30B, FILEVER_30B));
    SCHED& s = S();
    // The chart keeps 8000 lines, 0 to 7999, and drops the six after them. Each line has one
    // symbol, so the last symbol has the same index.
    EXPECT_EQ(7999, s.nLastLine);
    EXPECT_EQ(7999, s.nLastSymbol);
    EXPECT_EQ("Repeated line", Cell(7999, 0, 0));
    EXPECT_EQ("rep", SymbolText(SymbolAtPos(7999, 0)));
    // Dropped lines give a warning but not a failure: the result above is still the normal 1.
    EXPECT_EQ(std::vector<std::string>{"74"}, LoggedMessages());
    // Block 6 after the dropped lines.
    EXPECT_EQ(1, FreeTextRecord(0).nFTLastTextLine);
    // The lengths of the first free text, read from the block that follows all the lines. They
    // come out right only if the six dropped lines were read to their end.
    EXPECT_EQ(9, FreeTextRecord(0).aFTLineLen[0]);
    EXPECT_EQ(7, FreeTextRecord(0).aFTLineLen[1]);
    EXPECT_EQ(-1, FreeTextRecord(1).nFTLastTextLine);
}

} // namespace
