// The expanded layouts: the header, then task records (a task line with three two-part
// cells or ten single cells, a count line, that many symbol lines). "@PRINT" lines end a
// pass: the pass is printed without the Print dialog and the chart cleared for the next.
#include "chartwin/chart_stubs.h"
#include "chartwin/edit_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/defaults.h"
#include "core/messages.h"
#include "core/page_count.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_entry.h"
#include "exchange/import_layouts.h"
#include "exchange/import_pipeline.h"
#include "exchange/print_job.h"
#include "exchange/print_setup.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/cursors.h"
#include "shell/intl.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDateFieldChars = 29;
constexpr int kCountChars = 19;
constexpr int kMaxPasses = 101;
constexpr int kShortestSymbolLine = 6;
// Link targets beyond these name no line or position there can be.
constexpr int kMaxLinkLineField = 8000;
constexpr int kMaxLinkPosField = 128;

// The number of a count line's first 19 characters; saturated far outside 0..128.
int64_t countOf(const char* line) {
    char text[kCountChars + 1] = {};
    std::strncpy(text, line, kCountChars);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = std::min<int64_t>(v * 10 + (*p++ - '0'), 1000000);
    }
    return negative ? -v : v;
}

bool isPrintLine(const char* line) {
    static const char kWord[] = "@PRINT";
    for (int i = 0; i < 6; ++i) {
        char c = line[i];
        if (c == '\0') return false;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kWord[i]) return false;
    }
    return true;
}

// A 1-based file value stored as value - 1: values outside 0..max are none.
int16_t stored(int32_t v, int32_t max) { return v >= 1 && v <= max ? static_cast<int16_t>(v - 1) : -1; }

// The task record after its task line's cells: the count line and the symbol lines.
int readSymbolLines(int nLine, HFILE hFile) {
    ++nProgressLine;
    ReportImportProgress();
    char* line = importBuffers.line;
    ReadImportLine(hFile, line);
    const int64_t n = countOf(line);
    if (n == 0) return 1;
    if (n < 0 || n > kSymbolsPerLine) return 0;
    int k = 0;
    for (int64_t i = 0; i < n; ++i) {
        ++nProgressLine;
        ReportImportProgress();
        ReadImportLine(hFile, line);
        BeginCsvLine(line);
        const int r = ParseExpandedSymbol(line, nLine, k);
        if (r == 1) return 1;
        if (r == 2) return 0;
        if (r == 0) ++k;
    }
    return 1;
}

// The pass's per-line handling around the task parser.
template <int (*Task)(char*, int, HFILE)> int passLine(char* line, int nLine, HFILE hFile) {
    if (std::strlen(line) <= 1) return 1; // an empty task line
    if (isPrintLine(line)) return kParserStop;
    return Task(line, nLine, hFile);
}

template <int (*Task)(char*, int, HFILE)> int readPass(HFILE hFile) {
    const HCURSOR cursor = ShowChartCursor(hcurWait);
    BeginImportIntoChart();
    LockChartBlocks();
    const HeaderResult header = ReadImportHeader(hFile);
    ShowChartCursor(cursor);
    if (header != HeaderResult::Read) {
        UnlockChartBlocks();
        return header == HeaderResult::NoLines ? 1 : 0;
    }
    nProgressLine = 6;
    switch (RunTaskLineLoop(hFile, passLine<Task>)) {
    case LoopResult::Stopped: ReportImportDone(); return 2;
    case LoopResult::EndOfFile:
        ReportImportDone();
        bRedoLineLayout = 1;
        bRedoHeadings = 1;
        bRedoGridLines = 1;
        bCalendarDirty = 1;
        return 1;
    case LoopResult::Limit:
        RestoreChartDateRange();
        ReportImportDone();
        return 1;
    case LoopResult::ParserFailed:
    case LoopResult::NoMemory: break;
    }
    RestoreChartDateRange();
    ReportImportDone();
    return 0;
}

// Prints the pass just read; false when the job was cancelled.
bool printPass(HWND hwnd) {
    EndInPlaceEdit();
    if (!bChartLocked || !lpSched) return false;
    bPrintNoDialog = 1;
    LockChartBlocks();
    NormalizeLineCount(1);
    UnlockChartBlocks();
    SCHED& s = *lpSched;
    s.nCurPage = 1;
    nPrintFirstPage = 1;
    nPrintLastPage = static_cast<int16_t>(ChartPageCount(s));
    PrintChart(hwnd);
    nOutputKind = OUT_SCREEN;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return false;
    if (bPrintCancelled) {
        EnableWindow(lpSched->hwndChart, TRUE);
        lpSched->bCellEdit = 0;
        bRedoLineLayout = 1;
        InvalidateChart();
        return false;
    }
    return true;
}

// Clears the chart for the next pass; settings, page layout and printer stay.
void clearForNextPass() {
    SCHED& s = *lpSched;
    s.nLastLine = -1;
    bInsertMode = 0;
    s.nFreeTextLast = -1;
    ResetDocumentState();
    LockChartBlocks();
    s.nLastLine = static_cast<int16_t>(std::min<int>(LinesPerPage(s.nLinesPerPage) - 1, s.nLineCapacity));
    for (int n = 0; n <= std::min<int>(s.nLineCapacity, kMaxLineIndex); ++n) ResetTaskLine(n);
    UnlockChartBlocks();
    s.bModified = 0;
}

int importPasses(HWND hwnd, HFILE hFile, int (*pass)(HWND, HFILE)) {
    ImportingScope importing;
    const bool ownBuffers = !ImportBuffersAllocated();
    if (ownBuffers && !AllocImportBuffers()) return 0;
    const int16_t noDialogBefore = bPrintNoDialog;
    for (int p = 0; p < kMaxPasses; ++p) {
        const int r = pass(hwnd, hFile);
        ClearDanglingImportLinks();
        if (r != 2) break;
        if (!printPass(hwnd)) break;
        if (p + 1 < kMaxPasses) clearForNextPass();
    }
    bPrintNoDialog = noDialogBefore;
    if (bChartLocked && lpSched) UnlockChartBlocks();
    if (ownBuffers) FreeImportBuffers();
    return 1;
}

} // namespace

int ParseExpandedSymbol(const char* lpszLine, int nLine, int nIndex) {
    if (nLineLen < kShortestSymbolLine) return 1;
    char text[kDateFieldChars + 1];
    GetCsvDateField(lpszLine, text, kDateFieldChars);
    DATEREC date{};
    if (ParseDate(text, &date, 0, FALSE) != 0 &&
        ParseDate(nIntlDate == 2 ? "80/1/1" : "1/1/80", &date, 0, FALSE) != 0)
        return 3;
    UnlockChartBlocks();
    // The text field is read whole and its first 59 characters kept, so that the numbers
    // after a long text are still read.
    char* symText = importBuffers.field2;
    if (!GetCsvTextField(lpszLine, symText, kImportFieldChars)) return 2;
    int32_t v[8];
    for (int32_t& x : v) x = GetCsvIntField(lpszLine);
    for (int i = 0; i < 7; ++i)
        if (v[i] < 0) return 2;
    const int shape = stored(v[0], 16);
    const int entry = stored(v[1], 10);
    const int next = stored(v[2], 126);
    const int style = stored(v[3], 4);
    int linkLine = v[4] - 1;
    int linkPos = v[5] - 1;
    if (v[4] > kMaxLinkLineField || v[5] > kMaxLinkPosField) linkLine = linkPos = -1;
    const int hour = v[6] <= 24 ? v[6] : 0;
    const int minute = v[7] >= 0 && v[7] <= 59 ? v[7] : 0;
    if (!EnsureImportSymbolRoom()) return 2;
    return AddImportedSymbol(nLine, nIndex, &date, symText, shape, entry, next, style, linkLine, linkPos, hour,
                             minute)
               ? 0
               : 2;
}

int ParseExpandedTask(char* lpszLine, int nLine, HFILE hFile) {
    BeginCsvLine(lpszLine);
    if (!ReadTwoPartCell(lpszLine, 0, 0, nLine) || !ReadTwoPartCell(lpszLine, 0, 1, nLine) ||
        !ReadTwoPartCell(lpszLine, 1, 0, nLine))
        return 1;
    return readSymbolLines(nLine, hFile);
}

int ParseExpanded10Task(char* lpszLine, int nLine, HFILE hFile) {
    BeginCsvLine(lpszLine);
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 5; ++column)
            if (!ReadSingleCell(lpszLine, side, column, nLine)) return 1;
    return readSymbolLines(nLine, hFile);
}

int ReadExpandedPass(HWND, HFILE hFile) { return readPass<ParseExpandedTask>(hFile); }
int ReadExpanded10Pass(HWND, HFILE hFile) { return readPass<ParseExpanded10Task>(hFile); }

int ImportExpandedFile(HWND hwnd, HFILE hFile) { return importPasses(hwnd, hFile, ReadExpandedPass); }
int ImportExpanded10File(HWND hwnd, HFILE hFile) { return importPasses(hwnd, hFile, ReadExpanded10Pass); }
