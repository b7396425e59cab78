// The program-wide font tables that the font enumeration fills: for the screen and for
// the printer, a list of font faces and a table of font sizes. They belong to no chart;
// the face lists share one lock flag and the size tables another.
#pragma once

#include "platform/base.h"
#include "platform/font.h"

#include <array>
#include <cstdint>

// One face of a device's face list.
struct FONTFACEENTRY {
    char szFace[60];    // as the enumeration reported it, zero-padded
    int32_t lFirstSize; // index of the face's first entry in the size table
    int32_t lLastSize;  // index of its last entry (lFirstSize - 1 when it has none)
    // The logical font and the text metrics the enumeration reported for the face.
    LOGFONT lfFace;
    TEXTMETRIC tmFace;
};

// One point size of a face.
struct FONTSIZEENTRY {
    int16_t nPoints;
    int16_t nHeight;     // font height in device units
    int16_t nWidth;      // average character width in device units
    int16_t nCharHeight; // minus the character height without internal leading
};

extern HGLOBAL hScreenFontFaces;
extern int32_t dwBytesScreenFontFaces;
extern FONTFACEENTRY* lpScreenFontFaces;
extern HGLOBAL hPrinterFontFaces;
extern int32_t dwBytesPrinterFontFaces;
extern FONTFACEENTRY* lpPrinterFontFaces;
extern int16_t bFontFacesLocked;

extern HGLOBAL hScreenFontSizes;
extern int32_t dwBytesScreenFontSizes;
extern FONTSIZEENTRY* lpScreenFontSizes;
extern HGLOBAL hPrinterFontSizes;
extern int32_t dwBytesPrinterFontSizes;
extern FONTSIZEENTRY* lpPrinterFontSizes;
extern int16_t bFontSizesLocked;

// The index of the size entry the enumeration is at (-1 none); the size-table growers
// make room up to it.
extern int32_t lFontLastSize;

// Lock or unlock both face lists, or both size tables; a second lock is a no-op.
void LockFontFaceLists();
void UnlockFontFaceLists();
void LockFontSizeTables();
void UnlockFontSizeTables();

// Grow a face list by one entry: 1, or 0 with the list as it was. A missing list is
// allocated. While the lists are locked their pointers stay valid across the growth.
BOOL GrowScreenFontList();
BOOL GrowPrinterFontList();
// Make a size table hold entries 0..lFontLastSize (one entry more while lFontLastSize is
// -1): 1, or 0 with the table as it was. Both size tables are unlocked before a
// re-allocation.
BOOL GrowScreenFontSizes();
BOOL GrowPrinterFontSizes();

// Unlock and free both tables of the kind; their sizes become 0.
void FreeFontFaceLists();
void FreeFontSizeTables();
