// Small picture files made by the tests: PCX (8-bit run-length with palette, 1-bit, four
// 1-bit planes), BMP, PNG, JPEG, TIFF and GIF of one colour or two halves, and metafiles
// from the recorder, plain and placeable.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Left half `left`, right half `right` (COLORREF values).
std::vector<uint8_t> PictureBytes(const char* format, int width, int height, COLORREF left, COLORREF right);
// 8-bit run-length PCX with a 256-colour palette: every pixel index 1 = `colour`.
std::vector<uint8_t> Pcx8Bytes(int width, int height, COLORREF colour);
// 1-bit PCX: every pixel black.
std::vector<uint8_t> Pcx1Bytes(int width, int height);
// Four 1-bit planes: every pixel index 9 of the header palette, given as `colour`.
std::vector<uint8_t> Pcx4PlaneBytes(int width, int height, COLORREF colour);
// A 1 x 1 GIF whose one pixel is red.
std::vector<uint8_t> GifBytes();
// A metafile of a window 100 x 100 filled with `colour` (placeable with a header box of
// 0..100 when asked).
std::vector<uint8_t> WmfBytes(COLORREF colour, bool placeable);
// Writes bytes to a file; the path.
std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

} // namespace kit
