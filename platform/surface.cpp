/*
 * Carries out the drawing operations on a row-by-row array of 32-bit pixels. Each operation clips
 * its rectangle to the image first and returns if nothing is left. Only then does it take a new
 * generation number, so a call that falls wholly outside doesn't make a view repaint. After
 * clipping, rows are copied as blocks without further bounds checks, so the clipping must come
 * first.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

Surface::Surface(int width, int height, uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {
    touched();
}

uint32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Surface::setPixel(int x, int y, uint32_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    touched();
    pixels_[static_cast<size_t>(y) * width_ + x] = value;
}

// The right and bottom edges are exclusive: left 2 and right 5 fill columns 2 to 4.
void Surface::fill(const RECT& r, uint32_t value) {
    int l = std::max<int>(r.left, 0), t = std::max<int>(r.top, 0);
    int rr = std::min<int>(r.right, width_), b = std::min<int>(r.bottom, height_);
    if (l >= rr || t >= b) return;
    touched();
    // The first row pixel by pixel, the others copied from it (the library's copy is
    // much faster than a loop over pixels).
    uint32_t* first = pixels_.data() + static_cast<size_t>(t) * width_ + l;
    std::fill(first, first + (rr - l), value);
    for (int y = t + 1; y < b; ++y)
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * width_ + l, first, static_cast<size_t>(rr - l) * 4);
}

void Surface::resize(int width, int height, uint32_t fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The same size keeps pixels and generation, and `fill` goes unused.
    if (width == width_ && height == height_) return;
    touched();
    std::vector<uint32_t> next(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    int cw = std::min(width, width_), ch = std::min(height, height_);
    // An empty image has no rows to copy (and no pixel array to copy them to).
    if (cw <= 0) ch = 0;
    // Old and new rows differ in length, so they are copied one at a time, each with its own width
    // as the stride.
    for (int y = 0; y < ch; ++y)
        std::memcpy(next.data() + static_cast<size_t>(y) * width,
                    pixels_.data() + static_cast<size_t>(y) * width_, static_cast<size_t>(cw) * 4);
    pixels_.swap(next);
    width_ = width;
    height_ = height;
}

void Surface::scroll(const RECT& area, int dx, int dy) {
    int l = std::max<int>(area.left, 0), t = std::max<int>(area.top, 0);
    int r = std::min<int>(area.right, width_), b = std::min<int>(area.bottom, height_);
    if (l >= r || t >= b || (dx == 0 && dy == 0)) return;
    // Destination rows and columns that receive a pixel from inside the area.
    int dl = std::max(l, l + dx), dr = std::min(r, r + dx);
    int dt = std::max(t, t + dy), db = std::min(b, b + dy);
    if (dl >= dr || dt >= db) return;
    touched();
    size_t n = static_cast<size_t>(dr - dl);
    auto copyRow = [&](int y) {
        uint32_t* dst = pixels_.data() + static_cast<size_t>(y) * width_ + dl;
        const uint32_t* src = pixels_.data() + static_cast<size_t>(y - dy) * width_ + (dl - dx);
        std::memmove(dst, src, n * 4);
    };
    // Rows are taken in the order that reads each source before it is overwritten. With rows 0 to
    // 9 and dy 3, row 9 is copied from 6 first; starting at the top would put row 0 into 3 and
    // then copy it on into 6. For dy 0 the overlap is within a row, which memmove handles.
    if (dy > 0)
        for (int y = db - 1; y >= dt; --y) copyRow(y);
    else
        for (int y = dt; y < db; ++y) copyRow(y);
}

void Surface::blit(const Surface& src, int x, int y, const RECT* clip) {
    int l = std::max(x, 0), t = std::max(y, 0);
    int r = std::min(x + src.width_, width_), b = std::min(y + src.height_, height_);
    if (clip) {
        l = std::max<int>(l, clip->left);
        t = std::max<int>(t, clip->top);
        r = std::min<int>(r, clip->right);
        b = std::min<int>(b, clip->bottom);
    }
    if (l >= r || t >= b) return;
    touched();
    // Subtracting the offset gives the source position: a 10-wide image at x -3 has l 0 and r 7,
    // so its columns 3 to 9 are copied.
    for (int row = t; row < b; ++row)
        std::memcpy(pixels_.data() + static_cast<size_t>(row) * width_ + l,
                    src.pixels_.data() + static_cast<size_t>(row - y) * src.width_ + (l - x),
                    static_cast<size_t>(r - l) * 4);
}
