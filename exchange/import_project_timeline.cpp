// The layouts without a header: the project CSV layout and the two timeline layouts. Each
// file line is one task with a few cells, a start and a finish (symbols 0 and 1).
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/sched.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_layouts.h"
#include "exchange/import_options.h"
#include "exchange/import_pipeline.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTimelineNumberChars = 14;

// The decimal value of a field's first 14 characters, saturated to 32 bits.
int32_t numberOf(const char* field) {
    char text[kTimelineNumberChars + 1] = {};
    std::strncpy(text, field, kTimelineNumberChars);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // Capping each step keeps v * 10 within 64 bits: 99999999999 stops at 2147483647. Reading ends
    // at the first character that is not a digit, so "12a" gives 12 and a field without digits
    // gives 0.
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') v = std::min<int64_t>(v * 10 + (*p++ - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -v : v);
}

// Reads year, month, day and hour; false when a field is missing. `valid` tells whether
// they make a date the date routines accept.
bool readTimelineDate(const char* line, DATEREC* date, bool* valid) {
    int32_t v[4];
    for (int32_t& x : v) {
        if (!GetCsvTextField(line, importBuffers.field1, kImportFieldChars)) return false;
        x = numberOf(importBuffers.field1);
    }
    const int32_t year = v[0], month = v[1], day = v[2], hour = v[3];
    *valid = false;
    // 32767 is the largest year that fits the 16-bit nYear.
    if (year < 1000 || year > 32767 || month < 1 || month > 12) return true;
    ResetMonthDays();
    // The month table must hold the right February before the day is tested: day 29 passes for
    // 2024 and fails for 2023.
    SetFebruaryLength(year);
    if (day < 1 || day > aMonthDays[static_cast<size_t>(month - 1)]) return true;
    *valid = true;
    date->nYear = static_cast<int16_t>(year);
    date->nMonth = static_cast<int16_t>(month);
    date->nDay = static_cast<int16_t>(day);
    // nDayNo carries the hour to AddImportedDateSymbol, which reads it as one while bTimeInDate is
    // set. Hour 24 is kept; 25 or -1 becomes 0 without making the date invalid.
    date->nDayNo = static_cast<int16_t>(hour >= 0 && hour <= 24 ? hour : 0);
    return true;
}

// Grows the symbol arrays and adds the symbol; false after message 45.
bool addSymbol(int nLine, int nIndex, const DATEREC& date, int nType) {
    if (!EnsureImportSymbolRoom()) return false;
    AddImportedDateSymbol(nLine, nIndex, &date, nType);
    return true;
}

int projectParser(char* line, int nLine, HFILE) { return ParseProjectCsvLine(line, nLine); }
int timelineParser(char* line, int nLine, HFILE) {
    LockChartBlocks();
    // Makes the bar of the start, symbol 0, reach the finish, symbol 1.
    bAutoConnect = 1;
    return ParseTimelineCsvLine(line, nLine);
}
int timelineWinParser(char* line, int nLine, HFILE) {
    LockChartBlocks();
    bAutoConnect = 1;
    return ParseTimelineWinCsvLine(line, nLine);
}

// RunTaskLineLoop expects the blocks locked, and BeginImportIntoChart leaves them as it found
// them, hence the explicit lock. With no header, the first task line is reported as 1.
LoopResult runHeaderless(HFILE hFile, ImportLineParser parser) {
    BeginImportIntoChart();
    nProgressLine = 0;
    LockChartBlocks();
    return RunTaskLineLoop(hFile, parser);
}

// A line of length 0 makes the parsers here return 0, which ends the loop as ParserFailed and
// gives 0; the lines read before it stay in the chart.
int resultOf(LoopResult r) { return r == LoopResult::EndOfFile || r == LoopResult::Limit ? 1 : 0; }

} // namespace

// Returning 1 for a missing field keeps what the line has stored so far and goes on with the next
// line. Fields 2 and 3 fill left columns 0 and 1, and the eight after them are passed over to
// reach the dates.
int ParseProjectCsvLine(char* lpszLine, int nLine, HFILE) {
    BeginCsvLine(lpszLine);
    if (nLineLen == 0) return 0;
    if (!SkipCsvFields(lpszLine, 1)) return 1;
    lpSched->nLastLine = static_cast<int16_t>(nLine);
    if (!ReadSingleCell(lpszLine, 0, 0, nLine) || !ReadSingleCell(lpszLine, 0, 1, nLine)) return 1;
    if (!SkipCsvFields(lpszLine, 8)) return 1;
    for (int i = 0; i < 2; ++i) {
        // A result of 1 ends only this line, while 2 ends the whole import.
        const int r = ParseDatedSymbol(lpszLine, i + 1, nLine, i);
        if (r == 1) return 1;
        if (r == 2) return 0;
    }
    if (!SkipCsvFields(lpszLine, 21)) return 1;
    ReadSingleCell(lpszLine, 1, 0, nLine);
    return 1;
}

// Counted from 1, field 2 is the cell, 3 to 6 are the start, 7 to 12 are skipped and 13 to 16 are
// the finish. A bad start ends the line before the finish is read, so a finish is not placed
// without its start.
int ParseTimelineCsvLine(char* lpszLine, int nLine, HFILE) {
    BeginCsvLine(lpszLine);
    if (nLineLen == 0) return 0;
    if (!SkipCsvFields(lpszLine, 1)) return 1;
    lpSched->nLastLine = static_cast<int16_t>(nLine);
    if (!ReadSingleCell(lpszLine, 0, 0, nLine)) return 1;
    DATEREC date{};
    bool valid = false;
    if (!readTimelineDate(lpszLine, &date, &valid) || !valid) return 1;
    if (!addSymbol(nLine, 0, date, 0)) return 0;
    if (!SkipCsvFields(lpszLine, 6)) return 1;
    if (!readTimelineDate(lpszLine, &date, &valid) || !valid) return 1;
    return addSymbol(nLine, 1, date, 1) ? 1 : 0;
}

int ParseTimelineWinCsvLine(char* lpszLine, int nLine, HFILE) {
    BeginCsvLine(lpszLine);
    if (nLineLen == 0) return 0;
    lpSched->nLastLine = static_cast<int16_t>(nLine);
    // The first field goes to column 1 and the second to column 0; the third fills column 2 and
    // the fourth is skipped.
    if (!ReadSingleCell(lpszLine, 0, 1, nLine) || !ReadSingleCell(lpszLine, 0, 0, nLine) ||
        !ReadSingleCell(lpszLine, 0, 2, nLine) || !SkipCsvFields(lpszLine, 1))
        return 1;
    for (int i = 0; i < 2; ++i) {
        if (!GetCsvTextField(lpszLine, importBuffers.field1, kImportFieldChars)) return 1;
        DATEREC date{};
        if (ParseDate(importBuffers.field1, &date, 0, FALSE) != 0) return 1;
        // The layout has no hour: the date's fourth word, the hour here, is 0.
        date.nDayNo = 0;
        if (!addSymbol(nLine, i, date, i)) return 0;
    }
    return 1;
}

int ImportProjectCsv(HWND, HFILE hFile) {
    const LoopResult r = runHeaderless(hFile, projectParser);
    ReportImportDone();
    return resultOf(r);
}

int ImportTimelineCsv(HWND, HFILE hFile) { return resultOf(runHeaderless(hFile, timelineParser)); }
int ImportTimelineWinCsv(HWND, HFILE hFile) { return resultOf(runHeaderless(hFile, timelineWinParser)); }
