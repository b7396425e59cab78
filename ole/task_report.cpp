/*
 * Builds a chart's plain-text report by adding one piece after another to a growable global memory
 * block. RenderTaskReportText drives the work: it takes the cell buffer, locks the chart blocks,
 * writes titles and dates, then one row per task line, and its text reaches the block through
 * AppendReportText. The block must already exist, so AllocReportBlock comes before a render, while
 * the cell buffer is taken and released by the render itself. Dates pass through the shared
 * dtShared and szTextBuf, so a render overwrites both.
 */
#include "ole/task_report.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/csv_export.h"
#include "platform/mem.h"
#include "shell/cursors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kReportBufferBytes = 1200;
constexpr UINT kMsgNoMemory = 101;
constexpr UINT kMsgDiskFull = 29;
constexpr UINT kMsgNotLocked = 36;

HGLOBAL hCellBuffer{};
char* lpCellBuffer = nullptr;

HWND owner() { return lpSched ? lpSched->hwndChart : HWND{}; }

// FormatDate works on shared state: the date goes in through dtShared and the text comes back in
// szTextBuf. Returning a std::string copies it, so a later call cannot change an earlier result.
std::string dateText(int month, int day, int year) {
    dtShared.nMonth = static_cast<int16_t>(month);
    dtShared.nDay = static_cast<int16_t>(day);
    dtShared.nYear = static_cast<int16_t>(year);
    FormatDate();
    return szTextBuf;
}

void append(const std::string& piece) { AppendReportText(piece.c_str()); }

// Reads at most 100 bytes, so a title without a terminator in that range is cut there.
std::string title(const char* t) { return std::string(t, strnlen(t, 100)); }

// The visible columns in page order: (side, index).
std::vector<std::pair<int, int>> visibleColumns(const SCHED& s) {
    std::vector<std::pair<int, int>> out;
    // Left columns run from index 4 down to 0 and right ones from 0 up. With left 0 and 2 and
    // right 1 visible, the result is (0,2), (0,0), (1,1).
    for (int i = 4; i >= 0; --i)
        if (s.fLeftColWidth[i] > 0.01f) out.push_back({0, i});
    for (int i = 0; i < 5; ++i)
        if (s.fRightColWidth[i] > 0.01f) out.push_back({1, i});
    return out;
}

// The last line in use within the chart's lines, or -1.
int lastUsedLine(const SCHED& s) {
    // The scan indexes lpTaskLines, so the start is also held within the record counts. With no
    // records the start is -1, the loop is skipped and the result is -1.
    const int top = std::min<int>({s.nLastLine, s.nLineCapacity, TaskLineRecords() - 1, SymMapRows() - 1});
    for (int n = top; n >= 0; --n)
        if (IsLineUsed(s.lpTaskLines[n])) return n;
    return -1;
}

} // namespace

BOOL AllocReportBlock() {
    // Releasing an earlier block first lets this be called again without leaking it.
    FreeReportBlock();
    hReportText = GlobalAlloc(GHND, 4);
    if (!hReportText) return FALSE;
    cbReportAlloc = 4;
    cbReportText = 0;
    return TRUE;
}

void FreeReportBlock() {
    if (hReportText) GlobalFree(hReportText);
    hReportText = HGLOBAL{};
    lpReportText = nullptr;
    cbReportText = cbReportAlloc = 0;
}

BOOL AppendReportText(const char* text) {
    const int32_t len = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    if (len == 0 || !hReportText) return FALSE;
    // The block starts at 4 bytes with no text and both counts grow by len, which leaves room for
    // the NUL. A first piece of 10 bytes makes the block 14 bytes, with the NUL at offset 10.
    if (!GlobalReAlloc(hReportText, static_cast<DWORD>(cbReportAlloc + len), GMEM_MOVEABLE | GMEM_ZEROINIT))
        return FALSE;
    lpReportText = static_cast<char*>(GlobalLock(hReportText));
    if (!lpReportText) return FALSE;
    // The counts move only after both the resize and the lock succeed, so a failure leaves them
    // describing the old text.
    cbReportAlloc += len;
    std::memcpy(lpReportText + cbReportText, text, static_cast<size_t>(len));
    cbReportText += len;
    lpReportText[cbReportText] = '\0';
    GlobalUnlock(hReportText);
    return TRUE;
}

BOOL AllocReportBuffers() {
    hCellBuffer = GlobalAlloc(GHND, kReportBufferBytes);
    lpCellBuffer = hCellBuffer ? static_cast<char*>(GlobalLock(hCellBuffer)) : nullptr;
    if (!lpCellBuffer) {
        ShowMessageById(owner(), kMsgNoMemory, kMessagePlain);
        FreeReportBuffers();
        return FALSE;
    }
    return TRUE;
}

void FreeReportBuffers() {
    if (hCellBuffer) {
        GlobalUnlock(hCellBuffer);
        GlobalFree(hCellBuffer);
    }
    hCellBuffer = HGLOBAL{};
    lpCellBuffer = nullptr;
}

BOOL RenderTaskReportText() {
    if (!lpSched) return FALSE;
    if (!AllocReportBuffers()) return FALSE;
    SCHED& s = *lpSched;
    LockChartBlocks();
    // The last used line is looked up before NormalizeLineCount(0) runs. If the lock fails, it
    // stays -1.
    const int lastUsed = s.bBlocksLocked ? lastUsedLine(s) : -1;
    UnlockChartBlocks();
    ShowChartCursor(hcurWait);
    NormalizeLineCount(0);
    LockChartBlocks();
    BOOL ok = TRUE;
    HGLOBAL hLine{};
    if (!s.bBlocksLocked) {
        ShowMessageById(owner(), kMsgNotLocked, kMessagePlain);
        ok = FALSE;
    } else if (!(hLine = GlobalAlloc(GHND, kReportBufferBytes))) {
        ShowMessageById(owner(), kMsgNoMemory, kMessagePlain);
        ShowMessageById(owner(), kMsgDiskFull, kMessageStop);
        ok = FALSE;
    } else {
        append("Korbo Task Report \r\n\r\n");
        if (s.szTitle1[0]) append("Project Title: " + title(s.szTitle1) + " \r\n");
        // The 15 spaces match the length of "Project Title: ", so the further titles line up under
        // the first.
        for (const char* t : {s.szTitle2, s.szTitle3})
            if (*t) append(std::string(15, ' ') + title(t) + " \r\n");
        append(" \r\n");
        append("Project Start Date: " + dateText(s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear) + " \r\n");
        append("Project End Date: " + dateText(s.dtEnd.nMonth, s.dtEnd.nDay, s.dtEnd.nYear) + " \r\n\r\n");
        if (lastUsed < 0 || s.nLastLine < 0) {
            ok = FALSE;
        } else {
            // Limits are taken again because nLastLine may differ after NormalizeLineCount(0).
            // Each row number indexes both lpTaskLines and lpSymMap, so both row counts bound it.
            const int last = std::min<int>({lastUsed, s.nLastLine, s.nLineCapacity, TaskLineRecords() - 1,
                                            SymMapRows() - 1});
            const auto columns = visibleColumns(s);
            // Valid symbol numbers lie below both limits: nLastSymbol 7 with 6 records leaves 0 to
            // 5.
            const int32_t symbols = std::min<int32_t>(s.nLastSymbol + 1, SymbolRecords());
            for (int n = 0; n <= last; ++n) {
                std::string row;
                if (n == 0) {
                    row = "Task No.";
                    for (auto [side, i] : columns) {
                        const COLUMNDEF& c = side ? s.aRightCols[i] : s.aLeftCols[i];
                        row += '\t';
                        // The length is bounded by the field size, so a heading that fills its
                        // field without a NUL is read correctly.
                        row += std::string(c.szColHead1, strnlen(c.szColHead1, sizeof c.szColHead1));
                        row += ' ';
                        row += std::string(c.szColHead2, strnlen(c.szColHead2, sizeof c.szColHead2));
                    }
                    row += "\r\n";
                    append(row);
                    row.clear();
                }
                // Lines are numbered from 0 inside and from 1 in the report. Unused lines before
                // the last used one still get a row, which keeps the numbers in step with the
                // chart.
                row = std::to_string(n + 1);
                for (auto [side, i] : columns) {
                    // Cleared for each cell so that no text of the previous one remains.
                    std::memset(lpCellBuffer, 0, kReportBufferBytes);
                    GetCellText(i, n, lpCellBuffer, side);
                    // A line break inside a cell would split the row, since "\r\n" ends it.
                    BlankOutLineBreaks(lpCellBuffer);
                    row += '\t';
                    row += lpCellBuffer;
                }
                const int lastPos = LastSymbolPosition(s.lpTaskLines[n]);
                for (int p = 0; p <= lastPos; ++p) {
                    const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
                    if (sym < 0 || sym >= symbols) continue;
                    const SYM1& a = s.lpSym1[sym];
                    row += '\t';
                    row += dateText(a.nSymMonth, a.nSymDay, a.nSymYear);
                }
                row += "\r\n";
                append(row);
            }
        }
    }
    // The failure branches above set ok instead of returning, so they also reach this cleanup,
    // which restores the line count and cursor and releases the locks and buffers.
    if (hLine) GlobalFree(hLine);
    NormalizeLineCount(1);
    ShowChartCursor(hcurArrow);
    UnlockChartBlocks();
    FreeReportBuffers();
    return ok;
}
