// Writing KV400 chart files and streams: the golden file, what the writer changes in the
// chart, and failures of the target.
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_v400.h"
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

class ChartWriteTest : public ChartFileTest {
  protected:
    // The settings of the distinct settings fixture, read into the chart.
    void ApplyDistinctSettings() {
        fieldio::FileSource file(SettingsFixture("settings-distinct"), "distinct.ktp");
        ASSERT_EQ(0, ReadTemplateV400(Chart().window, file.handle));
    }
    void BuildFullChart() {
        ApplyDistinctSettings();
        S().nLinesPerPage = 25;
        BuildChart(FullChartSpec(), 6);
    }
    std::string StreamBytes(int16_t* result) {
        S();
        MemoryStream stream;
        *result = kit::SaveEmbeddedChart(&stream);
        return fieldio::Text(stream.Bytes());
    }
};

TEST_F(ChartWriteTest, TheFullChartIsWrittenAsItsGoldenFile) {
    BuildFullChart();
    const std::string golden = ChartFixture("full");
    const std::string first = WriteToFile();
    EXPECT_EQ(golden.size(), first.size());
    EXPECT_TRUE(first == golden) << "the written file differs from full.kq4";
    EXPECT_EQ(3, S().nLastLine) << "the writer cuts nLastLine to the last used line";

    // Writing again gives the same bytes, to a file and to a stream.
    EXPECT_TRUE(WriteToFile(nullptr, "again.kq4") == golden);
    int16_t result = -2;
    const std::string streamed = StreamBytes(&result);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(streamed == golden) << "the stream holds other bytes than the file";
}

TEST_F(ChartWriteTest, ANewChartIsOneEmptyLine) {
    // Line 0 in the reset state of the chart's task-line style.
    LockChartBlocks();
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
    EXPECT_EQ("100     300     ", bytes.substr(at + 16, 16));

    // Read back, the words are where they were.
    CloseChartFile();
    ASSERT_TRUE(LoadBytes(bytes));
    LockCircleObjects();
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
    const size_t face = at + 8 * 14;
    EXPECT_EQ("0       ", bytes.substr(face, 8));
    EXPECT_EQ("999     ", bytes.substr(face + 8, 8));
    EXPECT_EQ(std::string(999, 'x'), bytes.substr(face + 16, 999));
}

TEST_F(ChartWriteTest, AFailingStreamFailsTheWrite) {
    BuildFullChart();
    const std::string golden = ChartFixture("full");
    const size_t block2 = FieldOffset("full", "nFreeTextLast");
    for (size_t k : {size_t(0), size_t(4), size_t(5), block2, golden.size() / 2, golden.size() - 1}) {
        for (StreamFault fault : {StreamFault::Error, StreamFault::Short}) {
            SCOPED_TRACE("fault at byte " + std::to_string(k));
            MemoryStream stream;
            stream.SetFault(fault, k);
            S();
            EXPECT_EQ(-1, kit::SaveEmbeddedChart(&stream));
            EXPECT_EQ(k, stream.Bytes().size());
        }
    }
}

TEST_F(ChartWriteTest, AFullDiskFailsTheWrite) {
    BuildFullChart();
    const size_t size = ChartFixture("full").size();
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
    s.bObjectsOnPage = 0;
    LockFreeTexts();
    s.lpFreeTexts[0].nFTLeft = 200; // 1200 on the page
    UnlockFreeTexts();
    LockPictures();
    s.lpPictures[0].nPicTop = 2500; // 3000 on the page
    UnlockPictures();
    LockCircleObjects();
    s.lpCircleObjs[0][1] = 1700; // top 2200 on the page
    UnlockCircleObjects();
    LockLineObjects();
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
    EXPECT_EQ(0, s.bObjectsOnPage);
    LockFreeTexts();
    EXPECT_EQ(200, s.lpFreeTexts[0].nFTLeft);
    UnlockFreeTexts();
    LockCircleObjects();
    EXPECT_EQ(1700, s.lpCircleObjs[0][1]);
    UnlockCircleObjects();
}

} // namespace
