/*
 * Imports a delimited text file into the current chart, one task line for each file line, sending
 * fields to cells and symbols by a named filter. A filter is indexed by target and holds the
 * number of the field that feeds it, counted from 1, with 0 for none; it is stored as a list of
 * numbers in the profile file. ImportCustomFile runs the dialog, loads the active filter, then
 * reads line after line and passes each to importLine. The dialog's field preview scans with
 * nPreviewCursor, so it leaves the main cursor used by importLine alone.
 */
#include "exchange/custom_import.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/symbol_order.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/import_entry.h"
#include "exchange/import_layouts.h"
#include "exchange/import_pipeline.h"
#include "exchange/mpx_import.h"
#include "platform/dlg.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/res.h"
#include "render/redo_flags.h"
#include "shell/cursors.h"
#include "shell/program_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

int16_t bFilterModified = 0;
int16_t bSkipFirstPaint = 0;
CsvCursor nPreviewCursor;

namespace {

constexpr const char* kIni = "Korbo.Ini";
constexpr const char* kFilters = "Custom Import Filters";
constexpr const char* kOptions = "Custom Import Options";
// The default for a filter name that is not in the profile: it reads as no fields assigned, which
// ImportCustomFile refuses.
constexpr const char* kZeros = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
constexpr UINT kMsgProblemMemory = 45;
constexpr int kFilterValueChars = 148;
constexpr int kActiveNameChars = 19;

HWND chartWindow() { return bChartLocked && lpSched ? lpSched->hwndChart : HWND{}; }

void stopBox(HWND owner, const std::string& text) {
    MessageBox(owner, text.c_str(), "Custom Import", MB_OK | MB_ICONSTOP);
}

// A moveable, zeroed block locked for one import, freed with it.
struct Block {
    HGLOBAL h{};
    char* p = nullptr;
    explicit Block(DWORD bytes) {
        // p is null when either the allocation or the lock fails, so callers test p alone; the
        // destructor frees the block on every way out.
        h = GlobalAlloc(GHND, bytes);
        p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
    }
    ~Block() {
        if (h) {
            GlobalUnlock(h);
            GlobalFree(h);
        }
    }
};

// A year of 0 marks a date that was not given.
struct BarDates {
    DATEREC start{}, end{};
};

// Adds one symbol after making room; false after message 45.
bool addSymbol(int line, int* p, const DATEREC& date, int shape, int entry, int next) {
    // A full line is no error: the symbol is left out and the import goes on. False is kept for
    // lack of memory.
    if (*p + 1 > kMaxSymbolPosition) return true;
    if (!EnsureImportSymbolRoom()) return false;
    // Advanced only once there is room, so *p stays the last position in use.
    ++*p;
    AddImportedSymbol(line, *p, &date, "", shape, entry, next, 0, -1, -1, 12, 0);
    return true;
}

// One file line into task line j through the filter; false when memory ran out.
bool importLine(const char* line, int j, const int16_t* filter, char* field) {
    int p = -1;
    BarDates bars[4];
    BeginCsvLine(line);
    for (int n = 1; n <= kCustomFields; ++n) {
        // A missing field ends the line, and so does one longer than the buffer: its first part is
        // used and the fields after it are not read.
        if (!GetCsvTextField(line, field, kCustomFieldChars)) break;
        // The search goes on after a match because one field may feed several targets.
        for (int t = 1; t <= kCustomTargets; ++t) {
            if (filter[t - 1] != n) continue;
            // Targets 1 to 5 fill side 0 from the far column inward, 1 being column 4 and 5 column
            // 0. Targets 6 to 10 fill side 1 in rising order, columns 0 to 4.
            if (t <= 10) {
                char cell[400] = {};
                std::strncpy(cell, field, 399);
                if (t <= 5)
                    SetCellText(5 - t, j, cell, 0);
                else
                    SetCellText(t - 6, j, cell, 1);
                LockChartBlocks();
            } else if (t <= 18) {
                DATEREC d{};
                // A field that does not parse is skipped, which leaves the bar's date unset.
                if (ParseDate(field, &d, 0, TRUE) != 0) continue;
                // Targets 11 to 18 are start and end pairs: 11 is the start of bar 0, 18 the end
                // of bar 3. They are only collected here, since the two fields may come in either
                // order.
                BarDates& b = bars[(t - 11) / 2];
                ((t - 11) % 2 == 0 ? b.start : b.end) = d;
            } else if (t <= 22) {
                DATEREC d{};
                if (ParseDate(field, &d, 0, TRUE) != 0) continue;
                // Targets 19 to 22 give shapes 8 to 11. They are added at once and so take
                // positions before those of the bars.
                if (!addSymbol(j, &p, d, 8 + t - 19, 0, -1)) return false;
            }
        }
    }
    for (int k = 0; k < 4; ++k) {
        const BarDates& b = bars[k];
        const bool start = b.start.nYear != 0, end = b.end.nYear != 0;
        // The bar joins the start to the end only when the end can follow it.
        if (start && end && p + 2 <= kMaxSymbolPosition) {
            // p + 2 is worked out before the call moves p. With p at 1 the start goes to position
            // 2 and its link names 3, where the next call puts the end. Bar 2 uses shapes 4 and 5.
            if (!addSymbol(j, &p, b.start, 2 * k, k, p + 2)) return false;
            if (!addSymbol(j, &p, b.end, 2 * k + 1, k, -1)) return false;
        } else if (start) {
            // Also reached with both dates when one position is left: the start is then placed
            // without a link and the end is omitted.
            if (!addSymbol(j, &p, b.start, 2 * k, k, -1)) return false;
        } else if (end) {
            if (!addSymbol(j, &p, b.end, 2 * k + 1, k, -1)) return false;
        }
    }
    LockChartBlocks();
    if (bChartLocked && lpSched) {
        // SortLineSymbols takes no argument, so the line is handed over through the chart's
        // selection, which stays on the last line imported.
        lpSched->Select_LineNo = static_cast<int16_t>(j);
        SortLineSymbols();
    }
    return true;
}

} // namespace

// ---- Filters ----

int CustomTargetCount() {
    char text[128] = {};
    LoadString(hInstance, 350, text, sizeof text);
    const int n = std::atoi(text);
    // Text without a leading number, or an empty string, reads as 0 and so also gives 1.
    return n < 1 || n > 80 ? 1 : n;
}

void ReadCustomFilter(const char* name, int16_t* map) {
    char value[kFilterValueChars + 1] = {};
    GetPrivateProfileString(kFilters, name, kZeros, value, sizeof value, kIni);
    // Zeroed first, so targets beyond the end of a short stored list stay unassigned.
    std::fill(map, map + kCustomTargets, int16_t{0});
    ReadMpxNumbers(value, map, kCustomTargets);
}

void WriteCustomFilter(const char* name, const int16_t* map, int count) {
    std::string value;
    // The format is the one ReadCustomFilter reads back: a map of 3, 0, 1 is stored as "3 0 1 ".
    for (int t = 0; t < std::min(count, kCustomTargets); ++t) value += std::to_string(map[t]) + " ";
    WritePrivateProfileString(kFilters, name, value.c_str(), kIni);
}

bool IsStorableFilterName(const char* name) {
    // The name becomes a key in the profile file, where "=" would end it, a leading "[" would open
    // a section and a leading ";" would start a comment.
    return name && *name && !std::strchr(name, '=') && name[0] != '[' && name[0] != ';';
}

std::string ActiveFilterName(const char* def) {
    // Names are cut to 19 characters here, so a longer key could not be found by this result.
    char name[kActiveNameChars + 1] = {};
    GetPrivateProfileString(kOptions, "Last Filter Active", def, name, sizeof name, kIni);
    std::string s = name;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// ---- The preview tokenizer ----

int GetDelimitedField(const char* lpszLine, char* lpOut, int cbMax, int nMax) {
    // The limit is stored in the cursor and holds for the later fields of the line too.
    // BeginCsvLine must have set nPreviewCursor for this line beforehand.
    if (nPreviewCursor.nLineLen > nMax) nPreviewCursor.nLineLen = nMax;
    return GetCsvTextField(lpszLine, lpOut, cbMax, nPreviewCursor);
}
void SkipFieldSeparator(const char* lpszLine) { SkipCsvSeparator(lpszLine, nPreviewCursor); }
void SkipFieldBlanks(const char* lpszLine) { SkipCsvBlanks(lpszLine, nPreviewCursor); }

int ReadImportFirstLine(HWND hDlg, HFILE hFile, int idList) {
    Block line(kImportLineChars + 1), field(kCustomFieldChars + 1);
    if (!line.p || !field.p) {
        MessageBox(hDlg, "Unable to Allocate Memory for Import", "Import Memory Error", MB_OK | MB_ICONSTOP);
        return 0;
    }
    if (!ReadImportLine(hFile, line.p)) return 0;
    nPreviewCursor = CsvCursor{};
    // BeginCsvLine sets only the position and the length, so the separator has to be put in
    // separately.
    nPreviewCursor.cSep = ImportListSeparator();
    BeginCsvLine(line.p, nPreviewCursor);
    for (int n = 1; n <= kCustomFields && GetDelimitedField(line.p, field.p, kCustomFieldChars, kImportLineChars); ++n) {
        char entry[64] = {};
        // Only the first 25 characters are shown, which keeps an entry within its 64 bytes.
        std::snprintf(entry, sizeof entry, "Field %2d:  %.25s", n, field.p);
        SendDlgItemMessage(hDlg, idList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    return 1;
}

// ---- The import ----

int ImportCustomFile(HWND hwnd, HFILE hFile) {
    ImportingScope importing;
    if (DialogBox(hInstance, "IMPCUST", hwnd, ImpCustDlgProc) != 1) return 0;
    const std::string name = ActiveFilterName(" ");
    // A missing, empty or blank name is no filter.
    if (name.empty()) {
        stopBox(hwnd, "No Custom Filter Defined");
        return 0;
    }
    int16_t filter[kCustomTargets];
    ReadCustomFilter(name.c_str(), filter);
    if (std::all_of(filter, filter + kCustomTargets, [](int16_t v) { return v == 0; })) {
        stopBox(hwnd, "No settings for current filter: " + name);
        return 1;
    }
    const HCURSOR cursor = ShowChartCursor(hcurWait);
    // Buffers that already existed belong to the caller; only those allocated here are freed at
    // the end.
    const bool ownBuffers = !ImportBuffersAllocated();
    Block field(kCustomFieldChars + 1);
    if (!field.p || (ownBuffers && !AllocImportBuffers())) {
        ShowChartCursor(cursor);
        return 0;
    }
    LockCurrentChart();
    int result = 1;
    if (bChartLocked && lpSched) {
        BeginImportIntoChart();
        LockChartBlocks();
        nProgressLine = 0;
        char* line = importBuffers.line;
        // Reading one line ahead means a task line is set up only for a file line that exists; an
        // empty file adds none.
        bool more = ReadImportLine(hFile, line) != 0;
        for (int j = 0; more && j <= kLastImportLine; ++j) {
            if (!bChartLocked || !lpSched) break;
            SCHED& s = *lpSched;
            s.nLastLine = static_cast<int16_t>(j);
            // Line 7999 is the last there is.
            if (j >= s.nLineCapacity && s.nLineCapacity < kMaxLineIndex) {
                // AddTaskLine is called with the blocks unlocked, and they are locked again before
                // the new line is reset and filled.
                UnlockChartBlocks();
                if (!AddTaskLine()) {
                    ShowMessageById(s.hwndChart, kMsgProblemMemory, kMessageStop);
                    result = 0;
                    break;
                }
                LockChartBlocks();
            }
            ResetTaskLine(j);
            ++nProgressLine;
            ReportImportProgress();
            // Leaving the loop rather than returning lets the closing steps below still run for
            // the lines already imported.
            if (!importLine(line, j, filter, field.p)) break;
            more = ReadImportLine(hFile, line) != 0;
        }
        ReportImportDone();
        ClearDanglingImportLinks();
        if (bChartLocked && lpSched) {
            UnlockChartBlocks();
            LockChartBlocks();
            NormalizeLineCount(1);
            UnlockChartBlocks();
        }
        bRedoLineLayout = bRedoHeadings = bRedoGridLines = 1;
        // Marking the calendar dirty makes the date routines drop the work-day tables they hold
        // for the chart.
        bCalendarDirty = 1;
    }
    if (ownBuffers) FreeImportBuffers();
    ShowChartCursor(cursor);
    return result;
}
