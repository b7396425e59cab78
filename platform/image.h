// The picture library: a picture file opened by its content (BMP/DIB, PNG, JPEG, GIF's
// first frame, TIFF, TGA, PCX, and Windows metafiles plain or placeable), its size, drawn
// stretched into a rectangle on any DC, closed.
#pragma once

#include "platform/base.h"

#include <cstdint>

struct HimageTag;
using HIMAGE = Handle<HimageTag>;

// The information block of an open picture (ImageInfo's global block holds one).
struct IMAGEINFO {
    int32_t width;        // pixels; for a metafile its window's units
    int32_t height;
    int16_t bitsPerPixel; // 0 for a metafile
    char format[8];       // "bmp", "png", "jpeg", "gif", "tiff", "tga", "pcx", "wmf"
};

// Errors ImageLastError reports.
enum : int {
    IMAGE_OK = 0,
    IMAGE_NOT_FOUND = 1,   // no regular file at the path
    IMAGE_UNREADABLE = 2,  // the file could not be read
    IMAGE_BAD_FORMAT = 3,  // not a picture this library reads, or damaged
    IMAGE_TOO_LARGE = 4,   // larger than the decoder allows
    IMAGE_BAD_HANDLE = 5,
};

// Opens the picture at path (DOS-style or native; only a regular file is opened): its
// handle, or 0 (ImageLastError says why).
HIMAGE ImageOpen(const char* path);
// A new global block holding one IMAGEINFO (the caller frees it), or 0 for a bad handle.
HGLOBAL ImageInfo(HIMAGE image);
// Draws the picture stretched into rectangle r (logical units of dc). On a metafile DC a
// raster picture becomes one STRETCHDIB record no larger than r, a metafile picture its
// records mapped into r.
BOOL ImageDraw(HIMAGE image, HDC dc, const RECT* r);
// Releases the picture.
void ImageClose(HIMAGE image);
// The error of the last call.
int ImageLastError();
// Shows the last ImageOpen's failure in a box owned by owner (caption "Picture Import"):
// "Unable to open picture file: ", the path and the reason.
void ImageReportError(HWND owner);
// The pictures still open (tests).
int ImageOpenCount();
// Drops the kept decoded pictures (tests; the library keeps a few, by path, size and
// modification time).
void ImageClearCache();
