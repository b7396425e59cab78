// The picture library: every format found by content and stretched into its rectangle on
// a raster DC and into a metafile; damaged, huge and unusual files refused quietly.
#include "platform/gdi.h"
#include "platform/gdi_test.h"
#include "platform/image.h"
#include "platform/mem.h"
#include "platform/wmf.h"
#include "tests/kit/picture_files.h"
#include "tests/platform/gdi_kit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using gdikit::MemDC;

// One row of the picture table. The name also serves as the temporary file's extension, so "pcx8",
// "pcx1" and "pcx4" must all be recognised as "pcx" from their bytes, not from the file name.
struct Format {
    const char* name;
    std::vector<uint8_t> bytes;
    COLORREF centre; // the colour at the target's centre (right half for two-colour pictures)
    const char* format;
};

// Built anew at each call. Two-colour pictures are red on the left and blue on the right. The JPEG
// is blue on both sides, so that lossy blending at a colour edge cannot disturb the sampled pixel.
std::vector<Format> formats() {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 200, 0);
    return {
        {"png", kit::PictureBytes("PNG", 40, 30, red, blue), blue, "png"},
        {"bmp", kit::PictureBytes("BMP", 16, 8, red, blue), blue, "bmp"},
        {"jpeg", kit::PictureBytes("JPEG", 32, 32, blue, blue), blue, "jpeg"},
        {"tiff", kit::PictureBytes("TIFF", 16, 8, red, blue), blue, "tiff"},
        {"gif", kit::GifBytes(), red, "gif"},
        {"pcx8", kit::Pcx8Bytes(10, 6, green), green, "pcx"},
        {"pcx1", kit::Pcx1Bytes(20, 5), RGB(0, 0, 0), "pcx"},
        {"pcx4", kit::Pcx4PlaneBytes(12, 4, green), green, "pcx"},
        {"wmf", kit::WmfBytes(green, false), green, "wmf"},
        {"placeable", kit::WmfBytes(green, true), green, "wmf"},
    };
}

// Compares channel by channel, since lossy decoding and stretching shift colours slightly. With
// the default tolerance a green of 200 accepts 176 to 224.
bool near(COLORREF a, COLORREF b, int tolerance = 24) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The running test's name goes into the path, so tests do not overwrite each other's files. It
// needs a running test, because current_test_info() is null outside one.
std::string temp(const std::string& name) {
    return ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// The functions of the records of a metafile's bytes.
std::vector<uint16_t> recordFunctions(const std::vector<uint8_t>& d, std::vector<size_t>* at = nullptr) {
    std::vector<uint16_t> out;
    // The records start behind the 18-byte metafile header.
    size_t pos = 18;
    while (pos + 6 <= d.size()) {
        // A record's size counts 16-bit words and includes its own three-word head, so anything
        // below 3 is damaged and, at 0, would keep the walk on the spot. Function 0 is the end
        // record and is not listed.
        const uint32_t size = uint32_t(d[pos] | d[pos + 1] << 8 | d[pos + 2] << 16 | d[pos + 3] << 24);
        const uint16_t f = uint16_t(d[pos + 4] | d[pos + 5] << 8);
        if (size < 3 || f == 0) break;
        out.push_back(f);
        if (at) at->push_back(pos);
        // Words to bytes; widened before doubling so that a large size does not wrap at 32 bits.
        pos += size_t(size) * 2;
    }
    return out;
}

TEST(Image, EachFormatIsStretchedIntoItsRectangle) {
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        const std::string path = kit::WriteBytes(temp(std::string("pic.") + f.name), f.bytes);
        HIMAGE h = ImageOpen(path.c_str());
        ASSERT_TRUE(h) << "error " << ImageLastError();
        HGLOBAL info = ImageInfo(h);
        ASSERT_TRUE(info);
        // The info arrives as a global block that the caller has to unlock and free.
        const auto* i = static_cast<const IMAGEINFO*>(GlobalLock(info));
        EXPECT_STREQ(f.format, i->format);
        GlobalUnlock(info);
        GlobalFree(info);

        MemDC dc(200, 100);
        const RECT r{20, 10, 180, 90};
        EXPECT_TRUE(ImageDraw(h, dc, &r));
        // The rectangle runs from x 20 to 180, so the colours meet at 100. Sampling at 140 lands
        // in the middle of the right half, clear of the blended edge.
        EXPECT_TRUE(near(f.centre, dc.at(140, 50))) << std::hex << dc.at(140, 50);
        EXPECT_EQ(gdikit::kWhite, dc.at(10, 5)) << "nothing outside the rectangle";
        EXPECT_EQ(gdikit::kWhite, dc.at(185, 95));
        ImageClose(h);
    }
    // Each handle was closed in its own round, so a count above zero means that an open or a draw
    // kept one.
    EXPECT_EQ(0, ImageOpenCount());
}

TEST(Image, OnAMetafileARasterIsOneStretchDibNoLargerThanItsTarget) {
    const std::string big = kit::WriteBytes(temp("big.png"), kit::PictureBytes("PNG", 3000, 2000, RGB(255, 0, 0),
                                                                             RGB(0, 0, 255)));
    HIMAGE h = ImageOpen(big.c_str());
    ASSERT_TRUE(h);
    HDC meta = CreateMetaFile(nullptr);
    const RECT r{10, 10, 310, 210};
    ImageDraw(h, meta, &r);
    // The picture is closed before the metafile is finished, so the record has to hold its own
    // copy of the pixels.
    ImageClose(h);
    HMETAFILE mf = CloseMetaFile(meta);
    const std::vector<uint8_t> bytes = MetaFileBytes(mf);
    DeleteMetaFile(mf);
    std::vector<size_t> at;
    const std::vector<uint16_t> fns = recordFunctions(bytes, &at);
    int dibs = 0;
    for (size_t k = 0; k < fns.size(); ++k) {
        // 0x0F43 is the StretchDIB record of the metafile format.
        if (fns[k] != 0x0F43) continue;
        ++dibs;
        BITMAPINFOHEADER head;
        // Behind the 6-byte record head come 22 bytes of parameters: raster operation, colour
        // usage, source and target rectangles. The bitmap header follows and is copied out, as it
        // need not be aligned.
        std::memcpy(&head, &bytes[at[k] + 6 + 22], sizeof head);
        // The 3000 x 2000 source is reduced to the target's 310 - 10 by 210 - 10 before it is
        // recorded.
        EXPECT_EQ(300, head.biWidth);
        EXPECT_EQ(200, head.biHeight);
    }
    EXPECT_EQ(1, dibs);
}

TEST(Image, AMetafilePictureIsPlayedIntoTheRectangleLeavingTheMapping) {
    const std::string path = kit::WriteBytes(temp("pic.wmf"), kit::WmfBytes(RGB(0, 200, 0), true));
    HIMAGE h = ImageOpen(path.c_str());
    ASSERT_TRUE(h);
    HDC meta = CreateMetaFile(nullptr);
    const RECT r{1000, 500, 2000, 1000};
    ImageDraw(h, meta, &r);
    ImageClose(h);
    HMETAFILE mf = CloseMetaFile(meta);
    const std::vector<uint8_t> bytes = MetaFileBytes(mf);
    DeleteMetaFile(mf);
    std::vector<size_t> at;
    const std::vector<uint16_t> fns = recordFunctions(bytes, &at);
    // Without this flag the test would pass when no rectangle was recorded at all.
    bool rect = false;
    for (size_t k = 0; k < fns.size(); ++k) {
        EXPECT_NE(0x020C, fns[k]) << "no SetWindowExt reaches the target";
        EXPECT_NE(0x020B, fns[k]) << "no SetWindowOrg reaches the target";
        if (fns[k] == 0x041B) {
            // Rectangle parameters are stored last first: word 0 is the bottom, 1 the right, 2 the
            // top and 3 the left. They equal the target rectangle, so the picture's coordinates
            // were converted during play instead of through a changed mapping.
            auto w = [&](int i) { return int16_t(bytes[at[k] + 6 + 2 * i] | bytes[at[k] + 7 + 2 * i] << 8); };
            EXPECT_EQ(1000, w(3));
            EXPECT_EQ(500, w(2));
            EXPECT_EQ(2000, w(1));
            EXPECT_EQ(1000, w(0));
            rect = true;
        }
    }
    EXPECT_TRUE(rect);
}

TEST(Image, HugeUnusualAndMissingFilesDoNotOpen) {
    // A PNG that declares 30000 x 30000 pixels.
    std::vector<uint8_t> png = kit::PictureBytes("PNG", 4, 4, 0, 0);
    png[16] = 0, png[17] = 0, png[18] = 0x75, png[19] = 0x30; // width 30000
    png[20] = 0, png[21] = 0, png[22] = 0x75, png[23] = 0x30; // height 30000
    // The header chunk's checksum is recomputed, so the file is not refused merely for a wrong
    // checksum. It covers bytes 12 to 28: the 4-byte chunk type and 13 bytes of data.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        // One bit at a time: the negated low bit is all ones or zero, so the polynomial is applied
        // only when that bit was set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    png[29] = uint8_t(crc >> 24), png[30] = uint8_t(crc >> 16), png[31] = uint8_t(crc >> 8), png[32] = uint8_t(crc);
    EXPECT_FALSE(ImageOpen(kit::WriteBytes(temp("huge.png"), png).c_str()));
    EXPECT_FALSE(ImageOpen(temp("no-such-picture.png").c_str()));
    EXPECT_EQ(IMAGE_NOT_FOUND, ImageLastError());
    EXPECT_FALSE(ImageOpen(::testing::TempDir().c_str())) << "a directory";
    const std::string fifo = temp("picture.fifo");
    // A FIFO left by an interrupted run would make mkfifo fail.
    unlink(fifo.c_str());
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a regression
    // shows as a hang.
    EXPECT_FALSE(ImageOpen(fifo.c_str())) << "a FIFO is skipped without blocking";
    unlink(fifo.c_str());
    // The extension promises a PNG, but the content decides.
    EXPECT_FALSE(ImageOpen(kit::WriteBytes(temp("text.png"), {'h', 'e', 'l', 'l', 'o'}).c_str()));
    EXPECT_EQ(IMAGE_BAD_FORMAT, ImageLastError());
    EXPECT_FALSE(ImageOpen(""));
    // A handle that was never given out has to be refused before the null DC and rectangle are
    // used.
    EXPECT_FALSE(ImageInfo(HIMAGE(12345)));
    EXPECT_FALSE(ImageDraw(HIMAGE(12345), HDC{}, nullptr));
}

TEST(Image, AChangedFileIsReadAnew) {
    const std::string path = temp("changing.pcx");
    kit::WriteBytes(path, kit::Pcx8Bytes(4, 4, RGB(0, 200, 0)));
    MemDC dc(20, 20);
    const RECT r{0, 0, 20, 20};
    HIMAGE h = ImageOpen(path.c_str());
    ImageDraw(h, dc, &r);
    ImageClose(h);
    EXPECT_TRUE(near(RGB(0, 200, 0), dc.at(10, 10)));
    // The cache is not cleared between the two opens, so the old picture must be recognised as
    // stale. The width changes from 4 to 5, as both writes may carry the same timestamp.
    kit::WriteBytes(path, kit::Pcx8Bytes(5, 4, RGB(200, 0, 0))); // another size
    h = ImageOpen(path.c_str());
    ImageDraw(h, dc, &r);
    ImageClose(h);
    EXPECT_TRUE(near(RGB(200, 0, 0), dc.at(10, 10)));
}

// Every prefix and 200 seeded mutations of each picture, drawn on a raster DC and into a
// metafile: nothing crashes, overruns or hangs.
TEST(Image, PrefixesAndMutationsAreSafe) {
    // A fixed seed, so a failing mutation comes back on the next run.
    std::mt19937 random(25);
    MemDC dc(64, 48);
    const RECT r{2, 2, 60, 44};
    const std::string path = temp("mutant.pic");
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        std::vector<std::vector<uint8_t>> variants;
        // Keeps the prefixes to a few hundred: below 600 bytes each length is tried, while a
        // 3000-byte picture is cut at every tenth byte. The first prefix is the empty file.
        const size_t step = std::max<size_t>(1, f.bytes.size() / 300);
        for (size_t n = 0; n < f.bytes.size(); n += step) variants.emplace_back(f.bytes.begin(), f.bytes.begin() + long(n));
        for (int m = 0; m < 200; ++m) {
            std::vector<uint8_t> v = f.bytes;
            // One to four bytes change; the same position may be hit twice.
            const int changes = 1 + int(random() % 4);
            for (int c = 0; c < changes; ++c) v[random() % v.size()] = uint8_t(random());
            variants.push_back(std::move(v));
        }
        for (const std::vector<uint8_t>& v : variants) {
            kit::WriteBytes(path, v);
            // All variants share one path, so without this a cached picture could stand in for the
            // file just written.
            ImageClearCache();
            HIMAGE h = ImageOpen(path.c_str());
            // Refusing a damaged file is as good as drawing it; only a crash, a hang or a handle
            // left open counts against the library.
            if (!h) continue;
            ImageDraw(h, dc, &r);
            HDC meta = CreateMetaFile(nullptr);
            ImageDraw(h, meta, &r);
            DeleteMetaFile(CloseMetaFile(meta));
            ImageClose(h);
        }
    }
    EXPECT_EQ(0, ImageOpenCount());
}

} // namespace
