// One symbol of a task line on a chart page: its x from its date and time, its size, its
// shape through DrawSymbol with the style of its palette entry, its date label in the
// chart's symbol date format and up to three lines of symbol text.
#pragma once

#include "core/daterec.h"

#include <cstdint>
#include <string>

// Draws the symbol at position nSlot of line nLine on hdcOut. nMode 0 draws shape, label
// and text; 1 only the label and text, white on black (selection highlight); 2 only the
// label and text in their colours (removing the highlight).
void DrawSymbolWithLabels(int nLine, int nSlot, int nMode);
// 1 when the date lies before the chart's start date (year, then month, then day).
int IsBeforeChartStart(const DATEREC& date);
// 0 for a text of 1 to 60 characters that are all blanks; else 1.
int IsNonBlankText(const char* text);

// The date label of a symbol in format nSymDateFormat: its date, hour, minute and
// work-day number; an unknown format gives no text.
std::string SymbolDateLabel(int format, int month, int day, int year, int hour, int minute,
                            int32_t dayNo);
// The three lines of a symbol text: up to the first line feed (at most 62 characters),
// then up to the next (62), then the rest up to a line feed (59).
struct SymbolTextLines {
    std::string line[3];
};
SymbolTextLines SplitSymbolText(const std::string& text);
