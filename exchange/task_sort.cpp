/*
 * Sorts the chart's lines by the text of a column or by the date of each line's first or last
 * symbol. Both sorts build one key per line, order the keys stably and get a list that gives, for
 * each new position, the old line number. The lines are then written to a temporary file in that
 * order and read back into fresh blocks, while the old blocks wait aside in case the read fails.
 * Links between tasks still carry old line numbers after the read, so they are renumbered last.
 * Two dialog procedures collect the choices and start the sorts.
 */
#include "exchange/task_sort.h"

#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_v400.h"
#include "files/chart_read_common.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/status_notice.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cstring>
#include <string>

namespace {

constexpr UINT kMsgNoAlloc = 45;
constexpr UINT kMsgBadRead = 47;
constexpr UINT kMsgNoMemory = 101;
constexpr int kAscending = 502, kDescending = 503;
// The three methods have adjacent numbers because CheckRadioButton clears a whole range; the
// currency box lies just outside it and keeps its own state. The date dialog uses 505 and 506
// again for its own pair.
constexpr int kNumeric = 505, kWbs = 506, kText = 507, kCurrency = 508;
constexpr int kFirstDate = 505, kLastDate = 506;
constexpr char kSortError[] = "Sort Error";
constexpr char kNoTempFile[] = "Unable to Create Temporary File, Can not Sort";

void progress(long value) {
    if (hwndStatusBar) SendMessage(hwndStatusBar, WM_COMMAND, CMD_SORTPROGRESS, static_cast<LPARAM>(value));
}

// Sets bLoadingLines around the count, so the last used line is not padded to a page.
int countLines() {
    // The flag must be back at 0 before anything else runs, since it changes how
    // NormalizeLineCount treats the end of the chart.
    bLoadingLines = 1;
    NormalizeLineCount(0);
    bLoadingLines = 0;
    return lpSched ? lpSched->nLastLine : -1;
}

// Reads a cell's first 30 characters (column -1: empty).
std::string cellKey(int side, int column, int line) {
    // Cells longer than the key length compare by their beginning alone, so two that differ only
    // later count as equal and keep their order.
    char buffer[kCellTextBuffer] = {};
    if (column >= 0) GetCellText(column, line, buffer, side);
    return std::string(buffer, strnlen(buffer, kSortTextKey));
}

// Pads with zeros to the width but does not cut a longer number; a negative value becomes 0, so no
// minus sign can enter a key.
void twoDigits(std::string& out, int v, int width) {
    std::string digits = std::to_string(v < 0 ? 0 : v);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    out += digits;
}

// The "%04d%02d%02d%02d%02d" key of a line's first or last symbol.
std::string dateKey(int line, bool first) {
    // Every field has a fixed width and the largest unit comes first, so text order is time order:
    // 5 March 1994, 08:30 gives "199403050830". The caller must hold the chart blocks locked.
    const SCHED& s = *lpSched;
    const int last = LastSymbolPosition(s.lpTaskLines[line]);
    const int32_t sym = last < 0 ? -1 : s.lpSymMap[line].aSymbolNo[first ? 0 : last];
    // A line without a usable symbol gets the lowest key, so it comes first in ascending order and
    // last in descending order.
    if (sym < 0 || sym > s.nLastSymbol || sym >= SymbolRecords()) return "000000000000";
    const SYM1& a = s.lpSym1[sym];
    std::string key;
    twoDigits(key, a.nSymYear, 4);
    twoDigits(key, a.nSymMonth, 2);
    twoDigits(key, a.nSymDay, 2);
    twoDigits(key, a.nSymHour, 2);
    twoDigits(key, static_cast<int16_t>(s.lpSym3[sym].lSymMinute & 0xFFFF), 2);
    return key.substr(0, kSortTextKey);
}

struct Key {
    double number = 0;
    std::string text;
    int16_t line = 0;
};

// Orders the keys stably, ascending or descending.
std::vector<int16_t> orderOf(std::vector<Key>& keys, bool numeric, bool ascending, int max) {
    const int n = static_cast<int>(keys.size());
    for (int p = 1; p <= n; ++p) progress(p);
    // Descending order turns the comparison round instead of reversing the sorted list, so equal
    // keys keep their chart order in both directions.
    auto less = [&](const Key& a, const Key& b) {
        if (numeric) return ascending ? a.number < b.number : a.number > b.number;
        const int c = CompareSortKeys(a.text.c_str(), b.text.c_str(), max);
        return ascending ? c < 0 : c > 0;
    };
    std::stable_sort(keys.begin(), keys.end(), less);
    std::vector<int16_t> order;
    order.reserve(keys.size());
    // The result maps new to old: order[0] is the old number of the line that becomes the first.
    for (const Key& k : keys) order.push_back(k.line);
    return order;
}

// Opens a file of the temporary folder's name.
HFILE openTemp(const char* name, UINT mode) {
    OFSTRUCT of;
    return OpenFile(name, &of, mode);
}

void deleteTemp(const char* name) {
    OFSTRUCT of;
    if (OpenFile(name, &of, OF_DELETE) == HFILE_ERROR)
        MessageBox(hwndFrame, "Unable to Delete Temporary File", "Korbo sort", MB_OK);
}

// Steps shared by both sorts: the lines rewritten in the new order through the temporary
// file. The chart keeps its old lines on every failure.
int rewriteLines(HWND hdlg, const std::vector<int16_t>& order) {
    // Returns 1 only when there is no memory for the file name; success and the other failures all
    // return 0, so the result does not tell whether the chart was sorted.
    HGLOBAL hName = GlobalAlloc(GHND, 200);
    if (!hName) {
        ShowMessageById(hdlg, kMsgNoMemory, kMessagePlain);
        return 1;
    }
    char* name = static_cast<char*>(GlobalLock(hName));
    const auto freeName = [&] {
        GlobalUnlock(hName);
        GlobalFree(hName);
    };
    HFILE h = HFILE_ERROR;
    // With a unique number of 0 GetTempFileName creates the file itself, so it may exist even when
    // the open fails. The block starts zeroed, hence a non-empty name below means there is a file
    // to delete.
    if (name && GetTempFileName(0, "mpx", 0, name, 200)) h = openTemp(name, OF_CREATE | OF_WRITE);
    if (h == HFILE_ERROR) {
        MessageBox(hdlg, kNoTempFile, kSortError, MB_OK | MB_ICONSTOP);
        if (name && *name) deleteTemp(name);
        freeName();
        return 0;
    }
    const int written = WriteLinesInOrder(h, order);
    // The close is tested first, so the handle is released even when the write failed. The chart's
    // blocks have not been exchanged yet, so only the file has to go.
    if (_lclose(h) == HFILE_ERROR || written != 1) {
        MessageBox(hdlg, kNoTempFile, kSortError, MB_OK | MB_ICONSTOP);
        deleteTemp(name);
        freeName();
        NormalizeLineCount(1);
        return 0;
    }
    // Read back into fresh blocks, the old ones kept aside until the read succeeded.
    LineBlockSet old;
    SCHED& s = *lpSched;
    // From here the old blocks exist only in this set: it must end in exactly one of
    // FreeLineBlockSet and PutBackLineBlocks.
    SetAsideLineBlocks(old);
    int read = 0;
    if (ReallocLineBlocks()) {
        // This is the highest symbol number, so -1 means that the fresh blocks hold no symbols
        // yet.
        s.nLastSymbol = -1;
        h = openTemp(name, OF_READ);
        read = h == HFILE_ERROR ? -1 : ReadLinesInOrder(h);
        if (h != HFILE_ERROR) _lclose(h);
        // Only negative results are reported here. A 0 from ReadLinesInOrder means that a line
        // could not be added, and that message has already been shown.
        if (read < 0) ShowMessageById(hdlg, kMsgBadRead, kMessageStop);
    }
    if (read == 1) {
        FreeLineBlockSet(old);
    } else {
        PutBackLineBlocks(old);
    }
    NormalizeLineCount(1);
    deleteTemp(name);
    freeName();
    if (read == 1) {
        LockChartBlocks();
        // Needs the new blocks in place, and runs only after a full read: with the old lines put
        // back, the old link numbers are still right.
        RenumberSortedLinks(order);
        UnlockChartBlocks();
    }
    progress(-1);
    return 0;
}

} // namespace

// Takes the number at the start of the text and ignores what follows: " -12 days" gives -12, while
// "abc" and an empty cell give 0.
double SortNumberKey(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // from_chars takes no plus sign but does accept words such as "inf" and "nan". The sign is
    // therefore handled above, and a digit, or a point and a digit, is required here.
    if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9'))) return 0;
    double value = 0;
    const char* end = p + std::strlen(p);
    const auto r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range leaves value unset, so the exponent decides: "1e-999" becomes 0 and "1e999"
        // the largest double.
        const char* e = std::find_if(p, r.ptr, [](char c) { return c == 'e' || c == 'E'; });
        value = e != r.ptr && e[1] == '-' ? 0.0 : DBL_MAX;
    } else if (r.ec != std::errc{}) {
        return 0;
    }
    return negative ? -value : value;
}

// Folds only A to Z, so the order does not depend on the locale; bytes above 127 compare as
// unsigned and come after ASCII. Keys that agree in the first max characters are equal.
int CompareSortKeys(const char* a, const char* b, int max) {
    for (int i = 0; i < max; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
    return 0;
}

// Reduces the text in place to digits and the decimal separator and returns the sign separately.
// With a point as separator "($1,250.50)" becomes "1250.50" and returns 1. A minus counts wherever
// it stands before the scan stops, parentheses only as a pair.
int NormalizeCurrencyKey(char* text) {
    if (!text || !*text) return 0;
    const char sep = szDecimalSep[0];
    bool minus = false, open = false, close = false;
    std::string kept;
    for (size_t i = 0; text[i]; ++i) {
        const char c = text[i];
        if (c == '-') minus = true;
        if (c == '(') open = true;
        if (c == ')') close = true;
        if ((c >= '0' && c <= '9') || (sep && c == sep)) {
            kept += c;
            if (kept.size() >= 30 || i >= 30) break;
        }
    }
    // The kept characters are a subset of the text, so they and the terminator fit where it stood.
    std::memcpy(text, kept.c_str(), kept.size() + 1);
    return minus || (open && close) ? 1 : 0;
}

// Gives each part five places so that text order follows the numbers: "1.2" starts 0000100002 and
// "1.10" starts 0000100010, which puts 1.2 first. Empty parts are skipped, parts are cut to five
// characters and those after the tenth are ignored. out needs kSortWbsKey + 1 bytes.
int NormalizeWbsKey(const char* in, char* out) {
    const std::string text(in, strnlen(in, kSortTextKey));
    std::string key;
    size_t at = 0;
    int parts = 0;
    while (at <= text.size() && parts < 10) {
        size_t dot = text.find('.', at);
        if (dot == std::string::npos) dot = text.size();
        std::string part = text.substr(at, dot - at).substr(0, 5);
        if (!part.empty()) {
            key += std::string(5 - part.size(), '0') + part;
            ++parts;
        }
        // At the last part dot is the text's length, so this steps past it and ends the loop.
        at = dot + 1;
    }
    // Zero filling puts "1" ahead of "1.1", but makes "1" and "1.0" equal, so those two keep their
    // chart order.
    key.resize(kSortWbsKey, '0');
    std::memcpy(out, key.c_str(), kSortWbsKey + 1);
    return 1;
}

// Writes the last line index, then all lines, then all links. ReadLinesInOrder must take them in
// the same sequence, so a change to one needs the same change in the other.
int WriteLinesInOrder(HFILE h, const std::vector<int16_t>& order) {
    SCHED& s = *lpSched;
    LockChartBlocks();
    const ChartExtent e = CurrentChartExtent(s);
    const int last = static_cast<int>(order.size()) - 1;
    bool ok = BeginFieldWrites(h) && WriteIntField(static_cast<int16_t>(last), h) >= 0;
    for (int k = 0; k <= last && ok; ++k) {
        const int n = order[static_cast<size_t>(k)];
        if (n < 0 || n > e.lastRow) return 0;
        if (s.lpTaskLines[n].nTextColor < 0) s.lpTaskLines[n].nTextColor = 99;
        ok = WriteTaskLineV400(s, e, n, h);
    }
    // A second pass, because the reader needs a line's last symbol position, known once the line
    // is read, before it can take that line's links.
    for (int k = 0; k <= last && ok; ++k) ok = WriteLineLinksV400(s, e, order[static_cast<size_t>(k)], h);
    // Called even after a failed write; a failure reported here also turns the result to 0.
    if (!EndFieldWrites(h)) ok = false;
    UnlockChartBlocks();
    return ok ? 1 : 0;
}

// Returns -1 for bad data and 0 when a line cannot be added; rewriteLines accepts nothing but 1 as
// success.
int ReadLinesInOrder(HFILE h) {
    SCHED& s = *lpSched;
    chartread::BeginRead();
    const int16_t last = ReadIntField(h);
    // The index is checked before it sizes the loops, so a damaged count cannot drive them.
    if (!bFieldReadOK || last < 0 || last > kMaxLineIndex) return -1;
    s.nLastLine = last;
    LockChartBlocks();
    for (int i = 0; i <= last; ++i) {
        progress(i + 1);
        // nLineCapacity is compared as the highest usable index, not as a count. The blocks are
        // unlocked while AddTaskLine enlarges them, and each successful call must raise the
        // capacity for this loop to end.
        while (i > s.nLineCapacity) {
            UnlockChartBlocks();
            if (!AddTaskLine()) {
                ShowMessageById(hwndFrame, kMsgNoAlloc, kMessageStop);
                return 0;
            }
            LockChartBlocks();
        }
        ResetTaskLine(i);
        if (ReadTaskLineV400(h, i) < 0 || bFieldShortRead) return -1;
    }
    LockChartBlocks();
    for (int i = 0; i <= last; ++i)
        if (ReadLineLinksV400(h, i, LastSymbolPosition(s.lpTaskLines[i])) < 0) return -1;
    s.nLastLine = last;
    return chartread::EndRead(1);
}

int RenumberSortedLinks(const std::vector<int16_t>& order) {
    SCHED& s = *lpSched;
    std::vector<int16_t> newIndex(order.size(), -1);
    for (size_t k = 0; k < order.size(); ++k)
        if (order[k] >= 0 && static_cast<size_t>(order[k]) < order.size()) newIndex[order[k]] = static_cast<int16_t>(k);
    const int32_t symbols = std::min<int32_t>(s.nLastSymbol + 1, SymbolRecords());
    for (int32_t sym = 0; sym < symbols; ++sym) {
        TaskLinkRef links[kLinksPerSymbol];
        SymbolLinks(s, sym, links);
        for (TaskLinkRef& l : links)
            if (*l.line >= 0 && static_cast<size_t>(*l.line) < newIndex.size() && newIndex[*l.line] >= 0)
                *l.line = newIndex[*l.line];
    }
    return 1;
}

int SortTasksByColumn(HWND hdlg, int side, int column, BOOL ascending, BOOL numeric, BOOL wbs, BOOL text,
                      BOOL currency) {
    // At least one method is required; numeric goes before WBS, WBS before text, and the currency
    // choice matters only with numeric.
    if (!numeric && !wbs && !text) {
        MessageBox(hdlg, "Unable to Sort. No method selected.", kSortError, MB_OK | MB_ICONSTOP);
        return 0;
    }
    if (!lpSched) return 0;
    progress(0);
    const int last = countLines();
    if (last < 0) return 0;
    nSortLastLine = static_cast<int16_t>(last);
    std::vector<Key> keys(static_cast<size_t>(last) + 1);
    for (int v = 0; v <= last; ++v) {
        Key& k = keys[static_cast<size_t>(v)];
        k.line = static_cast<int16_t>(v);
        // With column -1 every key is the same, so the stable sort leaves the lines in their
        // present order.
        std::string cell = cellKey(side, column, v);
        if (numeric) {
            char buffer[kSortTextKey + 1] = {};
            std::memcpy(buffer, cell.c_str(), cell.size());
            // NormalizeCurrencyKey drops the sign from the text, so it is applied again after the
            // conversion.
            const bool negative = currency && NormalizeCurrencyKey(buffer);
            k.number = SortNumberKey(buffer);
            if (negative) k.number = -k.number;
        } else if (wbs) {
            char buffer[kSortWbsKey + 1] = {};
            NormalizeWbsKey(cell.c_str(), buffer);
            k.text = buffer;
        } else {
            k.text = cell;
        }
    }
    const std::vector<int16_t> order = orderOf(keys, numeric, ascending, wbs ? kSortWbsKey : kSortTextKey);
    return rewriteLines(hdlg, order);
}

int SortTasksByDate(HWND hdlg, BOOL firstDate, BOOL ascending) {
    if (!lpSched) return 0;
    progress(0);
    const int last = countLines();
    if (last < 0) return 0;
    nSortLastLine = static_cast<int16_t>(last);
    std::vector<Key> keys(static_cast<size_t>(last) + 1);
    // dateKey reads the line and symbol records directly, so the blocks stay locked until the last
    // key is built.
    LockChartBlocks();
    for (int v = 0; v <= last && v < TaskLineRecords() && v < SymMapRows(); ++v) {
        keys[static_cast<size_t>(v)].line = static_cast<int16_t>(v);
        keys[static_cast<size_t>(v)].text = dateKey(v, firstDate);
    }
    UnlockChartBlocks();
    const std::vector<int16_t> order = orderOf(keys, false, ascending, kSortTextKey);
    return rewriteLines(hdlg, order);
}

// The currency choice lives in bSortCurrency, not in the dialog alone. It is cleared with its box
// whenever the method is not numeric, so a hidden earlier choice cannot reach the sort.
BOOL SortTaskDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(hdlg, kAscending, kDescending, kAscending);
        CheckRadioButton(hdlg, kNumeric, kText, kText);
        CheckDlgButton(hdlg, kCurrency, BST_UNCHECKED);
        EnableWindow(GetDlgItem(hdlg, kCurrency), FALSE);
        bSortCurrency = 0;
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        switch (id) {
        case kAscending:
        case kDescending: CheckRadioButton(hdlg, kAscending, kDescending, id); return TRUE;
        case kNumeric:
            CheckRadioButton(hdlg, kNumeric, kText, id);
            EnableWindow(GetDlgItem(hdlg, kCurrency), TRUE);
            return TRUE;
        case kWbs:
        case kText:
            CheckRadioButton(hdlg, kNumeric, kText, id);
            CheckDlgButton(hdlg, kCurrency, BST_UNCHECKED);
            EnableWindow(GetDlgItem(hdlg, kCurrency), FALSE);
            bSortCurrency = 0;
            return TRUE;
        case kCurrency: bSortCurrency = IsDlgButtonChecked(hdlg, kCurrency) == BST_CHECKED; return TRUE;
        case IDOK: {
            const SCHED* s = lpSched;
            // The sort runs while the dialog is still open, because its messages use the dialog as
            // their owner. The dialog then closes with 1 whatever the sort returned.
            SortTasksByColumn(hdlg, s ? s->nSelColSide : -1, s ? s->nSelColIndex : -1,
                              IsDlgButtonChecked(hdlg, kAscending) == BST_CHECKED,
                              IsDlgButtonChecked(hdlg, kNumeric) == BST_CHECKED,
                              IsDlgButtonChecked(hdlg, kWbs) == BST_CHECKED,
                              IsDlgButtonChecked(hdlg, kText) == BST_CHECKED, bSortCurrency);
            EndDialog(hdlg, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(hdlg, 0); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

// Both radio pairs start with a choice made, so OK finds a direction and a date without further
// checks.
BOOL SortTaskDateDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(hdlg, kAscending, kDescending, kAscending);
        CheckRadioButton(hdlg, kFirstDate, kLastDate, kFirstDate);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        switch (id) {
        case kAscending:
        case kDescending: CheckRadioButton(hdlg, kAscending, kDescending, id); return TRUE;
        case kFirstDate:
        case kLastDate: CheckRadioButton(hdlg, kFirstDate, kLastDate, id); return TRUE;
        case IDOK:
            SortTasksByDate(hdlg, IsDlgButtonChecked(hdlg, kFirstDate) == BST_CHECKED,
                            IsDlgButtonChecked(hdlg, kAscending) == BST_CHECKED);
            EndDialog(hdlg, 1);
            return TRUE;
        case IDCANCEL: EndDialog(hdlg, 0); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

// Returns 1 when the command was one of the two sort commands, even if the user cancelled, and 0
// to tell the caller that it was not handled here.
int ShowSortDialog(HWND hwndOwner, UINT command) {
    if (command == CMD_SORTBYCOLUMN) {
        DialogBox(hInstance, "SORTTASK", hwndOwner, SortTaskDlgProc);
        return 1;
    }
    if (command == CMD_SORTBYDATE) {
        DialogBox(hInstance, "SORTTASKDATE", hwndOwner, SortTaskDateDlgProc);
        return 1;
    }
    return 0;
}
