// The text import pipeline that every import layout shares: starting an import into a
// chart window, the work buffers, the header of the basic and expanded layouts, the loop
// that turns file lines into task lines, the progress reports to the status bar, the
// restoring of the chart's date range and the repair of links after an import.
#pragma once

#include "core/daterec.h"
#include "platform/base.h"
#include "shell/file_state.h"

#include <cstdint>

// The import layouts (nImportKind).
enum IMPORTKIND : int16_t {
    IMP_BASIC = 0,
    IMP_BASIC1 = 1, // basic with the optional left column
    IMP_BASIC2 = 2, // basic with the optional left and right columns
    IMP_EXPANDED = 3,
    IMP_PROJECTCSV = 4,
    IMP_PROJECTMPX = 5,
    IMP_TIMELINECSV = 6,
    IMP_TIMELINECSVWIN = 7,
    IMP_CUSTOM = 8,
    IMP_EXPANDED10 = 9,
};

// The load dispatcher asks for the import file (else it opens the chart's file name).
inline int16_t& bAskForFile = bAskFileName;

// The highest task-line index an import fills.
constexpr int kLastImportLine = 7999;
extern int16_t nLastImportLine;
// The number sent with each progress report.
extern int32_t nProgressLine;
// Month, day and year of the start and end dates read from the header.
extern DATEREC aSavedStart;
extern DATEREC aSavedEnd;

// Runs the import of nImportKind into the chart window hwnd: asks to save the chart
// (Cancel: nothing happens), loads the file through the load dispatcher in import mode
// and leaves the chart not modified, scrolled to its origin and without a selection.
// bImporting is set while it runs. 1.
int RunImport(HWND hwnd);
inline int ReimportLastFile(HWND hwnd) { return RunImport(hwnd); }

// ---- Work buffers ----
// Six moveable blocks, locked while allocated, each with room for its terminator.
constexpr int kImportLineChars = 900;
constexpr int kImportFieldChars = 399;
struct ImportBuffers {
    char* line = nullptr;   // header lines and task lines (901 bytes)
    char* task = nullptr;   // task lines or the current field (901)
    char* cell = nullptr;   // a cell built from two fields (901)
    char* name = nullptr;   // the MPX task name (901)
    char* field1 = nullptr; // a field of at most 399 characters (400)
    char* field2 = nullptr; // (400)
};
extern ImportBuffers importBuffers;
// All six, or none after message 101 "Not enough memory available" (owner hwndChart).
BOOL AllocImportBuffers();
// Releases them; a second call does nothing.
void FreeImportBuffers();
bool ImportBuffersAllocated();

// ---- Progress ----
// Sends CMD_IMPORTPROGRESS with nProgressLine, or CMD_IMPORTDONE, to the status bar.
void ReportImportProgress();
void ReportImportDone();

// ---- The parts of an import ----

// Clears the buffer (901 bytes) and reads the next line of hFile into it: 1, or 0 at the
// end of the file.
int ReadImportLine(HFILE hFile, char* buffer);
// What every importer does before its first line, with the chart blocks locked: the
// separator from the list separator, lSpanDays from the chart's end date, symbols
// numbered from 0 again, and every task line reset, so that no line of the chart before
// the import keeps cells or symbol references.
void BeginImportIntoChart();

enum class HeaderResult { Failed, NoLines, Read };
// The five header lines (titles, start date, end date), reported as progress 1 to 5.
// Read: the dates are saved for RestoreChartDateRange.
HeaderResult ReadImportHeader(HFILE hFile);

// Puts the saved header dates back into dtStart and dtEnd (month, day and year).
void RestoreChartDateRange();

// A layout's line parser: the line and its task-line index; 1 goes on, 0 ends the import
// with failure, kParserStop ends it where it is (an "@PRINT" line).
using ImportLineParser = int (*)(char* line, int nLine, HFILE hFile);
constexpr int kParserStop = 2;
enum class LoopResult { EndOfFile, Limit, ParserFailed, Stopped, NoMemory };
// Lines 0 to nLastImportLine: each is added when past the capacity, reset, reported with
// the next progress number, read and handed to the parser. The chart blocks are locked
// on entry and unlocked at every end.
LoopResult RunTaskLineLoop(HFILE hFile, ImportLineParser parser);

// Room for one more symbol (nLastSymbol + 1): the symbol arrays grow by one record when
// they hold no spare one, which leaves the chart blocks unlocked; they are locked again.
// FALSE after message 45 "Problem allocating memory" (stop box).
BOOL EnsureImportSymbolRoom();

// Stores a cell for line nLine (side 0 left, 1 right; column 0..4): the cell text is a
// field read into a buffer of its own, or two fields A and B joined as A, CR, B (A alone
// when B is empty). nLastLine becomes nLine first. 0 when a field is missing (nothing
// stored), else 1.
int ReadSingleCell(const char* line, int side, int column, int nLine);
int ReadTwoPartCell(const char* line, int side, int column, int nLine);
// Skips `count` fields: 0 when one is missing.
int SkipCsvFields(const char* line, int count);

// Makes the chart's task links and same-line connectors name symbols that exist: a link
// to a line outside 0..nLastLine or a position past that line's last symbol, and a
// connector that does not name another symbol of its own line, becomes none.
void ClearDanglingImportLinks();

// Sets bImporting for one importer's run and puts the old value back.
class ImportingScope {
  public:
    ImportingScope();
    ~ImportingScope();
    ImportingScope(const ImportingScope&) = delete;
    ImportingScope& operator=(const ImportingScope&) = delete;

  private:
    int16_t before_;
};
