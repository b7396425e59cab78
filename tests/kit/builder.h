// Builds a chart from a compact description, through the chart's own growers and the
// link and connector functions.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

struct SymbolSpec {
    int32_t dayNo = 1; // work-day number
    int hour = 12;
    int minute = 0;
    int shape = 0; // symbol palette entry
    int month = -1, day = -1, year = -1; // the date, when the test cares
    std::string text{};                  // the symbol's text, stored through SetSymbolText
};

class ChartBuilder {
  public:
    // Works on the current chart.
    ChartBuilder() = default;

    // Makes lines 0..last exist and sets nLastLine to `last`.
    ChartBuilder& Lines(int last);
    // Appends a symbol to a line; returns its position (or -1 when it could not be added).
    int Symbol(int line, const SymbolSpec& spec = {});
    // Appends `count` symbols with day numbers 1, 2, ...
    ChartBuilder& Symbols(int line, int count);
    ChartBuilder& Link(int line, int pos, int targetLine, int targetPos, int style = 0);
    ChartBuilder& Connector(int line, int pos, int targetPos, int style = 0);
    // Grid-line overrides of a line.
    ChartBuilder& Grid(int line, int style, int color);
    // The text of cell `column` (0..4) of side `side` (0 left, 1 right), through
    // SetCellText; makes the line exist.
    ChartBuilder& Cell(int line, int side, int column, const std::string& text);
    // The text of the symbol at a position, through SetSymbolText.
    ChartBuilder& SymbolText(int line, int pos, const std::string& text);
};

} // namespace kit
