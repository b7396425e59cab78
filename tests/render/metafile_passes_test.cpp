// The metafile passes with every drawer real: an exported page played back matches the
// printed page, the clipboard metafile carries the same drawing, the test metafile is
// written without a mapping, and a failed set-up draws nothing and leaves nothing.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/metafile_dc.h"
#include "platform/gdi.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_test.h"
#include "platform/surface.h"
#include "platform/wmf.h"
#include "render/chart_painter.h"
#include "render/output.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/picture_files.h"
#include "tests/kit/task_line_chart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The records of a metafile's bytes: function and parameter words.
struct Record {
    uint16_t function;
    std::vector<uint16_t> params;
};
// Walks the records behind the 18-byte header. A record is a 32-bit size in words, a function word
// and its parameters, and the size includes those first three words: size 7 means 14 bytes and
// four parameters.
std::vector<Record> records(const std::vector<uint8_t>& d) {
    std::vector<Record> out;
    size_t pos = 18;
    while (pos + 6 <= d.size()) {
        const uint32_t size = uint32_t(d[pos] | d[pos + 1] << 8 | d[pos + 2] << 16 | d[pos + 3] << 24);
        const uint16_t f = uint16_t(d[pos + 4] | d[pos + 5] << 8);
        // Function 0 is the end record. A size below 3 would make size - 3 wrap around, and a
        // record longer than the remaining bytes would be read past the end, so both stop the
        // walk.
        if (size < 3 || size_t(size) * 2 > d.size() - pos || f == 0) break;
        Record r{f, {}};
        for (size_t k = 0; k < size - 3; ++k) r.params.push_back(uint16_t(d[pos + 6 + 2 * k] | d[pos + 7 + 2 * k] << 8));
        out.push_back(std::move(r));
        pos += size_t(size) * 2;
    }
    return out;
}

class MetafilePasses : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        // The folder carries the test's name, so tests do not see each other's files, and it is
        // emptied first in case an earlier run was cut short.
        dir = fs::path(::testing::TempDir()) /
              (std::string("korbo_meta_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        SCHED& s = S();
        kit::AddTaskLineContent(s);
        s.dLegendHeight = 1.0;
        s.bLegendFrame = 1;
        kit::AddLegendEntry(s, 0, 1, 0, "");
        kit::AddLegendEntry(s, 2, -1, -1, "");
        kit::AddPicture(s, kit::WriteBytes((dir / "p.pcx").string(), kit::Pcx8Bytes(8, 8, RGB(0, 160, 0))), 7000,
                        1500, 8000, 2500);
        s.nBackColor = 0;
        // Print and export are compared in device pixels below, which makes sense only when both
        // passes map the chart at the same resolution.
        kit::UseTestPrinter(300);
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        kit::PaintTest::TearDown();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(MetafilePasses, AnExportedPagePlaysBackAsThePrintedPage) {
    SCHED& s = S();
    // Shapes only: the texts of cells and labels are measured on the printer but drawn by
    // another font engine in each, so they are left out of the comparison.
    for (COLUMNDEF& c : s.aLeftCols) c.szColHead1[0] = 0;
    const Surface printed = kit::PrintPage(s);
    ASSERT_FALSE(printed.empty());
    const std::vector<uint8_t> wmf = kit::PaintMetafile(s, (dir / "page.wmf").string());
    ASSERT_GT(wmf.size(), 18u);
    // An independent reader takes the file too.
    const std::string svg = (dir / "page.svg").string();
    // The status is also nonzero when the shell cannot find the program, hence the hint in the
    // message. The size check below catches a run that reports success but writes next to nothing.
    const int rc = std::system(("wmf2svg -o '" + svg + "' '" + (dir / "page.wmf").string() + "' >/dev/null 2>&1").c_str());
    EXPECT_EQ(0, rc) << "wmf2svg (./dev installs libwmf-bin)";
    EXPECT_TRUE(fs::exists(svg) && fs::file_size(svg) > 100);

    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bm = CreateCompatibleBitmap(dc, printed.width(), printed.height());
    HGDIOBJ old = SelectObject(dc, bm);
    // A metafile paints only what its records say, so the bitmap must start as white as the paper.
    PatBlt(dc, 0, 0, printed.width(), printed.height(), WHITENESS);
    // The target rectangle has the printed page's size, so playback scales the drawing onto the
    // same pixel grid.
    EXPECT_TRUE(PlayMetaFileInto(dc, wmf.data(), wmf.size(), RECT{0, 0, printed.width(), printed.height()}));
    // Read through the DC while the bitmap is still selected; the loop must finish before the old
    // bitmap goes back in.
    const Surface* played = DcSurface(*FindDC(dc));
    ASSERT_TRUE(played);
    int64_t same = 0, total = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x) {
            const uint32_t a = printed.pixel(x, y), b = played->pixel(x, y);
            // Compares one 8-bit channel with a tolerance of 48, so 255 against 208 passes and 255
            // against 206 does not. A pixel counts as the same when all three channels pass.
            auto close = [](uint32_t p, uint32_t q, int shift) {
                return std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) <= 48;
            };
            same += close(a, b, 0) && close(a, b, 8) && close(a, b, 16);
            ++total;
        }
    kit::WritePng(*played, "metafile_played");
    kit::WritePng(printed, "metafile_printed");
    // Half a percent may differ, for edges that are rounded differently. On a page of 3300 x 2550
    // that would be 42,075 pixels.
    EXPECT_GE(double(same) / double(total), 0.995) << same << " of " << total;
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
}

TEST_F(MetafilePasses, TheClipboardMetafileCarriesTheExportsDrawing) {
    SCHED& s = S();
    const std::vector<Record> exported = records(kit::PaintMetafile(s, (dir / "page.wmf").string()));
    // The kind is a global that PaintChart reads, so it goes back to the screen straight after the
    // pass and before an assertion can leave the test.
    nOutputKind = OUT_CLIPMETA;
    PaintChart(s.hwndChart);
    nOutputKind = OUT_SCREEN;
    ASSERT_TRUE(hMetafileClip);
    const std::vector<Record> clip = records(MetaFileBytes(hMetafileClip));
    // The pass leaves the closed metafile to its caller. The records are already copied out, so
    // the handle can be deleted, and the global is cleared so that nobody uses it again.
    DeleteMetaFile(hMetafileClip);
    hMetafileClip = HMETAFILE{};
    // The drawing records, set-up aside.
    auto drawing = [](const std::vector<Record>& rs) {
        // Counts records by function. Two drawings match when each kind occurs equally often;
        // order and parameters are not compared.
        std::map<uint16_t, int> counts;
        for (const Record& r : rs)
            if (r.function != 0x0103 && r.function != 0x020B && r.function != 0x020C && r.function != 0x020D &&
                r.function != 0x020E)
                ++counts[r.function];
        return counts;
    };
    EXPECT_EQ(drawing(exported), drawing(clip));
}

TEST_F(MetafilePasses, TheTestMetafileHasNoMapping) {
    SCHED& s = S();
    const fs::path cwd = fs::current_path();
    // This pass writes 999.tst into the current folder, so the test moves into its own folder for
    // the pass and back before it checks anything.
    fs::current_path(dir);
    nOutputKind = OUT_TESTMETA;
    PaintChart(s.hwndChart);
    nOutputKind = OUT_SCREEN;
    fs::current_path(cwd);
    const std::vector<uint8_t> bytes = kit::ReadBytes((dir / "999.tst").string());
    ASSERT_GT(bytes.size(), 18u);
    bool anisotropic = false, drawing = false;
    for (const Record& r : records(bytes)) {
        if (r.function == 0x0103 && !r.params.empty() && r.params[0] == MM_ANISOTROPIC) anisotropic = true;
        if (r.function == 0x041B || r.function == 0x0324 || r.function == 0x0521 || r.function == 0x0F43) drawing = true;
    }
    // Checked together with the drawing flag, since an empty metafile would have no mapping
    // either.
    EXPECT_FALSE(anisotropic);
    EXPECT_TRUE(drawing);
}

TEST_F(MetafilePasses, AFailedSetUpDrawsNothingAndLeavesNothing) {
    SCHED& s = S();
    // Taken before the first failure, so the comparison at the end covers both rounds together.
    const int dcs = GdiObjectCounters(GdiCount::DC).live, metas = GdiObjectCounters(GdiCount::MetafileDC).live;
    const int regions = GdiObjectCounters(GdiCount::Region).live;
    // The set-up needs a metafile DC and another DC. The rounds fail one at a time, so the second
    // also shows that the metafile DC already made is released.
    for (GdiCount fail : {GdiCount::MetafileDC, GdiCount::DC}) {
        GdiFailNext(fail, 1);
        const std::string path = (dir / "failed.wmf").string();
        std::strncpy(szExportPath, path.c_str(), sizeof szExportPath - 1);
        // Drops the calls of the round before, so that the empty lists below speak for this pass
        // alone.
        GdiClearCallLog();
        GdiLogAll(true);
        nOutputKind = OUT_METAFILE;
        PaintChart(s.hwndChart);
        nOutputKind = OUT_SCREEN;
        GdiLogAll(false);
        EXPECT_EQ(1, bOutputFailed);
        EXPECT_TRUE(GdiCallsNamed("TextOut").empty());
        EXPECT_TRUE(GdiCallsNamed("Rectangle").empty());
        // A count of 0 withdraws the order to fail, in case the pass did not use it up.
        GdiFailNext(fail, 0);
    }
    EXPECT_EQ(dcs, GdiObjectCounters(GdiCount::DC).live);
    EXPECT_EQ(metas, GdiObjectCounters(GdiCount::MetafileDC).live);
    // Not an equality: the end of a pass also deletes drawing regions that existed before the
    // baseline, so the number may fall but must not rise.
    EXPECT_LE(GdiObjectCounters(GdiCount::Region).live, regions);
}

// The texts of an exported page stand where the printer pass puts them: the same strings
// at positions within a pixel (the column texts, which a metafile lays out on its own, and
// free texts, left-aligned in a metafile, aside).
TEST_F(MetafilePasses, TheExportsTextsStandWhereThePrinterPutsThem) {
    SCHED& s = S();
    std::strcpy(s.szTitle1, "Title of the page");
    std::strcpy(s.aLegendText1[0], "First entry");
    std::strcpy(s.aLegendText2[1], "Second entry");
    // Maps each drawn string to its x and y. A multimap, because the same string can be drawn more
    // than once on a page.
    auto texts = [](const std::vector<GdiCall>& log) {
        std::multimap<std::string, std::pair<int, int>> out;
        for (const GdiCall& c : log)
            if ((c.name == "TextOut" || c.name == "ExtTextOut") && c.args.size() >= 2 && !c.text.empty())
                out.insert({c.text, {c.args[0], c.args[1]}});
        return out;
    };
    GdiClearCallLog();
    GdiLogAll(true);
    kit::PrintPage(s);
    GdiLogAll(false);
    const auto printed = texts(GdiCallLog());
    // The printed texts have been copied out of the log by now, so it can be cleared for the
    // export; otherwise the second map would hold both passes.
    GdiClearCallLog();
    GdiLogAll(true);
    kit::PaintMetafile(s, (dir / "texts.wmf").string());
    GdiLogAll(false);
    const auto exported = texts(GdiCallLog());
    int compared = 0;
    for (const char* t : {"Title of the page", "First entry", "Second entry", "2/1", "5/1", "9/1", "Kickoff", "Alpha"}) {
        auto a = printed.find(t), b = exported.find(t);
        ASSERT_TRUE(a != printed.end()) << t;
        ASSERT_TRUE(b != exported.end()) << t;
        // One device pixel of slack allows for different rounding in the two passes.
        EXPECT_NEAR(a->second.first, b->second.first, 1) << t;
        EXPECT_NEAR(a->second.second, b->second.second, 1) << t;
        ++compared;
    }
    EXPECT_EQ(8, compared);
}

} // namespace
