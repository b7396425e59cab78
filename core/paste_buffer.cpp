/*
 * Keeps cut or copied lines outside the chart in global memory blocks: line records, symbol
 * records, symbol text and one text block for each of the ten columns. A line record holds no cell
 * text, just an offset and a length into the column's text block, where SetPasteCellText appends
 * and GetPasteCellText reads. The blocks must be allocated before they are locked, and the
 * pointers are for use while the buffer is locked. The two cell methods lock it themselves and
 * leave it locked.
 */
#include "core/paste_buffer.h"

#include "core/block_storage.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/text_store.h"
#include "platform/mem.h"

#include <algorithm>
#include <cstring>

int16_t nPasteLast = -1;

HGLOBAL hPasteLines;
PASTELINE* lpPasteLines;
int32_t dwBytesPasteLines;

HGLOBAL hPasteSyms;
PASTESYM* lpPasteSyms;
int32_t dwBytesPasteSyms;
int32_t nLastPasteSym = -1;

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

constexpr UINT kMsgNoMemory = 45; // "Problem allocating memory"
constexpr int32_t kPasteSymTextSpare = 20;

template <typename T> T* lockAs(HGLOBAL h) {
    return static_cast<T*>(GlobalLock(h));
}

void unlock(HGLOBAL h) {
    if (h) GlobalUnlock(h);
}

} // namespace

// Takes the column text sizes from dwBytesPasteColumnText, which must be set before the call.
// Negative counts are taken as 0 and spare records are added: 3 lines and 5 symbols give 4 and 8
// records. On failure the blocks already allocated keep their handles, for FreePasteBuffer to
// release.
BOOL AllocPasteBuffer(int32_t lines, int32_t symbols, int32_t textBytes) {
    dwBytesPasteSymText = std::max<int32_t>(textBytes, 0) + kPasteSymTextSpare;
    dwBytesPasteLines = (std::max<int32_t>(lines, 0) + 1) * kPasteLineBytes;
    dwBytesPasteSyms = (std::max<int32_t>(symbols, 0) + 3) * kPasteSymBytes;
    bool ok = true;
    for (int index = 0; index < kColumnsPerSide && ok; ++index)
        for (int element : {index, kColumnsPerSide + index}) {
            hPasteColumnText[element] = blocks::Alloc<char>(dwBytesPasteColumnText[element], 1);
            if (!hPasteColumnText[element]) {
                ok = false;
                break;
            }
        }
    ok = ok && (hPasteSymText = blocks::Alloc<char>(dwBytesPasteSymText, 1)) &&
         (hPasteLines = blocks::Alloc<PASTELINE>(dwBytesPasteLines, kPasteLineBytes)) &&
         (hPasteSyms = blocks::Alloc<PASTESYM>(dwBytesPasteSyms, kPasteSymBytes));
    if (!ok) {
        ShowMessageById(CurrentChartWindow(), kMsgNoMemory, kMessageStop);
        return FALSE;
    }
    return TRUE;
}

void FreePasteLines() {
    blocks::Free(hPasteLines, lpPasteLines);
}

void FreePasteBuffer() {
    for (int k = 0; k < kColumnCount; ++k)
        blocks::Free(hPasteColumnText[k], lpPasteColumnText[k]);
    blocks::Free(hPasteSymText, lpPasteSymText);
    blocks::Free(hPasteLines, lpPasteLines);
    blocks::Free(hPasteSyms, lpPasteSyms);
    // Without this the next LockPasteBuffer would return at once and never fetch the pointers of a
    // new buffer.
    bPasteLocked = 0;
}

// Does not look at bPasteLocked, so a direct call needs its own UnlockPasteColumnTexts.
void LockPasteColumnTexts() {
    for (int k = 0; k < kColumnCount; ++k)
        if (hPasteColumnText[k]) lpPasteColumnText[k] = lockAs<char>(hPasteColumnText[k]);
}

void UnlockPasteColumnTexts() {
    for (int k = 0; k < kColumnCount; ++k) unlock(hPasteColumnText[k]);
}

void LockPasteBuffer() {
    // The flag is no counter: repeated calls lock once, and the first UnlockPasteBuffer undoes
    // them all, even for an outer caller.
    if (bPasteLocked) return;
    if (hPasteLines) lpPasteLines = lockAs<PASTELINE>(hPasteLines);
    if (hPasteSyms) lpPasteSyms = lockAs<PASTESYM>(hPasteSyms);
    if (hPasteSymText) lpPasteSymText = lockAs<char>(hPasteSymText);
    LockPasteColumnTexts();
    bPasteLocked = 1;
}

void UnlockPasteBuffer() {
    if (!bPasteLocked) return;
    unlock(hPasteLines);
    unlock(hPasteSyms);
    unlock(hPasteSymText);
    UnlockPasteColumnTexts();
    bPasteLocked = 0;
}

bool PasteBufferPresent() {
    if (!hPasteLines || !hPasteSyms || !hPasteSymText) return false;
    return std::all_of(hPasteColumnText.begin(), hPasteColumnText.end(),
                       [](HGLOBAL h) { return bool(h); });
}

int32_t PasteLineRecords() {
    return hPasteLines ? RecordsIn(dwBytesPasteLines, kPasteLineBytes) : 0;
}

int32_t PasteSymRecords() {
    return hPasteSyms ? RecordsIn(dwBytesPasteSyms, kPasteSymBytes) : 0;
}

int GetPasteCellText(int column, int pasteLine, char* buffer, int side) {
    // A return of 0 leaves the buffer unwritten, while a cell without text gives 1 and an empty
    // string.
    if (!buffer || column < 0 || column > 4 || side > 1 || pasteLine < 0 ||
        pasteLine >= PasteLineRecords())
        return 0;
    if (side < 0) side = kLeftSide;
    LockPasteBuffer();
    if (!lpPasteLines) return 0;
    const PASTELINE& b = lpPasteLines[pasteLine];
    const int e = SideColumnElement(side, column);
    const int32_t off = side ? b.lRightTextOff[column] : b.lLeftTextOff[column];
    const int16_t len = side ? b.nRightTextLen[column] : b.nLeftTextLen[column];
    size_t n = 0;
    // Offset 0 means no text. Offset 1 with length 5 covers bytes 1 to 5, so the last used byte
    // must be at least 5 and the block at least 6 bytes; the 64-bit sums cannot overflow.
    if (lpPasteColumnText[e] && off >= 1 && len > 0 && int64_t(off) + len - 1 <= nPasteColumnTextLast[e] &&
        int64_t(off) + len <= dwBytesPasteColumnText[e]) {
        n = static_cast<size_t>(std::min<int>(len, kMaxCellText));
        std::memcpy(buffer, lpPasteColumnText[e] + off, n);
    }
    // The caller's buffer needs room for kMaxCellText characters and this zero.
    buffer[n] = '\0';
    return 1;
}

int SetPasteCellText(int column, int pasteLine, const char* text, int side) {
    if (column < 0 || column > 4 || side < 0 || side > 1 || pasteLine < 0 || pasteLine >= PasteLineRecords())
        return 0;
    const int32_t len = text ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), kMaxCellText)) : 0;
    if (len == 0) return 1;
    LockPasteBuffer();
    const int e = SideColumnElement(side, column);
    // Texts go after the last used byte: when that is 0, a text of 3 characters fills bytes 1 to 3
    // and the last used byte becomes 3.
    const int32_t at = nPasteColumnTextLast[e] + 1;
    if (!lpPasteLines || !lpPasteColumnText[e] || at < 1 || int64_t(at) + len > dwBytesPasteColumnText[e])
        return 0;
    PASTELINE& b = lpPasteLines[pasteLine];
    (side ? b.lRightTextOff[column] : b.lLeftTextOff[column]) = at;
    (side ? b.nRightTextLen[column] : b.nLeftTextLen[column]) = static_cast<int16_t>(len);
    // No terminating zero is stored; the length in the line record marks the end.
    std::memcpy(lpPasteColumnText[e] + at, text, static_cast<size_t>(len));
    nPasteColumnTextLast[e] += len;
    return 1;
}
