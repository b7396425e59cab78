// The old-style conversion tables of the oldest chart files, row by row against a copy
// kept apart from them (tests/files/old_style_rows.txt), and the rows where the symbol
// and the legend conversions differ on their own.
#include "tests/kit/source_path.h"
#include "files/chart_v2_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The expected rows, kept per kind in file order. The tests look rows up by position, so the row
// of old style k must be the k-th row of its kind; the style number leading each row shows up a
// row that is out of place.
struct Rows {
    std::vector<std::vector<int>> symbols;    // old style, then 5 columns
    std::vector<std::vector<int>> connectors; // old style, then 8 columns
};

// Uses EXPECT_TRUE because gtest's fatal assertions need a void function. If the file can't be
// opened, the loop ends at once and the empty lists then fail the size checks of the caller.
Rows ReadRows() {
    Rows rows;
    const auto path = kit::SourcePath(__FILE__).parent_path() / "old_style_rows.txt";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string line;
    while (std::getline(in, line)) {
        // The '#' must be in the first column. An indented '#' or a line of blanks goes on to the
        // unknown-row failure.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::vector<int> values;
        // Reading stops at the first word that is not a whole number, so a typing error gives a
        // short row, which FirstDifference reports by its length.
        for (int v; words >> v;) values.push_back(v);
        if (kind == "symbol") rows.symbols.push_back(values);
        else if (kind == "connector") rows.connectors.push_back(values);
        else ADD_FAILURE() << "unknown row: " << line;
    }
    return rows;
}

std::vector<int> SymbolRow(int style) {
    // The index is not checked here; callers pass styles below the table's count.
    const OldSymbolStyle& r = kOldSymbolStyleTable[static_cast<size_t>(style)];
    return {style, r.shape, r.filled, r.marking, r.legendShape, r.legendFilled};
}

std::vector<int> ConnectorRow(int style) {
    const OldConnectorStyle& r = kOldConnectorStyleTable[static_cast<size_t>(style)];
    // Symbol half first, then legend half, each as type, line pattern, coloured, fill pattern. The
    // text file, connectorColumns and the literal cases below use the same order.
    return {style,           r.symbol.type,        r.symbol.linePattern, r.symbol.coloured, r.symbol.fillPattern,
            r.legend.type,   r.legend.linePattern, r.legend.coloured,    r.legend.fillPattern};
}

// The first column where the rows differ, or "".
std::string FirstDifference(const std::vector<int>& expected, const std::vector<int>& actual,
                            const std::vector<std::string>& columns) {
    // Comparing the lengths first lets the loop index both rows. The columns list needs a name for
    // each value.
    if (expected.size() != actual.size()) return "the copy's row has " + std::to_string(expected.size()) + " values";
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i])
            return columns[i] + ": copy " + std::to_string(expected[i]) + ", table " + std::to_string(actual[i]);
    return "";
}

TEST(OldStyleTables, EveryRowMatchesTheCopy) {
    const Rows rows = ReadRows();
    // Fatal, because the loops below index the lists up to these counts and a short list would be
    // read past its end.
    ASSERT_EQ(static_cast<size_t>(kOldSymbolStyles), rows.symbols.size());
    ASSERT_EQ(static_cast<size_t>(kOldConnectorStyles), rows.connectors.size());
    const std::vector<std::string> symbolColumns = {"old style",    "shape",        "filled",
                                                    "marking",      "legend shape", "legend filled"};
    const std::vector<std::string> connectorColumns = {
        "old style",   "type",        "line pattern",        "coloured",        "fill pattern",
        "legend type", "legend line pattern", "legend coloured", "legend fill pattern"};
    for (int k = 0; k < kOldSymbolStyles; ++k) {
        const std::string diff = FirstDifference(rows.symbols[static_cast<size_t>(k)], SymbolRow(k), symbolColumns);
        // Stops at the first differing row, so one shifted row does not produce a failure for each
        // row after it.
        ASSERT_EQ("", diff) << "old symbol style " << k;
    }
    for (int k = 0; k < kOldConnectorStyles; ++k) {
        const std::string diff =
            FirstDifference(rows.connectors[static_cast<size_t>(k)], ConnectorRow(k), connectorColumns);
        ASSERT_EQ("", diff) << "old connector style " << k;
    }
}

TEST(OldStyleTables, RowsWhereTheConversionsDiffer) {
    struct SymbolCase {
        int style, shape, filled, marking, legendShape, legendFilled;
    };
    // Style 44, for example, is shape 30 filled with marking 2 as a symbol, but shape 12 unfilled
    // in the legend.
    for (const SymbolCase& c : {SymbolCase{30, 17, 1, 0, 17, 0}, SymbolCase{33, 20, 0, 0, 21, 0},
                                SymbolCase{41, 27, 0, 0, 32, 0}, SymbolCase{44, 30, 1, 2, 12, 0},
                                SymbolCase{54, 1, 0, 0, 32, 0}}) {
        EXPECT_EQ((std::vector<int>{c.style, c.shape, c.filled, c.marking, c.legendShape, c.legendFilled}),
                  SymbolRow(c.style));
    }
    struct ConnectorCase {
        int style;
        std::vector<int> symbol, legend;
    };
    // Each case lists the two halves apart. Style 10 differs in the coloured flag alone, style 12
    // in the type (20 against 3), style 0 in the line pattern (3 against 0).
    for (const ConnectorCase& c : {ConnectorCase{0, {0, 3, 0, 0}, {0, 0, 0, 0}},
                                   ConnectorCase{10, {5, 3, 0, 0}, {5, 3, 1, 0}},
                                   ConnectorCase{12, {20, 3, 0, 0}, {3, 3, 0, 0}},
                                   ConnectorCase{14, {8, 0, 0, 0}, {4, 0, 0, 0}},
                                   ConnectorCase{23, {9, 3, 1, 4}, {9, 0, 1, 4}},
                                   ConnectorCase{31, {0, 0, 0, 0}, {40, 0, 0, 0}}}) {
        // Joins style, symbol half and legend half into the nine-value layout that ConnectorRow
        // returns.
        std::vector<int> expected = {c.style};
        expected.insert(expected.end(), c.symbol.begin(), c.symbol.end());
        expected.insert(expected.end(), c.legend.begin(), c.legend.end());
        EXPECT_EQ(expected, ConnectorRow(c.style)) << "old connector style " << c.style;
    }
}

} // namespace
