/*
 * Reads an MPX file line by line into the current chart, steered by the number at the start of
 * each record. The project record sets the chart's dates, the definition record lists the field
 * numbers of the columns, and each task record fills one new task line. The definition has to come
 * before the tasks, because ParseMpxTask finds the meaning of a value only through that list. The
 * preferences decide which fields become text columns and which become date symbols. The
 * tokenizer's position, the import buffers and nLastLine are shared state, so a line must be begun
 * before its fields are read.
 */
#include "exchange/mpx_import.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/symbol_order.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_entry.h"
#include "exchange/import_layouts.h"
#include "exchange/import_options.h"
#include "exchange/import_pipeline.h"
#include "platform/mem.h"
#include "platform/profile.h"
#include "render/redo_flags.h"
#include "shell/cursors.h"

#include <algorithm>
#include <cstring>
#include <string>

// The number of task lines filled so far, which is also the index of the next one.
int16_t nMpxNextLine = 0;

namespace {

constexpr UINT kMsgNoMemory = 101;     // "Not enough memory available"
constexpr UINT kMsgProblemMemory = 45; // "Problem allocating memory"
constexpr int kRecordNumberChars = 19;
constexpr int kFieldNumberChars = 9;
constexpr int kLevelChars = 39;
constexpr int kNameChars = 59;
constexpr int kMaxFileLines = 8000;
constexpr int kMaxLevel = 5;
constexpr int kIndentPerLevel = 4;

constexpr const char* kSection = "MPX Preferences";
constexpr const char* kIni = "Korbo.Ini";

// Bytes from 0xC0 up count as letters, which takes in the accented letters of the Western Windows
// code page.
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// True for NA in either case with spaces around it; "NAB" is not a match, since only spaces may
// follow.
bool isNotAvailable(const char* text) {
    while (*text == ' ') ++text;
    if ((text[0] != 'N' && text[0] != 'n') || (text[1] != 'A' && text[1] != 'a')) return false;
    text += 2;
    while (*text == ' ') ++text;
    return *text == '\0';
}

// The decimal value of a text's leading number (optional sign), clamped to 16 bits.
int16_t leadingNumber(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // The cap of 40000 inside the loop keeps long digit runs from overflowing, yet lies above the
    // 16-bit range, so the final clamp still sees an excess: "70000" ends as 32767. A text without
    // digits gives 0.
    long v = 0;
    while (isDigit(static_cast<unsigned char>(*p))) v = std::min(v * 10 + (*p++ - '0'), 40000L);
    return static_cast<int16_t>(std::clamp(negative ? -v : v, -32768L, 32767L));
}

HWND chartWindow() { return bChartLocked && lpSched ? lpSched->hwndChart : HWND{}; }

// The preferences of one import, read afresh with the import's defaults.
struct MpxSettings {
    int16_t types[10] = {1, 90, 2, 0, 0, 0, 0, 0, 0, 0};
    int16_t dateTypes[16] = {50, 51};
    BOOL indent = TRUE;
};

MpxSettings readSettings() {
    MpxSettings out;
    char value[64] = {};
    GetPrivateProfileString(kSection, "MPX Import Types", "1 90 2 0 0 0 0 0 0 0", value, 40, kIni);
    // ReadMpxNumbers leaves entries it does not reach as they were, so a short list keeps the
    // struct's defaults in its tail: "5 6" gives 5 6 2 0 and so on.
    ReadMpxNumbers(value, out.types, 10);
    GetPrivateProfileString(kSection, "MPX Import Date Types", "50 51 0 0 0 0 0 0 0 0 0 0 0 0 0 0", value, 60,
                            kIni);
    ReadMpxNumbers(value, out.dateTypes, 16);
    GetPrivateProfileString(kSection, "MPX Import Indent", "yes", value, 4, kIni);
    // Anything but "no" indents, as the default does.
    out.indent = lstrcmpi(value, "no") != 0;
    return out;
}

// The column order of the preference lists: entries 0..4 the left columns, 5..9 the right.
void storeColumn(int nLine, int entry, const char* text) {
    // The buffer is zeroed and one byte longer than the copy, so a text cut at kMpxFieldChars
    // still ends in a terminator.
    char cell[kMpxFieldChars + 1] = {};
    std::strncpy(cell, text, kMpxFieldChars);
    SetCellText(entry < 5 ? entry : entry - 5, nLine, cell, entry < 5 ? 0 : 1);
}

// Reads a record's first field, the record number: false when the line holds none.
bool recordNumber(const char* line, int16_t* number) {
    char field[kRecordNumberChars + 1] = {};
    if (!GetCsvTextField(line, field, kRecordNumberChars)) return false;
    *number = leadingNumber(field);
    return true;
}

void readProjectRecord(const char* line) {
    char* field = importBuffers.field1;
    // The record number has been read by the caller, so k counts the fields after it. The first
    // four are read only to move the tokenizer forward; 5 is the start and 6 the end.
    for (int k = 1; k <= 6; ++k) {
        if (!GetCsvTextField(line, field, kImportFieldChars)) return;
        if (k < 5 || !bChartLocked || !lpSched) continue;
        DATEREC d{};
        // A date that cannot be read leaves the chart's own date in place.
        if (ParseMpxDate(field, &d) != 0) continue;
        SCHED& s = *lpSched;
        if (k == 5)
            s.dtStart = DATEREC{d.nMonth, 1, d.nYear, 0};
        else
            s.dtEnd = DATEREC{d.nMonth, d.nDay, d.nYear, 24};
        bCalendarDirty = 1;
    }
}

void readDefinitionRecord(const char* line, int16_t* fields, int* count) {
    char field[kFieldNumberChars + 1] = {};
    // count is kept between calls, so a further definition record extends the list, up to its
    // size.
    while (*count < kMpxFieldListSize && GetCsvTextField(line, field, kFieldNumberChars))
        fields[(*count)++] = leadingNumber(field);
}

} // namespace

// ---- Small readers ----

void ReadMpxNumbers(const char* text, int16_t* out, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* start = p;
        if (*p == '-' || *p == '+') ++p;
        // Ends at the first entry that is not a number, also at a lone sign, and leaves the
        // remaining entries alone.
        if (!isDigit(static_cast<unsigned char>(*p))) return;
        while (isDigit(static_cast<unsigned char>(*p))) ++p;
        out[i] = leadingNumber(start);
    }
}

int ParseMpxDate(const char* text, DATEREC* date) {
    if (!text || isNotAvailable(text)) return -1;
    // The whole text is tried first; only if that fails is a leading word taken for a weekday.
    if (ParseDate(text, date, 0, TRUE) == 0) return 0;
    // A leading weekday word ("Fri 17/10/14", "Tue. 07/01/03") is passed over.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (!isLetter(*p)) return -1;
    while (isLetter(*p)) ++p;
    if (*p == '.' || *p == ',') ++p;
    // A space must follow the word and a digit must follow the spaces, so other text is not cut
    // down to something that parses as a date.
    if (*p != ' ') return -1;
    while (*p == ' ') ++p;
    if (!isDigit(*p)) return -1;
    return ParseDate(reinterpret_cast<const char*>(p), date, 0, TRUE) == 0 ? 0 : -1;
}

// Takes the character after "MPX" as the separator when the usual one does not occur in the first
// line. With ',' as list separator, "MPX;Plan;4.0" gives ';'. If the list separator is found
// anywhere in the line, it is kept.
char MpxFileSeparator(const char* firstLine, char listSep) {
    // Setting bit 0x20 folds the letters to lower case, so "mpx" matches as well.
    if (!firstLine || std::strlen(firstLine) < 4 || (firstLine[0] | 0x20) != 'm' || (firstLine[1] | 0x20) != 'p' ||
        (firstLine[2] | 0x20) != 'x')
        return listSep;
    const auto d = static_cast<unsigned char>(firstLine[3]);
    if (isLetter(d) || isDigit(d) || d == ' ' || d == '"' || d == '\r' || d == '\n' || d == '\0') return listSep;
    if (d == static_cast<unsigned char>(listSep) || std::strchr(firstLine, listSep)) return listSep;
    return static_cast<char>(d);
}

// ---- Symbols ----

void AddImportedDateSymbolTyped(int nLine, int nIndex, const DATEREC* lpDate, int nShape, int nEntry,
                                BOOL bConnect) {
    if (!lpDate || !bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked || nLine < 0 || nLine > s.nLineCapacity || nIndex < 0 || nIndex > kMaxSymbolPosition)
        return;
    // The symbol before in the same line; a symbol of another line never gets the bar.
    const int32_t before = nIndex > 0 && nIndex - 1 <= LastSymbolPosition(s.lpTaskLines[nLine])
                               ? s.lpSymMap[nLine].aSymbolNo[nIndex - 1]
                               : -1;
    const int16_t autoConnect = bAutoConnect;
    // Auto-connect is off during the call, so the bar can be set below with its own style and only
    // when bConnect asks for it.
    bAutoConnect = 0;
    AddImportedDateSymbol(nLine, nIndex, lpDate, 1);
    bAutoConnect = autoConnect;
    // The symbol counts as added only if it is now the line's last one; otherwise the shape would
    // be written to another symbol.
    if (LastSymbolPosition(s.lpTaskLines[nLine]) != nIndex) return;
    const int32_t sym = s.lpSymMap[nLine].aSymbolNo[nIndex];
    if (sym < 0 || sym > s.nLastSymbol) return;
    s.lpSym1[sym].nSymShape = static_cast<int16_t>(nShape);
    if (bAutoConnect && bConnect && before >= 0 && before < sym) {
        // The bar is stored on the symbol it starts from, and nNextSym holds a position in the
        // line, not a symbol number.
        s.lpSym2[before].nNextSym = static_cast<int16_t>(nIndex);
        s.lpSym2[before].nNextStyle = static_cast<int16_t>(nEntry);
    }
}

// ---- Task records ----

int ParseMpxTask(char* lpszLine, int nCount, const int16_t* lpTypes, const int16_t* lpDateTypes,
                 const int16_t* lpFieldList, BOOL bIndent) {
    if (!bChartLocked || !lpSched) return 0;
    // The caller has already made this the line to fill and has reset it.
    const int nLine = lpSched->nLastLine;
    int level = 1;
    int p = 0;
    int nameColumn = -1;
    char name[kNameChars + 1] = {};
    // The caller read the record number from this same line, so the tokenizer is started again and
    // the number is skipped below.
    BeginCsvLine(lpszLine);
    if (nLineLen == 0) return 0;
    char* field = importBuffers.field1;
    if (!GetCsvTextField(lpszLine, field, kImportFieldChars)) return 1;
    const int count = std::clamp(nCount, 0, kMpxFieldListSize);
    for (int k = 0; k < count; ++k) {
        // A record with fewer values than the definition simply ends early; what was read is kept.
        if (!GetCsvTextField(lpszLine, field, kMpxFieldChars)) break;
        const int f = lpFieldList[k];
        // An empty or unreadable field number names no field.
        if (f == 0) continue;
        for (int i = 0; i < 16; ++i) {
            // Date fields run from 50 to 65, the even ones being starts and the odd ones finishes.
            if (lpDateTypes[i] != f || f < 50 || f > 65) continue;
            const bool start = f % 2 == 0;
            DATEREC date{};
            // Positions stop at the line's last one: further dates add nothing.
            if (p > kMaxSymbolPosition || ParseMpxDate(field, &date) != 0) continue;
            if (!EnsureImportSymbolRoom()) return 0;
            LockChartBlocks();
            const int16_t timeInDate = bTimeInDate;
            bTimeInDate = 1;
            date.nDayNo = start ? 0 : 24;
            // The entry number i is the symbol's shape, and pairs share a bar style: entry 1 gives
            // style 0, entry 3 style 1, entry 5 style 2. Only a finish asks for a bar, drawn from
            // the symbol before it.
            AddImportedDateSymbolTyped(nLine, p, &date, i, (i - 1) / 2, start ? FALSE : TRUE);
            // Put back straight after the one symbol, so the setting in force before is what the
            // rest of the import sees.
            bTimeInDate = timeInDate;
            ++p;
        }
        for (int i = 0; i < 10; ++i) {
            if (lpTypes[i] != f) continue;
            if (f == 1) {
                std::memset(name, 0, sizeof name);
                std::strncpy(name, field, kNameChars);
                nameColumn = i;
                // A blank holds the column for now: the outline level may come later in the
                // record, so the indented name is stored after the loop.
                storeColumn(nLine, i, " ");
            } else {
                storeColumn(nLine, i, field);
            }
        }
        if (f == 3) {
            char text[kLevelChars + 1] = {};
            std::strncpy(text, field, kLevelChars);
            // Missing or zero levels count as 1 and deeper ones as kMaxLevel, which bounds the
            // indent.
            level = std::clamp<int>(leadingNumber(text), 1, kMaxLevel);
        }
    }
    if (nameColumn >= 0) {
        // Level 1 has no indent and each further level adds four spaces, so level 3 puts 8 in
        // front of the name.
        std::string text = bIndent ? std::string(static_cast<size_t>((level - 1) * kIndentPerLevel), ' ') : "";
        text += name;
        storeColumn(nLine, nameColumn, text.c_str());
    }
    LockChartBlocks();
    if (bChartLocked && lpSched) {
        // The line is selected before SortLineSymbols, which takes no line argument.
        lpSched->Select_LineNo = static_cast<int16_t>(nLine);
        SortLineSymbols();
    }
    bRedoLineLayout = 1;
    bRedoHeadings = 1;
    bRedoGridLines = 1;
    bCalendarDirty = 1;
    return 1;
}

// ---- The importer ----

int ImportMpxFile(HWND, HFILE hFile) {
    HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kMpxFieldListSize * sizeof(int16_t));
    auto* fields = hList ? static_cast<int16_t*>(GlobalLock(hList)) : nullptr;
    if (!fields) {
        if (hList) GlobalFree(hList);
        ShowMessageById(chartWindow(), kMsgNoMemory, kMessagePlain);
        return 0;
    }
    const auto release = [&] {
        GlobalUnlock(hList);
        GlobalFree(hList);
    };
    const HCURSOR cursor = ShowChartCursor(hcurWait);
    nProgressLine = 0;
    const MpxSettings settings = readSettings();
    int count = 0;
    BeginImportIntoChart();
    LockChartBlocks();
    nMpxNextLine = 0;
    if (bChartLocked && lpSched && lpSched->bBlocksLocked) ResetTaskLine(0);
    char* line = importBuffers.line;
    int result = 1;
    for (int n = 0; n < kMaxFileLines; ++n) {
        ++nProgressLine;
        ReportImportProgress();
        if (!ReadImportLine(hFile, line)) break;
        // The separator must be settled on the first line before any field is split.
        if (n == 0) csvMain.cSep = MpxFileSeparator(line, ImportListSeparator());
        BeginCsvLine(line);
        int16_t record = 0;
        // An empty line or one without a first field ends the import normally, with result 1. The
        // "MPX" line itself passes, because its text reads as 0 and matches no record type below.
        if (nLineLen == 0 || !recordNumber(line, &record)) break;
        if (!bChartLocked || !lpSched) {
            result = 0;
            break;
        }
        if (record == 30) {
            readProjectRecord(line);
        } else if (record == 61) {
            readDefinitionRecord(line, fields, &count);
        } else if (record == 70) {
            SCHED& s = *lpSched;
            // Tasks beyond the chart's last possible line are dropped and the import still
            // succeeds.
            if (nMpxNextLine > kMaxLineIndex) break;
            if (nMpxNextLine >= s.nLineCapacity && s.nLineCapacity < kMaxLineIndex) {
                // The blocks are unlocked while the chart grows and locked again below, before the
                // new line is touched.
                UnlockChartBlocks();
                if (!AddTaskLine()) {
                    ShowMessageById(s.hwndChart, kMsgProblemMemory, kMessageStop);
                    result = 0;
                    break;
                }
            }
            LockChartBlocks();
            if (!bChartLocked || !lpSched || !lpSched->bBlocksLocked) {
                result = 0;
                break;
            }
            ++nMpxNextLine;
            // Set before the two calls that follow, since ParseMpxTask takes its target line from
            // nLastLine.
            lpSched->nLastLine = static_cast<int16_t>(nMpxNextLine - 1);
            ResetTaskLine(lpSched->nLastLine);
            if (!ParseMpxTask(line, count, settings.types, settings.dateTypes, fields, settings.indent)) {
                result = 0;
                break;
            }
        }
    }
    // Leaving the loop by any break comes through here, so the list, the progress display and the
    // cursor are put back on failure as well.
    if (bChartLocked && lpSched) UnlockChartBlocks();
    release();
    ReportImportDone();
    ShowChartCursor(cursor);
    return result;
}
