/*
 * Adds, deletes and brings back symbols while keeping the references between them in step. A
 * line's symbols are numbers in its lpSymMap row, up to nLastSym; connectors name a position in
 * the same row and task links a line and a position, so taking one symbol out renumbers both.
 * Deletions adjust the task links of the whole chart, and closeRow adjusts the connectors and
 * shortens the row. The symbol deleted last is copied into aUndoSymbol, from which
 * UndoSymbolDelete builds a new symbol and has the line sorted.
 */
#include "chartwin/symbol_edit.h"

#include "chartwin/chart_modes.h"
#include "chartwin/mouse_state.h"
#include "chartwin/selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/symbol_order.h"
#include "core/task_lines.h"
#include "platform/gdi.h"
#include "render/chart_mapping.h"
#include "render/connectors.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"

#include <algorithm>
#include <cstring>

static_assert(2 + sizeof(SYM1) + sizeof(SYM2) + sizeof(SYM3) <= sizeof(SCHED::aUndoSymbol),
              "the symbol undo record fits its words");

namespace {

constexpr UINT kMsgMaxSymbols = 18;
constexpr UINT kMsgUndoFailed = 123;

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// Keeps the low 32 bits, so an oversized product wraps: 4294967297 becomes 1.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The lines whose links a deletion scans: 0..nLastLine within the allocated lines.
int lastScannedLine(const SCHED& s) { return std::min<int>(s.nLastLine, s.nLineCapacity); }

bool validSymbol(const SCHED& s, int32_t sym) { return sym >= 0 && sym <= s.nLastSymbol; }

// Steps 3 to 6 of one deletion on the line's own connectors and row.
void closeRow(SCHED& s, int line, int p) {
    TASKLINE& t = s.lpTaskLines[line];
    const int last = t.nLastSym;
    SYMMAP& row = s.lpSymMap[line];
    // Connectors to the deleted position p are cut first, before the renumbering can make another
    // target equal to p.
    for (int q = 0; q <= last - 1; ++q) {
        const int32_t sym = row.aSymbolNo[q];
        if (!validSymbol(s, sym)) continue;
        SYM2& b = s.lpSym2[sym];
        if (b.nNextSym == p) b.nNextSym = b.nNextStyle = -1;
        if (b.nNextSym2 == p) b.nNextSym2 = b.nNextStyle2 = -1;
    }
    // Symbols before p may connect to either side of it, so only targets beyond p move down. With
    // p 2, a target 3 becomes 2 and a target 1 stays.
    for (int q = 0; q <= p - 1; ++q) {
        const int32_t sym = row.aSymbolNo[q];
        if (!validSymbol(s, sym)) continue;
        SYM2& b = s.lpSym2[sym];
        if (b.nNextSym > p) --b.nNextSym;
        if (b.nNextSym2 > p) --b.nNextSym2;
    }
    if (p < kMaxSymbolPosition) {
        // From p on, targets move down without being compared with p. The connectors are changed
        // before the slot is overwritten from q + 1; a p at the row's last possible position has
        // no such neighbour and skips the loop.
        for (int q = p; q <= last - 1; ++q) {
            const int32_t sym = row.aSymbolNo[q];
            if (validSymbol(s, sym)) {
                SYM2& b = s.lpSym2[sym];
                if (b.nNextSym > 0) --b.nNextSym;
                if (b.nNextSym2 > 0) --b.nNextSym2;
            }
            row.aSymbolNo[q] = row.aSymbolNo[q + 1];
        }
    }
    t.nLastSym = static_cast<int16_t>(last - 1);
}

// There is one undo record, so each call replaces the one before. It has to run before closeRow,
// which can change the connectors of the deleted symbol as well.
void recordUndo(SCHED& s, int line, int32_t sym) {
    SymbolUndo u;
    u.line = static_cast<int16_t>(line);
    u.sym1 = s.lpSym1[sym];
    u.sym2 = s.lpSym2[sym];
    u.sym3 = s.lpSym3[sym];
    WriteSymbolUndo(s, u);
    s.nUndoKind = UNDO_SYMBOLDELETE;
}

bool canDelete(const SCHED& s, int line, int pos) {
    if (pos < 0 || pos > kMaxSymbolPosition || line < 0 || line > s.nLineCapacity || !s.lpTaskLines) return false;
    const int last = LastSymbolPosition(s.lpTaskLines[line]);
    return last >= 0 && pos <= last;
}

} // namespace

// The parts are packed without padding after a 2-byte line number, so they are copied bytewise
// instead of being read in place at offsets that may be unaligned. WriteSymbolUndo has to use the
// same offsets.
SymbolUndo ReadSymbolUndo(const SCHED& s) {
    SymbolUndo u;
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.aUndoSymbol.data());
    std::memcpy(&u.line, bytes, 2);
    std::memcpy(&u.sym1, bytes + 2, sizeof u.sym1);
    std::memcpy(&u.sym2, bytes + 2 + sizeof u.sym1, sizeof u.sym2);
    std::memcpy(&u.sym3, bytes + 2 + sizeof u.sym1 + sizeof u.sym2, sizeof u.sym3);
    return u;
}

void WriteSymbolUndo(SCHED& s, const SymbolUndo& u) {
    auto* bytes = reinterpret_cast<unsigned char*>(s.aUndoSymbol.data());
    std::memcpy(bytes, &u.line, 2);
    std::memcpy(bytes + 2, &u.sym1, sizeof u.sym1);
    std::memcpy(bytes + 2 + sizeof u.sym1, &u.sym2, sizeof u.sym2);
    std::memcpy(bytes + 2 + sizeof u.sym1 + sizeof u.sym2, &u.sym3, sizeof u.sym3);
}

// Turns an offset o within a date area of width w into hours and working minutes, m being the
// working minutes of a day. With o 500, 30 days, w 6000 and m 480, v is 15000, giving 60 hours and
// 1200 minutes, two and a half days in both.
AddOffset AddSymbolOffset(int32_t o, int32_t spanDays, int32_t w, int32_t m) {
    if (w == 0) w = 1;
    const int32_t v = wrap32(int64_t{o} * spanDays);
    AddOffset r;
    // Below 83000000 the product with 24 stays within 32 bits (at most 1992000000), so multiplying
    // first keeps the precision. From there on the division comes first and 12 hours are added,
    // the middle of the day: v 90000000 with w 6000 gives 15000 days and 360012 hours.
    r.hours = v < 83000000 ? wrap32(int64_t{v} * 24) / w : wrap32(int64_t{v / w} * 24 + 12);
    // The same split for minutes: 1300000 times a full day of 1440 is 1872000000, still within 32
    // bits.
    r.minutes = v < 1300000 ? wrap32(int64_t{v} * m) / w : wrap32(int64_t{v / w} * m);
    return r;
}

int AddSymbolAtMouse(int, int) {
    SCHED* s = chart();
    if (!s) return 1;
    s->bModified = 1;
    LockChartBlocks();
    const int16_t shape = s->nCurSymShape >= 0 && s->nCurSymShape <= 15 ? s->nCurSymShape : int16_t(0);
    const int16_t conn = s->nCurConnEntry >= 0 && s->nCurConnEntry <= 9 ? s->nCurConnEntry : int16_t(0);
    const int32_t sym = ++s->nLastSymbol;
    const int line = s->Select_LineNo;
    if (line < 0 || line > s->nLineCapacity || !s->lpTaskLines || sym > SymbolRecords() - 1) return 1;
    TASKLINE& t = s->lpTaskLines[line];
    if (t.nLastSym >= kMaxSymbolPosition && t.nLastSym <= kMaxSymbolPosition) {
        ShowMessageById(s->hwndChart, kMsgMaxSymbols, kMessageStop);
        return 1;
    }
    s = chart();
    if (!s) return 1;
    const int p = LastSymbolPosition(s->lpTaskLines[line]) + 1;
    s->lpTaskLines[line].nLastSym = static_cast<int16_t>(p);
    // The row entry is set before ResetSymbolSlot, which is told only the line and position. The
    // new symbol goes to the end of the row whatever its date.
    s->lpSymMap[line].aSymbolNo[p] = sym;
    ResetSymbolSlot(line, p);
    // The pending connection's start: the selected symbol; one that is gone is none.
    const bool pending = bConnectNextSymbol != 0;
    // Without a pending connection the new symbol becomes the selection. Otherwise the selection
    // stays on the start symbol, which is needed below as the connector's origin; removing its box
    // clears nSelSymbol, hence the copies.
    if (!pending) {
        s->Select_LineNo = static_cast<int16_t>(line);
        s->nSelSymbol = static_cast<int16_t>(p);
    } else if (bSymSelBoxShown) {
        const int16_t l = s->Select_LineNo, q = s->nSelSymbol;
        DrawSymbolSelectionBox(s->hwndMainPane, 0);
        s->Select_LineNo = l;
        s->nSelSymbol = q;
    }
    const int32_t w = s->nDateRight - s->nDateLeft;
    const int32_t scroll = DeviceToLogicalX(static_cast<int16_t>(std::clamp<int32_t>(
        int32_t{s->nScrollX} * nScrollUnitX, INT16_MIN, INT16_MAX)));
    const int32_t o = int32_t{DeviceToLogicalX(xDatePointer)} + scroll - s->nDateLeft;
    // Working minutes of a day: 8:00 to 16:30 gives 480 + 30 = 510.
    const int32_t m = (s->nWorkEndHour - s->nWorkStartHour) * 60 + s->nWorkEndMinute - s->nWorkStartMinute;
    const AddOffset off = AddSymbolOffset(o, s->lSpanDays, w, m);
    DateFromChartOffset(off.hours, FALSE, off.minutes);
    SYM1& a = s->lpSym1[sym];
    SYM2& b = s->lpSym2[sym];
    SYM3& c = s->lpSym3[sym];
    // The date is copied out of the shared variable before further calls can change it.
    const DATEREC date = dtShared;
    a.nSymMonth = date.nMonth;
    a.nSymDay = date.nDay;
    a.nSymYear = date.nYear;
    a.nSymDayNo = date.nDayNo;
    a.lSymDayNo = DayNumberFromDate(&date);
    a.nSymHour = s->bHourly ? nSharedHour : int16_t(12);
    c.lSymMinute = s->bMinutes ? int32_t{nSharedMinute} : 0;
    a.nSymShape = shape;
    b.nSymTextOff = -1;
    b.nSymTextLen = -1;
    b.nLink1Line = b.nLink1Sym = b.nLink1Style = -1;
    b.nLink2Line = b.nLink2Sym = b.nLink2Style = -1;
    c.nLink3Line = c.nLink3Sym = -1;
    c.nLink4Line = c.nLink4Sym = -1;
    c.nLink5Line = c.nLink5Sym = -1;
    LayoutSymbol(line, p);
    const int32_t start = SymbolAt(*s, s->Select_LineNo, s->nSelSymbol);
    if (start >= 0 && s->hwndMainPane) {
        LayoutSymbol(s->Select_LineNo, s->nSelSymbol);
        HDC dc = GetDC(s->hwndMainPane);
        if (dc) {
            if (!pending) {
                DrawSelectedSymbol(dc);
            } else if (s->nSelKind == SEL_SYMBOL && s->Select_LineNo == line) {
                SYM2& from = s->lpSym2[start];
                if (a.lSymDayNo >= s->lpSym1[start].lSymDayNo) {
                    if (from.nNextSym < 0) {
                        from.nNextSym = static_cast<int16_t>(p);
                        from.nNextStyle = conn;
                    } else {
                        from.nNextSym2 = static_cast<int16_t>(p);
                        from.nNextStyle2 = conn;
                    }
                }
                DrawNewSymbolConnector(dc);
            }
            ReleaseDC(s->hwndMainPane, dc);
        }
    }
    if (pending) bConnectNextSymbol = bLinkPending = bConnectorArmed = 0;
    return 1;
}

int DeleteSymbol(int line, int pos) {
    SCHED* s = chart();
    if (!s) return 1;
    LockChartBlocks();
    if (!canDelete(*s, line, pos)) return 1;
    const int32_t sym = s->lpSymMap[line].aSymbolNo[pos];
    // The undo copy is taken before the links are touched, so the deleted symbol's own links are
    // kept as they were.
    if (validSymbol(*s, sym)) recordUndo(*s, line, sym);
    const int lastLine = lastScannedLine(*s);
    for (int n = 0; n <= lastLine; ++n) {
        const int last = LastSymbolPosition(s->lpTaskLines[n]);
        for (int q = 0; q <= last; ++q) {
            const int32_t other = s->lpSymMap[n].aSymbolNo[q];
            if (!validSymbol(*s, other)) continue;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(*s, other, links);
            for (TaskLinkRef& l : links) {
                if (*l.line != line) continue;
                if (*l.pos == pos) *l.line = *l.pos = -1;
                else if (*l.pos > pos) --*l.pos;
            }
        }
    }
    closeRow(*s, line, pos);
    return 1;
}

void DeleteSelectedSymbols() {
    SCHED* s = chart();
    if (!s || s->nSelSymLast < 0 || s->nLinesPerPage <= 0) return;
    LockChartBlocks();
    if (!s->lpTaskLines) return;
    const int first = (s->nCurPage - 1) * s->nLinesPerPage;
    const int last = std::min<int>({first + s->nLinesPerPage - 1, s->nLastLine, s->nLineCapacity});
    if (first < 0) return;
    // The positions to delete of each line of the page, ascending, each once.
    std::vector<std::vector<int>> doomed(static_cast<size_t>(std::max(0, last - first + 1)));
    std::array<ListedSymbol, 50> listed{};
    const int n = ListedSymbols(*s, listed);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (listed[i].line < first || listed[i].line > last) continue;
        doomed[static_cast<size_t>(listed[i].line - first)].push_back(listed[i].pos);
        any = true;
    }
    if (!any) return;
    int finalLine = -1, finalPos = -1, firstHit = -1;
    for (int line = first; line <= last; ++line) {
        auto& d = doomed[static_cast<size_t>(line - first)];
        // A symbol listed twice must be deleted once, or its right-hand neighbour would go too.
        std::sort(d.begin(), d.end());
        d.erase(std::unique(d.begin(), d.end()), d.end());
        if (d.empty()) continue;
        if (firstHit < 0) firstHit = line;
        finalLine = line;
        // Lines are worked through upward and positions downward, so the lowest position of the
        // last line goes last and is the one undo can restore.
        finalPos = d.front();
    }
    const int32_t finalSym = s->lpSymMap[finalLine].aSymbolNo[finalPos];
    // One pass over every link of the chart: a link to a deleted position is cut, one to
    // a later position moves down by the deleted positions before it. The symbol deleted
    // last keeps its links as they were before its own deletion.
    auto remap = [&](int16_t* linkLine, int16_t* linkPos, bool exceptFinal) {
        const int tl = *linkLine;
        if (tl < first || tl > last) return;
        const auto& d = doomed[static_cast<size_t>(tl - first)];
        if (d.empty()) return;
        const int p = *linkPos;
        // With positions 1 and 3 deleted, a link to 4 becomes 2, one to 3 is cut and one to 2
        // becomes 1.
        auto below = std::lower_bound(d.begin(), d.end(), p);
        int deletedBefore = static_cast<int>(below - d.begin());
        bool hit = below != d.end() && *below == p;
        // For the final symbol's own links its own deletion is not counted yet: with positions 1
        // and 3 deleted and finalPos 1, a link to 4 becomes 3.
        if (exceptFinal && tl == finalLine) {
            if (hit && p == finalPos) hit = false;
            else if (p > finalPos) --deletedBefore;
        }
        if (hit) *linkLine = *linkPos = -1;
        else *linkPos = static_cast<int16_t>(p - deletedBefore);
    };
    const int lastLine = lastScannedLine(*s);
    for (int line = 0; line <= lastLine; ++line) {
        const int lp = LastSymbolPosition(s->lpTaskLines[line]);
        for (int q = 0; q <= lp; ++q) {
            const int32_t sym = s->lpSymMap[line].aSymbolNo[q];
            if (!validSymbol(*s, sym)) continue;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(*s, sym, links);
            for (TaskLinkRef& l : links) remap(l.line, l.pos, sym == finalSym && line == finalLine && q == finalPos);
        }
    }
    for (int line = first; line <= last; ++line) {
        const auto& d = doomed[static_cast<size_t>(line - first)];
        // Going from the highest position down keeps the remaining positions valid while the row
        // shrinks. The links had to be remapped before this, since they are compared with the
        // original positions.
        for (auto it = d.rbegin(); it != d.rend(); ++it) {
            const int32_t sym = s->lpSymMap[line].aSymbolNo[*it];
            if (validSymbol(*s, sym)) recordUndo(*s, line, sym);
            closeRow(*s, line, *it);
        }
    }
    InvalidateLineRange(firstHit, finalLine);
}

void UndoSymbolDelete() {
    SCHED* s = chart();
    if (!s) return;
    const SymbolUndo kept = ReadSymbolUndo(*s);
    const int line = kept.line;
    LockChartBlocks();
    if (line < 0 || line > s->nLastLine || line > s->nLineCapacity || !s->lpTaskLines) {
        s->nUndoKind = -1;
        return;
    }
    // A full row only shows the message; nUndoKind stays set, unlike in the other failures.
    if (LastSymbolPosition(s->lpTaskLines[line]) >= kMaxSymbolPosition) {
        ShowMessageById(s->hwndChart, kMsgMaxSymbols, kMessageStop);
        return;
    }
    if (!GrowSymbols()) {
        if ((s = chart())) {
            ShowMessageById(s->hwndChart, kMsgUndoFailed, kMessageStop);
            if ((s = chart())) s->nUndoKind = -1;
        }
        return;
    }
    s = chart();
    if (!s) return;
    const int32_t sym = ++s->nLastSymbol;
    LockChartBlocks();
    const int last = LastSymbolPosition(s->lpTaskLines[line]);
    // The order is by day, then hour, then minute. A tie does not count as before, so g ends one
    // past the last earlier symbol: among days 10, 20 and 30 a kept day 20 gets g 1.
    auto before = [&](int32_t other) {
        const SYM1& a = s->lpSym1[other];
        const int32_t minute = s->lpSym3[other].lSymMinute;
        if (a.lSymDayNo != kept.sym1.lSymDayNo) return a.lSymDayNo < kept.sym1.lSymDayNo;
        if (a.nSymHour != kept.sym1.nSymHour) return a.nSymHour < kept.sym1.nSymHour;
        return minute < kept.sym3.lSymMinute;
    };
    int g = 0;
    for (int q = 0; q <= last; ++q) {
        const int32_t other = s->lpSymMap[line].aSymbolNo[q];
        if (validSymbol(*s, other) && before(other)) g = q + 1;
    }
    SymbolUndo copy = kept;
    // The kept connectors still count the deleted symbol. If it stood at position 1 and pointed to
    // 2, that target is now at 1, so with g 1 the value goes down by one.
    if (copy.sym2.nNextSym >= g && copy.sym2.nNextSym > 0) --copy.sym2.nNextSym;
    if (copy.sym2.nNextSym2 >= g && copy.sym2.nNextSym2 > 0) --copy.sym2.nNextSym2;
    const int n = last + 1;
    s->lpTaskLines[line].nLastSym = static_cast<int16_t>(n);
    s->lpSymMap[line].aSymbolNo[n] = sym;
    ResetSymbolSlot(line, n);
    // The mark and the two x positions are taken from the freshly reset slot, not from the undo
    // copy.
    const SYM1 reset1 = s->lpSym1[sym];
    const SYM2 reset2 = s->lpSym2[sym];
    s->lpSym1[sym] = copy.sym1;
    s->lpSym1[sym].bSymMarked = reset1.bSymMarked;
    s->lpSym2[sym] = copy.sym2;
    s->lpSym2[sym].nSymX = reset2.nSymX;
    s->lpSym2[sym].nSymX2 = reset2.nSymX2;
    s->lpSym3[sym] = copy.sym3;
    // SortLineSymbols takes no argument, so the line is named through Select_LineNo for the call
    // and the selection is dropped afterwards.
    s->Select_LineNo = static_cast<int16_t>(line);
    SortLineSymbols();
    UnlockChartBlocks();
    s->Select_LineNo = -1;
    s->nUndoKind = -1;
    s->bModified = 1;
    bRedoLineLayout = 1;
    InvalidateChart();
}
