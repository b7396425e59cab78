#include "core/paste_buffer.h"

#include "platform/mem.h"

int16_t nPasteLast = -1;

HGLOBAL hPasteLines;
PASTELINE* lpPasteLines;
int32_t dwBytesPasteLines;

HGLOBAL hPasteSyms;
PASTESYM* lpPasteSyms;
int32_t dwBytesPasteSyms;
int16_t nLastPasteSym = -1;

HGLOBAL hPasteSymText;
char* lpPasteSymText;
int32_t dwBytesPasteSymText;
int32_t nPasteSymTextLast;

std::array<HGLOBAL, 10> hPasteColumnText;
std::array<char*, 10> lpPasteColumnText;
std::array<int32_t, 10> dwBytesPasteColumnText;
std::array<int32_t, 10> nPasteColumnTextLast;

int16_t bPasteLocked;
int16_t bCopyOnly;
int16_t nHighestDeletedLine = -1;

namespace {

template <typename T> void freeBlock(HGLOBAL& h, T*& p) {
    if (h) GlobalFree(h); // frees whatever the lock count
    h = nullptr;
    p = nullptr;
}

} // namespace

void FreePasteLines() {
    freeBlock(hPasteLines, lpPasteLines);
}

void FreePasteBuffer() {
    for (int k = 0; k < 10; ++k)
        freeBlock(hPasteColumnText[k], lpPasteColumnText[k]);
    freeBlock(hPasteSymText, lpPasteSymText);
    freeBlock(hPasteLines, lpPasteLines);
    freeBlock(hPasteSyms, lpPasteSyms);
    bPasteLocked = 0;
}
