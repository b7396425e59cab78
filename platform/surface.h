// A retained 32-bit image: the pixels of one window's client area (or of any other
// drawing target). Each pixel is 0xFFRRGGBB, rows top to bottom without padding, so the
// Qt side can wrap the same memory as a QImage of Format_RGB32 and draw on it.
#pragma once

#include "platform/base.h"

#include <cstdint>
#include <vector>

class Surface {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    Surface() = default;
    Surface(int width, int height, uint32_t fill = kWhite);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // Writable pixels: counts as drawing on the image.
    uint32_t* data() {
        touched();
        return pixels_.data();
    }
    const uint32_t* data() const { return pixels_.data(); }
    // Moves whenever the image may have been drawn on (a new number each time, unique
    // across all images), so a view shows it again only when it changed.
    uint64_t generation() const { return generation_; }
    // The newest generation of any image: unchanged while nothing draws anywhere.
    static uint64_t LastDrawn() { return lastDrawn_; }
    int bytesPerLine() const { return width_ * 4; }

    // Pixels outside the image read as 0 and are not written.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t value);
    // Fills the part of r inside the image.
    void fill(const RECT& r, uint32_t value);
    // A new size that keeps the top-left content; new pixels get `fill`.
    void resize(int width, int height, uint32_t fill = kWhite);
    // Moves the pixels of `area` (clipped to the image) by dx, dy; what moves out of the
    // area is lost, what it uncovers keeps its old pixels.
    void scroll(const RECT& area, int dx, int dy);
    // Copies src with its top-left at (x, y), only inside clip (in this image's
    // coordinates) when given.
    void blit(const Surface& src, int x, int y, const RECT* clip = nullptr);

private:
    void touched() { generation_ = ++lastDrawn_; }

    static inline uint64_t lastDrawn_ = 0;
    uint64_t generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// 0x00BBGGRR colour values to pixels and back.
inline uint32_t PixelFromColor(uint32_t colorref) {
    return 0xFF000000u | ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}
inline uint32_t ColorFromPixel(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}
