// Export Graphics and the clipboard copy of the current page as a metafile: the placeable
// header and the bytes behind it, the page resolution that keeps 16-bit extents, readers
// we did not write (libwmf), the clipboard picture and its failures, damaged files at the
// read-back.
#include "core/current_chart.h"
#include "core/dates.h"
#include "exchange/metafile_clipboard.h"
#include "exchange/metafile_dc.h"
#include "exchange/metafile_export.h"
#include "platform/clip.h"
#include "platform/fs.h"
#include "platform/gdi_test.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/wmf.h"
#include "render/chart_painter.h"
#include "render/output.h"
#include "tests/exchange/wmf_walk.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/libwmf.h"
#include "tests/kit/paint_pass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include <QColor>
#include <QImage>

namespace {

namespace fs = std::filesystem;
using wmfwalk::Record;

// Paints a chart page into a metafile and checks the result byte by byte, record by record and
// through other programs. exportPage() goes through the program's steps: PaintChart() writes to
// szExportPath, ReadMetafileFile() loads that file into memory, and WritePlaceableMetafile()
// writes it again behind a 22-byte header. A hook between painting and reading keeps the painter's
// bytes or spoils the file. The clipboard tests take the other way out, CopyMetafileToClipboard().
// Tests of failures compare the counts of live blocks and metafiles before and after, so a handle
// lost or freed twice shows up.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The old content is dropped, and the temporary stream closes the file before the function
// returns, so the next read sees all of it.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Words are stored low byte first: the bytes 0x34, 0x12 give 0x1234. The caller must make sure
// that at + 1 lies within the bytes.
uint16_t word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// A text that is not in the table gives 0, so an unexpected box makes the comparison fail instead
// of going unseen.
std::vector<UINT> boxIds() {
    // The program's messages by their text, as the catalogue has them.
    static const std::vector<std::pair<UINT, std::string>> known = {
        {45, "Problem allocating memory"},
        {48, "Problem accessing clipboard"},
        {61, "Program Error 09 - Please Contact Technical Support"},
        {62, "Program Error 10 - Please Contact Technical Support"},
        {63, "Can not initialize printer/plotter"},
        {99, "Chart (metafile only) is now on the Clipboard"}};
    std::vector<UINT> ids;
    for (const MessageBoxRecord& r : MessageBoxLog()) {
        UINT id = 0;
        for (const auto& [n, text] : known)
            if (r.text == text) id = n;
        ids.push_back(id);
    }
    return ids;
}

class MetafileExport : public kit::PaintTest {
  protected:
    void SetUp() override {
        PaintTest::SetUp();
        kit::AcceptAllBoxes();
        ClearMessageBoxLog();
        ResetClipboard();
        path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/page.wmf";
        std::strncpy(szExportPath, path.c_str(), sizeof szExportPath - 1);
    }
    // The hook holds this fixture's `this`, and the failure switches act outside the fixture.
    // Clearing them here keeps them from the next test even when an ASSERT ended this one early.
    void TearDown() override {
        SetMetafileReadBackHook(nullptr);
        ResetClipboard();
        ForceNoPrinters(false);
        MemFailNth(0);
        FsFailWritesAfter(-1);
        FsFailReadsAfter(-1);
        PaintTest::TearDown();
    }
    // Steps 2 and 3 of Export Graphics: the painter writes the file, then the read-back
    // and the rewrite. What the painter wrote is kept in `painted`.
    bool exportPage() {
        painted.clear();
        SetMetafileReadBackHook([this] { painted = readFile(path); });
        // The painter sends its output where this global says, so it is set before PaintChart()
        // and put back to the screen at the end.
        nOutputKind = OUT_METAFILE;
        PaintChart(S().hwndMainPane);
        const bool read = ReadMetafileFile(S().hwndChart);
        // The rewrite needs the metafile that the read-back loaded, so it is not tried when the
        // read failed.
        const bool written = read && WritePlaceableMetafile(S().hwndChart);
        nOutputKind = OUT_SCREEN;
        return written;
    }
    std::string path;
    std::vector<uint8_t> painted;
};

TEST_F(MetafileExport, TheFileIsThePaintersMetafileBehindThePlaceableHeader) {
    ASSERT_TRUE(exportPage());
    EXPECT_TRUE(MessageBoxLog().empty());
    const std::vector<uint8_t> file = readFile(path);
    const std::vector<uint8_t> header = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE4,
                                         0x0C, 0xF6, 0x09, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2F, 0x53};
    // 22 bytes of placeable header and 18 of METAHEADER make 40, so the word() calls up to offset
    // 36 stay within the file.
    ASSERT_GT(file.size(), 40u);
    EXPECT_EQ(header, std::vector<uint8_t>(file.begin(), file.begin() + 22));
    // The rewrite puts the header in front and leaves the painter's bytes as they were.
    EXPECT_EQ(painted, std::vector<uint8_t>(file.begin() + 22, file.end()));
    // The METAHEADER: type 1, 9 words, version 3.0, its size the rest of the file.
    EXPECT_EQ(1, word(file, 22));
    EXPECT_EQ(9, word(file, 24));
    EXPECT_EQ(0x0300, word(file, 26));
    const std::vector<Record> records = wmfwalk::Records(file, 22);
    ASSERT_FALSE(records.empty());
    // The size is a 32-bit count of 16-bit words, stored low word first, hence the factor 2
    // against the bytes.
    const uint32_t words = word(file, 28) | uint32_t{word(file, 30)} << 16;
    EXPECT_EQ(file.size() - 22, words * 2u);
    uint32_t largest = 0;
    for (const Record& r : records) largest = std::max(largest, r.words);
    // A player may size its record buffer by this field, so it has to equal the longest record
    // exactly.
    EXPECT_EQ(largest, word(file, 34) | uint32_t{word(file, 36)} << 16);
    // The object count sizes the player's handle table. It may be larger than the slots the
    // records use but not smaller.
    EXPECT_GE(word(file, 32), wmfwalk::SlotsUsed(records));
    // The mapping comes before anything is drawn.
    const int map = wmfwalk::IndexOf(records, wmfwalk::kSetMapMode);
    const int ext = wmfwalk::IndexOf(records, wmfwalk::kSetWindowExt);
    const int draw = wmfwalk::FirstDrawing(records);
    ASSERT_GE(map, 0);
    ASSERT_GE(ext, 0);
    EXPECT_LT(map, draw);
    EXPECT_LT(ext, draw);
    // 8 is MM_ANISOTROPIC. Metafile records store their parameters last first, so param(1) of the
    // window extent is the width, 11 x 300 = 3300, and param(0) the height, 8.5 x 300 = 2550.
    EXPECT_EQ(8, records[map].param(0));
    EXPECT_EQ(3300, records[ext].param(1));
    EXPECT_EQ(2550, records[ext].param(0));
}

// One page size in inches with the printer's resolution, and the header expected for it: units per
// inch, right and bottom edge, and checksum.
struct ResolutionRow {
    double width, height;
    int printer;
    int inch, right, bottom;
    uint16_t checksum;
};

TEST_F(MetafileExport, LargePagesAndFinePrintersKeepSixteenBitExtents) {
    // A page keeps the printer's resolution while its longer side stays within 32767. 40 inches at
    // 1200 would be 48000, so the resolution drops to the whole part of 32767 / 40, which is 819.
    // A printer that reports 0 counts as 300.
    const ResolutionRow rows[] = {
        {11, 8.5, 300, 300, 3300, 2550, 0x532F},    {40, 8.5, 300, 300, 12000, 2550, 0x712B},
        {17, 22, 300, 300, 5100, 6600, 0x5C19},     {11, 8.5, 1200, 1200, 13200, 10200, 0x47E9},
        {40, 8.5, 1200, 819, 32759, 6961, 0x30E4},  {30, 8.5, 1200, 1092, 32760, 9282, 0x08EF},
        {300, 8.5, 300, 109, 32699, 926, 0x2B59},   {11, 8.5, 0, 300, 3300, 2550, 0x532F},
    };
    for (const ResolutionRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " at " << row.printer);
        kit::UseTestPrinter(row.printer);
        S().dChartWidth = row.width;
        S().dChartHeight = row.height;
        ASSERT_TRUE(exportPage());
        const std::vector<uint8_t> file = readFile(path);
        PlaceableHeader h;
        ASSERT_TRUE(ReadPlaceableHeader(file.data(), file.size(), &h));
        EXPECT_EQ(row.inch, h.inch);
        EXPECT_EQ(row.right, h.right);
        EXPECT_EQ(row.bottom, h.bottom);
        EXPECT_EQ(row.checksum, h.checksum);
        // Every coordinate is a 16-bit value by construction; the window extent says
        // whether the page fits it.
        const std::vector<Record> records = wmfwalk::Records(file, 22);
        const int ext = wmfwalk::IndexOf(records, wmfwalk::kSetWindowExt);
        ASSERT_GE(ext, 0);
        EXPECT_EQ(row.right, records[ext].param(1));
        // The clipboard's page has the same window extent.
        ASSERT_TRUE(CopyMetafileToClipboard());
        // The copy has its own use for the output kind, so the tests put it back to the screen
        // after each one.
        nOutputKind = OUT_SCREEN;
        const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(GetClipboardData(CF_METAFILEPICT)));
        ASSERT_TRUE(pict);
        // A clipboard metafile has no placeable header, so its records are walked from byte 0 and
        // not from 22.
        const std::vector<Record> clip = wmfwalk::Records(MetaFileBytes(pict->hMF), 0);
        // The clipboard owns this block: the test locks it, reads it and unlocks it but does not
        // free it.
        GlobalUnlock(GetClipboardData(CF_METAFILEPICT));
        const int clipExt = wmfwalk::IndexOf(clip, wmfwalk::kSetWindowExt);
        ASSERT_GE(clipExt, 0);
        EXPECT_EQ(row.right, clip[clipExt].param(1));
        EXPECT_EQ(row.bottom, clip[clipExt].param(0));
    }
}

TEST_F(MetafileExport, HostileSizesAndPrintersDivideByNothing) {
    // Zero, negative, huge and not-a-number sizes are each tried with each printer resolution, 24
    // pairs in all.
    const double sizes[] = {0, -1, 0.5, 300, 1e9, std::nan("")};
    const int printers[] = {0, -300, 100000, 300};
    for (int dpi : printers) {
        kit::UseTestPrinter(dpi);
        for (double size : sizes) {
            SCOPED_TRACE(testing::Message() << size << " inches at " << dpi);
            S().dChartWidth = size;
            S().dChartHeight = size;
            const MetafileResolution res = MetafilePageResolution(hdcMeasure, size, size);
            // The resolution is used as a divisor and a scale, so even a page that makes no sense
            // must get at least 1.
            EXPECT_GE(res.x, 1);
            const double w = MetafileChartWidth(size), h = MetafileChartHeight(size);
            // Fits, or only a page that fits at no resolution keeps 1.
            EXPECT_TRUE((MetafilePageExtent(res.x, w) <= 32767 && MetafilePageExtent(res.y, h) <= 32767) ||
                        res.x == 1);
            ClearMessageBoxLog();
            // Whether the export succeeds is left open here, but the copy after it must succeed
            // for each pair.
            exportPage();
            EXPECT_TRUE(CopyMetafileToClipboard());
            nOutputKind = OUT_SCREEN;
        }
    }
}

// The message tells how far the step came: 61 when the file cannot be opened, 62 when it was there
// but its content, the memory or the writing failed. After the failures the block count must be
// back where it was.
TEST_F(MetafileExport, ReadBackAndRewriteFailures) {
    // The file removed between the paint and the read-back.
    SetMetafileReadBackHook([this] { fs::remove(path); });
    nOutputKind = OUT_METAFILE;
    PaintChart(S().hwndMainPane);
    nOutputKind = OUT_SCREEN;
    EXPECT_FALSE(ReadMetafileFile(S().hwndChart));
    EXPECT_EQ(std::vector<UINT>{61}, boxIds());
    SetMetafileReadBackHook(nullptr);

    // Not a metafile on disk (first byte 2), and no memory for the block.
    ASSERT_TRUE(exportPage());
    std::vector<uint8_t> good = readFile(path);
    // Without its first 22 bytes the exported file is what the painter wrote, and that is the form
    // the read-back takes.
    std::vector<uint8_t> bits(good.begin() + 22, good.end());
    std::vector<uint8_t> two = bits;
    two[0] = 2;
    writeFile(path, two);
    ClearMessageBoxLog();
    EXPECT_FALSE(ReadMetafileFile(S().hwndChart));
    EXPECT_EQ(std::vector<UINT>{62}, boxIds());
    writeFile(path, bits);
    ClearMessageBoxLog();
    const int blocks = MemLiveBlocks();
    // The first allocation of the read-back fails. The file itself is good, so message 62 can come
    // only from the missing memory.
    MemFailNth(1);
    EXPECT_FALSE(ReadMetafileFile(S().hwndChart));
    EXPECT_EQ(std::vector<UINT>{62}, boxIds());
    EXPECT_EQ(blocks, MemLiveBlocks());
    // A short read.
    ClearMessageBoxLog();
    // Reading stops after 40 bytes, beyond the 18-byte METAHEADER. Both the block and the file
    // handle must be given back on this path.
    FsFailReadsAfter(40);
    EXPECT_FALSE(ReadMetafileFile(S().hwndChart));
    FsFailReadsAfter(-1);
    EXPECT_EQ(std::vector<UINT>{62}, boxIds());
    EXPECT_EQ(blocks, MemLiveBlocks());
    EXPECT_EQ(0, FsOpenFileCount());

    // The rewrite cannot create the file: a folder took its place.
    ClearMessageBoxLog();
    // The metafile is loaded while the file is still good, so the failure falls in the rewrite
    // alone. The loaded metafile has to be released even though nothing could be written.
    ASSERT_TRUE(ReadMetafileFile(S().hwndChart));
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_FALSE(WritePlaceableMetafile(S().hwndChart));
    EXPECT_EQ(std::vector<UINT>{62}, boxIds());
    EXPECT_EQ(blocks, MemLiveBlocks());
    fs::remove(path);

    // A write that fails halfway: message 62, still TRUE, the file as far as written.
    writeFile(path, bits);
    ClearMessageBoxLog();
    ASSERT_TRUE(ReadMetafileFile(S().hwndChart));
    // The write breaks off after 100 bytes, behind the placeable header and within the metafile,
    // so a shorter file stays on the disk.
    FsFailWritesAfter(100);
    EXPECT_TRUE(WritePlaceableMetafile(S().hwndChart));
    FsFailWritesAfter(-1);
    EXPECT_EQ(std::vector<UINT>{62}, boxIds());
    EXPECT_LT(fs::file_size(path), good.size());
    EXPECT_EQ(blocks, MemLiveBlocks());
}

TEST_F(MetafileExport, DamagedFilesAtTheReadBackNeverReadPastTheBlock) {
    ASSERT_TRUE(exportPage());
    const std::vector<uint8_t> file = readFile(path);
    const std::vector<uint8_t> bits(file.begin() + 22, file.end());
    const int blocks = MemLiveBlocks();
    const int metafiles = LiveMetafileCount();
    // Each damaged file may end in two ways: it is accepted, and then it must play and be
    // rewritten, or it is refused with a message. Both must leave the counts of blocks and
    // metafiles unchanged.
    auto check = [&](const std::vector<uint8_t>& bytes, const char* what, size_t n) {
        writeFile(path, bytes);
        ClearMessageBoxLog();
        const BOOL read = ReadMetafileFile(S().hwndChart);
        if (read) {
            // What is accepted plays within the drawing layer's bounds, and rewrites.
            HDC mem = CreateCompatibleDC(HDC{});
            HBITMAP bmp = CreateCompatibleBitmap(mem, 64, 48);
            HGDIOBJ old = SelectObject(mem, bmp);
            PlayMetaFile(mem, hExportMetaFile);
            // The old bitmap is selected back first, since a bitmap cannot be deleted while a
            // device context holds it.
            SelectObject(mem, old);
            DeleteObject(bmp);
            DeleteDC(mem);
            // The rewrite also releases the metafile that was read, so an accepted file has to go
            // through it before the counts are compared.
            EXPECT_TRUE(WritePlaceableMetafile(S().hwndChart)) << what << " " << n;
        } else {
            EXPECT_FALSE(MessageBoxLog().empty()) << what << " " << n;
        }
        EXPECT_EQ(blocks, MemLiveBlocks()) << what << " " << n;
        EXPECT_EQ(metafiles, LiveMetafileCount()) << what << " " << n;
    };
    // About a hundred lengths spread over the file, starting with an empty one. The step is at
    // least 1, so the loop also moves on for a file shorter than 97 bytes.
    for (size_t n = 0; n < bits.size(); n += std::max<size_t>(1, bits.size() / 97))
        check(std::vector<uint8_t>(bits.begin(), bits.begin() + static_cast<long>(n)), "prefix", n);
    // The fixed seed gives the same damage on each run, so the number in a failure message is
    // enough to find the case again.
    std::mt19937 rng(38);
    const size_t fields[] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 22};
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> b = bits;
        // Header fields (type, sizes, object count) and record lengths, then anywhere.
        const size_t at = i < 150 ? fields[rng() % std::size(fields)] + rng() % 2 : rng() % b.size();
        b[at] = static_cast<uint8_t>(rng());
        if (i % 3 == 0) b[0] = 1; // keep the type word so the deeper checks run
        check(b, "mutation", static_cast<size_t>(i));
    }
}

// The same fixture under a second name, so that the clipboard tests form a suite of their own.
class MetafileClipboard : public MetafileExport {};

TEST_F(MetafileClipboard, TheCurrentPageIsOnTheClipboardAsAMetafilePicture) {
    ASSERT_TRUE(CopyMetafileToClipboard());
    nOutputKind = OUT_SCREEN;
    EXPECT_TRUE(MessageBoxLog().empty());
    HGLOBAL block = GetClipboardData(CF_METAFILEPICT);
    ASSERT_TRUE(block);
    const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(block));
    EXPECT_EQ(MM_ANISOTROPIC, pict->mm);
    // The extents are in hundredths of a millimetre, 2540 to the inch: 11 x 2540 = 27940 and 8.5 x
    // 2540 = 21590.
    EXPECT_EQ(27940, pict->xExt);
    EXPECT_EQ(21590, pict->yExt);
    // The picture holds the same handle that the program keeps in hMetafileClip, so there is one
    // metafile and not a copy for each.
    EXPECT_EQ(hMetafileClip, pict->hMF);
    const std::vector<Record> r = wmfwalk::Records(MetaFileBytes(pict->hMF), 0);
    GlobalUnlock(block);
    const int map = wmfwalk::IndexOf(r, wmfwalk::kSetMapMode);
    const int org = wmfwalk::IndexOf(r, wmfwalk::kSetWindowOrg);
    const int ext = wmfwalk::IndexOf(r, wmfwalk::kSetWindowExt);
    // The order matters to a player: the mapping mode comes first, then the origin, then the
    // extent, and the first drawing after all three.
    ASSERT_TRUE(map >= 0 && org > map && ext > org);
    EXPECT_LT(ext, wmfwalk::FirstDrawing(r));
    EXPECT_EQ(8, r[map].param(0));
    EXPECT_EQ(0, r[org].param(0));
    EXPECT_EQ(0, r[org].param(1));
    EXPECT_EQ(3300, r[ext].param(1));
    EXPECT_EQ(2550, r[ext].param(0));

    // A 17 x 22 page keeps its size in the 32-bit extents.
    S().dChartWidth = 17;
    S().dChartHeight = 22;
    ASSERT_TRUE(CopyMetafileToClipboard());
    nOutputKind = OUT_SCREEN;
    pict = static_cast<const METAFILEPICT*>(GlobalLock(GetClipboardData(CF_METAFILEPICT)));
    // 17 x 2540 = 43180 and 22 x 2540 = 55880, both above the 32767 of a signed 16-bit value.
    EXPECT_EQ(43180, pict->xExt);
    EXPECT_EQ(55880, pict->yExt);
    GlobalUnlock(GetClipboardData(CF_METAFILEPICT));
}

TEST_F(MetafileClipboard, EachMetafileIsDeletedOnce) {
    const int blocks = MemLiveBlocks();
    const int metafiles = LiveMetafileCount();
    ASSERT_TRUE(CopyMetafileToClipboard());
    ASSERT_TRUE(CopyMetafileToClipboard());
    nOutputKind = OUT_SCREEN;
    // After two copies one metafile is left: the second copy has to delete the first one's.
    EXPECT_EQ(metafiles + 1, LiveMetafileCount());
    ASSERT_TRUE(OpenClipboard(S().hwndChart));
    // Emptying the clipboard must delete the metafile inside the picture as well as the block that
    // holds its handle.
    EXPECT_TRUE(EmptyClipboard());
    CloseClipboard();
    EXPECT_EQ(metafiles, LiveMetafileCount());
    EXPECT_EQ(blocks, MemLiveBlocks());
}

// One way to make a copy fail: `inject` switches the failure on, and `boxes` are the messages
// expected, in order.
struct CopyFailure {
    const char* name;
    std::function<void()> inject;
    std::vector<UINT> boxes;
};

TEST_F(MetafileClipboard, AFailedCopyKeepsWhatTheClipboardHeld) {
    // How many blocks a copy asks for: the picture's block is the last.
    MemResetRequestCount();
    ASSERT_TRUE(CopyMetafileToClipboard());
    // A good copy is counted first, so that failing request number `requests` hits the last
    // allocation, when the metafile has already been made and has to be cleaned up.
    const int requests = MemRequestCount();
    nOutputKind = OUT_SCREEN;
    // A clipboard held elsewhere brings message 48 three times before the copy gives up; the other
    // failures bring one message each.
    const std::vector<CopyFailure> cases = {
        {"held by another program", [] { ClipboardHeldElsewhere(true); }, {48, 48, 48}},
        {"no memory for the picture", [requests] { MemFailNth(requests); }, {45}},
        {"no printer", [] { ForceNoPrinters(true); }, {63}},
        {"no metafile context", [] { GdiFailNext(GdiCount::MetafileDC, 1); }, {45}},
    };
    for (const CopyFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // A good copy, a failing copy, a good copy: the clipboard holds a live picture
        // throughout and no handle is used after it was freed.
        ASSERT_TRUE(CopyMetafileToClipboard());
        nOutputKind = OUT_SCREEN;
        const HGLOBAL held = GetClipboardData(CF_METAFILEPICT);
        const int blocks = MemLiveBlocks();
        const int metafiles = LiveMetafileCount();
        MemResetRequestCount();
        // The log is cleared after the good copy, so the boxes compared below come from the
        // failing one.
        ClearMessageBoxLog();
        c.inject();
        EXPECT_FALSE(CopyMetafileToClipboard());
        nOutputKind = OUT_SCREEN;
        // All the switches are turned off, whichever one this case used, because the checks and
        // the next good copy need a working clipboard, memory and printer.
        ClipboardHeldElsewhere(false);
        ForceNoPrinters(false);
        MemFailNth(0);
        GdiFailNext(GdiCount::MetafileDC, 0);
        kit::UseTestPrinter();
        EXPECT_EQ(c.boxes, boxIds());
        // The same handle shows that the copy does not empty the clipboard until its own picture
        // is ready.
        EXPECT_EQ(held, GetClipboardData(CF_METAFILEPICT));
        EXPECT_EQ(blocks, MemLiveBlocks());
        EXPECT_EQ(metafiles, LiveMetafileCount());
        const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(held));
        EXPECT_FALSE(MetaFileBytes(pict->hMF).empty());
        GlobalUnlock(held);
        ASSERT_TRUE(CopyMetafileToClipboard());
        nOutputKind = OUT_SCREEN;
        // The new picture replaces the held one, so the number of live metafiles stays the same.
        EXPECT_EQ(metafiles, LiveMetafileCount());
    }
}

} // namespace

namespace {

// The chart the readers check: a title, a column heading, three task lines with cells
// and symbols, and a link.
void buildReaderChart(SCHED& s) {
    std::strcpy(s.szTitle1, "Korbo metafile check");
    std::strcpy(s.aLeftCols[0].szColHead1, "Task");
    kit::ChartBuilder b;
    b.Cell(0, 0, 0, "Design").Cell(1, 0, 0, "Build").Cell(2, 0, 0, "Test");
    // Two dated symbols a line inside the chart's year, 1991.
    for (int line = 0; line < 3; ++line)
        for (int month : {3 + line, 6 + line}) {
            const DATEREC date{static_cast<int16_t>(month), 10, 1991, 0};
            kit::SymbolSpec spec;
            spec.dayNo = DayNumberFromDate(&date);
            spec.month = month;
            spec.day = 10;
            spec.year = 1991;
            spec.shape = 1;
            b.Symbol(line, spec);
        }
    // The link runs from the second symbol of the first line to the first symbol of the third and
    // so crosses the line between them.
    b.Link(0, 1, 2, 0);
}

} // namespace

namespace {

// Hands the exported file to programs with their own metafile readers and compares what they make
// of it with the chart that was drawn. A mistake that the exporter and the tests' own record walk
// have in common would show here.
class MetafileReaders : public MetafileExport {
  protected:
    // One text element of wmf2svg's output: its text and its position as ratios of the
    // picture's size.
    struct SvgText {
        std::string text;
        double x, y;
    };
    static std::vector<SvgText> texts(const std::string& svg) {
        std::vector<SvgText> out;
        // The temporary stream lives until the end of this statement, long enough for the iterator
        // to read its whole buffer.
        const std::string all(std::istreambuf_iterator<char>(std::ifstream(svg).rdbuf()), {});
        std::smatch size;
        // Without a size no ratio can be formed. The empty list then fails the caller's comparison
        // with the wanted texts.
        if (!std::regex_search(all, size, std::regex(R"re(<svg width="([0-9.]+)" height="([0-9.]+)")re")))
            return out;
        const double w = std::stod(size[1]), h = std::stod(size[2]);
        // The last two of the six matrix numbers are the text's position. Dividing them by the
        // picture's size makes the checks independent of the scale the tool chose.
        const std::regex text(R"re(<text[^>]*matrix\([^ ]+ [^ ]+ [^ ]+ [^ ]+ ([-0-9.]+) ([-0-9.]+)\)"\s*>([^<]*)</text>)re");
        for (auto it = std::sregex_iterator(all.begin(), all.end(), text); it != std::sregex_iterator(); ++it)
            out.push_back({(*it)[3], std::stod((*it)[1]) / w, std::stod((*it)[2]) / h});
        return out;
    }
    // The three checks of a page exported from the reader chart.
    void checkWithReaders(double aspect) {
        const std::string svg = path + ".svg", png = path + ".png";
        kit::ToolRun run = kit::Wmf2Svg(path, svg);
        // A tool that is not installed is told apart from one that ran and failed, since the two
        // need different cures.
        ASSERT_FALSE(run.missing) << "wmf2svg is not installed (./dev installs libwmf-bin)";
        EXPECT_EQ(0, run.status);
        EXPECT_EQ("", run.err);
        // The title, the heading and the cells, top to bottom (the symbols' date labels
        // are texts too).
        const std::vector<std::string> wanted = {"Korbo metafile check", "Task", "Design", "Build", "Test"};
        std::vector<std::string> seen;
        // Ratios on the page lie between 0 and 1, so -1 lets the first text pass.
        double lastY = -1;
        for (const SvgText& t : texts(svg)) {
            if (std::find(wanted.begin(), wanted.end(), t.text) == wanted.end()) continue;
            seen.push_back(t.text);
            EXPECT_GT(t.y, lastY) << t.text << " is below the text before it";
            EXPECT_TRUE(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1) << t.text;
            lastY = t.y;
        }
        EXPECT_EQ(wanted, seen);
        // The symbols (two a line) come as polygons or rectangles, besides the page's frame.
        const std::string all(std::istreambuf_iterator<char>(std::ifstream(svg).rdbuf()), {});
        // Four element names are counted because the tool decides how a shape is written. Three
        // lines with two symbols and the frame make 7; further shapes are allowed.
        size_t shapes = 0;
        for (const char* tag : {"<polygon", "<rect", "<ellipse", "<path"})
            for (size_t at = all.find(tag); at != std::string::npos; at = all.find(tag, at + 1)) ++shapes;
        EXPECT_GE(shapes, 7u) << "the six symbols and the frame";

        // The diagnostics list every record, in the order of our own walk.
        run = kit::Wmf2SvgDiagnostics(path, svg);
        EXPECT_EQ(0, run.status);
        std::vector<unsigned> listed;
        // The diagnostics come on the error stream, with the function code of each record in
        // hexadecimal. The tool does not list the closing record, so our own walk leaves it out
        // before comparing.
        const std::regex rec(R"(New Record: \S+\s+\[0x([0-9a-fA-F]+)\])");
        for (auto it = std::sregex_iterator(run.err.begin(), run.err.end(), rec); it != std::sregex_iterator(); ++it)
            listed.push_back(static_cast<unsigned>(std::stoul((*it)[1], nullptr, 16)));
        std::vector<unsigned> ours;
        for (const Record& r : wmfwalk::Records(readFile(path), 22))
            if (r.function != wmfwalk::kEof) ours.push_back(r.function);
        EXPECT_EQ(ours, listed);

        // wmf2gd renders it in the chart's proportions: white paper, dark ink inside.
        run = kit::Wmf2Png(path, png);
        EXPECT_EQ(0, run.status) << run.err;
        QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull());
        // The proportions may differ by 2 percent, which leaves room for rounding to whole pixels.
        EXPECT_NEAR(aspect, double(image.width()) / image.height(), aspect * 0.02);
        int white = 0, dark = 0;
        // A border of two pixels is left out, so that the page's edge does not count as ink.
        // Lightness from 100 to 240, such as smoothed edges, counts as neither white nor dark.
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() > 240) ++white;
                else if (c.lightness() < 100) ++dark;
            }
        const int inside = (image.width() - 4) * (image.height() - 4);
        EXPECT_GT(white, inside / 2);
        EXPECT_GT(dark, 100);
    }
};

TEST_F(MetafileReaders, WmfToSvgAndGdReadTheExport) {
    buildReaderChart(S());
    ASSERT_TRUE(exportPage());
    checkWithReaders(11.0 / 8.5);
}

TEST_F(MetafileReaders, LibreOfficeRendersTheExportWhereItIsInstalled) {
    // The shell prints the program's path if it finds one. Empty output skips the test, while a
    // missing wmf2svg makes its test fail.
    if (kit::RunTool("command -v soffice").out.empty()) GTEST_SKIP() << "soffice is not installed";
    buildReaderChart(S());
    ASSERT_TRUE(exportPage());
    const fs::path dir = fs::path(path).parent_path() / "soffice";
    fs::create_directories(dir);
    // HOME points into the sandbox, so the program keeps its profile there and not in the user's
    // folder. The picture is named after the input, page.wmf giving page.png.
    const kit::ToolRun run = kit::RunTool("HOME='" + dir.string() + "' soffice --headless --convert-to png --outdir '" +
                                          dir.string() + "' '" + path + "'");
    EXPECT_EQ(0, run.status) << run.err;
    QImage image(QString::fromStdString((dir / "page.png").string()));
    ASSERT_FALSE(image.isNull()) << run.out << run.err;
    EXPECT_NEAR(11.0 / 8.5, double(image.width()) / image.height(), 11.0 / 8.5 * 0.02);
}

TEST_F(MetafileReaders, AFortyInchPageAtTwelveHundredPixelsReadsToo) {
    // The page is too wide for 1200 units per inch in 16 bits, so the file is written at 819. The
    // readers must still find all the texts and shapes, in proportions of 40 to 8.5.
    kit::UseTestPrinter(1200);
    S().dChartWidth = 40;
    buildReaderChart(S());
    ASSERT_TRUE(exportPage());
    PlaceableHeader h;
    const std::vector<uint8_t> file = readFile(path);
    ASSERT_TRUE(ReadPlaceableHeader(file.data(), file.size(), &h));
    EXPECT_EQ(819, h.inch);
    checkWithReaders(40.0 / 8.5);
}

} // namespace
