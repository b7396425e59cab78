/*
 * Fills a three-line chart with cells and symbols, then checks text printed from it by finding the
 * rows on which known words first appear. The check repeats words that the content function
 * places, so a change to either needs the same change in the other. Row order and distance are
 * compared, not columns.
 */
#include "tests/kit/task_line_chart.h"

#include "tests/kit/builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit {

void AddTaskLineContent(SCHED& s) {
    // Task lines two cell lines high, cells left, centred and right aligned, one of them
    // wrapping, a column too narrow to show its text, symbols of three shapes with date
    // labels right of them and two-line texts below.
    s.nLinesPerPage = 10;
    // The third left column, 0.02 wide, is the one that gets Hidden below; the check expects that
    // word nowhere in the text.
    s.fLeftColWidth = {1.0f, 0.5f, 0.02f, 0, 0};
    s.fRightColWidth = {1.0f, 0, 0, 0, 0};
    s.aLeftColCellAlign = {0, 1, 0, 0, 0};
    s.aRightColCellAlign = {2, 0, 0, 0, 0};
    s.nLineTextSize = 10;
    s.nLineTextColor = 18;
    s.nSymDateFormat = 1;
    s.dSymbolSize = 1.5;
    s.bSymbolsDateSensitive = 0;
    const int16_t shapes[] = {5, 4, 3};
    const int16_t fills[] = {kTaskLineSymbolFill, 3, 13};
    for (int e = 0; e < 3; ++e) {
        s.aPaletteSym.shape()[e] = shapes[e];
        s.aPaletteSym.fillColor()[e] = fills[e];
        s.aPaletteSym.outlineColor()[e] = kTaskLineSymbolOutline;
        s.aPaletteSym.fillPattern()[e] = 0;
        s.aPaletteSym.marking()[e] = 0;
        s.aPaletteSym.aMarkLetters[e] = ' ';
        s.aPaletteSymPlace.aShapeDateVPlace()[e] = 1;
        s.aPaletteSymPlace.aShapeDateHPlace()[e] = 2;
        s.aPaletteSymPlace.aShapeTextVPlace()[e] = 2;
        s.aPaletteSymPlace.aShapeTextHPlace()[e] = 1;
        s.aPaletteSymPlace.aShapeLinePattern()[e] = 0;
    }
    kit::ChartBuilder b;
    b.Cell(0, 0, 0, "Design").Cell(0, 0, 1, "D1").Cell(0, 1, 0, "Ann");
    b.Cell(1, 0, 0, "Build").Cell(1, 0, 1, "B2").Cell(1, 1, 0, "Bob");
    b.Cell(2, 0, 0, "Integration testing").Cell(2, 0, 2, "Hidden");
    // Each dayNo matches its date, counted from 1 January 1991 as 1: the 31 days of January put 1
    // February at 32.
    b.Symbol(0, {.dayNo = 32, .shape = 0, .month = 2, .day = 1, .year = 1991, .text = "Kickoff\nAlpha"});
    b.Symbol(1, {.dayNo = 121, .shape = 1, .month = 5, .day = 1, .year = 1991, .text = "Review\nBeta"});
    b.Symbol(2, {.dayNo = 244, .shape = 2, .month = 9, .day = 1, .year = 1991, .text = "Launch\nGamma"});
}

void CheckPrintedTaskLines(const std::string& text) {
    std::vector<std::string> rows;
    // The test is <= so that text ending in a line break yields a last empty row, and empty text
    // one row.
    for (size_t at = 0; at <= text.size();) {
        const size_t nl = text.find('\n', at);
        rows.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    // Finds the first row holding the word as a substring, so a word must not turn up in an
    // earlier row.
    auto rowOf = [&](const std::string& word) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find(word) != std::string::npos) return int(i);
        return -1;
    };
    struct Line {
        std::vector<const char*> sameRow;
        const char* text1;
        const char* text2;
    } lines[] = {
        {{"D1", "Design", "2/1", "Ann"}, "Kickoff", "Alpha"},
        {{"B2", "Build", "5/1", "Bob"}, "Review", "Beta"},
        {{"testing", "9/1"}, "Launch", "Gamma"},
    };
    int previous = -1;
    for (const Line& l : lines) {
        const int row = rowOf(l.sameRow[0]);
        // ASSERT leaves the function here, as a row of -1 gives nothing to compare.
        ASSERT_GE(row, 0) << l.sameRow[0] << "\n" << text;
        EXPECT_GT(row, previous) << "rows in line order\n" << text;
        previous = row;
        for (const char* w : l.sameRow) EXPECT_EQ(row, rowOf(w)) << w << "\n" << text;
        EXPECT_GT(rowOf(l.text1), row) << l.text1 << "\n" << text;
        EXPECT_EQ(rowOf(l.text1) + 1, rowOf(l.text2)) << l.text2 << "\n" << text;
    }
    EXPECT_EQ(rowOf("Integration") + 1, rowOf("testing")) << "the wrapped cell's second part\n" << text;
    EXPECT_EQ(-1, rowOf("Hidden")) << text;
}

} // namespace kit
