/*
 * Keeps the screen and printer font tables in global memory blocks and grows them as fonts are
 * added. Each kind has one lock flag, which tells whether its two pointers can be used. The two
 * kinds differ on growth: face lists stay locked and get a fresh pointer, while size tables are
 * unlocked and must be locked again before use.
 */
#include "core/font_tables.h"

#include "core/block_storage.h"

HGLOBAL hScreenFontFaces;
int32_t dwBytesScreenFontFaces;
FONTFACEENTRY* lpScreenFontFaces;
HGLOBAL hPrinterFontFaces;
int32_t dwBytesPrinterFontFaces;
FONTFACEENTRY* lpPrinterFontFaces;
int16_t bFontFacesLocked;

HGLOBAL hScreenFontSizes;
int32_t dwBytesScreenFontSizes;
FONTSIZEENTRY* lpScreenFontSizes;
HGLOBAL hPrinterFontSizes;
int32_t dwBytesPrinterFontSizes;
FONTSIZEENTRY* lpPrinterFontSizes;
int16_t bFontSizesLocked;

int32_t lFontLastSize = -1;

namespace {

template <typename T> T* lockAs(HGLOBAL h) {
    return static_cast<T*>(GlobalLock(h));
}

void unlock(HGLOBAL h) {
    if (h) GlobalUnlock(h);
}

BOOL growFaceList(HGLOBAL& h, int32_t& bytes, FONTFACEENTRY*& p) {
    if (!blocks::Resize<FONTFACEENTRY>(h, bytes, bytes + kFontFaceStep, kFontFaceBytes, true))
        return FALSE;
    // The lists stay locked across the growth: their pointer follows the block.
    if (bFontFacesLocked) {
        // The block may have moved, so the pointer is fetched again. The extra unlock takes back
        // the count this lock added, so that one UnlockFontFaceLists still balances.
        p = lockAs<FONTFACEENTRY>(h);
        unlock(h);
    }
    return TRUE;
}

BOOL growSizeTable(HGLOBAL& h, int32_t& bytes) {
    int32_t want;
    if (lFontLastSize + 1 == 0) {
        want = bytes + kFontSizeStep;
    } else {
        // With lFontLastSize 9 the table must hold entries 0 to 9, so 10 * kFontSizeBytes. A table
        // that is already large enough returns before the unlock, and its pointer stays usable.
        want = (lFontLastSize + 1) * kFontSizeBytes;
        if (bytes >= want && h) return TRUE;
    }
    // Clears the shared flag, so the next LockFontSizeTables fetches new pointers for both tables.
    UnlockFontSizeTables();
    return blocks::Resize<FONTSIZEENTRY>(h, bytes, want, kFontSizeBytes, true) ? TRUE : FALSE;
}

} // namespace

void LockFontFaceLists() {
    if (bFontFacesLocked) return;
    lpScreenFontFaces = lockAs<FONTFACEENTRY>(hScreenFontFaces);
    lpPrinterFontFaces = lockAs<FONTFACEENTRY>(hPrinterFontFaces);
    bFontFacesLocked = 1;
}

void UnlockFontFaceLists() {
    if (!bFontFacesLocked) return;
    unlock(hScreenFontFaces);
    unlock(hPrinterFontFaces);
    bFontFacesLocked = 0;
}

void LockFontSizeTables() {
    if (bFontSizesLocked) return;
    lpScreenFontSizes = lockAs<FONTSIZEENTRY>(hScreenFontSizes);
    lpPrinterFontSizes = lockAs<FONTSIZEENTRY>(hPrinterFontSizes);
    bFontSizesLocked = 1;
}

void UnlockFontSizeTables() {
    if (!bFontSizesLocked) return;
    unlock(hScreenFontSizes);
    unlock(hPrinterFontSizes);
    bFontSizesLocked = 0;
}

BOOL GrowScreenFontList() {
    return growFaceList(hScreenFontFaces, dwBytesScreenFontFaces, lpScreenFontFaces);
}

BOOL GrowPrinterFontList() {
    return growFaceList(hPrinterFontFaces, dwBytesPrinterFontFaces, lpPrinterFontFaces);
}

BOOL GrowScreenFontSizes() {
    return growSizeTable(hScreenFontSizes, dwBytesScreenFontSizes);
}

BOOL GrowPrinterFontSizes() {
    return growSizeTable(hPrinterFontSizes, dwBytesPrinterFontSizes);
}

void FreeFontFaceLists() {
    // The flag must drop to 0 before the blocks go; left at 1, a later LockFontFaceLists would
    // return at once without fetching pointers.
    UnlockFontFaceLists();
    blocks::Free(hScreenFontFaces, lpScreenFontFaces);
    blocks::Free(hPrinterFontFaces, lpPrinterFontFaces);
    dwBytesScreenFontFaces = dwBytesPrinterFontFaces = 0;
}

void FreeFontSizeTables() {
    UnlockFontSizeTables();
    blocks::Free(hScreenFontSizes, lpScreenFontSizes);
    blocks::Free(hPrinterFontSizes, lpPrinterFontSizes);
    // lFontLastSize is not touched, so the next growth asks for room up to that index at once.
    dwBytesScreenFontSizes = dwBytesPrinterFontSizes = 0;
}
