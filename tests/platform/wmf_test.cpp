// Metafiles: the exact records of a small scene, slots of objects, playing back onto an
// image as drawing directly does, an independent reader (libwmf's wmf2svg) of a chart-like
// file, the placeable header, files and blocks, and damaged files.
#include "platform/fs.h"
#include "platform/mem.h"
#include "tests/platform/gdi_kit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <sys/wait.h>

using namespace gdikit;

namespace {

class Wmf : public GdiTest {};

// Takes over the metafile: the bytes are copied out first, because a deleted handle has none to
// give.
std::vector<uint8_t> bytesOf(HMETAFILE h) {
    std::vector<uint8_t> b = MetaFileBytes(h);
    DeleteMetaFile(h);
    return b;
}

// Any change here alters the golden bytes below and the offsets at which the damage test spoils
// the rectangle record.
std::vector<uint8_t> tinyScene() {
    HDC m = CreateMetaFile(nullptr);
    MoveTo(m, 10, 10);
    LineTo(m, 50, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH old = SelectObject(m, red);
    Rectangle(m, 20, 20, 60, 40);
    // The brush is selected out before it is deleted. Selecting the stock brush back is itself
    // recorded, with a create record of its own.
    SelectObject(m, old);
    DeleteObject(red);
    TextOut(m, 5, 50, "Ab", 2);
    return bytesOf(CloseMetaFile(m));
}

TEST_F(Wmf, TheRecordsOfATinySceneAreExact) {
    // Numbers are little-endian and sizes count 16-bit words. After the header's 9 words the
    // records take 5 + 5 + 7 + 4 + 7 + 7 + 4 + 4 + 7 + 3 = 53, which gives the 62 in the header. A
    // record is its size, its function and then its parameters, last argument first.
    const std::vector<uint8_t> golden = {
        // METAHEADER: memory, 9 words, version 3.0, 62 words, 2 objects, largest record 7.
        0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x3E, 0x00, 0x00, 0x00, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00,
        // MOVETO y 10, x 10; LINETO y 20, x 50.
        0x05, 0x00, 0x00, 0x00, 0x14, 0x02, 0x0A, 0x00, 0x0A, 0x00,
        0x05, 0x00, 0x00, 0x00, 0x13, 0x02, 0x14, 0x00, 0x32, 0x00,
        // CREATEBRUSHINDIRECT solid red, SELECTOBJECT slot 0.
        0x07, 0x00, 0x00, 0x00, 0xFC, 0x02, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00,
        // RECTANGLE bottom 40, right 60, top 20, left 20.
        0x07, 0x00, 0x00, 0x00, 0x1B, 0x04, 0x28, 0x00, 0x3C, 0x00, 0x14, 0x00, 0x14, 0x00,
        // The stock white brush selected back gets slot 1.
        0x07, 0x00, 0x00, 0x00, 0xFC, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x01, 0x00,
        // DELETEOBJECT slot 0.
        0x04, 0x00, 0x00, 0x00, 0xF0, 0x01, 0x00, 0x00,
        // TEXTOUT 2 "Ab" y 50 x 5.
        0x07, 0x00, 0x00, 0x00, 0x21, 0x05, 0x02, 0x00, 0x41, 0x62, 0x32, 0x00, 0x05, 0x00,
        // EOF.
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(golden, tinyScene());
}

TEST_F(Wmf, SlotsAreGivenOnFirstSelectionAndTheLowestFreeIsReused) {
    HDC m = CreateMetaFile(nullptr);
    HPEN a = CreatePen(PS_SOLID, 1, kRed), b = CreatePen(PS_DASH, 1, kBlue), c = CreatePen(PS_DOT, 1, kGreen);
    SelectObject(m, a); // slot 0
    SelectObject(m, b); // slot 1
    SelectObject(m, a); // slot 0 again, no new record
    SelectObject(m, GetStockObject(BLACK_PEN)); // slot 2
    DeleteObject(a);                            // frees slot 0
    SelectObject(m, c);                         // takes slot 0
    EXPECT_EQ(ERROR, SelectClipRgn(m, HRGN{}));
    std::vector<uint8_t> bytes = bytesOf(CloseMetaFile(m));
    // Walk the records: the select slots in order, and the pens made.
    std::vector<int> selects, deletes;
    int pens = 0;
    // Records start after the 18-byte header, and at least 6 bytes are needed to read a size and a
    // function.
    for (size_t pos = 18; pos + 6 <= bytes.size();) {
        // Three of the four size bytes are enough for records this small.
        uint32_t size = bytes[pos] | bytes[pos + 1] << 8 | bytes[pos + 2] << 16;
        uint16_t func = static_cast<uint16_t>(bytes[pos + 4] | bytes[pos + 5] << 8);
        // The functions are those of the select and delete records in the golden file. The slot is
        // the first parameter, and its low byte will do for so few slots.
        if (func == 0x012D) selects.push_back(bytes[pos + 6]);
        if (func == 0x01F0) deletes.push_back(bytes[pos + 6]);
        if (func == 0x02FA) ++pens;
        // The size is in words and includes the record's own head, so twice the size leads to the
        // next record.
        pos += size * 2;
    }
    EXPECT_EQ((std::vector<int>{0, 1, 0, 2, 0}), selects);
    EXPECT_EQ((std::vector<int>{0}), deletes);
    // Four pens are written: a, b, the stock black pen and c. Selecting a again adds a select
    // record but no new pen.
    EXPECT_EQ(4, pens);
    // Slots 0 to 2 are the most held together, as c moves into the slot that a gave up, so the
    // count is 3 and not 4.
    EXPECT_EQ(3, bytes[10]); // objects: the most slots in use at once
    DeleteObject(b);
    DeleteObject(c);
}

// The same scene, drawn directly or through a metafile.
void scene(HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 3, kBlue);
    HPEN dots = CreatePen(PS_DOT, 1, kBlack);
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kGreen);
    HFONT font = MakeFont("Arial", -16, FW_BOLD);
    // Just the first selection of each kind returns the DC's original object. Later selections
    // return the scene's own objects, so their results are not kept.
    HPEN p0 = SelectObject(dc, pen);
    HBRUSH b0 = SelectObject(dc, red);
    HFONT f0 = SelectObject(dc, font);
    MoveTo(dc, 5, 5);
    LineTo(dc, 120, 40);
    Rectangle(dc, 10, 50, 60, 90);
    SelectObject(dc, dots);
    SelectObject(dc, hatch);
    SetBkColor(dc, RGB(255, 255, 0));
    Ellipse(dc, 70, 50, 130, 95);
    POINT tri[3] = {{140, 10}, {190, 90}, {140, 90}};
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, tri, 3);
    RoundRect(dc, 10, 100, 80, 140, 16, 16);
    RECT r{100, 100, 150, 120};
    // The hatch brush is the selected one here, so a recording must carry a brush that is passed
    // in without being selected.
    FillRect(dc, &r, red);
    SetTextColor(dc, kBlue);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 100, 125, "Chart", 5);
    // The drawing mode, background mode and colours are left changed at the end, which gives the
    // playback test something to see restored.
    SetROP2(dc, R2_NOT);
    MoveTo(dc, 0, 145);
    LineTo(dc, 199, 145);
    // The originals go back first so that none of the scene's objects is still selected when it is
    // deleted.
    SelectObject(dc, p0);
    SelectObject(dc, b0);
    SelectObject(dc, f0);
    DeleteObject(pen);
    DeleteObject(dots);
    DeleteObject(red);
    DeleteObject(hatch);
    DeleteObject(font);
}

TEST_F(Wmf, PlayingBackDrawsWhatDrawingDirectlyDraws) {
    MemDC direct(200, 150), played(200, 150);
    scene(direct);
    HDC m = CreateMetaFile(nullptr);
    scene(m);
    HMETAFILE h = CloseMetaFile(m);
    // Taken after recording and before playing, so an equal count afterwards shows that playback
    // deleted the pens it created.
    int pensBefore = GdiObjectCounters(GdiCount::Pen).live;
    EXPECT_TRUE(PlayMetaFile(played, h));
    EXPECT_EQ(pensBefore, GdiObjectCounters(GdiCount::Pen).live);
    int differ = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (direct.at(x, y) != played.at(x, y)) ++differ;
    EXPECT_EQ(0, differ);
    // The DC's own state comes back after the play.
    EXPECT_EQ(R2_COPYPEN, GetROP2(played));
    EXPECT_EQ(OPAQUE, GetBkMode(played));
    // Through the metafile's window onto a scaled DC: half size.
    MemDC half(100, 75);
    SetMapMode(half, MM_ANISOTROPIC);
    // A 200 by 150 window on a 100 by 75 viewport halves each coordinate. The widest stroke ends
    // at x 199, which lands near 99 and so within the limits below.
    SetWindowExt(half, 200, 150);
    SetViewportExt(half, 100, 75);
    EXPECT_TRUE(PlayMetaFile(half, h));
    RECT box = half.inkBox();
    EXPECT_LE(box.right, 100);
    EXPECT_GE(box.right, 95);
    DeleteMetaFile(h);
}

// Returns an empty string on success and otherwise a message for the assertion to show.
std::string runWmf2svg(const std::string& wmf, const std::string& svg) {
    std::string cmd = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot run wmf2svg";
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int rc = pclose(p);
    // A shell exits with 127 when it cannot find the command.
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 127) return "wmf2svg is not installed (./dev installs libwmf-bin)";
    // The presence of the SVG decides, not the exit code; what the tool printed goes into the
    // message.
    return std::filesystem::exists(svg) ? "" : "wmf2svg wrote nothing: " + out;
}

TEST_F(Wmf, AnIndependentReaderReadsAChartLikeMetafile) {
    // The variable must be set, as a std::string cannot be made from a null pointer.
    std::string dir = std::getenv("KORBO_TEST_SANDBOX");
    std::string wmfPath = dir + "/chart.wmf", svgPath = dir + "/chart.svg";
    HDC m = CreateMetaFile(nullptr);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowOrg(m, 0, 0);
    // A width of 1000 makes the expected ratios easy to read off: x 100 becomes 0.1 and the
    // rectangle's width of 300 becomes 0.3.
    SetWindowExt(m, 1000, 800);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), green = CreateSolidBrush(RGB(0, 128, 0)),
           red = CreateSolidBrush(RGB(255, 0, 0));
    HFONT font = MakeFont("Arial", -40);
    HBRUSH b0 = SelectObject(m, blue);
    Rectangle(m, 100, 100, 400, 300);
    // This line spans the whole window, so the drawn box, and with it the SVG, is as wide as the
    // 1000 units.
    MoveTo(m, 0, 500);
    LineTo(m, 1000, 500);
    SelectObject(m, green);
    Ellipse(m, 500, 100, 700, 300);
    SelectObject(m, red);
    POINT tri[3] = {{800, 100}, {950, 300}, {800, 300}};
    Polygon(m, tri, 3);
    HFONT f0 = SelectObject(m, font);
    TextOut(m, 100, 600, "Task", 4);
    SelectObject(m, b0);
    SelectObject(m, f0);
    std::vector<uint8_t> body = bytesOf(CloseMetaFile(m));
    // The placeable header goes in front of the ordinary metafile bytes. Here 1000 by 800 units at
    // 100 to the inch make 10 by 8 inches.
    std::vector<uint8_t> file = WritePlaceableHeader(RECT{0, 0, 1000, 800}, 100);
    file.insert(file.end(), body.begin(), body.end());
    {
        // The enclosing block closes the stream, so the bytes are on disk before the tool opens
        // the file.
        std::ofstream out(wmfPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    std::string err = runWmf2svg(wmfPath, svgPath);
    ASSERT_EQ("", err);
    std::stringstream ss;
    ss << std::ifstream(svgPath).rdbuf();
    std::string svg = ss.str();
    // The SVG spans the drawn box. The line runs across the whole width, so x positions
    // compare as ratios of the width; down the page only the order is kept.
    std::smatch mm;
    ASSERT_TRUE(std::regex_search(svg, mm, std::regex("<svg width=\"([0-9.]+)\"")));
    double w = std::stod(mm[1]);
    ASSERT_GT(w, 0);
    // Each search overwrites mm, so a number needed later, such as rectY, has to be copied out
    // first. The matches point into svg, which must stay unchanged meanwhile.
    auto find = [&](const std::string& pattern) { return std::regex_search(svg, mm, std::regex(pattern)); };
    const std::string num = "([0-9.]+)";
    // The groups are x, y and width in that order. The colour is accepted by name or as rgb, since
    // either is valid SVG.
    ASSERT_TRUE(find("<rect x=\"" + num + "\" y=\"" + num + "\" width=\"" + num +
                     "\"[^>]*fill:(blue|rgb\\(0,0,255\\))"))
        << svg;
    EXPECT_NEAR(0.1, std::stod(mm[1]) / w, 0.01);
    EXPECT_NEAR(0.3, std::stod(mm[3]) / w, 0.01);
    double rectY = std::stod(mm[2]);
    ASSERT_TRUE(find("<line x1=\"" + num + "\" y1=\"" + num + "\" x2=\"" + num + "\"")) << svg;
    EXPECT_NEAR(0.0, std::stod(mm[1]) / w, 0.01);
    EXPECT_NEAR(1.0, std::stod(mm[3]) / w, 0.01);
    double lineY = std::stod(mm[2]);
    EXPECT_LT(rectY, lineY);
    ASSERT_TRUE(find("<ellipse cx=\"" + num + "\"[^>]*fill:(green|rgb\\(0,128,0\\))")) << svg;
    // The ellipse runs from 500 to 700, so its centre is at 600 of 1000.
    EXPECT_NEAR(0.6, std::stod(mm[1]) / w, 0.01);
    // The one number captured is the x of the first corner, 800 of 1000.
    ASSERT_TRUE(find("<polygon points=\"" + num + ",[^>]*fill:(red|rgb\\(255,0,0\\))")) << svg;
    EXPECT_NEAR(0.8, std::stod(mm[1]) / w, 0.01);
    EXPECT_TRUE(find("<text[^>]*>\\s*Task")) << svg;
    DeleteObject(blue);
    DeleteObject(green);
    DeleteObject(red);
    DeleteObject(font);
}

TEST_F(Wmf, ThePlaceableHeaderOfALetterPageAt300Dpi) {
    // 3300 / 300 = 11 inches and 2550 / 300 = 8.5 inches, a letter page on its side.
    std::vector<uint8_t> h = WritePlaceableHeader(RECT{0, 0, 3300, 2550}, 300);
    ASSERT_EQ(22u, h.size());
    PlaceableHeader ph;
    ASSERT_TRUE(ReadPlaceableHeader(h.data(), h.size(), &ph));
    EXPECT_EQ(0, ph.left);
    EXPECT_EQ(0, ph.top);
    EXPECT_EQ(3300, ph.right);
    EXPECT_EQ(2550, ph.bottom);
    EXPECT_EQ(300, ph.inch);
    // The checksum is the XOR of the ten words before it: 0xCDD7 ^ 0x9AC6 ^ 0x0CE4 (3300) ^ 0x09F6
    // (2550) ^ 0x012C (300) = 0x532F; the other words are 0.
    EXPECT_EQ(0x532F, ph.checksum);
    // Byte 10 is the low byte of the right edge, so 3300 becomes 3301.
    h[10] ^= 1; // a changed size no longer matches the checksum
    EXPECT_FALSE(ReadPlaceableHeader(h.data(), h.size(), &ph));
    EXPECT_FALSE(ReadPlaceableHeader(h.data(), 21, &ph));
}

TEST_F(Wmf, DiskMetafilesBlocksAndHandles) {
    std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/disk.wmf";
    HDC m = CreateMetaFile(path.c_str());
    Rectangle(m, 0, 0, 10, 10);
    HMETAFILE h = CloseMetaFile(m);
    ASSERT_TRUE(h);
    std::vector<uint8_t> bytes = MetaFileBytes(h);
    EXPECT_EQ(1, bytes[0]); // a disk metafile carries type 1 too
    EXPECT_TRUE(DeleteMetaFile(h));
    EXPECT_TRUE(std::filesystem::exists(path)); // the file stays
    HMETAFILE again = GetMetaFile(path.c_str());
    ASSERT_TRUE(again);
    EXPECT_EQ(bytes, MetaFileBytes(again));
    // The handle is given up for a global block with the same bytes, so again is not deleted
    // afterwards.
    HGLOBAL g = GetMetaFileBits(again);
    ASSERT_TRUE(g);
    EXPECT_TRUE(MetaFileBytes(again).empty()); // the handle is gone
    // The block passes to the new metafile, so g is not freed here; deleting back ends its use.
    HMETAFILE back = SetMetaFileBits(g);
    EXPECT_EQ(bytes, MetaFileBytes(back));
    MemDC dc(20, 20);
    EXPECT_TRUE(PlayMetaFile(dc, back));
    // The right and bottom edges are excluded, so the outline is that of a 10 by 10 square: 4 * 9
    // = 36 pixels.
    EXPECT_EQ(36, dc.count(kBlack));
    DeleteMetaFile(back);
    // Not a metafile.
    HGLOBAL junk = GlobalAlloc(GHND, 30);
    EXPECT_FALSE(SetMetaFileBits(junk));
    GlobalFree(junk);
    EXPECT_FALSE(GetMetaFile((std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/none.wmf").c_str()));
    EXPECT_FALSE(GetMetaFile(std::getenv("KORBO_TEST_SANDBOX")));
    // A file that cannot be written gives no metafile.
    HDC bad = CreateMetaFile("/nonexistent-folder/x.wmf");
    // Just the result of closing is checked, so the failure may arise when the DC is created or
    // when it is closed.
    EXPECT_FALSE(CloseMetaFile(bad));
    EXPECT_FALSE(CloseMetaFile(CreateMetaFile("")));
}

TEST_F(Wmf, DamagedMetafilesDrawWhatCameBeforeTheFaultAndStop) {
    std::vector<uint8_t> good = tinyScene();
    HDC m = CreateMetaFile(nullptr);
    scene(m);
    std::vector<uint8_t> big = bytesOf(CloseMetaFile(m));
    MemDC dc(200, 150);
    // Each possible cut is played, from no bytes up to the complete file. The results are not
    // checked; the calls just have to return.
    for (const std::vector<uint8_t>* file : {&good, &big})
        for (size_t n = 0; n <= file->size(); ++n) PlayMetaFileBytes(dc, file->data(), n);
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> f = round % 2 ? good : big;
        int changes = 1 + static_cast<int>(rng() % 4);
        // One to four bytes are overwritten from offset 18 on, so the header stays whole and the
        // damage falls in the records.
        for (int k = 0; k < changes; ++k) f[18 + rng() % (f.size() - 18)] = static_cast<uint8_t>(rng());
        PlayMetaFileBytes(dc, f.data(), f.size());
    }
    // A record of size 0 or one larger than the rest ends the play as a failure.
    std::vector<uint8_t> zero = good;
    // These two bytes hold the 5 of the first record's size; a size of 0 would never move the
    // reader on.
    zero[18] = zero[19] = 0;
    EXPECT_FALSE(PlayMetaFileBytes(dc, zero.data(), zero.size()));
    std::vector<uint8_t> huge = good;
    // Byte 20 is the third byte of the same size, which turns 5 words into 0x7F0005, far past the
    // end.
    huge[20] = 0x7F;
    EXPECT_FALSE(PlayMetaFileBytes(dc, huge.data(), huge.size()));
    // The line before a damaged rectangle is drawn.
    MemDC part(80, 60);
    std::vector<uint8_t> cut = good;
    // The rectangle starts at 60: 18 for the header, 20 for the move and the line, 14 for the
    // brush and 8 for its selection.
    cut[18 + 20 + 14 + 8] = 0xFF; // the rectangle's size
    cut[18 + 20 + 14 + 8 + 1] = 0xFF;
    EXPECT_FALSE(PlayMetaFileBytes(part, cut.data(), cut.size()));
    // The line from 10,10 to 50,20 covers 40 columns with its end point left out. Red would come
    // from the rectangle's fill, so its absence shows that playback stopped there.
    EXPECT_EQ(40, part.count(kBlack));
    EXPECT_EQ(0, part.count(kRed));
}

} // namespace
