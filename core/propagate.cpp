#include "core/propagate.h"

#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "platform/mem.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

DATEREC dtMoveFrom{};
int16_t nMoveFromHour = 0;
int16_t nMoveFromMinute = 0;

namespace {

constexpr UINT kMsgNoMemory = 45;
constexpr int64_t kMinutesPerDay = 1440;

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

// Locks the chart blocks for the routine when they are not, and unlocks them again at
// its end.
class BlocksLock {
  public:
    explicit BlocksLock(const SCHED& s) : took_(!s.bBlocksLocked) {
        if (took_) LockChartBlocks();
    }
    ~BlocksLock() {
        if (took_) UnlockChartBlocks();
    }
    BlocksLock(const BlocksLock&) = delete;
    BlocksLock& operator=(const BlocksLock&) = delete;

  private:
    bool took_;
};

// The working window set to the whole day (0:00 to 24:00) while minute positions are
// converted, and put back afterwards.
class WholeDayWindow {
  public:
    explicit WholeDayWindow(SCHED& s)
        : s_(s), startHour_(s.nWorkStartHour), startMinute_(s.nWorkStartMinute),
          endHour_(s.nWorkEndHour), endMinute_(s.nWorkEndMinute) {
        s.nWorkStartHour = 0;
        s.nWorkStartMinute = 0;
        s.nWorkEndHour = 24;
        s.nWorkEndMinute = 0;
    }
    ~WholeDayWindow() {
        s_.nWorkStartHour = startHour_;
        s_.nWorkStartMinute = startMinute_;
        s_.nWorkEndHour = endHour_;
        s_.nWorkEndMinute = endMinute_;
    }
    WholeDayWindow(const WholeDayWindow&) = delete;
    WholeDayWindow& operator=(const WholeDayWindow&) = delete;

  private:
    SCHED& s_;
    int16_t startHour_, startMinute_, endHour_, endMinute_;
};

LONG clampToLong(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

int16_t minuteWord(const SYM3& c) { return static_cast<int16_t>(c.lSymMinute & 0xFFFF); }

DATEREC dateOf(const SYM1& a) { return DATEREC{a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymDayNo}; }

// The selected symbol's number, or -1 when the selection names no symbol.
int32_t selectedSymbol(const SCHED& s, const ChartExtent& extent) {
    const int L = s.Select_LineNo;
    const int p = s.nSelSymbol;
    if (L < 0 || p < 0 || L > s.nLineCapacity || L > s.nLastLine) return -1;
    return extent.SymbolAt(s, L, p);
}

// The work-day numbers of the dates met while symbols are shifted. Many symbols share a
// date, and while the chart's calendar stays as it is a date's number depends on the
// date alone; so each date is counted once, in a small direct-mapped table.
class DayNumberMemo {
  public:
    DayNumberMemo() : slots_(kSlots) {}
    LONG operator()(const DATEREC& d) {
        const uint64_t key = (uint64_t{static_cast<uint16_t>(d.nYear)} << 32) |
                             (uint64_t{static_cast<uint16_t>(d.nMonth)} << 16) | static_cast<uint16_t>(d.nDay);
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
        if (slot.used && slot.key == key) return slot.value;
        slot = Slot{key, DayNumberFromDate(&d), true};
        return slot.value;
    }

  private:
    static constexpr int kSlotBits = 12;
    static constexpr size_t kSlots = size_t{1} << kSlotBits;
    struct Slot {
        uint64_t key = 0;
        LONG value = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;
};

// A run of positions of one line still to be visited.
struct Span {
    int16_t line;
    int16_t from;
    int16_t to;
};

} // namespace

int MarkLinkedSymbols() {
    SCHED* s = chart();
    if (!s) return 1;
    BlocksLock lock(*s);
    if (!s->bBlocksLocked) return 1;
    const ChartExtent extent = CurrentChartExtent(*s);
    const int32_t moved = selectedSymbol(*s, extent);
    if (moved < 0) return 1;

    // The first position reached on each line, -1 while none is.
    const DWORD bytes = static_cast<DWORD>(std::max<int>(s->nLastLine + 1, 0)) * 2;
    HGLOBAL hTable = GlobalAlloc(GHND, bytes);
    int16_t* reached = hTable ? static_cast<int16_t*>(GlobalLock(hTable)) : nullptr;
    if (!reached) {
        if (hTable) GlobalFree(hTable);
        ShowMessageById(hwndFrame, kMsgNoMemory, kMessageStop);
        return 0;
    }
    std::fill(reached, reached + s->nLastLine + 1, int16_t{-1});

    // Every position from the first reached one on is marked, and the links of each newly
    // marked symbol are followed. When a line is reached at an earlier position than
    // before, only the positions in between are still to be visited; so each position is
    // visited once, and the work is linear in the symbols and links of the closure.
    std::vector<Span> work;
    auto reach = [&](int line, int pos) {
        const int last = LastSymbolPosition(s->lpTaskLines[line]);
        const int e = reached[line];
        if (e != -1 && pos >= e) return;
        const int upTo = e == -1 ? last : std::min(e - 1, last);
        reached[line] = static_cast<int16_t>(pos);
        if (pos <= upTo) {
            work.push_back({int16_t(line), int16_t(pos), int16_t(upTo)});
            __builtin_prefetch(&s->lpSymMap[line].aSymbolNo[pos]);
        }
    };
    reach(s->Select_LineNo, s->nSelSymbol);
    while (!work.empty()) {
        const Span span = work.back();
        work.pop_back();
        // The records of the run are asked for ahead, so that their loads overlap.
        const std::array<int32_t, kSymbolsPerLine>& row = s->lpSymMap[span.line].aSymbolNo;
        for (int q = span.from; q <= span.to; ++q) {
            const int32_t sym = row[q];
            if (sym < 0 || sym > extent.lastSymbol) continue;
            __builtin_prefetch(&s->lpSym1[sym]);
            __builtin_prefetch(&s->lpSym2[sym]);
            __builtin_prefetch(&s->lpSym3[sym]);
        }
        for (int q = span.from; q <= span.to; ++q) {
            const int32_t sym = extent.SymbolAt(*s, span.line, q);
            if (sym < 0 || s->lpSym1[sym].bSymMarked) continue;
            s->lpSym1[sym].bSymMarked = 1;
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(*s, sym, links);
            for (const TaskLinkRef& l : links) {
                const int v = *l.line;
                const int pos = *l.pos;
                if (v < 0 || v > extent.lastLine || pos < 0 || pos > kMaxSymbolPosition) continue;
                reach(v, pos);
            }
        }
    }

    GlobalFree(hTable);
    // The moved symbol has its new date already.
    s->lpSym1[moved].bSymMarked = 0;
    return 1;
}

void PropagateSymbolMove() {
    SCHED* s = chart();
    if (!s) return;
    if (s->Select_LineNo < 0 || s->nSelSymbol < 0 || s->Select_LineNo > s->nLineCapacity ||
        s->Select_LineNo > s->nLastLine)
        return;
    BlocksLock lock(*s);
    if (!s->bBlocksLocked) return;
    const ChartExtent extent = CurrentChartExtent(*s);
    const int32_t moved = selectedSymbol(*s, extent);
    if (moved < 0) return;

    // The shift, from the move-from values to the moved symbol's present ones.
    const SYM1& m = s->lpSym1[moved];
    const DATEREC newDate = dateOf(m);
    const int64_t newHour = m.nSymHour;
    const int64_t newMinute = minuteWord(s->lpSym3[moved]);
    const int64_t oldHour = nMoveFromHour;
    const int64_t oldMinute = nMoveFromMinute;
    const int64_t dOld = DayNumberFromDate(&dtMoveFrom);
    const int64_t dNew = DayNumberFromDate(&newDate);
    const int64_t shift = dNew - dOld;
    if (shift == 0) {
        if (!s->bHourly) return;
        if (!s->bMinutes && newHour == oldHour) return;
        if (s->bMinutes && newHour == oldHour && newMinute == oldMinute) return;
    }
    const int64_t hourDelta = s->bHourly ? newHour - oldHour : 0;
    const int64_t minuteDelta =
        s->bMinutes ? ((dNew - 1) * kMinutesPerDay + newHour * 60 + newMinute) -
                          ((dOld - 1) * kMinutesPerDay + oldHour * 60 + oldMinute)
                    : 0;

    for (int32_t k = 0; k <= extent.lastSymbol; ++k) s->lpSym1[k].bSymMarked = 0;
    if (!MarkLinkedSymbols()) return;

    // The last symbol shifted counts its dates afresh, so that the calendar's shared state
    // (the month lengths, the year shown in the record) ends as the last count left it.
    int32_t lastMarked = extent.lastSymbol;
    while (lastMarked >= 0 && !s->lpSym1[lastMarked].bSymMarked) --lastMarked;
    DayNumberMemo memo;
    for (int32_t k = 0; k <= lastMarked; ++k) {
        SYM1& a = s->lpSym1[k];
        if (!a.bSymMarked) continue;
        SYM3& c = s->lpSym3[k];
        auto dayNumber = [&](const DATEREC& d) -> int64_t {
            return k == lastMarked ? DayNumberFromDate(&d) : memo(d);
        };
        // The move-from record holds each symbol's own values while it is shifted.
        dtMoveFrom = dateOf(a);
        nMoveFromHour = a.nSymHour;
        nMoveFromMinute = minuteWord(c);
        const int64_t P = dayNumber(dtMoveFrom);
        const int64_t h = nMoveFromHour;
        if (s->bMinutes) {
            // Floor division: a position just before the start date stays before it.
            const int64_t S = (P - 1) * kMinutesPerDay + h * 60 + nMoveFromMinute + minuteDelta;
            WholeDayWindow window(*s);
            DateFromChartOffset(clampToLong(floorDiv(S, 60)), TRUE, clampToLong(S));
        } else if (s->bHourly) {
            DateFromChartOffset(clampToLong((P + shift - 1) * 24 + h + hourDelta), TRUE, -1);
        } else {
            DateFromChartOffset(clampToLong((P + shift - 1) * 24), TRUE, -1);
        }
        a.nSymMonth = dtShared.nMonth;
        a.nSymDay = dtShared.nDay;
        a.nSymYear = dtShared.nYear;
        if (s->bHourly) a.nSymHour = nSharedHour;
        if (s->bMinutes) c.lSymMinute = nSharedMinute;
        const DATEREC shifted = dateOf(a);
        const LONG dayNo = static_cast<LONG>(dayNumber(shifted));
        a.lSymDayNo = dayNo;
        a.nSymDayNo = static_cast<int16_t>(dayNo & 0xFFFF);
    }
}
