// The chart's record and its growable memory blocks: creation, the block locks, growth
// and freeing. Every routine works on the current chart (hwndCurrentChart, locked with
// LockCurrentChart) and returns 1 for success and 0 for failure where it has a result.
//
// A routine that may grow a block can move it: after the call every pointer into that
// block is stale. AddTaskLine, SetTaskLineCapacity and GrowSymbols return with the chart
// blocks unlocked, and callers lock them again before touching lines or symbols.
#pragma once

#include "platform/base.h"

#include <array>
#include <cstdint>

// Sizes of a new chart's blocks, in nominal bytes.
constexpr int32_t kNewSymbolBytes = 96;     // each of SYM1, SYM2, SYM3
constexpr int32_t kNewColumnTextBytes = 50; // each column-text heap
constexpr int32_t kNewSymTextBytes = 46;
constexpr int32_t kNewFreeTextsBytes = 184;
constexpr int32_t kNewFreeTextHeapBytes = 100;
constexpr int32_t kRestartFreeTextHeapBytes = 300; // after FreeFreeTextHeap
constexpr int32_t kNewPicturesBytes = 274;
constexpr int32_t kNewDrawObjBytes = 16; // each object list
constexpr int kMinLineCapacity = 6;
constexpr std::array<int32_t, 9> kHeadWorkBytes = {400, 400, 400, 200, 200, 200, 202, 800, 800};

// Limits of the free-form texts.
constexpr int32_t kMaxFreeTextChars = 19998;
constexpr int32_t kMaxFreeTextsBytes = 63700;

// Growth margins of the text heaps beyond the text being added.
constexpr int32_t kColumnTextMargin = 5;
constexpr int32_t kSymTextMargin = 2;
constexpr int32_t kFreeTextHeapMargin = 10;

// ---- The record and the whole chart ----

// Allocates the zero-filled record and keeps its handle in hCurSched and with
// hwndCurrentChart. 0 when it cannot be had (no message).
BOOL AllocChartRecord();
// Allocates the record, locks it as the current chart and allocates every block. 0 when
// the record cannot be had, or after message 45 (to hwndFrame) for a block; the blocks
// obtained stay with the record. The record stays locked; the blocks are not.
BOOL CreateChartRecord();
// Frees every block of the current chart and the paste buffer (which is left empty).
void FreeChartBlocks();
// Unlocks and frees the current chart's record and clears its window's handle; always
// clears lpSched, hCurSched and bChartLocked.
void FreeChartRecord();
// Frees the line blocks: task lines, the symbol map and arrays, the column-text heaps,
// the symbol-text heap and the paste buffer's lines (the paste buffer is left empty).
void FreeLineBlocks();
// Allocates the line blocks afresh with a new chart's sizes; message 45 (to hwndFrame)
// and 0 when one cannot be had.
BOOL ReallocLineBlocks();

// The line blocks and their sizes and counts, set aside while a rewrite reads the lines
// into fresh blocks, so that a failed rewrite can put the old lines back.
struct LineBlockSet {
    std::array<HGLOBAL, 10> hColumnText{};
    std::array<int32_t, 10> dwBytesColumnText{};
    std::array<int32_t, 10> ColumnTextLen{};
    HGLOBAL hSymText{}, hTaskLines{}, hSymMap{}, hSym1{}, hSym2{}, hSym3{};
    int32_t dwBytesSymText = 0, dwBytesTaskLines = 0, dwBytesSymMap = 0;
    int32_t dwBytesSym1 = 0, dwBytesSym2 = 0, dwBytesSym3 = 0;
    int32_t nSymTextLast = -1, nLastSymbol = -1;
    int16_t nLineCapacity = 0, nLastLine = -1, bBlocksPresent = 0;
};
// Unlocks the current chart's line blocks and moves them, with their sizes and counts,
// into `set`; the chart is left without line blocks (ReallocLineBlocks gives it new ones).
void SetAsideLineBlocks(LineBlockSet& set);
// Frees the chart's present line blocks and puts the set back (unlocked).
void PutBackLineBlocks(LineBlockSet& set);
// Frees the blocks of a set, and the paste buffer's lines as FreeLineBlocks does.
void FreeLineBlockSet(LineBlockSet& set);

// ---- Locks ----
// Lock routines do nothing without a locked chart or when their flag is set; unlock
// routines do nothing unless their flag is set. The pointers stay in the record.

// Task lines, the symbol map, the three symbol arrays, the column-text heaps and the
// symbol-text heap (nothing when there are no task lines).
void LockChartBlocks();
void UnlockChartBlocks();
// The ten column-text heaps, used inside the pair above; no flag of their own.
void LockColumnTexts();
void UnlockColumnTexts();
// The symbol-text heap; no flag of its own. The lock returns lpSymText (null when no
// chart is locked); RelockSymbolTexts locks it again without a result.
char* LockSymbolTexts();
void RelockSymbolTexts();
void UnlockSymbolTexts();
void LockPictures();
void UnlockPictures();
void LockLineObjects();
void UnlockLineObjects();
void LockBoxObjects();
void UnlockBoxObjects();
void LockCircleObjects();
void UnlockCircleObjects();
void LockFreeTexts();
void UnlockFreeTexts();
void LockFreeTextHeap();
void UnlockFreeTextHeap();

// ---- Growth ----
// A failed growth leaves the block, its size field and its bytes as they were.

// One more task line: the task lines and then the symbol map grow, the capacity rises
// and the new line is reset. 0 without a message; when the symbol map fails the grown
// task-line block stays, with the capacity unchanged. No growth past line 7999.
BOOL AddTaskLine();
// Sets the task lines to room for lines 0..n, n at least nLinesPerPage - 1; the symbol
// map grows with them when n is above the capacity and otherwise keeps its size.
// Message 86 (to hwndChart) and 0, with nothing changed, when a block cannot be had.
BOOL SetTaskLineCapacity(int n);
// Room for one more symbol in each of the three arrays. 0 at the first array that
// fails; the arrays before it keep their new size.
BOOL GrowSymbols();
// Grows the heap of column nColumn (0..4) of side nSide (0 left, 1 right) by nExtra + 5
// bytes. 0 when it cannot grow or the column does not exist.
BOOL GrowColumnText(int16_t nExtra, int nSide, int nColumn);
// Grows the symbol-text heap by nExtra + 2 bytes.
BOOL GrowSymbolTexts(int32_t nExtra);
// Grows the free-text heap by nExtra + 10 bytes, allocating it when there is none.
// Refused (0, no message) when the free texts would pass 19,998 characters; message 45
// (to hwndChart) and 0 when the heap cannot grow.
BOOL GrowFreeTextHeap(int32_t nExtra);
// Frees the free-text heap; the next growth allocates it from 300 bytes.
void FreeFreeTextHeap();
// Room for one more free-form text object; refused (0) past 63,700 bytes.
BOOL GrowFreeTexts();
// Room for nRecords free-form text objects: grows in the same steps as GrowFreeTexts, and
// only while the block holds fewer, so a block that already has room never grows and the
// steps stop only at the limit (0 then, the block keeping the steps it took).
BOOL GrowFreeTextsToHold(int32_t nRecords);
// Sizes the picture block and the object lists for one record beyond their last index.
BOOL GrowPictures();
BOOL GrowLineObjects();
BOOL GrowBoxObjects();
BOOL GrowCircleObjects();

// How many records the chart's blocks hold (from their size fields).
int32_t TaskLineRecords(); // task-line records
int32_t SymMapRows();      // symbol-map rows
int32_t SymbolRecords();   // records common to SYM1, SYM2 and SYM3
