// The two symbol adders of the importers.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "exchange/import_layouts.h"
#include "exchange/import_options.h"

#include <cstring>

namespace {

// The symbol number now at position nIndex of line nLine, its slot reset; -1 when the
// line, the position or the symbol records are not there.
int32_t placeSymbol(int nLine, int nIndex) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked || nLine < 0 || nLine > s.nLineCapacity || nIndex < 0 || nIndex > kMaxSymbolPosition)
        return -1;
    // nLastSymbol + 1 is the record about to be used, so it must exist already;
    // EnsureImportSymbolRoom provides it beforehand.
    if (int64_t{s.nLastSymbol} + 1 >= SymbolRecords()) return -1;
    TASKLINE& t = s.lpTaskLines[nLine];
    // Positions are added in order; position 0 starts the line's symbols again.
    t.nLastSym = static_cast<int16_t>(nIndex);
    ++s.nLastSymbol;
    s.lpSymMap[nLine].aSymbolNo[nIndex] = s.nLastSymbol;
    // ResetSymbolSlot is told only the line and the position, so the map entry is filled first.
    ResetSymbolSlot(nLine, nIndex);
    return s.nLastSymbol;
}

void setDate(SCHED& s, int32_t sym, const DATEREC& date) {
    SYM1& a = s.lpSym1[sym];
    a.nSymMonth = date.nMonth;
    a.nSymDay = date.nDay;
    a.nSymYear = date.nYear;
    a.lSymDayNo = DayNumberFromDate(&date);
    // Keeps the low 16 bits of the day number as a signed value: 70000 becomes 4464 and 40000
    // becomes -25536.
    a.nSymDayNo = static_cast<int16_t>(static_cast<uint16_t>(a.lSymDayNo & 0xFFFF));
}

void clearLinks(SCHED& s, int32_t sym, int from) {
    TaskLinkRef links[kLinksPerSymbol];
    SymbolLinks(s, sym, links);
    for (int k = from; k < kLinksPerSymbol; ++k) *links[k].line = *links[k].pos = -1;
}

} // namespace

void AddImportedDateSymbol(int nLine, int nIndex, const DATEREC* lpDate, int nType) {
    if (!lpDate || !bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    // Looked up before placeSymbol runs, because that sets nLastSym to nIndex and would make the
    // position before seem to exist even if it was not filled.
    const int32_t before = nIndex > 0 && nLine >= 0 && nLine <= s.nLineCapacity && s.bBlocksLocked &&
                                   nIndex - 1 <= LastSymbolPosition(s.lpTaskLines[nLine])
                               ? s.lpSymMap[nLine].aSymbolNo[nIndex - 1]
                               : -1;
    const int32_t sym = placeSymbol(nLine, nIndex);
    if (sym < 0) return;
    // The bar of the symbol before reaches this one.
    if (bAutoConnect && before >= 0 && before < sym) {
        s.lpSym2[before].nNextSym = static_cast<int16_t>(nIndex);
        s.lpSym2[before].nNextStyle = 0;
    }
    // Numbering restarts at 0 with each import, so this is its first symbol, and the chart is made
    // to start at its date. RestoreChartDateRange can put a header's start date back afterwards.
    if (sym == 0) {
        s.dtStart.nMonth = lpDate->nMonth;
        s.dtStart.nDay = lpDate->nDay;
        s.dtStart.nYear = lpDate->nYear;
        bCalendarDirty = 1;
    }
    setDate(s, sym, *lpDate);
    SYM1& a = s.lpSym1[sym];
    a.nSymHour = bTimeInDate ? lpDate->nDayNo : 0;
    // The start of a timeline task (type 0) thus gets shape 1 and its finish (type 1) shape 0.
    a.nSymShape = nType == 1 ? 0 : 1;
    s.lpSym2[sym].fSymSize = 0.0f;
    s.lpSym3[sym].lSymMinute = 0;
    clearLinks(s, sym, 0);
}

int AddImportedSymbol(int nLine, int nIndex, const DATEREC* lpDate, const char* lpszText, int nShape, int nEntry,
                      int nNext, int nLinkStyle, int nLinkLine, int nLinkPos, int nHour, int nMinute) {
    if (!lpDate || !bChartLocked || !lpSched) return 0;
    const int32_t sym = placeSymbol(nLine, nIndex);
    if (sym < 0) return 0;
    SCHED& s = *lpSched;
    setDate(s, sym, *lpDate);
    // Must follow setDate, which has just stored the low bits of the day number here. The caller's
    // fourth word replaces them, while lSymDayNo keeps the calculated value.
    s.lpSym1[sym].nSymDayNo = lpDate->nDayNo;
    SYM1& a = s.lpSym1[sym];
    a.nSymHour = static_cast<int16_t>(nHour);
    a.nSymShape = static_cast<int16_t>(nShape);
    SYM2& b = s.lpSym2[sym];
    b.nLink1Line = static_cast<int16_t>(nLinkLine);
    b.nLink1Sym = static_cast<int16_t>(nLinkPos);
    b.nLink1Style = static_cast<int16_t>(nLinkStyle);
    b.nNextStyle = static_cast<int16_t>(nEntry);
    b.nNextSym = static_cast<int16_t>(nNext);
    b.fSymSize = 0.0f;
    s.lpSym3[sym].lSymMinute = nMinute;
    // Starts at 1 to spare the first link, which was set from the arguments above; the others
    // become none.
    clearLinks(s, sym, 1);
    // The extra zeroed byte ends the text when strncpy cuts it at kImportSymbolTextChars. A null
    // lpszText is stored as an empty text.
    char text[kImportSymbolTextChars + 1] = {};
    if (lpszText) std::strncpy(text, lpszText, kImportSymbolTextChars);
    return SetSymbolText(sym, text);
}
