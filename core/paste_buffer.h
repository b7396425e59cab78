// The paste buffer: one program-wide set of blocks, not part of any chart, holding the
// task lines last cut or copied with their symbols, cell texts and symbol texts.
#pragma once

#include "platform/base.h"

#include <array>
#include <cstdint>

// The buffered records; defined with the cut, copy and paste operations.
struct PASTELINE;
struct PASTESYM;

extern int16_t nPasteLast; // index of the last buffered line, -1 empty

extern HGLOBAL hPasteLines; // PASTELINE records
extern PASTELINE* lpPasteLines;
extern int32_t dwBytesPasteLines;

extern HGLOBAL hPasteSyms; // PASTESYM entries
extern PASTESYM* lpPasteSyms;
extern int32_t dwBytesPasteSyms;
extern int16_t nLastPasteSym; // last PASTESYM filled, -1 before the first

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

// Unlocks and frees every paste block; handles and pointers become 0 and the lock flag
// is cleared. The sizes and last indexes are left to the caller.
void FreePasteBuffer();
// Frees the block of buffered lines only.
void FreePasteLines();
