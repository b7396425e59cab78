/*
 * Turns a text file into task lines, cells and symbols of the locked chart. RunImport drives the
 * load of the pending file, and ImportTextFile picks the importer for nImportKind. An importer
 * starts with BeginImportIntoChart, reads a header if its layout has one, and lets RunTaskLineLoop
 * hand the lines to the layout's parser, which stores cells and symbols. ClearDanglingImportLinks
 * comes last, when the final line and symbol counts are known. The steps share the work buffers,
 * the CSV cursor, the progress number and the lock on the chart blocks.
 */
#include "exchange/import_pipeline.h"

#include "chartwin/chart_stubs.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_entry.h"
#include "exchange/import_layouts.h"
#include "exchange/import_options.h"
#include "exchange/read_text_line.h"
#include "exchange/reimport_state.h"
#include "files/load_dispatcher.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/redo_flags.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/file_state.h"
#include "shell/save_prompt.h"
#include "shell/status_notice.h"

#include <array>
#include <cstring>

int16_t nLastImportLine = kLastImportLine;
int32_t nProgressLine = 0;
DATEREC aSavedStart{};
DATEREC aSavedEnd{};
ImportBuffers importBuffers;

namespace {

constexpr UINT kMsgNoMemory = 101;     // "Not enough memory available"
constexpr UINT kMsgProblemMemory = 45; // "Problem allocating memory"
constexpr DWORD kLineBufferBytes = kImportLineChars + 1;
constexpr DWORD kFieldBufferBytes = kImportFieldChars + 1;

std::array<HGLOBAL, 6> bufferHandles{};

// The order is tied to AllocImportBuffers: slots 0 to 3 get 901 bytes, slots 4 and 5 get 400, and
// bufferHandles uses the same index. A buffer moved across that border would get the wrong size.
char** bufferSlot(size_t i) {
    char** slots[] = {&importBuffers.line, &importBuffers.task,   &importBuffers.cell,
                      &importBuffers.name, &importBuffers.field1, &importBuffers.field2};
    return slots[i];
}

HWND chartWindow() { return bChartLocked && lpSched ? lpSched->hwndChart : HWND{}; }

void sendToStatusBar(UINT command, LPARAM value) {
    if (hwndStatusBar && IsWindow(hwndStatusBar)) SendMessage(hwndStatusBar, WM_COMMAND, command, value);
}

// Task-line and symbol-map rows of the locked chart that exist.
int lastRow(const SCHED& s) { return std::min<int>(s.nLineCapacity, kMaxLineIndex); }

} // namespace

// ---- Work buffers ----

BOOL AllocImportBuffers() {
    if (ImportBuffersAllocated()) return TRUE;
    for (size_t i = 0; i < bufferHandles.size(); ++i) {
        const DWORD bytes = i < 4 ? kLineBufferBytes : kFieldBufferBytes;
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
        if (!p) {
            // This block is not yet in bufferHandles, so FreeImportBuffers would miss it; that
            // call releases the blocks of the earlier rounds.
            if (h) GlobalFree(h);
            FreeImportBuffers();
            ShowMessageById(chartWindow(), kMsgNoMemory, kMessagePlain);
            return FALSE;
        }
        bufferHandles[i] = h;
        *bufferSlot(i) = p;
    }
    return TRUE;
}

void FreeImportBuffers() {
    for (size_t i = 0; i < bufferHandles.size(); ++i) {
        if (bufferHandles[i]) {
            GlobalUnlock(bufferHandles[i]);
            GlobalFree(bufferHandles[i]);
        }
        bufferHandles[i] = HGLOBAL{};
        *bufferSlot(i) = nullptr;
    }
}

// The line buffer can stand for all six, because a failed allocation sets the slots back to null.
bool ImportBuffersAllocated() { return importBuffers.line != nullptr; }

// ---- Progress ----

void ReportImportProgress() { sendToStatusBar(CMD_IMPORTPROGRESS, static_cast<LPARAM>(nProgressLine)); }
void ReportImportDone() { sendToStatusBar(CMD_IMPORTDONE, 0); }

// ---- Parts ----

int ReadImportLine(HFILE hFile, char* buffer) {
    // Clears 901 bytes whatever buffer is passed, so the 400-byte field buffers must not be used
    // here.
    std::memset(buffer, 0, kLineBufferBytes);
    return ReadTextLine(hFile, buffer);
}

void BeginImportIntoChart() {
    csvMain = CsvCursor{};
    csvMain.cSep = ImportListSeparator();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    s.nLastSymbol = -1;
    // Symbols are numbered from 0 again: no line may keep references to the old ones.
    const bool wasLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    if (s.bBlocksLocked && s.lpTaskLines)
        for (int n = 0; n <= lastRow(s); ++n) ResetTaskLine(n);
    if (!wasLocked) UnlockChartBlocks();
}

// Needs lpSched to be set. Values go into the chart as they are read, so an early end leaves the
// earlier ones in place: with only four lines the titles and the start date are set, the result is
// NoLines, and aSavedStart and aSavedEnd keep their old values.
HeaderResult ReadImportHeader(HFILE hFile) {
    SCHED& s = *lpSched;
    char* line = importBuffers.line;
    char* task = importBuffers.task;
    char* titles[] = {s.szTitle1, s.szTitle2, s.szTitle3};
    for (int n = 1; n <= 3; ++n) {
        nProgressLine = n;
        ReportImportProgress();
        if (!ReadImportLine(hFile, line)) return HeaderResult::Failed;
        StripQuotes(line, titles[n - 1]);
    }
    nProgressLine = 4;
    ReportImportProgress();
    if (!ReadImportLine(hFile, line)) return HeaderResult::Failed;
    std::memset(task, 0, kLineBufferBytes);
    StripQuotes(line, task);
    DATEREC start{};
    if (ParseDate(task, &start, 0, TRUE) != 0) return HeaderResult::Failed;
    s.dtStart = start;
    bCalendarDirty = 1;
    nProgressLine = 5;
    ReportImportProgress();
    if (!ReadImportLine(hFile, line)) return HeaderResult::NoLines;
    std::memset(task, 0, kLineBufferBytes);
    StripQuotes(line, task);
    DATEREC end{};
    if (ParseDate(task, &end, 0, TRUE) != 0) return HeaderResult::Failed;
    s.dtEnd = end;
    aSavedStart = s.dtStart;
    aSavedEnd = s.dtEnd;
    return HeaderResult::Read;
}

// Needed because AddImportedDateSymbol moves dtStart to the date of symbol 0. The fourth word of
// each date is left as it is.
void RestoreChartDateRange() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    s.dtStart.nMonth = aSavedStart.nMonth;
    s.dtStart.nDay = aSavedStart.nDay;
    s.dtStart.nYear = aSavedStart.nYear;
    s.dtEnd.nMonth = aSavedEnd.nMonth;
    s.dtEnd.nDay = aSavedEnd.nDay;
    s.dtEnd.nYear = aSavedEnd.nYear;
    bCalendarDirty = 1;
}

// Each round prepares its row before it knows whether a line is left. With three task lines after
// the five header lines, rows 0 to 2 are parsed under progress 6 to 8; the fourth round still
// resets row 3 and reports 9, then finds the end of the file. nLastLine is left to the parsers, so
// that extra row is not counted.
LoopResult RunTaskLineLoop(HFILE hFile, ImportLineParser parser) {
    LoopResult result = LoopResult::Limit;
    for (int j = 0; j <= nLastImportLine && j <= kMaxLineIndex; ++j) {
        if (!bChartLocked || !lpSched) return LoopResult::NoMemory;
        SCHED& s = *lpSched;
        // The line after the last one allocated is added; line 7999 is the last there is.
        if (j >= s.nLineCapacity && s.nLineCapacity < kMaxLineIndex) {
            // AddTaskLine is called with the blocks unlocked; they are locked again below before
            // row j is touched.
            UnlockChartBlocks();
            if (!AddTaskLine()) {
                ShowMessageById(s.hwndChart, kMsgProblemMemory, kMessageStop);
                UnlockChartBlocks();
                return LoopResult::NoMemory;
            }
        }
        LockChartBlocks();
        ResetTaskLine(j);
        std::memset(importBuffers.task, 0, kLineBufferBytes);
        ++nProgressLine;
        ReportImportProgress();
        if (!ReadImportLine(hFile, importBuffers.task)) {
            result = LoopResult::EndOfFile;
            break;
        }
        const int r = parser(importBuffers.task, j, hFile);
        if (r == 0) {
            result = LoopResult::ParserFailed;
            break;
        }
        if (r == kParserStop) {
            result = LoopResult::Stopped;
            break;
        }
    }
    UnlockChartBlocks();
    return result;
}

// Runs after the last line because a link may name a line that comes later in the file, which
// cannot be checked while reading.
void ClearDanglingImportLinks() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    const bool wasLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    if (!s.bBlocksLocked || !s.lpTaskLines || !s.lpSymMap) {
        if (!wasLocked) UnlockChartBlocks();
        return;
    }
    const int rows = lastRow(s);
    const int last = std::min<int>(s.nLastLine, rows);
    const auto lastSymOf = [&](int line) {
        return line >= 0 && line <= last ? LastSymbolPosition(s.lpTaskLines[line]) : -1;
    };
    for (int n = 0; n <= last; ++n) {
        const int lastSym = LastSymbolPosition(s.lpTaskLines[n]);
        for (int p = 0; p <= lastSym; ++p) {
            const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
            if (sym < 0 || sym > s.nLastSymbol) continue;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(s, sym, links);
            for (TaskLinkRef& l : links) {
                if (*l.line == -1 && *l.pos == -1) continue;
                if (*l.line < 0 || *l.line > last || *l.pos < 0 || *l.pos > lastSymOf(*l.line)) {
                    *l.line = -1;
                    *l.pos = -1;
                }
            }
            // Connectors hold a position on the same line, not a symbol number. For the symbol at
            // position 1 of a line whose last position is 3, the values 0, 2 and 3 stay, while 1,
            // 4 and -2 become -1.
            SYM2& b = s.lpSym2[sym];
            for (int16_t* next : {&b.nNextSym, &b.nNextSym2})
                if (*next != -1 && (*next < 0 || *next > lastSym || *next == p)) *next = -1;
        }
    }
    if (!wasLocked) UnlockChartBlocks();
}

ImportingScope::ImportingScope() : before_(bImporting) { bImporting = 1; }
ImportingScope::~ImportingScope() { bImporting = before_; }

// ---- Starting an import ----

int RunImport(HWND hwnd) {
    if (AskSaveChanges(hwnd) == IDCANCEL) return 1;
    const int16_t before = bImporting;
    bImporting = 1;
    LockCurrentChart();
    if (bChartLocked && lpSched) {
        lpSched->bModified = 0;
        ResetScroll();
    }
    BOOL loaded = FALSE;
    LockCurrentChart();
    if (bChartLocked && lpSched) loaded = LoadFileIntoChart(hwnd, nullptr, szPendingFile);
    if (loaded) {
        LockCurrentChart();
        if (bChartLocked && lpSched) {
            SCHED& s = *lpSched;
            s.nSelKind = -1;
            s.Select_LineNo = -1;
            s.nSelSymbol = -1;
            bRedoLineLayout = 1;
            InvalidateChart();
        }
    }
    // Put back whether or not the load worked, and to the earlier value rather than 0, so that an
    // import begun while the flag was set leaves it set.
    bImporting = before;
    return 1;
}

// ---- The entry of the text kinds ----

int ImportTextFile(HWND hwnd, HFILE h) {
    ImportingScope importing;
    const HCURSOR cursor = ShowChartCursor(hcurWait);
    // Buffers that a caller has already allocated are used and left alone; only a set made here is
    // freed at the end.
    const bool ownBuffers = !ImportBuffersAllocated();
    if (ownBuffers && !AllocImportBuffers()) {
        ShowChartCursor(cursor);
        return 0;
    }
    // The flag outlives an import. Without this, a date's fourth word would still be taken for an
    // hour in an import that follows a timeline one.
    bTimeInDate = 0;
    int result = 1;
    switch (nImportKind) {
    case IMP_PROJECTCSV: ImportProjectCsv(hwnd, h); break;
    case IMP_PROJECTMPX:
        bAutoConnect = 1;
        ImportMpxFile(hwnd, h);
        break;
    case IMP_TIMELINECSV:
        bTimeInDate = 1;
        ImportTimelineCsv(hwnd, h);
        break;
    case IMP_TIMELINECSVWIN:
        bTimeInDate = 1;
        ImportTimelineWinCsv(hwnd, h);
        break;
    case IMP_EXPANDED10: ImportExpanded10File(hwnd, h); break;
    case IMP_BASIC:
    case IMP_BASIC1:
    case IMP_BASIC2: result = ImportBasicLayout(h); break;
    default: break;
    }
    ClearDanglingImportLinks();
    if (bChartLocked && lpSched) UnlockChartBlocks();
    if (ownBuffers) FreeImportBuffers();
    ShowChartCursor(cursor);
    return result;
}

// Call this before adding a symbol, since placeSymbol refuses when no record is spare, and take
// pointers into the symbol arrays only afterwards, since it may unlock and grow them. With
// nLastSymbol -1 and one record, 1 > 0 holds and nothing grows; once symbol 0 is placed, 1 > 1
// fails and the arrays grow.
BOOL EnsureImportSymbolRoom() {
    if (!bChartLocked || !lpSched) return FALSE;
    SCHED& s = *lpSched;
    // A chart imported into again reuses the records of its earlier symbols.
    if (int64_t{SymbolRecords()} > int64_t{s.nLastSymbol} + 1) {
        LockChartBlocks();
        return TRUE;
    }
    UnlockChartBlocks();
    if (!GrowSymbols()) {
        ShowMessageById(s.hwndChart, kMsgProblemMemory, kMessageStop);
        return FALSE;
    }
    LockChartBlocks();
    return TRUE;
}

// ---- Cells ----

namespace {

void storeCell(int side, int column, int nLine, char* text) {
    if (!bChartLocked || !lpSched) return;
    lpSched->nLastLine = static_cast<int16_t>(nLine);
    SetCellText(column, nLine, text, side);
}

} // namespace

int ReadSingleCell(const char* line, int side, int column, int nLine) {
    if (!GetCsvTextField(line, importBuffers.field1, kImportFieldChars)) return 0;
    storeCell(side, column, nLine, importBuffers.field1);
    return 1;
}

int ReadTwoPartCell(const char* line, int side, int column, int nLine) {
    char* a = importBuffers.field1;
    char* b = importBuffers.field2;
    if (!GetCsvTextField(line, a, kImportFieldChars)) return 0;
    if (!GetCsvTextField(line, b, kImportFieldChars)) return 0;
    // Two full fields and the CR take 399 + 1 + 399 = 799 characters, which fit the 901-byte
    // buffer, and the clearing supplies the terminator. An empty A with a filled B gives a cell
    // that starts with CR.
    char* cell = importBuffers.cell;
    std::memset(cell, 0, kLineBufferBytes);
    const size_t la = std::strlen(a);
    std::memcpy(cell, a, la);
    if (b[0] != '\0') {
        cell[la] = '\r';
        std::memcpy(cell + la + 1, b, std::strlen(b));
    }
    storeCell(side, column, nLine, cell);
    return 1;
}

// Skipped fields are really read, as that is what moves on to the next one; field1 is overwritten
// on the way.
int SkipCsvFields(const char* line, int count) {
    for (int i = 0; i < count; ++i)
        if (!GetCsvTextField(line, importBuffers.field1, kImportFieldChars)) return 0;
    return 1;
}
