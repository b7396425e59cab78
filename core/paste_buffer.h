// The paste buffer: one program-wide set of blocks, not part of any chart, holding the
// task lines last cut or copied with their symbols, cell texts and symbol texts. Lines
// copied in one chart can be pasted into another. Every size and offset is 32 bits.
#pragma once

#include "core/records.h"
#include "platform/base.h"

#include <array>
#include <cstdint>

// Nominal bytes of one buffered line and one buffered symbol; the size fields count
// these, whatever the records' size in memory.
constexpr int32_t kPasteLineBytes = 366;
constexpr int32_t kPasteSymBytes = 78;

// One buffered line: the task-line fields (the y fields unused; the cell-text references
// name the paste column heaps) and the PASTESYM entry of the symbol at each position
// 0..nLastSym.
struct PASTELINE : TASKLINE {
    std::array<int32_t, kSymbolsPerLine> aPasteSymNo;
};

// One buffered symbol. Task links are not buffered: a pasted symbol has none.
struct PASTESYM {
    int16_t nSymTextStyle; // SYM1 fields, text style to hour
    int16_t nSymTextUnderline;
    int16_t nDateHPlace;
    int16_t nTextHPlace;
    int16_t nSymShape;
    int16_t nDateVPlace;
    int16_t nTextVPlace;
    int16_t nSymTextSize;
    int16_t nSymMonth;
    int16_t nSymDay;
    int16_t nSymYear;
    int16_t nSymDayNo;
    int16_t nSymHour;
    int16_t nNextSym; // the two horizontal connectors
    int16_t nNextStyle;
    int16_t nNextSym2;
    int16_t nNextStyle2;
    int32_t nPasteTextOff; // offset of the text in the paste symbol-text heap, -1 none
    int16_t nPasteTextLen; // its length
    float fSymSize;
    int32_t lSymMinute;
};

extern int16_t nPasteLast; // index of the last buffered line, -1 empty

extern HGLOBAL hPasteLines; // PASTELINE records, (lines + 1) x 366 nominal bytes
extern PASTELINE* lpPasteLines;
extern int32_t dwBytesPasteLines;

extern HGLOBAL hPasteSyms; // PASTESYM entries, (symbols + 3) x 78 nominal bytes
extern PASTESYM* lpPasteSyms;
extern int32_t dwBytesPasteSyms;
extern int32_t nLastPasteSym; // last PASTESYM filled, -1 before the first

extern HGLOBAL hPasteSymText; // symbol texts
extern char* lpPasteSymText;
extern int32_t dwBytesPasteSymText;
extern int32_t nPasteSymTextLast; // next free byte, 0 when empty

// The ten column-text heaps, in the order of the chart's heaps.
extern std::array<HGLOBAL, 10> hPasteColumnText;
extern std::array<char*, 10> lpPasteColumnText;
extern std::array<int32_t, 10> dwBytesPasteColumnText;
extern std::array<int32_t, 10> nPasteColumnTextLast; // last used byte, 0 when empty

extern int16_t bPasteLocked;        // the buffer's blocks are locked
extern int16_t bCopyOnly;           // 1 while copying, 0 for a cut
extern int16_t nHighestDeletedLine; // highest line removed by the last delete or cut

// Allocates every paste block, zero-filled: the ten column heaps (left then right heap
// of each column index, sized by the caller in dwBytesPasteColumnText), the symbol-text
// heap (textBytes + 20), the lines ((lines + 1) x 366) and the symbols ((symbols + 3) x
// 78). Message 45 (stop icon) and 0 at the first block that cannot be had; the blocks
// obtained stay until the next FreePasteBuffer.
BOOL AllocPasteBuffer(int32_t lines, int32_t symbols, int32_t textBytes);
// Unlocks and frees every paste block; handles and pointers become 0 and the lock flag
// is cleared. The sizes and last indexes are left to the caller.
void FreePasteBuffer();
// Frees the block of buffered lines only.
void FreePasteLines();

// Lock or unlock every paste block; a second lock is a no-op. The pointers stay.
void LockPasteBuffer();
void UnlockPasteBuffer();
// The ten paste column heaps, each locked or unlocked once (no flag of their own).
void LockPasteColumnTexts();
void UnlockPasteColumnTexts();

// Whether every paste block exists.
bool PasteBufferPresent();
// How many records the line and symbol blocks hold.
int32_t PasteLineRecords();
int32_t PasteSymRecords();

// Reads cell `column` (0..4) of side `side` of buffered line `pasteLine` into `buffer`
// (at least 400 bytes), as GetCellText does; a reference outside the heap's used bytes
// reads as an empty text. 0 for an argument out of range. Locks the buffer when needed.
int GetPasteCellText(int column, int pasteLine, char* buffer, int side);
// Appends a text (cut to 399 characters) to the paste column heap of that cell and
// makes the buffered cell name it. 1, also for an empty text (nothing is stored); 0 for
// an argument out of range or a text the heap has no room for. The heap never grows:
// the cut or copy sized it.
int SetPasteCellText(int column, int pasteLine, const char* text, int side);
