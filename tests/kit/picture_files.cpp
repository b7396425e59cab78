/*
 * Builds image files in memory as byte vectors. PCX data is put together by hand from a 128-byte
 * header, run-length coded rows and, for 8-bit pictures, a trailing palette. Other raster formats
 * are encoded by QImage, apart from one fixed GIF, and metafiles are recorded through GDI calls.
 * WriteBytes and ReadBytes move such vectors to and from disk.
 */
#include "tests/kit/picture_files.h"

#include "platform/gdi.h"
#include "platform/mem.h"
#include "platform/wmf.h"

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <iterator>

namespace kit {

namespace {

// Stores the low byte first; the vector must already reach past at + 1.
void put16(std::vector<uint8_t>& d, size_t at, int v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

std::vector<uint8_t> pcxHeader(int width, int height, int bits, int planes, int bytesPerLine) {
    std::vector<uint8_t> d(128, 0);
    d[0] = 0x0A;
    d[1] = 5;
    d[2] = 1;
    d[3] = uint8_t(bits);
    // PCX holds the last column and row, not the size: a width of 100 is stored as 99.
    put16(d, 8, width - 1);
    put16(d, 10, height - 1);
    d[65] = uint8_t(planes);
    put16(d, 66, bytesPerLine);
    return d;
}

// Run-length codes one byte value repeated n times.
void runs(std::vector<uint8_t>& d, uint8_t value, int n) {
    while (n > 0) {
        // The count has six bits, so one code covers at most 63 bytes: n = 100 gives 0xFF (63) and
        // 0xE5 (37), each followed by the value.
        const int k = std::min(n, 63);
        d.push_back(uint8_t(0xC0 | k));
        d.push_back(value);
        n -= k;
    }
}

} // namespace

std::vector<uint8_t> PictureBytes(const char* format, int width, int height, COLORREF left, COLORREF right) {
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb l = qRgb(GetRValue(left), GetGValue(left), GetBValue(left));
    const QRgb r = qRgb(GetRValue(right), GetGValue(right), GetBValue(right));
    // Integer halving leaves an odd column to the right half: width 5 has two left and three
    // right.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? l : r);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Pcx8Bytes(int width, int height, COLORREF colour) {
    // Rounds the row up to an even number of bytes, so 5 becomes 6; the padding is coded like a
    // pixel.
    const int bpl = (width + 1) & ~1;
    std::vector<uint8_t> d = pcxHeader(width, height, 8, 1, bpl);
    for (int y = 0; y < height; ++y) runs(d, 1, bpl);
    // Marker byte that PCX puts ahead of the 256 RGB triples, 769 bytes before the end of the
    // file.
    d.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        const COLORREF c = i == 1 ? colour : RGB(i, i, i);
        d.push_back(GetRValue(c));
        d.push_back(GetGValue(c));
        d.push_back(GetBValue(c));
    }
    return d;
}

std::vector<uint8_t> Pcx1Bytes(int width, int height) {
    // Rows take whole 16-bit words: 16 pixels need 2 bytes, 17 need 4.
    const int bpl = ((width + 15) / 16) * 2;
    std::vector<uint8_t> d = pcxHeader(width, height, 1, 1, bpl);
    for (int y = 0; y < height; ++y) runs(d, 0x00, bpl);
    return d;
}

std::vector<uint8_t> Pcx4PlaneBytes(int width, int height, COLORREF colour) {
    const int bpl = ((width + 15) / 16) * 2;
    std::vector<uint8_t> d = pcxHeader(width, height, 1, 4, bpl);
    // The header palette starts at byte 16 with three bytes an entry, so entry 9 begins at byte
    // 43.
    d[16 + 9 * 3] = GetRValue(colour);
    d[16 + 9 * 3 + 1] = GetGValue(colour);
    d[16 + 9 * 3 + 2] = GetBValue(colour);
    // Index 9 = planes 0 and 3 set.
    for (int y = 0; y < height; ++y) {
        runs(d, 0xFF, bpl);
        runs(d, 0x00, bpl);
        runs(d, 0x00, bpl);
        runs(d, 0xFF, bpl);
    }
    return d;
}

std::vector<uint8_t> GifBytes() {
    static const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                  ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
    return std::vector<uint8_t>(std::begin(gif), std::end(gif));
}

std::vector<uint8_t> WmfBytes(COLORREF colour, bool placeable) {
    HDC dc = CreateMetaFile(nullptr);
    SetWindowOrg(dc, 0, 0);
    SetWindowExt(dc, 100, 100);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    // A pen of the same colour makes the rectangle's outline match its filling.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, 0, 0, 100, 100);
    // GDI objects must be out of the DC before they are deleted.
    SelectObject(dc, old);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    HMETAFILE mf = CloseMetaFile(dc);
    std::vector<uint8_t> bytes = MetaFileBytes(mf);
    DeleteMetaFile(mf);
    if (placeable) {
        std::vector<uint8_t> head = WritePlaceableHeader(RECT{0, 0, 100, 100}, 100);
        bytes.insert(bytes.begin(), head.begin(), head.end());
    }
    return bytes;
}

std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace kit
