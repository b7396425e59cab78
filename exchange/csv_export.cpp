/*
 * Writes the current chart as CSV text in three layouts and runs the export from the file dialog
 * to the closing of the file. ExportDataFile gets the work buffers and the file, locks the chart
 * blocks, leaves the last line and the layout options in globals, and hands the open handle to one
 * writer. The writers build each row in a CsvOut, which remembers a short write and turns the
 * result into -1. Cell text passes through shared buffers, from readCell to SplitCellText, so the
 * buffers must exist before a writer runs and one cell must be finished before the next is read.
 */
#include "exchange/csv_export.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/mpx_export.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "shell/cursors.h"
#include "shell/export_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UINT kMsgNoMemory = 101;
constexpr UINT kMsgDiskFull = 29;
constexpr UINT kMsgNotLocked = 36;

// Unlocking and freeing take the handle, not the locked pointer, so the handles are kept beside
// the global pointers.
HGLOBAL hExportText, hExportPart1, hExportPart2;

HWND messageOwner() { return lpSched ? lpSched->hwndChart : HWND{}; }

// Writes the output a line at a time; after a short write nothing more is written.
class CsvOut {
  public:
    // The object only switches the buffering; closing the handle stays with the caller.
    explicit CsvOut(HFILE h) : h_(h) { SetFileBuffering(h_, TRUE); }
    ~CsvOut() {
        if (h_ != HFILE_ERROR) SetFileBuffering(h_, FALSE);
    }
    std::string line;
    // Writes `line` and CR LF, and empties it.
    bool endLine() {
        line += "\r\n";
        // Testing ok_ first keeps later rows from being written after a gap. The line is emptied
        // either way, so the next row starts clean.
        if (ok_ && _lwrite(h_, line.data(), static_cast<UINT>(line.size())) != line.size()) ok_ = false;
        line.clear();
        return ok_;
    }
    // Writes what is pending and cuts the file there: 0, or -1 when a write failed.
    int finish() {
        // Buffered bytes may reach the disk only here, so a full disk can show up at this call
        // even when every endLine succeeded. The handle is then dropped so that the destructor
        // does not switch buffering off a second time.
        if (!SetFileBuffering(h_, FALSE)) ok_ = false;
        const HFILE h = h_;
        h_ = HFILE_ERROR;
        if (!ok_) return -1;
        // A zero-byte _lwrite sets the end of the file at the current position, so no tail of a
        // longer earlier file remains. After a failed write this step is not reached.
        _lwrite(h, "", 0);
        return 0;
    }
    bool ok() const { return ok_; }

  private:
    HFILE h_;
    bool ok_ = true;
};

// Date and text go through the shared dtShared and szTextBuf. Returning a string copies the text,
// so two results can be joined in one expression, but the old content of dtShared is lost.
std::string dateText(int month, int day, int year) {
    dtShared.nMonth = static_cast<int16_t>(month);
    dtShared.nDay = static_cast<int16_t>(day);
    dtShared.nYear = static_cast<int16_t>(year);
    FormatDate();
    return szTextBuf;
}

// A field, quoted when it holds a comma.
void field(std::string& out, std::string_view text) {
    // Without the quotes a reader would end the field at the comma: a,b is written as "a,b" and
    // stays one field.
    if (text.find(',') != std::string_view::npos) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += text;
    }
}

// Reads a cell into lpExportText.
void readCell(int line, int side, int column) {
    // Clearing the whole buffer keeps the end of a longer previous cell from showing behind a
    // shorter one, and lets callers test the first character for an empty cell.
    std::memset(lpExportText, 0, kExportBufferBytes);
    GetCellText(column, line, lpExportText, side);
}

// A cell as the two fields of the basic and expanded layouts. `rightEmptySecond` gives an
// empty second part as " ," (right column 0 of the basic layout).
void twoFieldCell(std::string& out, int line, int side, int column, const char* emptyCell,
                  bool rightEmptySecond = false) {
    readCell(line, side, column);
    if (!*lpExportText) {
        out += emptyCell;
        return;
    }
    // Each path gives exactly two commas, so later columns keep their place. "Dig" CR LF "Pit"
    // becomes "Dig, Pit,", the blank coming from the CR, while "Dig" alone becomes "Dig,,", or
    // "Dig, ," with rightEmptySecond.
    SplitCellText();
    if (!*lpExportPart1) {
        out += " ,";
    } else {
        field(out, lpExportPart1);
        out += ',';
    }
    if (!*lpExportPart2) {
        out += rightEmptySecond ? " ," : ",";
    } else {
        field(out, lpExportPart2);
        out += ',';
    }
}

// The symbol numbers of a line in position order, within the chart's symbols.
std::vector<int32_t> lineSymbols(const SCHED& s, int n) {
    std::vector<int32_t> out;
    const int last = LastSymbolPosition(s.lpTaskLines[n]);
    // Both bounds are needed because the number indexes the symbol records: with nLastSymbol 9 and
    // 8 records the limit is 8, and symbols 0 to 7 pass.
    const int32_t limit = std::min<int32_t>(s.nLastSymbol + 1, SymbolRecords());
    for (int p = 0; p <= last; ++p) {
        const int32_t sym = s.lpSymMap[n].aSymbolNo[p];
        if (sym >= 0 && sym < limit) out.push_back(sym);
    }
    return out;
}

// Lines 0..last that have records.
int writableLast(const SCHED& s, int last) {
    // The writers index both the task lines and the symbol map with the result, so the smallest
    // table decides. With last 50, capacity 40, 60 records and 39 map rows it is 38; an empty
    // table gives -1 and the writers' loops do not run.
    return std::min<int>({last, s.nLineCapacity, TaskLineRecords() - 1, SymMapRows() - 1});
}

// Shows message 36 when the blocks are not locked, and locks them so the writer can go on.
void checkLocked() {
    if (!lpSched->bBlocksLocked) {
        ShowMessageById(messageOwner(), kMsgNotLocked, kMessagePlain);
        LockChartBlocks();
    }
}

void expandedHeader(CsvOut& out, const SCHED& s) {
    for (const char* t : {s.szTitle1, s.szTitle2, s.szTitle3}) {
        // strnlen stops at the array's size, so a title that fills its array needs no terminating
        // zero. The size of szTitle1 serves for all three.
        out.line = std::string(t, strnlen(t, sizeof s.szTitle1)) + "   ";
        out.endLine();
    }
    out.line = dateText(s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear) + "  ";
    out.endLine();
    out.line = dateText(s.dtEnd.nMonth, s.dtEnd.nDay, s.dtEnd.nYear) + " ";
    out.endLine();
}

// The count line and one line per symbol of the expanded layouts.
void expandedSymbols(CsvOut& out, const SCHED& s, int n, bool minutes) {
    const std::vector<int32_t> syms = lineSymbols(s, n);
    // The count is taken after unusable symbol numbers are dropped, so it equals the number of
    // symbol lines that follow.
    out.line = std::to_string(syms.size()) + "  ";
    out.endLine();
    for (int32_t sym : syms) {
        const SYM1& a = s.lpSym1[sym];
        const SYM2& b = s.lpSym2[sym];
        const SYM3& c = s.lpSym3[sym];
        std::string& l = out.line;
        l = dateText(a.nSymMonth, a.nSymDay, a.nSymYear) + ",";
        // Outside 1 to 199 the text field stays empty, but its commas are still written and the
        // numbers after it do not shift.
        if (b.nSymTextLen >= 1 && b.nSymTextLen <= 199) {
            std::string text(SymbolTextView(s, sym));
            // A line break inside the text would split the row. Turned into a comma it also makes
            // field() add quotes: "Start" LF "Dig" is written as "Start,Dig" in quotes.
            std::replace(text.begin(), text.end(), '\n', ',');
            field(l, text);
        }
        // Stored values count from 0 and the file's from 1, so a stored -1 comes out as 0.
        for (int v : {a.nSymShape + 1, b.nNextStyle + 1, b.nNextSym + 1, b.nLink1Style + 1, b.nLink1Line + 1,
                      b.nLink1Sym + 1}) {
            l += ',';
            l += std::to_string(v);
        }
        l += ',';
        l += std::to_string(a.nSymHour);
        if (minutes) {
            l += ',';
            // Only the low 16 bits of lSymMinute are written, read as a signed number.
            l += std::to_string(static_cast<int16_t>(c.lSymMinute & 0xFFFF));
        }
        l += ", ";
        if (!out.endLine()) return;
    }
}

} // namespace

int FindLastNonEmptyLine() {
    const SCHED& s = *lpSched;
    const int top = writableLast(s, s.nLastLine);
    int n = top;
    for (; n > 0; --n) {
        const TASKLINE& t = s.lpTaskLines[n];
        bool used = t.nLastSym >= 0;
        for (int c = 0; c < 5 && !used; ++c) used = t.lLeftTextOff[c] >= 0 || t.lRightTextOff[c] >= 0;
        if (used) break;
    }
    if (n > s.nLineCapacity) return s.nLineCapacity;
    if (n > 0) return n;
    // With nLastLine -1 this gives -1, which the writers take as no task lines.
    return std::min<int>(s.nLastLine, s.nLineCapacity);
}

void SplitCellText() {
    std::memset(lpExportPart1, 0, kExportBufferBytes);
    std::memset(lpExportPart2, 0, kExportBufferBytes);
    // At most 1199 characters are taken, so the zero fill above always leaves both parts
    // terminated.
    const size_t len = strnlen(lpExportText, kExportBufferBytes - 1);
    size_t i = 0;
    for (; i < len && lpExportText[i] != '\r' && lpExportText[i] != '\n'; ++i) lpExportPart1[i] = lpExportText[i];
    // Set even when nothing follows the break; the flag reports the break, not text in the second
    // part.
    bExportHasPart2 = i < len;
    size_t o = 0;
    for (; i < len; ++i) {
        // The source buffer is changed too, so lpExportText no longer holds the original cell
        // afterwards. "Dig" CR LF "Pit" CR LF "End" gives "Dig" and " Pit End".
        if (lpExportText[i] == '\r') lpExportText[i] = ' ';
        if (lpExportText[i] != '\n') lpExportPart2[o++] = lpExportText[i];
    }
}

BOOL ContainsComma(const char* text) { return text && std::strchr(text, ',') != nullptr; }

// Characters are replaced one for one, so the length does not change and a CR LF pair leaves two
// blanks, where SplitCellText leaves one.
int BlankOutLineBreaks(char* text) {
    int n = 0;
    for (; text[n]; ++n)
        if (text[n] == '\r' || text[n] == '\n') text[n] = ' ';
    return n;
}

int AllocExportBuffers() {
    HGLOBAL* handles[3] = {&hExportText, &hExportPart1, &hExportPart2};
    char** pointers[3] = {&lpExportText, &lpExportPart1, &lpExportPart2};
    for (int i = 0; i < 3; ++i) {
        *handles[i] = GlobalAlloc(GHND, kExportBufferBytes);
        // Blocks obtained in earlier rounds are given back here; FreeExportBuffers passes over the
        // handles that are still null.
        if (!*handles[i]) {
            ShowMessageById(messageOwner(), kMsgNoMemory, kMessagePlain);
            FreeExportBuffers();
            return 0;
        }
        *pointers[i] = static_cast<char*>(GlobalLock(*handles[i]));
    }
    return 1;
}

// Handles and pointers are reset together, so a second call, or one after a partial allocation,
// does nothing harmful.
void FreeExportBuffers() {
    HGLOBAL* handles[3] = {&hExportText, &hExportPart1, &hExportPart2};
    char** pointers[3] = {&lpExportText, &lpExportPart1, &lpExportPart2};
    for (int i = 0; i < 3; ++i) {
        if (*handles[i]) {
            GlobalUnlock(*handles[i]);
            GlobalFree(*handles[i]);
        }
        *handles[i] = HGLOBAL{};
        *pointers[i] = nullptr;
    }
}

int ExportBasicCsv(HFILE h) {
    checkLocked();
    const SCHED& s = *lpSched;
    CsvOut out(h);
    for (const char* t : {s.szTitle1, s.szTitle2, s.szTitle3}) {
        // An empty title still gets a quoted field of three blanks, so the heading keeps its five
        // lines.
        out.line = *t ? std::string(t, strnlen(t, sizeof s.szTitle1)) : std::string("\"   \"");
        out.line += ' ';
        out.endLine();
    }
    out.line = "\"" + dateText(s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear) + "\" ";
    out.endLine();
    out.line = "\"" + dateText(s.dtEnd.nMonth, s.dtEnd.nDay, s.dtEnd.nYear) + "\" ";
    out.endLine();
    // The heading has been written by now, so finish() must still flush and cut the file before 1
    // is returned.
    if (nExportLastLine < 0 || s.nLastLine < 0) return out.finish() < 0 ? -1 : 1;
    // ExportDataFile calls NormalizeLineCount after finding nExportLastLine, so the value is held
    // to the present nLastLine.
    const int last = writableLast(s, std::min<int>(nExportLastLine, s.nLastLine));
    for (int n = 0; n <= last && out.ok(); ++n) {
        std::string& l = out.line;
        twoFieldCell(l, n, 0, 0, ", ,");
        // A column that is switched off is left out entirely: a row starts with 2, 4 or 6 text
        // fields depending on the kind.
        if (bExportOpt1) twoFieldCell(l, n, 0, 1, " , ,");
        if (bExportOpt2) twoFieldCell(l, n, 1, 0, " , ,", true);
        const std::vector<int32_t> syms = lineSymbols(s, n);
        for (size_t i = 0; i < syms.size(); ++i) {
            const SYM1& a = s.lpSym1[syms[i]];
            if (i) l += ',';
            l += '"' + dateText(a.nSymMonth, a.nSymDay, a.nSymYear) + '"';
        }
        out.endLine();
    }
    return out.finish();
}

int ExportExpandedCsv(HFILE h) {
    checkLocked();
    const SCHED& s = *lpSched;
    CsvOut out(h);
    expandedHeader(out, s);
    if (nExportLastLine < 0) return out.finish() < 0 ? -1 : 1;
    const int last = writableLast(s, nExportLastLine);
    for (int n = 0; n <= last && out.ok(); ++n) {
        std::string& l = out.line;
        twoFieldCell(l, n, 0, 0, " , ,");
        twoFieldCell(l, n, 0, 1, " , ,");
        twoFieldCell(l, n, 1, 0, " , ,");
        l += ' ';
        out.endLine();
        // Each task takes one row of cells, one count row and then its symbol rows, so a reader
        // needs the count to find the next task.
        expandedSymbols(out, s, n, false);
    }
    return out.finish();
}

int ExportExpanded10Csv(HFILE h) {
    checkLocked();
    const SCHED& s = *lpSched;
    CsvOut out(h);
    expandedHeader(out, s);
    if (nExportLastLine < 0) return out.finish() < 0 ? -1 : 1;
    const int last = writableLast(s, nExportLastLine);
    for (int n = 0; n <= last && out.ok(); ++n) {
        std::string& l = out.line;
        for (int side = 0; side < 2; ++side) {
            for (int column = 0; column < 5; ++column) {
                readCell(n, side, column);
                if (!*lpExportText) {
                    l += " ,";
                    continue;
                }
                // Cells are not split in this layout: each is one field, and its breaks must
                // become blanks or the row would end early.
                BlankOutLineBreaks(lpExportText);
                field(l, lpExportText);
                l += ',';
            }
        }
        l += ' ';
        out.endLine();
        expandedSymbols(out, s, n, true);
    }
    return out.finish();
}

int ExportDataFile(HINSTANCE, HWND) {
    if (!AllocExportBuffers()) return 0;
    const int16_t kind = nExportKind;
    HWND owner = messageOwner();
    const HFILE h = kind == EXP_MPX ? ExportMpxFileDlg(owner) : ExportDataFileDlg(owner);
    // Both 0 and HFILE_ERROR mean that no file was opened. A file opened while no chart is present
    // is closed again, and the call counts as cancelled.
    if (h == 0 || h == HFILE_ERROR || !lpSched) {
        if (h != 0 && h != HFILE_ERROR) _lclose(h);
        FreeExportBuffers();
        return 1;
    }
    // FindLastNonEmptyLine reads the task lines directly, so the blocks must be locked before it.
    LockChartBlocks();
    nExportLastLine = static_cast<int16_t>(FindLastNonEmptyLine());
    bExportOpt1 = kind == EXP_BASIC_OPT1 || kind == EXP_BASIC_OPT12;
    bExportOpt2 = kind == EXP_BASIC_OPT12;
    ShowChartCursor(hcurWait);
    NormalizeLineCount(0);
    LockChartBlocks();
    int result = 1;
    switch (kind) {
    case EXP_BASIC:
    case EXP_BASIC_OPT1:
    case EXP_BASIC_OPT12: result = ExportBasicCsv(h); break;
    case EXP_EXPANDED: result = ExportExpandedCsv(h); break;
    case EXP_EXPANDED10: result = ExportExpanded10Csv(h); break;
    case EXP_MPX: result = ExportMpxFile(h); break;
    default: break;
    }
    // The close is checked as well as the writer, because a write error can be reported as late as
    // this. Writer results 0 and 1 both count as success.
    const HFILE closed = _lclose(h);
    if (result < 0 || closed == HFILE_ERROR) {
        ShowChartCursor(hcurArrow);
        ShowMessageById(messageOwner(), kMsgDiskFull, kMessageStop);
        UnlockChartBlocks();
        NormalizeLineCount(1);
        FreeExportBuffers();
        return 0;
    }
    NormalizeLineCount(1);
    ShowChartCursor(hcurArrow);
    UnlockChartBlocks();
    FreeExportBuffers();
    return 1;
}
