// The basic layout: the header, then per task line a two-part cell (two more for the
// optional columns) and up to 128 dates, each a symbol.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_entry.h"
#include "exchange/import_layouts.h"
#include "exchange/import_options.h"
#include "exchange/import_pipeline.h"

#include <cstring>

namespace {

constexpr int kDateFieldChars = 29;
// Fewer characters than this after the cursor hold no date.
constexpr int kShortestDate = 6;

// Gives 1, 2, 2, 2 with bAltSym1222, 1, 2, 1, 2 with bAltSym1212, and 2 throughout with neither.
// The first flag wins when both are set.
int basicType(int i) {
    if (bAltSym1222) return i == 0 ? 1 : 2;
    if (bAltSym1212) return i % 2 == 0 ? 1 : 2;
    return 2;
}

int basicParser(char* line, int nLine, HFILE hFile) { return ParseBasicLine(line, nLine, hFile); }

} // namespace

int ParseDatedSymbol(const char* lpszLine, int nType, int nLine, int nIndex) {
    // With a length of 40 and the cursor at 35, 5 characters remain and the line is done.
    if (nLineLen - nCursor < kShortestDate) return 1;
    char text[kDateFieldChars + 1];
    GetCsvDateField(lpszLine, text, kDateFieldChars);
    DATEREC date{};
    if (ParseDate(text, &date, 0, FALSE) != 0) return 1;
    SCHED& s = *lpSched;
    const LONG dn = DayNumberFromDate(&date);
    // A date past the span moves the end to the last day of its month: 10 February 2000 gives 29
    // February. The February length must be set for that year before the table is read.
    if (dn > s.lSpanDays) {
        ResetMonthDays();
        SetFebruaryLength(date.nYear);
        s.dtEnd.nMonth = date.nMonth;
        s.dtEnd.nDay = aMonthDays[static_cast<size_t>(date.nMonth - 1)];
        s.dtEnd.nYear = date.nYear;
        s.lSpanDays = dn;
        bCalendarDirty = 1;
    }
    // A negative day number lies before the chart's start, which moves to that month; its day
    // becomes 1 below.
    if (dn < 0) {
        s.dtStart.nMonth = date.nMonth;
        s.dtStart.nYear = date.nYear;
        bCalendarDirty = 1;
    }
    s.dtStart.nDay = 1;
    // The chart's dates have already been changed when this fails.
    if (!EnsureImportSymbolRoom()) return 2;
    AddImportedDateSymbol(nLine, nIndex, &date, nType);
    return 0;
}

int ParseBasicLine(char* lpszLine, int nLine, HFILE) {
    BeginCsvLine(lpszLine);
    if (nLineLen == 0) return 0;
    // The cells and dates share one cursor, so this order is the order of the fields in the line.
    if (!ReadTwoPartCell(lpszLine, 0, 0, nLine)) return 1;
    if (bReadOptLeft && !ReadTwoPartCell(lpszLine, 0, 1, nLine)) return 1;
    if (bReadOptRight && !ReadTwoPartCell(lpszLine, 1, 0, nLine)) return 1;
    for (int i = 0; i < kSymbolsPerLine; ++i) {
        const int r = ParseDatedSymbol(lpszLine, basicType(i), nLine, i);
        // The first missing or unreadable date ends the line; later fields are not tried.
        if (r == 1) return 1;
        if (r == 2) return 0;
    }
    return 1;
}

int ImportBasicLayout(HFILE hFile) {
    if (!bChartLocked || !lpSched) return 0;
    BeginImportIntoChart();
    LockChartBlocks();
    const HeaderResult header = ReadImportHeader(hFile);
    if (header != HeaderResult::Read) {
        UnlockChartBlocks();
        // A file without lines counts as a successful import.
        return header == HeaderResult::NoLines ? 1 : 0;
    }
    nProgressLine = 6;
    const LoopResult r = RunTaskLineLoop(hFile, basicParser);
    // Runs after failures too, before the result is judged. Reaching the limit counts as success.
    RestoreChartDateRange();
    ReportImportDone();
    return r == LoopResult::EndOfFile || r == LoopResult::Limit ? 1 : 0;
}
