// Writing KV400 chart files and streams: the golden file, what the writer changes in the
// chart, and failures of the target.
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_v31a.h"
#include "files/chart_v400.h"
#include "files/codec.h"
#include "files/template_v400.h"
#include "platform/fs.h"
#include "platform/storage.h"
#include "tests/files/chart_files_support.h"
#include "tests/kit/builder.h"
#include "tests/kit/embedded_chart.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace charttest;

// Tests here build a chart in memory, write it to a sandbox file or a memory stream, and compare
// the bytes with a fixture or look at single fields through FieldOffset. Writing also alters the
// chart itself: it cuts the last line index, turns negative line colours into 99 and shortens long
// free texts, so several tests look at the chart again after the write.
class ChartWriteTest : public ChartFileTest {
  protected:
    // The settings of the distinct settings fixture, read into the chart.
    void ApplyDistinctSettings() {
        fieldio::FileSource file(SettingsFixture("settings-distinct"), "distinct.ktp");
        ASSERT_EQ(0, ReadTemplateV400(Chart().window, file.handle));
    }
    void BuildFullChart() {
        ApplyDistinctSettings();
        // Set after the settings are read, so that 25 holds whatever the fixture contains, and
        // before the lines are built.
        S().nLinesPerPage = 25;
        BuildChart(FullChartSpec(), 6);
    }
    std::string StreamBytes(int16_t* result) {
        S();
        MemoryStream stream;
        *result = kit::SaveEmbeddedChart(&stream);
        // The bytes are returned even when the save failed, so the caller has to look at the
        // result as well.
        return fieldio::Text(stream.Bytes());
    }
};

TEST_F(ChartWriteTest, TheFullChartIsWrittenAsItsGoldenFile) {
    BuildFullChart();
    const std::string golden = ChartFixture("full");
    const std::string first = WriteToFile();
    EXPECT_EQ(golden.size(), first.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full; the size
    // check before it gives a first hint of where they part.
    EXPECT_TRUE(first == golden) << "the written file differs from full.kq4";
    EXPECT_EQ(3, S().nLastLine) << "the writer cuts nLastLine to the last used line";

    // Writing again gives the same bytes, to a file and to a stream.
    EXPECT_TRUE(WriteToFile(nullptr, "again.kq4") == golden);
    // Neither 0 for success nor -1 for failure, so a result that was never stored would show.
    int16_t result = -2;
    const std::string streamed = StreamBytes(&result);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(streamed == golden) << "the stream holds other bytes than the file";
}

// The full chart grown to `lines` lines whose cells, symbols and symbol texts vary in
// count and length from line to line: a file of many megabytes.
void GrowVariedChart(int lines) {
    kit::ChartBuilder b;
    // The builder takes the index of the last line, not a count: 2500 lines end at 2499.
    b.Lines(lines - 1);
    for (int n = 4; n < lines; ++n) {
        for (int k = 0; k < 10; ++k) {
            const int length = (n * 7 + k * 31) % 200;
            if (length % 11 == 0) continue;
            std::string text(static_cast<size_t>(length), static_cast<char>('a' + (n + k) % 26));
            text.replace(0, std::min<size_t>(text.size(), 6), std::to_string(n).substr(0, text.size()));
            // The builder wants the side before the column, so k = 7 is side 1, column 2.
            b.Cell(n, k / 5, k % 5, text);
        }
        // Between none and eight symbols, so lines without symbols occur among the others.
        const int symbols = n % 9;
        for (int p = 0; p < symbols; ++p) {
            kit::SymbolSpec spec;
            spec.dayNo = 1 + (n + p * 17) % 700;
            spec.hour = (n + p) % 24;
            spec.minute = (n * p) % 60;
            spec.shape = (n + p) % 16;
            spec.text = std::string(static_cast<size_t>((n * 13 + p * 5) % 180), 's');
            b.Symbol(n, spec);
        }
        if (symbols > 1 && n > 10) b.Link(n, 0, n - 7, 0, n % 3);
    }
}

// The bytes of the current chart written by `writer` to a new sandbox file, the fields
// gathered into large writes or, with `fieldByField`, handed to the file layer one by one.
std::string WrittenBy(int16_t (*writer)(HFILE), bool fieldByField, const std::string& name) {
    const std::filesystem::path p = SandboxFile(name);
    const HFILE h = _lcreat(p.c_str(), 0);
    EXPECT_NE(HFILE_ERROR, h);
    // Gathering held for another handle: the writer falls back to the file layer.
    const HFILE other = h + 1000;
    if (fieldByField) EXPECT_TRUE(BeginFieldWrites(other));
    EXPECT_EQ(0, writer(h));
    if (fieldByField) EXPECT_TRUE(EndFieldWrites(other));
    // Closed before the file is read back, so that the bytes compared are those of a finished
    // file.
    _lclose(h);
    return fieldio::ReadFileBytes(p);
}

TEST_F(ChartWriteTest, ALargeVariedChartIsWrittenAsFieldByField) {
    BuildFullChart();
    GrowVariedChart(2500);
    WriteToFile(); // the writer's own changes to the chart (the last line, colours) happen once
    struct Case {
        const char* name;
        int16_t (*writer)(HFILE);
    } cases[] = {{"KV400", WriteChartV400}, {"KV31A", WriteChartV31A}};
    // Both writers run on the same chart, each with and without gathering, and only the two
    // outputs of one writer are compared with each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fields = WrittenBy(c.writer, true, "fields.kq4");
        const std::string gathered = WrittenBy(c.writer, false, "gathered.kq4");
        // 4u << 20 is 4 MiB, sixteen times the 256 KiB piece used in the full-disk test below.
        EXPECT_GT(fields.size(), 4u << 20) << "the chart spans many gathered pieces";
        EXPECT_EQ(fields.size(), gathered.size());
        EXPECT_TRUE(fields == gathered) << "the gathered writes differ from the fields written one by one";
    }
    int16_t result = -2;
    EXPECT_TRUE(StreamBytes(&result) == WrittenBy(WriteChartV400, false, "again.kq4"));
    EXPECT_EQ(0, result);
}

TEST_F(ChartWriteTest, AFullDiskFailsTheWriteOfALargeChartAtAnyPiece) {
    BuildFullChart();
    GrowVariedChart(1200);
    const size_t size = WriteToFile().size();
    constexpr long kPiece = 256 * 1024;
    // Three pieces are 786,432 bytes. The chart must be larger, so that every budget below runs
    // out before the file is complete.
    ASSERT_GT(size, static_cast<size_t>(3 * kPiece));
    // The budgets end one byte before, exactly at and one byte after the first piece, then eight
    // bytes into the third piece, and last a single byte short of the whole file.
    for (long budget : {kPiece - 1, kPiece, kPiece + 1, 2 * kPiece + 8, static_cast<long>(size - 1)}) {
        SCOPED_TRACE("disk full after " + std::to_string(budget) + " bytes");
        FsFailWritesAfter(budget);
        int16_t result = 0;
        const std::string bytes = WriteToFile(&result, "full-disk.kq4");
        // A budget of -1 lifts the limit again, before any later write can run into it.
        FsFailWritesAfter(-1);
        EXPECT_EQ(-1, result);
        // The file must hold exactly what the disk had room for: a piece that does not fit is
        // still written as far as it goes.
        EXPECT_EQ(static_cast<size_t>(budget), bytes.size());
    }
}

TEST_F(ChartWriteTest, ANewChartIsOneEmptyLine) {
    // Line 0 in the reset state of the chart's task-line style.
    LockChartBlocks();
    // The reset works on the task-line block, so it runs between lock and unlock.
    ResetTaskLine(0);
    UnlockChartBlocks();
    EXPECT_TRUE(WriteToFile() == ChartFixture("empty"));
    EXPECT_EQ(0, S().nLastLine);
    LockChartBlocks();
    EXPECT_EQ(99, S().lpTaskLines[0].nTextColor) << "the written colour is kept in the line";
    UnlockChartBlocks();
}

TEST_F(ChartWriteTest, TheLastLineWrittenIsTheLastUsedOne) {
    kit::ChartBuilder b;
    b.Lines(40);
    b.Symbols(12, 1);
    char text[] = "cell";
    ASSERT_TRUE(SetCellText(2, 5, text, 1));
    S().nLastLine = 40;
    const std::string bytes = WriteToFile();
    EXPECT_EQ(12, S().nLastLine);
    // The offset comes from the file of the empty chart, so it fits only as long as everything
    // before this field is written with the same widths.
    const size_t at = FieldOffset("empty", "last line index");
    EXPECT_EQ("12      ", bytes.substr(at, 8));
}

TEST_F(ChartWriteTest, NegativeLineColoursAreWrittenAndKeptAs99) {
    kit::ChartBuilder b;
    b.Lines(2);
    b.Symbols(2, 1);
    LockChartBlocks();
    S().lpTaskLines[0].nTextColor = -1;
    S().lpTaskLines[1].nTextColor = -7;
    S().lpTaskLines[2].nTextColor = 5;
    UnlockChartBlocks();
    WriteToFile();
    LockChartBlocks();
    EXPECT_EQ(99, S().lpTaskLines[0].nTextColor);
    EXPECT_EQ(99, S().lpTaskLines[1].nTextColor);
    EXPECT_EQ(5, S().lpTaskLines[2].nTextColor);
    UnlockChartBlocks();
}

TEST_F(ChartWriteTest, CirclesKeepTopBeforeLeftInMemoryAndLeftBeforeTopInTheFile) {
    ASSERT_TRUE(GrowCircleObjects());
    SCHED& s = S();
    s.nCircleObjLast = 0;
    LockCircleObjects();
    DRAWOBJ& o = s.lpCircleObjs[0];
    o = DRAWOBJ{};
    o[1] = 300; // top
    o[2] = 100; // left
    UnlockCircleObjects();
    const std::string bytes = WriteToFile();
    const size_t at = FieldOffset("empty", "last circle object index");
    EXPECT_EQ("0       ", bytes.substr(at, 8));
    // Sixteen bytes skip the object index and word 0 of the circle, eight characters each. Words 1
    // and 2 follow, with left (100) now ahead of top (300).
    EXPECT_EQ("100     300     ", bytes.substr(at + 16, 16));

    // Read back, the words are where they were.
    CloseChartFile();
    ASSERT_TRUE(LoadBytes(bytes));
    LockCircleObjects();
    // Reading has to undo the exchange made by the writer, or top and left would change places
    // with every save and load.
    EXPECT_EQ(300, S().lpCircleObjs[0][1]);
    EXPECT_EQ(100, S().lpCircleObjs[0][2]);
    UnlockCircleObjects();
}

TEST_F(ChartWriteTest, AFreeTextOfMoreThan999CharactersIsCutTo999) {
    SCHED& s = S();
    ASSERT_TRUE(GrowFreeTexts());
    s.nFreeTextLast = 0;
    ASSERT_TRUE(GrowFreeTextHeap(1200));
    LockFreeTexts();
    LockFreeTextHeap();
    std::memset(s.lpFreeTextHeap, 'x', 1200);
    s.lpFreeTexts[0] = FREETEXTOBJ{};
    s.lpFreeTexts[0].nFTTextOff = 0;
    s.lpFreeTexts[0].nFTTextLen = 1200;
    // -1 stands for no line lengths at all, so none are written between the fields checked below.
    s.lpFreeTexts[0].nFTLastTextLine = -1;
    s.nFreeTextChars = 1200;
    UnlockFreeTextHeap();
    UnlockFreeTexts();
    const std::string bytes = WriteToFile();
    LockFreeTexts();
    EXPECT_EQ(999, s.lpFreeTexts[0].nFTTextLen) << "the object keeps the cut length";
    UnlockFreeTexts();
    const size_t at = FieldOffset("empty", "nFreeTextLast");
    // Field 9 and the text field after the face.
    EXPECT_EQ("999     ", bytes.substr(at + 8 * 9, 8));
    // The face is a length followed by its characters. Its length is 0 here, so the length of the
    // text comes directly after it, and the text itself starts 16 bytes on.
    const size_t face = at + 8 * 14;
    EXPECT_EQ("0       ", bytes.substr(face, 8));
    EXPECT_EQ("999     ", bytes.substr(face + 8, 8));
    EXPECT_EQ(std::string(999, 'x'), bytes.substr(face + 16, 999));
}

TEST_F(ChartWriteTest, AFailingStreamFailsTheWrite) {
    BuildFullChart();
    const std::string golden = ChartFixture("full");
    const size_t block2 = FieldOffset("full", "nFreeTextLast");
    // The faults strike before the first byte, inside the five-byte tag, right after it, at the
    // start of a later block, halfway through and at the very last byte.
    for (size_t k : {size_t(0), size_t(4), size_t(5), block2, golden.size() / 2, golden.size() - 1}) {
        for (StreamFault fault : {StreamFault::Error, StreamFault::Short}) {
            SCOPED_TRACE("fault at byte " + std::to_string(k));
            MemoryStream stream;
            stream.SetFault(fault, k);
            S();
            EXPECT_EQ(-1, kit::SaveEmbeddedChart(&stream));
            // Exactly k bytes arrived, so the writer neither lost data ahead of the fault nor went
            // on after it.
            EXPECT_EQ(k, stream.Bytes().size());
        }
    }
}

TEST_F(ChartWriteTest, AFullDiskFailsTheWrite) {
    BuildFullChart();
    const size_t size = ChartFixture("full").size();
    // With size - 1 only the last byte fails, so even the final write has to be checked for
    // success.
    for (long budget : {0L, 5L, static_cast<long>(size / 3), static_cast<long>(size - 1)}) {
        SCOPED_TRACE("disk full after " + std::to_string(budget) + " bytes");
        FsFailWritesAfter(budget);
        int16_t result = 0;
        const std::string bytes = WriteToFile(&result, "full-disk.kq4");
        FsFailWritesAfter(-1);
        EXPECT_EQ(-1, result);
        EXPECT_EQ(static_cast<size_t>(budget), bytes.size());
    }
}

TEST_F(ChartWriteTest, AFrozenChartHasItsBoxesBackInAreaCoordinatesAfterWriting) {
    BuildFullChart();
    SCHED& s = S();
    // The boxes as a frozen chart holds them: relative to the areas.
    s.nAreaOriginX = 1000;
    s.nAreaOriginY = 500;
    s.bFrozen = 1;
    // 0 says that the boxes are relative to the areas. The writer adds the origin to get page
    // coordinates for the file, then has to take it off again.
    s.bObjectsOnPage = 0;
    LockFreeTexts();
    s.lpFreeTexts[0].nFTLeft = 200; // 1200 on the page
    UnlockFreeTexts();
    LockPictures();
    s.lpPictures[0].nPicTop = 2500; // 3000 on the page
    UnlockPictures();
    LockCircleObjects();
    // Word 1 of a circle is its top, so the vertical origin applies: 1700 + 500 = 2200.
    s.lpCircleObjs[0][1] = 1700; // top 2200 on the page
    UnlockCircleObjects();
    LockLineObjects();
    // A line object has left before top in memory, unlike a circle, so words 1 and 3 move by the
    // horizontal origin and words 2 and 4 by the vertical one. The words become -900, -300, -700
    // and -100, and the file must show 100, 200, 300 and 400 again.
    s.lpLineObjs[0][1] -= 1000;
    s.lpLineObjs[0][2] -= 500;
    s.lpLineObjs[0][3] -= 1000;
    s.lpLineObjs[0][4] -= 500;
    UnlockLineObjects();
    // Everything else moves by the origin as well; only these four words are checked.
    const std::string bytes = WriteToFile();
    const size_t ft = FieldOffset("full", "free text 0 nFTLeft");
    EXPECT_EQ("1200    ", bytes.substr(ft, 8));
    const size_t line = FieldOffset("full", "line object 0 nDOLeft");
    EXPECT_EQ("100     200     300     400     ", bytes.substr(line, 32));
    // Flag and boxes must go back together: page coordinates left under a 0 flag would be shifted
    // by the origin a second time at the next write.
    EXPECT_EQ(0, s.bObjectsOnPage);
    LockFreeTexts();
    EXPECT_EQ(200, s.lpFreeTexts[0].nFTLeft);
    UnlockFreeTexts();
    LockCircleObjects();
    EXPECT_EQ(1700, s.lpCircleObjs[0][1]);
    UnlockCircleObjects();
}

} // namespace
