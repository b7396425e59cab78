// Helpers of the drawing-layer tests: a memory DC with a white bitmap, pixel reads and
// counts, and a clean GDI state per test.
#pragma once

#include "platform/font.h"
#include "platform/gdi_dc.h"
#include "platform/gdi.h"
#include "platform/gdi_test.h"
#include "platform/print.h"
#include "platform/win.h"
#include "platform/wmf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gdikit {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A memory DC with a white bitmap of the given size selected.
class MemDC {
public:
    MemDC(int w, int h) : w_(w), h_(h) {
        dc_ = CreateCompatibleDC(HDC{});
        bm_ = CreateCompatibleBitmap(dc_, w, h);
        old_ = SelectObject(dc_, bm_);
    }
    ~MemDC() {
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bm_) DeleteObject(bm_);
    }
    MemDC(const MemDC&) = delete;
    MemDC& operator=(const MemDC&) = delete;
    operator HDC() const { return dc_; }
    HDC dc() const { return dc_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // The pixel at a device point, whatever the DC's mapping and clipping.
    COLORREF at(int x, int y) const {
        DcState* s = FindDC(dc_);
        Surface* img = s ? DcSurface(*s) : nullptr;
        if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return CLR_INVALID;
        return ColorFromPixel(img->pixel(x, y));
    }
    // The pixels of a colour in a rectangle (the whole image by default).
    int count(COLORREF c, RECT r = RECT{0, 0, 0, 0}) const {
        if (r.right == 0 && r.bottom == 0) r = RECT{0, 0, w_, h_};
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (at(x, y) == c) ++n;
        return n;
    }
    // Pixels that differ from white.
    int ink(RECT r = RECT{0, 0, 0, 0}) const {
        if (r.right == 0 && r.bottom == 0) r = RECT{0, 0, w_, h_};
        return (r.right - r.left) * (r.bottom - r.top) - count(kWhite, r);
    }
    // The bounds of the pixels that differ from white (all zero when none).
    RECT inkBox() const {
        RECT b{w_, h_, -1, -1};
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (at(x, y) != kWhite) {
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        if (b.right < 0) return RECT{};
        return b;
    }
    std::vector<COLORREF> pixels() const {
        std::vector<COLORREF> v;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) v.push_back(at(x, y));
        return v;
    }

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bm_;
    HBITMAP old_;
};

// Each test starts from clean GDI tables, no test printers and no system printers.
class GdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowLayer();
        ClearTestPrinters();
        UseSystemPrinters(false);
        GdiLogAll(false);
        GdiClearCallLog();
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        ClearTestPrinters();
        ResetWindowLayer();
    }
};

inline HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
                      bool underline = false, int width = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lstrcpyn(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirect(&lf);
}

} // namespace gdikit
