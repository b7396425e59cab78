/*
 * Owns the memory behind a chart: the record itself and the blocks it refers to for lines,
 * symbols, texts, pictures and drawn objects. For these blocks the record keeps a handle, a
 * nominal byte size and a pointer that counts only while the block is locked. Creation makes the
 * record first and then its blocks; release goes the other way, because the handles live in the
 * record. Most functions work on the current chart and do nothing, or report failure, when none is
 * locked. Growing can move a block, so a pointer taken earlier must be fetched again.
 */
#include "core/chart_blocks.h"

#include "core/block_storage.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/paste_buffer.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/workday_cache.h"
#include "platform/win.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <climits>

namespace {

constexpr UINT kMsgNoMemory = 45;       // "Problem allocating memory"
constexpr UINT kMsgMemoryProblems = 86; // "Memory Problems... Possible data loss"

// The current chart's record, or null when no chart is locked.
SCHED* chart() {
    return bChartLocked ? lpSched : nullptr;
}

// Each call raises the block's lock count by one and needs its own unlock.
template <typename T> T* lockAs(HGLOBAL h) {
    return static_cast<T*>(GlobalLock(h));
}

void unlock(HGLOBAL h) {
    if (h) GlobalUnlock(h);
}

// A new chart's line capacity: room for one page, and for lines 0..6 at least.
int16_t newLineCapacity(const SCHED& s) {
    // The capacity is the highest line index, not a count. A page of 30 lines gives 29, and a page
    // of 5 lines gives the minimum instead of 4.
    return static_cast<int16_t>(std::max<int>(s.nLinesPerPage - 1, kMinLineCapacity));
}

// Sizes of the line blocks of a new chart (task lines, symbol map, symbols, texts).
void setNewLineBlockSizes(SCHED& s) {
    // These are nominal sizes, from which blocks::Alloc works out the real ones. nLineCapacity
    // must be set before; the + 1 is there because lines count from 0.
    s.dwBytesSym1 = s.dwBytesSym2 = s.dwBytesSym3 = kNewSymbolBytes;
    s.dwBytesColumnText.fill(kNewColumnTextBytes);
    s.dwBytesTaskLines = (int32_t(s.nLineCapacity) + 1) * kTaskLineBytes;
    s.dwBytesSymMap = (int32_t(s.nLineCapacity) + 1) * kSymMapRowBytes;
    s.dwBytesSymText = kNewSymTextBytes;
}

// Allocates the line blocks in creation order: for each column index the left heap and
// the right heap, the symbol texts, task lines, symbol map and the three symbol arrays.
// Reports the first that fails with message 45 to the frame.
bool allocLineBlocks(SCHED& s) {
    // Returns at the first failure and leaves the blocks made so far in the record, where
    // freeLineBlocks finds them. The message itself is shown by ReallocLineBlocks.
    for (int index = 0; index < 5; ++index) {
        // Element k holds the left heap of a column and k + 5 its right heap, so index 2 allocates
        // elements 2 and 7.
        for (int element : {index, 5 + index}) {
            s.hColumnText[element] = blocks::Alloc<char>(s.dwBytesColumnText[element], 1);
            if (!s.hColumnText[element]) return false;
        }
    }
    s.hSymText = blocks::Alloc<char>(s.dwBytesSymText, 1);
    if (!s.hSymText) return false;
    s.hTaskLines = blocks::Alloc<TASKLINE>(s.dwBytesTaskLines, kTaskLineBytes);
    if (!s.hTaskLines) return false;
    s.hSymMap = blocks::Alloc<SYMMAP>(s.dwBytesSymMap, kSymMapRowBytes);
    if (!s.hSymMap) return false;
    s.hSym1 = blocks::Alloc<SYM1>(s.dwBytesSym1, kSymRecordBytes);
    if (!s.hSym1) return false;
    s.hSym2 = blocks::Alloc<SYM2>(s.dwBytesSym2, kSymRecordBytes);
    if (!s.hSym2) return false;
    s.hSym3 = blocks::Alloc<SYM3>(s.dwBytesSym3, kSymRecordBytes);
    return bool(s.hSym3);
}

// Handles are cleared as they are freed, so a second call finds nothing left to free. The byte
// sizes keep their old values and have to be set anew before the next allocation.
void freeLineBlocks(SCHED& s) {
    for (int k = 0; k < 10; ++k) {
        blocks::Free(s.hColumnText[k], s.lpColumnText[k]);
        s.ColumnTextLen[k] = 0;
    }
    blocks::Free(s.hSym1, s.lpSym1);
    blocks::Free(s.hSym2, s.lpSym2);
    blocks::Free(s.hSym3, s.lpSym3);
    blocks::Free(s.hTaskLines, s.lpTaskLines);
    blocks::Free(s.hSymMap, s.lpSymMap);
    blocks::Free(s.hSymText, s.lpSymText);
    s.bBlocksPresent = 0;
    // Must be cleared along with the blocks: LockChartBlocks returns at once while it is set, and
    // new blocks would then never get their pointers.
    s.bBlocksLocked = 0;
}

void freeHeadWork(SCHED& s) {
    for (int k = 0; k < 9; ++k)
        blocks::Free(s.hHeadWork[k], s.lpHeadWork[k]);
}

// Allocates and locks the nine heading work buffers; on any failure frees them all.
bool allocHeadWork(SCHED& s) {
    s.aHeadWorkKey = {}; // fresh tables hold nothing yet
    for (int k = 0; k < 9; ++k) {
        s.hHeadWork[k] = blocks::Alloc<char>(kHeadWorkBytes[k], 1);
        if (!s.hHeadWork[k]) {
            freeHeadWork(s);
            return false;
        }
        // The buffers are still locked when the function returns, so lpHeadWork can be used
        // without a lock call.
        s.lpHeadWork[k] = lockAs<char>(s.hHeadWork[k]);
    }
    return true;
}

// Refreshes the pointer of a block that moved while its group is locked; the block's
// lock count is left as it was.
template <typename T> void followBlock(HGLOBAL h, T*& p) {
    // The lock taken here only yields the new address and is given back at once. The address stays
    // valid because the group's own lock still holds the block, so call this only while the group
    // is locked.
    p = lockAs<T>(h);
    unlock(h);
}

// The size of an object list or picture block for one record beyond `last`.
int32_t sizeForLast(int16_t last, int32_t step) {
    // With last = 3, records 0 to 3 exist and the size covers five, leaving room for one more. An
    // empty list has last = -1 and gets one record.
    return (int32_t(last) + 2) * step;
}

} // namespace

// ---- The record and the whole chart ----

BOOL AllocChartRecord() {
    // The record starts zero-filled and is attached to hwndCurrentChart, so that window has to be
    // chosen before the call.
    HGLOBAL h = GlobalAlloc(GHND, sizeof(SCHED) + kSchedSpareBytes);
    if (!h) return FALSE;
    hCurSched = h;
    SetChartHandle(hwndCurrentChart, h);
    return TRUE;
}

// Zero-filled task lines would read as used lines whose symbol 0 and texts at offset 0
// do not exist: fresh line blocks start with every line reset.
static void resetAllocatedLines() {
    // The block is locked directly, not through LockChartBlocks, so the group's lock flag and
    // pointers stay as they are.
    SCHED& s = *lpSched;
    auto* lines = static_cast<TASKLINE*>(GlobalLock(s.hTaskLines));
    if (!lines) return;
    for (int n = 0; n <= s.nLineCapacity; ++n) ResetTaskLineRecord(lines[n], s);
    GlobalUnlock(s.hTaskLines);
}

// Builds the record, locks it, sets all sizes and then allocates block by block. On failure
// nothing is released here: what was obtained stays in the record, where FreeChartBlocks can find
// it.
BOOL CreateChartRecord() {
    if (!AllocChartRecord()) return FALSE;
    SCHED* s = LockCurrentChart();
    if (!bChartLocked) return FALSE;

    s->nLineCapacity = static_cast<int16_t>(s->nLinesPerPage - 1);
    if (!bStartupState) {
        // A heap that cannot be had now is allocated by its first growth.
        s->dwBytesFreeTextHeap = kNewFreeTextHeapBytes;
        // The result is not part of the success test below, so a failure here does not stop the
        // creation.
        s->hFreeTextHeap = blocks::Alloc<char>(s->dwBytesFreeTextHeap, 1);
    }
    // A line count still at the zero of a fresh record gives -1 above; the minimum turns that into
    // a usable highest index before the block sizes are worked out.
    s->nLineCapacity = std::max<int16_t>(s->nLineCapacity, kMinLineCapacity);

    s->dwBytesPictures = kNewPicturesBytes;
    s->dwBytesLineObjs = s->dwBytesBoxObjs = s->dwBytesCircleObjs = kNewDrawObjBytes;
    s->dwBytesFreeTexts = kNewFreeTextsBytes;
    setNewLineBlockSizes(*s);

    // The chain stops at the first allocation that fails, and the handles after it stay null.
    bool ok = (s->hPictures = blocks::Alloc<GRAPHICOBJ>(s->dwBytesPictures, kGraphicObjBytes)) &&
              (s->hLineObjs = blocks::Alloc<DRAWOBJ>(s->dwBytesLineObjs, kDrawObjBytes)) &&
              (s->hBoxObjs = blocks::Alloc<DRAWOBJ>(s->dwBytesBoxObjs, kDrawObjBytes)) &&
              (s->hCircleObjs = blocks::Alloc<DRAWOBJ>(s->dwBytesCircleObjs, kDrawObjBytes));
    if (ok) {
        for (int index = 0; index < 5 && ok; ++index) {
            for (int element : {index, 5 + index}) {
                s->hColumnText[element] = blocks::Alloc<char>(s->dwBytesColumnText[element], 1);
                if (!s->hColumnText[element]) {
                    ok = false;
                    break;
                }
            }
        }
    }
    ok = ok &&
         (s->hFreeTexts = blocks::Alloc<FREETEXTOBJ>(s->dwBytesFreeTexts, kFreeTextObjBytes)) &&
         (s->hSymText = blocks::Alloc<char>(s->dwBytesSymText, 1)) &&
         (s->hTaskLines = blocks::Alloc<TASKLINE>(s->dwBytesTaskLines, kTaskLineBytes)) &&
         (s->hSymMap = blocks::Alloc<SYMMAP>(s->dwBytesSymMap, kSymMapRowBytes)) &&
         (s->hSym1 = blocks::Alloc<SYM1>(s->dwBytesSym1, kSymRecordBytes)) &&
         (s->hSym2 = blocks::Alloc<SYM2>(s->dwBytesSym2, kSymRecordBytes)) &&
         (s->hSym3 = blocks::Alloc<SYM3>(s->dwBytesSym3, kSymRecordBytes));
    if (!ok || !allocHeadWork(*s)) {
        ShowMessageById(hwndFrame, kMsgNoMemory, kMessageStop);
        return FALSE;
    }
    resetAllocatedLines();
    return TRUE;
}

// Empties the record but does not free it, so it has to run before FreeChartRecord, which would
// otherwise take the handles away with the record. The paste buffer is released even when no chart
// is locked.
void FreeChartBlocks() {
    SCHED* s = LockCurrentChart();
    if (bChartLocked) {
        freeLineBlocks(*s);
        blocks::Free(s->hPictures, s->lpPictures);
        blocks::Free(s->hLineObjs, s->lpLineObjs);
        blocks::Free(s->hBoxObjs, s->lpBoxObjs);
        blocks::Free(s->hCircleObjs, s->lpCircleObjs);
        blocks::Free(s->hFreeTexts, s->lpFreeTexts);
        blocks::Free(s->hFreeTextHeap, s->lpFreeTextHeap);
        freeHeadWork(*s);
        blocks::Free(s->hUndoColumnText2, s->lpUndoColCells);
        // The heap of a deleted column kept for undo belongs to the chart as well.
        if (s->hUndoColumnText) GlobalFree(s->hUndoColumnText);
        s->hUndoColumnText = nullptr;
        // With the flags at zero, the next lock call takes a real lock instead of trusting a
        // pointer to a freed block.
        s->bPicturesLocked = 0;
        s->bFreeTextsLocked = 0;
        s->bFreeTextHeapLocked = 0;
        s->bLineObjsLocked = 0;
        s->bBoxObjsLocked = 0;
        s->bCircleObjsLocked = 0;
    }
    FreePasteBuffer();
    nPasteLast = -1;
}

void FreeChartRecord() {
    if (hwndCurrentChart && IsWindow(hwndCurrentChart)) {
        LockCurrentChart();
        if (bChartLocked) {
            // The cache is looked up by the record's handle, so it goes before that handle is
            // freed.
            FreeChartCalendarCache(hCurSched);
            GlobalUnlock(hCurSched);
            GlobalFree(hCurSched);
        }
        SetChartHandle(hwndCurrentChart, nullptr);
    }
    // From here on chart() returns null, which turns later calls in this module into no-ops until
    // another chart is locked.
    lpSched = nullptr;
    hCurSched = nullptr;
    bChartLocked = 0;
}

void FreeLineBlocks() {
    if (SCHED* s = chart()) freeLineBlocks(*s);
    FreePasteLines();
    nPasteLast = -1;
}

// Replaces the line blocks with empty ones of starting size. The order matters: old blocks go
// first, then the capacity is set, then the sizes that depend on it, and only then is memory
// allocated.
BOOL ReallocLineBlocks() {
    SCHED* s = chart();
    if (!s) return FALSE;
    freeLineBlocks(*s); // nothing is left over from before
    s->nLineCapacity = newLineCapacity(*s);
    setNewLineBlockSizes(*s);
    s->nSymTextLast = -1;
    if (!allocLineBlocks(*s)) {
        ShowMessageById(hwndFrame, kMsgNoMemory, kMessageStop);
        return FALSE;
    }
    resetAllocatedLines();
    return TRUE;
}

namespace {
// Moves the line blocks and their bookkeeping from one holder to another.
template <typename A, typename B> void moveLineBlocks(A& to, B& from) {
    // Takes over handles, sizes and counters but no pointers, since those belong to a lock and the
    // blocks are fetched anew after the next one.
    to.hColumnText = from.hColumnText;
    to.dwBytesColumnText = from.dwBytesColumnText;
    to.ColumnTextLen = from.ColumnTextLen;
    to.hSymText = from.hSymText;
    to.hTaskLines = from.hTaskLines;
    to.hSymMap = from.hSymMap;
    to.hSym1 = from.hSym1;
    to.hSym2 = from.hSym2;
    to.hSym3 = from.hSym3;
    to.dwBytesSymText = from.dwBytesSymText;
    to.dwBytesTaskLines = from.dwBytesTaskLines;
    to.dwBytesSymMap = from.dwBytesSymMap;
    to.dwBytesSym1 = from.dwBytesSym1;
    to.dwBytesSym2 = from.dwBytesSym2;
    to.dwBytesSym3 = from.dwBytesSym3;
    to.nSymTextLast = from.nSymTextLast;
    to.nLastSymbol = from.nLastSymbol;
    to.nLineCapacity = from.nLineCapacity;
    to.nLastLine = from.nLastLine;
    to.bBlocksPresent = from.bBlocksPresent;
    // The source gives up its handles, so freeing it later cannot release blocks that the
    // destination now owns.
    from.hColumnText.fill(HGLOBAL{});
    from.hSymText = from.hTaskLines = from.hSymMap = from.hSym1 = from.hSym2 = from.hSym3 = HGLOBAL{};
}
} // namespace

// Leaves the chart without line blocks; LockChartBlocks then does nothing until PutBackLineBlocks
// or ReallocLineBlocks supplies some.
void SetAsideLineBlocks(LineBlockSet& set) {
    SCHED* s = chart();
    if (!s) return;
    // The lock has to be released while the record still holds the handles, because the set
    // carries neither lock flag nor pointers.
    UnlockChartBlocks();
    moveLineBlocks(set, *s);
    s->lpColumnText.fill(nullptr);
    s->lpSymText = nullptr;
    s->lpTaskLines = nullptr;
    s->lpSymMap = nullptr;
    s->lpSym1 = nullptr;
    s->lpSym2 = nullptr;
    s->lpSym3 = nullptr;
    s->bBlocksPresent = 0;
    s->bBlocksLocked = 0;
}

void PutBackLineBlocks(LineBlockSet& set) {
    SCHED* s = chart();
    if (!s) return;
    // Whatever line blocks the chart has by now are freed first, or their handles would be
    // overwritten and lost. This also clears the lock flag, so the next lock fetches pointers to
    // the returned blocks.
    freeLineBlocks(*s);
    moveLineBlocks(*s, set);
}

// Releases a set that will not be put back, and works without a current chart. After
// PutBackLineBlocks the handles in the set are null, so no block is freed twice.
void FreeLineBlockSet(LineBlockSet& set) {
    for (HGLOBAL& h : set.hColumnText)
        if (h) GlobalFree(h);
    for (HGLOBAL* h : {&set.hSymText, &set.hTaskLines, &set.hSymMap, &set.hSym1, &set.hSym2, &set.hSym3})
        if (*h) GlobalFree(*h);
    set = LineBlockSet{};
    FreePasteLines();
    nPasteLast = -1;
}

// ---- Locks ----

void LockColumnTexts() {
    // No flag guards this pair, so every call adds a lock to each heap and needs its own
    // UnlockColumnTexts.
    SCHED* s = chart();
    if (!s) return;
    for (int k = 0; k < 10; ++k)
        s->lpColumnText[k] = lockAs<char>(s->hColumnText[k]);
}

void UnlockColumnTexts() {
    SCHED* s = chart();
    if (!s) return;
    for (int k = 0; k < 10; ++k)
        unlock(s->hColumnText[k]);
}

// Locks do not nest: a second call changes nothing, and the first UnlockChartBlocks ends the lock
// for everyone. A caller that needs the pointers after calling code that unlocks has to lock
// again.
void LockChartBlocks() {
    SCHED* s = chart();
    if (!s || s->bBlocksLocked || !s->hTaskLines) return;
    s->lpTaskLines = lockAs<TASKLINE>(s->hTaskLines);
    s->lpSymMap = lockAs<SYMMAP>(s->hSymMap);
    s->lpSym1 = lockAs<SYM1>(s->hSym1);
    s->lpSym2 = lockAs<SYM2>(s->hSym2);
    s->lpSym3 = lockAs<SYM3>(s->hSym3);
    LockColumnTexts();
    s->lpSymText = lockAs<char>(s->hSymText);
    s->bBlocksPresent = 1;
    s->bBlocksLocked = 1;
}

// The pointers keep their old values but must not be used until the next LockChartBlocks, as an
// unlocked block can move.
void UnlockChartBlocks() {
    SCHED* s = chart();
    if (!s || !s->bBlocksLocked) return;
    unlock(s->hTaskLines);
    unlock(s->hSymMap);
    unlock(s->hSym1);
    unlock(s->hSym2);
    unlock(s->hSym3);
    UnlockColumnTexts();
    unlock(s->hSymText);
    s->bBlocksLocked = 0;
}

char* LockSymbolTexts() {
    SCHED* s = chart();
    if (!s) return nullptr;
    // This lock is counted separately from the group's flag, so it has to be matched by
    // UnlockSymbolTexts even while the whole group is locked.
    s->lpSymText = lockAs<char>(s->hSymText);
    return s->lpSymText;
}

void RelockSymbolTexts() {
    LockSymbolTexts();
}

void UnlockSymbolTexts() {
    if (SCHED* s = chart()) unlock(s->hSymText);
}

namespace {

// Member pointers let one body serve all the object lists. The flag stands for a single lock:
// repeated calls add none, and one unlockBlock ends it.
template <typename T> void lockBlock(int16_t SCHED::*flag, HGLOBAL SCHED::*h, T* SCHED::*p) {
    SCHED* s = chart();
    if (!s || s->*flag) return;
    s->*p = lockAs<T>(s->*h);
    s->*flag = 1;
}

void unlockBlock(int16_t SCHED::*flag, HGLOBAL SCHED::*h) {
    SCHED* s = chart();
    if (!s || !(s->*flag)) return;
    unlock(s->*h);
    s->*flag = 0;
}

} // namespace

void LockPictures() {
    lockBlock(&SCHED::bPicturesLocked, &SCHED::hPictures, &SCHED::lpPictures);
}
void UnlockPictures() {
    unlockBlock(&SCHED::bPicturesLocked, &SCHED::hPictures);
}
void LockLineObjects() {
    lockBlock(&SCHED::bLineObjsLocked, &SCHED::hLineObjs, &SCHED::lpLineObjs);
}
void UnlockLineObjects() {
    unlockBlock(&SCHED::bLineObjsLocked, &SCHED::hLineObjs);
}
void LockBoxObjects() {
    lockBlock(&SCHED::bBoxObjsLocked, &SCHED::hBoxObjs, &SCHED::lpBoxObjs);
}
void UnlockBoxObjects() {
    unlockBlock(&SCHED::bBoxObjsLocked, &SCHED::hBoxObjs);
}
void LockCircleObjects() {
    lockBlock(&SCHED::bCircleObjsLocked, &SCHED::hCircleObjs, &SCHED::lpCircleObjs);
}
void UnlockCircleObjects() {
    unlockBlock(&SCHED::bCircleObjsLocked, &SCHED::hCircleObjs);
}
void LockFreeTexts() {
    lockBlock(&SCHED::bFreeTextsLocked, &SCHED::hFreeTexts, &SCHED::lpFreeTexts);
}
void UnlockFreeTexts() {
    unlockBlock(&SCHED::bFreeTextsLocked, &SCHED::hFreeTexts);
}
void LockFreeTextHeap() {
    lockBlock(&SCHED::bFreeTextHeapLocked, &SCHED::hFreeTextHeap, &SCHED::lpFreeTextHeap);
}
void UnlockFreeTextHeap() {
    unlockBlock(&SCHED::bFreeTextHeapLocked, &SCHED::hFreeTextHeap);
}

// ---- Growth ----

BOOL AddTaskLine() {
    SCHED* s = chart();
    if (!s || s->nLineCapacity >= kMaxLineIndex) return FALSE;
    // The blocks are unlocked on entry and are left unlocked on each path from here on, so callers
    // have to lock again before they use line pointers.
    UnlockChartBlocks();
    if (!blocks::Resize<TASKLINE>(s->hTaskLines, s->dwBytesTaskLines,
                                  s->dwBytesTaskLines + kTaskLineStep, kTaskLineBytes))
        return FALSE;
    if (!blocks::Resize<SYMMAP>(s->hSymMap, s->dwBytesSymMap, s->dwBytesSymMap + kSymMapStep,
                                kSymMapRowBytes))
        return FALSE; // the grown task lines stay; the capacity does not change
    // The capacity rises only after both blocks have grown, so a line within it has both a task
    // line and a map row.
    ++s->nLineCapacity;
    LockChartBlocks();
    // Needs the lock around it. The added memory is zero-filled, which would read as a line in
    // use.
    ResetTaskLine(s->nLineCapacity);
    UnlockChartBlocks();
    return TRUE;
}

BOOL SetTaskLineCapacity(int n) {
    SCHED* s = chart();
    if (!s) return FALSE;
    // The request is raised to at least one page and then cut to the highest index allowed: n = 10
    // with 30 lines per page becomes 29.
    n = std::max(n, s->nLinesPerPage - 1);
    n = std::clamp(n, 0, kMaxLineIndex);
    UnlockChartBlocks();
    // Every line within the capacity has a symbol-map row: the map grows with the lines.
    const int32_t oldMapBytes = s->dwBytesSymMap;
    const int32_t mapBytes = (int32_t(n) + 1) * kSymMapRowBytes;
    // The map grows but does not shrink on a smaller request, while the task lines below are set
    // to the requested size either way.
    if (mapBytes > oldMapBytes &&
        !blocks::Resize<SYMMAP>(s->hSymMap, s->dwBytesSymMap, mapBytes, kSymMapRowBytes)) {
        ShowMessageById(s->hwndChart, kMsgMemoryProblems, kMessageStop);
        return FALSE;
    }
    if (!blocks::Resize<TASKLINE>(s->hTaskLines, s->dwBytesTaskLines,
                                  (int32_t(n) + 1) * kTaskLineBytes, kTaskLineBytes)) {
        // The task lines could not be changed, so a map that has just grown goes back to its old
        // size. The capacity has not been touched yet.
        if (s->dwBytesSymMap != oldMapBytes)
            blocks::Resize<SYMMAP>(s->hSymMap, s->dwBytesSymMap, oldMapBytes, kSymMapRowBytes);
        ShowMessageById(s->hwndChart, kMsgMemoryProblems, kMessageStop);
        return FALSE;
    }
    // Unlike AddTaskLine, this does not reset the lines gained.
    s->nLineCapacity = static_cast<int16_t>(n);
    return TRUE;
}

// The three arrays grow one after another. A failure on the second or third leaves them with
// different sizes, which is why SymbolRecords reports the smallest. The line blocks are unlocked
// afterwards.
BOOL GrowSymbols() {
    SCHED* s = chart();
    if (!s) return FALSE;
    UnlockChartBlocks();
    return blocks::Resize<SYM1>(s->hSym1, s->dwBytesSym1, s->dwBytesSym1 + kSymRecordStep,
                                kSymRecordBytes) &&
           blocks::Resize<SYM2>(s->hSym2, s->dwBytesSym2, s->dwBytesSym2 + kSymRecordStep,
                                kSymRecordBytes) &&
           blocks::Resize<SYM3>(s->hSym3, s->dwBytesSym3, s->dwBytesSym3 + kSymRecordStep,
                                kSymRecordBytes);
}

BOOL GrowColumnText(int16_t nExtra, int nSide, int nColumn) {
    SCHED* s = chart();
    if (!s || nColumn < 0 || nColumn > 4 || (nSide != 0 && nSide != 1)) return FALSE;
    // Side 1, column 2 is heap 7.
    const int k = nSide * 5 + nColumn;
    // A negative extra never shrinks the heap below the texts it holds.
    const int32_t extra = std::max<int32_t>(nExtra, 0) + kColumnTextMargin;
    if (!blocks::Resize<char>(s->hColumnText[k], s->dwBytesColumnText[k],
                              s->dwBytesColumnText[k] + extra, 1))
        return FALSE;
    // The group stays locked here, so only this heap's pointer is renewed; copies that callers
    // made of it before are no longer valid.
    if (s->bBlocksLocked) followBlock(s->hColumnText[k], s->lpColumnText[k]);
    return TRUE;
}

BOOL GrowSymbolTexts(int32_t nExtra) {
    SCHED* s = chart();
    if (!s) return FALSE;
    // Added up in 64 bits so that a total beyond the 32-bit size field is refused instead of
    // wrapping to a negative size.
    const int64_t bytes =
        int64_t(s->dwBytesSymText) + std::max<int32_t>(nExtra, 0) + kSymTextMargin;
    if (bytes > INT32_MAX ||
        !blocks::Resize<char>(s->hSymText, s->dwBytesSymText, int32_t(bytes), 1))
        return FALSE;
    if (s->bBlocksLocked) followBlock(s->hSymText, s->lpSymText);
    return TRUE;
}

BOOL GrowFreeTextHeap(int32_t nExtra) {
    SCHED* s = chart();
    if (!s) return FALSE;
    // The limit applies to the characters in use plus the request, not to the block's size.
    // Exceeding it fails without a message, while a failed allocation shows one.
    if (int64_t(s->nFreeTextChars) + nExtra > kMaxFreeTextChars) return FALSE;
    // Clears the lock flag, so the next LockFreeTextHeap fetches the address of the grown block.
    UnlockFreeTextHeap();
    const int32_t extra = std::max<int32_t>(nExtra, 0) + kFreeTextHeapMargin;
    // The heap may not exist yet, because creation skips it in the startup state and tolerates a
    // failure, so here a missing block is allocated.
    if (!blocks::Resize<char>(s->hFreeTextHeap, s->dwBytesFreeTextHeap,
                              s->dwBytesFreeTextHeap + extra, 1, /*allocMissing=*/true)) {
        ShowMessageById(s->hwndChart, kMsgNoMemory, kMessageStop);
        return FALSE;
    }
    return TRUE;
}

void FreeFreeTextHeap() {
    SCHED* s = chart();
    if (!s) return;
    blocks::Free(s->hFreeTextHeap, s->lpFreeTextHeap);
    s->bFreeTextHeapLocked = 0;
    // The size is set although no block exists: the next GrowFreeTextHeap adds its extra to this
    // value and allocates the sum.
    s->dwBytesFreeTextHeap = kRestartFreeTextHeapBytes;
}

BOOL GrowFreeTexts() {
    SCHED* s = chart();
    if (!s) return FALSE;
    const int32_t bytes = s->dwBytesFreeTexts + kFreeTextObjStep;
    if (bytes > kMaxFreeTextsBytes) return FALSE;
    // The list stays unlocked after the call, whether or not it grew; callers lock it again to get
    // its new address.
    UnlockFreeTexts();
    return blocks::Resize<FREETEXTOBJ>(s->hFreeTexts, s->dwBytesFreeTexts, bytes,
                                       kFreeTextObjBytes);
}

BOOL GrowFreeTextsToHold(int32_t nRecords) {
    SCHED* s = chart();
    if (!s) return FALSE;
    // No step sequence reaches more records than the limit's bytes hold.
    if (nRecords > kMaxFreeTextsBytes / kFreeTextObjBytes) return FALSE;
    // Grows step by step until the records fit. If a step fails, the room gained by earlier steps
    // remains. A request that already fits succeeds at once.
    while (RecordsIn(s->dwBytesFreeTexts, kFreeTextObjBytes) < nRecords) {
        if (!GrowFreeTexts()) return FALSE;
    }
    return TRUE;
}

// The size follows from nPictureLast, not from the present size, so calling twice without adding a
// picture gains nothing. Neither lpPictures nor its lock flag is renewed, so unlock before the
// call and lock after it.
BOOL GrowPictures() {
    SCHED* s = chart();
    if (!s) return FALSE;
    return blocks::Resize<GRAPHICOBJ>(s->hPictures, s->dwBytesPictures,
                                      sizeForLast(s->nPictureLast, kGraphicObjStep),
                                      kGraphicObjBytes);
}

// Like GrowPictures, this makes room for one record past the last and leaves pointer and lock flag
// alone; the box and circle versions do the same.
BOOL GrowLineObjects() {
    SCHED* s = chart();
    if (!s) return FALSE;
    return blocks::Resize<DRAWOBJ>(s->hLineObjs, s->dwBytesLineObjs,
                                   sizeForLast(s->nLineObjLast, kDrawObjStep), kDrawObjBytes);
}

BOOL GrowBoxObjects() {
    SCHED* s = chart();
    if (!s) return FALSE;
    return blocks::Resize<DRAWOBJ>(s->hBoxObjs, s->dwBytesBoxObjs,
                                   sizeForLast(s->nBoxObjLast, kDrawObjStep), kDrawObjBytes);
}

BOOL GrowCircleObjects() {
    SCHED* s = chart();
    if (!s) return FALSE;
    return blocks::Resize<DRAWOBJ>(s->hCircleObjs, s->dwBytesCircleObjs,
                                   sizeForLast(s->nCircleObjLast, kDrawObjStep), kDrawObjBytes);
}

// Counts what the block can hold, which may be more than the capacity says, for example after
// AddTaskLine grew the lines but not the map.
int32_t TaskLineRecords() {
    const SCHED* s = chart();
    return s && s->hTaskLines ? RecordsIn(s->dwBytesTaskLines, kTaskLineBytes) : 0;
}

int32_t SymMapRows() {
    const SCHED* s = chart();
    return s && s->hSymMap ? RecordsIn(s->dwBytesSymMap, kSymMapRowBytes) : 0;
}

// A symbol is spread over three arrays under one number, so only numbers that fit in the smallest
// of them can be used.
int32_t SymbolRecords() {
    const SCHED* s = chart();
    if (!s || !s->hSym1 || !s->hSym2 || !s->hSym3) return 0;
    return std::min({RecordsIn(s->dwBytesSym1, kSymRecordBytes),
                     RecordsIn(s->dwBytesSym2, kSymRecordBytes),
                     RecordsIn(s->dwBytesSym3, kSymRecordBytes)});
}
