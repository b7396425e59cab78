// The chart record and its memory blocks: creation, growth and shrinking, failures at
// every allocation point, the block locks and the current chart.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/paste_buffer.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Test chart ----

using TestChart = kit::ScopedChart;

// Makes the kit's chart, by default with its record created and with blocks that move when they
// grow, so that a pointer kept across a growth shows up.
std::unique_ptr<TestChart> MakeChart(bool create = true, bool moveOnRealloc = true) {
    return std::make_unique<TestChart>(
        kit::ChartOptions{.moveOnRealloc = moveOnRealloc, .createRecord = create});
}

// Each test starts on a fresh chart whose record exists; set-up stops the test when creation
// failed.
class ChartBlocksTest : public kit::ChartTest {
  protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        ASSERT_TRUE(Chart().created);
    }
};

// ---- Helpers ----

// The record's bytes and the bytes of each block it names, to tell whether a failed
// operation left the chart exactly as it was.
struct Snapshot {
    // All bytes of the SCHED, so the handles, pointers, flags and byte counts in it are compared
    // too.
    std::vector<unsigned char> record;
    // In the order of ChartHandles, since a block is matched with its later state by position
    // alone.
    std::vector<std::vector<unsigned char>> blocks;
};

// The order must not depend on the chart's state, because snapshots are compared by index. A
// handle that is not allocated still takes its place in the list.
std::vector<HGLOBAL> ChartHandles(const SCHED& s) {
    std::vector<HGLOBAL> h = {s.hTaskLines, s.hSymMap,   s.hSym1,         s.hSym2,
                              s.hSym3,      s.hSymText,  s.hFreeTextHeap, s.hFreeTexts,
                              s.hPictures,  s.hLineObjs, s.hBoxObjs,      s.hCircleObjs};
    h.insert(h.end(), s.hColumnText.begin(), s.hColumnText.end());
    h.insert(h.end(), s.hHeadWork.begin(), s.hHeadWork.end());
    return h;
}

// Copies the block under a lock of its own and releases it again, so taking a snapshot leaves the
// lock count as it was. An empty block gives an empty vector.
std::vector<unsigned char> BlockBytes(HGLOBAL h) {
    std::vector<unsigned char> bytes(GlobalSize(h));
    if (const void* p = GlobalLock(h)) {
        if (!bytes.empty()) std::memcpy(bytes.data(), p, bytes.size());
        GlobalUnlock(h);
    }
    return bytes;
}

Snapshot TakeSnapshot() {
    Snapshot snap;
    const auto* p = reinterpret_cast<const unsigned char*>(lpSched);
    snap.record.assign(p, p + sizeof(SCHED));
    for (HGLOBAL h : ChartHandles(*lpSched))
        snap.blocks.push_back(BlockBytes(h));
    return snap;
}

// The snapshot's record as a SCHED, to read fields or to make the expected record.
std::unique_ptr<SCHED> RecordOf(const Snapshot& snap) {
    // The copy's handles and pointers still name the live chart's blocks. It serves for reading
    // fields or adjusting the expected record, not for freeing anything.
    auto s = std::make_unique<SCHED>();
    std::memcpy(static_cast<void*>(s.get()), snap.record.data(), sizeof(SCHED));
    return s;
}

// Compares the current chart with a snapshot. Each block keeps its old bytes; a block
// that grew reads zero beyond them. `expected` is the record the chart should now have
// (the snapshot's own record when null).
void ExpectChartAsBefore(const Snapshot& before, const SCHED* expected = nullptr) {
    const auto* want =
        expected ? reinterpret_cast<const unsigned char*>(expected) : before.record.data();
    const auto* have = reinterpret_cast<const unsigned char*>(lpSched);
    for (size_t i = 0; i < sizeof(SCHED); ++i) {
        // Stops at the first differing byte, since one changed field would otherwise give a
        // failure for each of its bytes.
        if (want[i] != have[i]) {
            ADD_FAILURE() << "the chart record changed at byte " << i;
            break;
        }
    }
    const std::vector<HGLOBAL> handles = ChartHandles(*lpSched);
    for (size_t k = 0; k < handles.size(); ++k) {
        const std::vector<unsigned char> now = BlockBytes(handles[k]);
        const std::vector<unsigned char>& old = before.blocks[k];
        // Only the part both versions share is compared here; a change of the recorded sizes shows
        // up in the record comparison above.
        const size_t common = std::min(now.size(), old.size());
        EXPECT_TRUE(std::equal(old.begin(), old.begin() + common, now.begin()))
            << "the bytes of block " << k << " changed";
        for (size_t i = common; i < now.size(); ++i) {
            if (now[i] != 0) {
                ADD_FAILURE() << "grown bytes of block " << k << " are not zero";
                break;
            }
        }
    }
}

// Message box checks, on boxes accepted and logged.
void ExpectNoBox() {
    for (const MessageBoxRecord& box : MessageBoxLog())
        ADD_FAILURE() << "unexpected message box: " << box.text;
}

void ExpectStopBox(const std::string& text, HWND owner) {
    const auto& log = MessageBoxLog();
    // The assertion leaves the function when the log doesn't hold exactly one box, so log[0] below
    // exists.
    ASSERT_EQ(1u, log.size()) << "expected one box: " << text;
    EXPECT_EQ(text, log[0].text);
    EXPECT_EQ("Message from Korbo", log[0].caption);
    // The mask keeps only the icon bits, so the box's buttons and other flags don't matter.
    EXPECT_EQ(MB_ICONSTOP, log[0].flags & MB_ICONMASK);
    EXPECT_EQ(owner, log[0].owner);
}

// Runs an operation once for each N = 1, 2, ... with the Nth memory request failing,
// each time on a fresh chart made by `setup`, until a run no longer reaches the failure.
// `check` sees each failing run (N, result). Returns the number of failing runs.
int SweepFailures(const std::function<std::unique_ptr<TestChart>()>& setup,
                  const std::function<BOOL()>& op, const std::function<void(int, BOOL)>& check) {
    // Boxes raised by a failing operation are answered and logged, which lets the check read them
    // afterwards.
    kit::AcceptAllBoxes();
    for (int n = 1; n <= 200; ++n) {
        std::unique_ptr<TestChart> chart = setup();
        ClearMessageBoxLog();
        // The count restarts after setup, so N numbers only the requests of the operation itself.
        MemResetRequestCount();
        MemFailNth(n);
        const BOOL result = op();
        const bool reached = MemRequestCount() >= n;
        // The injected failure is switched off before the check, which may allocate on its own
        // account.
        MemFailNth(0);
        // An operation with three requests fails in runs 1 to 3; run 4 counts only three requests,
        // so 3 is returned. That makes the result the number of allocation points.
        if (!reached) return n - 1;
        SCOPED_TRACE("failing request " + std::to_string(n));
        check(n, result);
    }
    // Reached only after 200 failing runs; the bound keeps an operation that retries without end
    // from hanging the sweep.
    ADD_FAILURE() << "the operation never stopped reaching the failure";
    return 0;
}

std::unique_ptr<TestChart> NewChart() {
    return MakeChart();
}

const char* const kNoMemory = "Problem allocating memory";
const char* const kMemoryProblems = "Memory Problems... Possible data loss";

// ---- A new record ----

TEST_F(ChartBlocksTest, NewRecordHasItsBlocksAtTheirFirstSizes) {
    SCHED& s = S();
    // The capacity is the last line's index, so 6 means seven lines: 7 × 128 = 896 bytes of task
    // lines and 7 × 256 = 1792 of symbol map. The symbol arrays hold three records of 32 bytes.
    EXPECT_EQ(6, s.nLineCapacity);
    EXPECT_EQ(896, s.dwBytesTaskLines);
    EXPECT_EQ(1792, s.dwBytesSymMap);
    EXPECT_EQ(96, s.dwBytesSym1);
    EXPECT_EQ(96, s.dwBytesSym2);
    EXPECT_EQ(96, s.dwBytesSym3);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(50, s.dwBytesColumnText[k]) << "column heap " << k;
        EXPECT_EQ(50u, GlobalSize(s.hColumnText[k])) << "column heap " << k;
    }
    EXPECT_EQ(46, s.dwBytesSymText);
    EXPECT_EQ(46u, GlobalSize(s.hSymText));
    EXPECT_EQ(184, s.dwBytesFreeTexts);
    EXPECT_EQ(100, s.dwBytesFreeTextHeap);
    EXPECT_EQ(100u, GlobalSize(s.hFreeTextHeap));
    EXPECT_EQ(274, s.dwBytesPictures);
    EXPECT_EQ(16, s.dwBytesLineObjs);
    EXPECT_EQ(16, s.dwBytesBoxObjs);
    EXPECT_EQ(16, s.dwBytesCircleObjs);
    // The quarterly table has a 101st position for its closing entry.
    const int32_t work[9] = {400, 400, 400, 200, 200, 200, 202, 800, 800};
    // Buffer 6 is the quarterly one, with 101 entries of two bytes making 202.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(uint32_t(work[k]), GlobalSize(s.hHeadWork[k])) << "work buffer " << k;
        EXPECT_NE(nullptr, s.lpHeadWork[k]) << "work buffer " << k << " is locked";
    }
    // The record itself is locked after creation and its blocks are not; only the heading work
    // buffers are locked from the start.
    EXPECT_EQ(1, bChartLocked);
    EXPECT_EQ(0, s.bBlocksLocked);
    EXPECT_EQ(0, s.bBlocksPresent);
    EXPECT_EQ(s.hwndChart, Chart().window);
    EXPECT_EQ(hCurSched, GetChartHandle(Chart().window));
}

TEST_F(ChartBlocksTest, NewRecordHoldsRecordsForItsNominalSizes) {
    SCHED& s = S();
    // Lines 0..6, three symbols, one free-form text, one picture, one object of each kind.
    EXPECT_EQ(7, TaskLineRecords());
    EXPECT_EQ(7, SymMapRows());
    EXPECT_EQ(3, SymbolRecords());
    // The byte counts in the record are nominal sizes, while the memory is allocated in whole C++
    // records. The two are therefore checked separately, and only the text heaps use the same
    // figure for both.
    EXPECT_EQ(7 * sizeof(TASKLINE), GlobalSize(s.hTaskLines));
    EXPECT_EQ(7 * sizeof(SYMMAP), GlobalSize(s.hSymMap));
    EXPECT_EQ(3 * sizeof(SYM1), GlobalSize(s.hSym1));
    EXPECT_EQ(3 * sizeof(SYM2), GlobalSize(s.hSym2));
    EXPECT_EQ(3 * sizeof(SYM3), GlobalSize(s.hSym3));
    EXPECT_EQ(sizeof(FREETEXTOBJ), GlobalSize(s.hFreeTexts));
    EXPECT_EQ(sizeof(GRAPHICOBJ), GlobalSize(s.hPictures));
    EXPECT_EQ(sizeof(DRAWOBJ), GlobalSize(s.hLineObjs));
    EXPECT_EQ(sizeof(DRAWOBJ), GlobalSize(s.hBoxObjs));
    EXPECT_EQ(sizeof(DRAWOBJ), GlobalSize(s.hCircleObjs));
}

TEST(ChartRecordTest, NoFreeTextHeapWhileStartingUp) {
    TestChart chart(kit::ChartOptions{.createRecord = false});
    // With this flag set, creation leaves out the free-text heap but still makes the free-text
    // objects. It is reset below so that later code runs as in normal use.
    bStartupState = 1;
    ASSERT_TRUE(CreateChartRecord());
    lpSched->hwndChart = chart.window;
    EXPECT_FALSE(lpSched->hFreeTextHeap);
    EXPECT_EQ(0, lpSched->dwBytesFreeTextHeap);
    EXPECT_EQ(184, lpSched->dwBytesFreeTexts);
    bStartupState = 0;

    // The first growth allocates the heap.
    ASSERT_TRUE(GrowFreeTextHeap(20));
    EXPECT_TRUE(lpSched->hFreeTextHeap);
    // Growth adds the text length and a margin of 10: 0 + 20 + 10.
    EXPECT_EQ(30, lpSched->dwBytesFreeTextHeap);
    EXPECT_EQ(30u, GlobalSize(lpSched->hFreeTextHeap));
}

// ---- Growth and shrinking ----

TEST_F(ChartBlocksTest, AddTaskLineAddsOneResetLine) {
    SCHED& s = S();
    // These chart-wide text settings are what the new line must take over; its other fields
    // checked below start at -1, for none.
    s.nLineTextStyle = 3;
    s.nLineTextUnderline = 1;
    s.nLineTextSize = 24;
    LockChartBlocks();
    ASSERT_TRUE(AddTaskLine());
    EXPECT_EQ(0, s.bBlocksLocked) << "the chart blocks are unlocked on return";
    EXPECT_EQ(7, s.nLineCapacity);
    EXPECT_EQ(1024, s.dwBytesTaskLines);
    // The task lines grow by 128, but the symbol map by 258, slightly more than a row of 256, so
    // eight rows fit either way.
    EXPECT_EQ(2050, s.dwBytesSymMap);
    EXPECT_EQ(8, TaskLineRecords());
    EXPECT_EQ(8, SymMapRows());

    // AddTaskLine returns with the blocks unlocked and possibly moved, so they are locked again
    // before the new line is read.
    LockChartBlocks();
    const TASKLINE& line = s.lpTaskLines[7];
    EXPECT_EQ(-1, line.nDateOffsetDir);
    EXPECT_EQ(-1, line.nLastSym);
    EXPECT_EQ(-1, line.nLineY);
    EXPECT_EQ(-1, line.lLeftTextOff[0]);
    EXPECT_EQ(-1, line.lRightTextOff[4]);
    EXPECT_EQ(3, line.nTextStyle);
    EXPECT_EQ(1, line.nTextUnderline);
    EXPECT_EQ(24, line.nTextSize);
    UnlockChartBlocks();
}

TEST_F(ChartBlocksTest, AddTaskLineStopsAtLine7999) {
    SCHED& s = S();
    MemSetMoveOnRealloc(false);
    // One call goes straight to 7998, the step before the limit, instead of adding thousands of
    // lines one at a time.
    ASSERT_TRUE(SetTaskLineCapacity(7998));
    ASSERT_TRUE(AddTaskLine());
    EXPECT_EQ(7999, s.nLineCapacity);
    EXPECT_FALSE(AddTaskLine());
    EXPECT_EQ(7999, s.nLineCapacity);
    EXPECT_EQ(8000 * 128, s.dwBytesTaskLines);
}

TEST_F(ChartBlocksTest, SetTaskLineCapacityKeepsAPage) {
    SCHED& s = S();
    ASSERT_TRUE(SetTaskLineCapacity(3));
    // Asking for 3 leaves 6, as the capacity does not drop below the last line of a page.
    EXPECT_EQ(6, s.nLineCapacity);
    EXPECT_EQ(896, s.dwBytesTaskLines);
    EXPECT_EQ(1792, s.dwBytesSymMap);
}

TEST_F(ChartBlocksTest, SetTaskLineCapacityShrinksTheTaskLinesOnly) {
    SCHED& s = S();
    MemSetMoveOnRealloc(false);
    ASSERT_TRUE(SetTaskLineCapacity(999)); // a 1,000-line chart
    s.nLastLine = 999;
    EXPECT_EQ(999, s.nLineCapacity);
    const int32_t mapBytes = s.dwBytesSymMap;
    ASSERT_TRUE(SetTaskLineCapacity(900));
    EXPECT_EQ(900, s.nLineCapacity);
    EXPECT_EQ(115328, s.dwBytesTaskLines);
    EXPECT_EQ(mapBytes, s.dwBytesSymMap) << "the symbol map keeps its size";
}

TEST_F(ChartBlocksTest, SetTaskLineCapacityGrowsTheSymbolMapWithTheLines) {
    // More lines per page than lines: the capacity rises, and every line within it has
    // a symbol-map row.
    SCHED& s = S();
    s.nLinesPerPage = 300;
    ASSERT_TRUE(SetTaskLineCapacity(3));
    // A page of 300 lines raises the requested 3 to 299, the index of the page's last line.
    EXPECT_EQ(299, s.nLineCapacity);
    EXPECT_EQ(300 * 128, s.dwBytesTaskLines);
    EXPECT_GE(SymMapRows(), 300);
    EXPECT_GE(TaskLineRecords(), 300);
}

TEST_F(ChartBlocksTest, SetTaskLineCapacityRefusesWhenTheSymbolMapCannotGrow) {
    SCHED& s = S();
    s.nLinesPerPage = 300;
    const Snapshot before = TakeSnapshot();
    kit::ExpectBox({kMemoryProblems, "Message from Korbo", MB_ICONSTOP, Chart().window});
    // The first request of this call is made to fail. Neither the capacity nor any byte count may
    // move, or lines could exist without a symbol-map row.
    MemFailNth(1);
    EXPECT_FALSE(SetTaskLineCapacity(3));
    MemFailNth(0);
    EXPECT_EQ(6, s.nLineCapacity);
    ExpectChartAsBefore(before);
}

TEST_F(ChartBlocksTest, ReallocLineBlocksStartsTheLinesAfresh) {
    SCHED& s = S();
    s.nLinesPerPage = 300;
    s.nSymTextLast = 20;
    s.ColumnTextLen[3] = 12;
    // The symbols are grown and text lengths set first, so that the checks can tell a fresh start
    // from values carried over.
    ASSERT_TRUE(GrowSymbols());
    FreeLineBlocks();
    EXPECT_FALSE(s.hTaskLines);
    EXPECT_FALSE(s.hSymMap);
    EXPECT_FALSE(s.hColumnText[3]);
    EXPECT_EQ(0, s.ColumnTextLen[3]);
    ASSERT_TRUE(ReallocLineBlocks());
    // The page of 300 lines sets the new sizes: 300 × 128 = 38,400 and 300 × 256 = 76,800. The
    // symbol arrays are back at 96 bytes although they had grown to 128.
    EXPECT_EQ(299, s.nLineCapacity);
    EXPECT_EQ(38400, s.dwBytesTaskLines);
    EXPECT_EQ(76800, s.dwBytesSymMap);
    EXPECT_EQ(96, s.dwBytesSym1);
    EXPECT_EQ(96, s.dwBytesSym3);
    EXPECT_EQ(50, s.dwBytesColumnText[9]);
    EXPECT_EQ(46, s.dwBytesSymText);
    EXPECT_EQ(-1, s.nSymTextLast);
    EXPECT_TRUE(s.hTaskLines);
    EXPECT_TRUE(s.hSym3);
}

TEST_F(ChartBlocksTest, GrowSymbolsAddsARecordToEachArray) {
    SCHED& s = S();
    LockChartBlocks();
    ASSERT_TRUE(GrowSymbols());
    EXPECT_EQ(0, s.bBlocksLocked);
    // One 32-byte record is added to the 96 bytes. The three arrays share an index, so they have
    // to grow together.
    EXPECT_EQ(128, s.dwBytesSym1);
    EXPECT_EQ(128, s.dwBytesSym2);
    EXPECT_EQ(128, s.dwBytesSym3);
    EXPECT_EQ(4, SymbolRecords());
    EXPECT_EQ(4 * sizeof(SYM2), GlobalSize(s.hSym2));
}

TEST_F(ChartBlocksTest, TextHeapsGrowByTheTextAndAMargin) {
    SCHED& s = S();
    // The heap number is 5 for the right side plus the column: 5 + 2 = 7. Its size becomes 50 + 20
    // and a margin of 5.
    ASSERT_TRUE(GrowColumnText(20, 1, 2)); // right column 2 is heap 7
    EXPECT_EQ(75, s.dwBytesColumnText[7]);
    EXPECT_EQ(75u, GlobalSize(s.hColumnText[7]));
    EXPECT_EQ(50, s.dwBytesColumnText[2]);
    // A negative length counts as 0 but the margin is still added, so 50 becomes 55.
    ASSERT_TRUE(GrowColumnText(-30, 0, 0)); // never shrinks
    EXPECT_EQ(55, s.dwBytesColumnText[0]);
    // Columns run from 0 to 4 and sides from 0 to 1; arguments outside that are refused, since
    // they would index another heap or none.
    EXPECT_FALSE(GrowColumnText(10, 0, 5));
    EXPECT_FALSE(GrowColumnText(10, 0, -1));
    EXPECT_FALSE(GrowColumnText(10, 2, 0));

    ASSERT_TRUE(GrowSymbolTexts(100));
    // The margin for symbol texts is 2: 46 + 100 + 2.
    EXPECT_EQ(148, s.dwBytesSymText);
    EXPECT_EQ(148u, GlobalSize(s.hSymText));
}

TEST_F(ChartBlocksTest, GrowthWhileLockedKeepsTheTextPointersValid) {
    SCHED& s = S();
    LockChartBlocks();
    char* oldColumn = s.lpColumnText[4];
    ASSERT_TRUE(GrowColumnText(100, 0, 4));
    EXPECT_NE(oldColumn, s.lpColumnText[4]) << "the block moved";
    // The heap is now 50 + 100 + 5 = 155 bytes, so index 150 exists only in the grown block and
    // the write must go through the refreshed pointer.
    s.lpColumnText[4][150] = 'x'; // inside the grown heap
    ASSERT_TRUE(GrowSymbolTexts(60));
    s.lpSymText[100] = 'y';
    UnlockChartBlocks();
    // A single unlock brings the count to zero, so growing a locked block neither lost its lock
    // nor added another.
    EXPECT_EQ(0u, GlobalLockCount(s.hColumnText[4])) << "the lock count is kept";
    EXPECT_EQ(0u, GlobalLockCount(s.hSymText));
}

TEST_F(ChartBlocksTest, FreeTextHeapStopsAt19998Characters) {
    SCHED& s = S();
    // Only the character count is raised: 19,000 + 999 would pass 19,998, while 19,000 + 998 just
    // reaches it. The margin of 10 is not counted towards the limit.
    s.nFreeTextChars = 19000;
    const int32_t bytes = s.dwBytesFreeTextHeap;
    EXPECT_FALSE(GrowFreeTextHeap(999));
    EXPECT_EQ(bytes, s.dwBytesFreeTextHeap);
    ASSERT_TRUE(GrowFreeTextHeap(998));
    EXPECT_EQ(bytes + 1008, s.dwBytesFreeTextHeap);
}

TEST_F(ChartBlocksTest, FreedFreeTextHeapStartsAgainAt300Bytes) {
    SCHED& s = S();
    // The heap is locked first, so that freeing it has a lock flag to clear.
    LockFreeTextHeap();
    FreeFreeTextHeap();
    EXPECT_FALSE(s.hFreeTextHeap);
    EXPECT_EQ(0, s.bFreeTextHeapLocked);
    ASSERT_TRUE(GrowFreeTextHeap(5));
    // A heap that was freed restarts from 300 bytes: 300 + 5 + 10.
    EXPECT_EQ(315, s.dwBytesFreeTextHeap);
    EXPECT_EQ(315u, GlobalSize(s.hFreeTextHeap));
}

TEST_F(ChartBlocksTest, FreeTextObjectsStopAt63700Bytes) {
    SCHED& s = S();
    ASSERT_TRUE(GrowFreeTexts());
    // Each growth adds 179 bytes, so 184 becomes 363.
    EXPECT_EQ(363, s.dwBytesFreeTexts);
    EXPECT_EQ(2 * sizeof(FREETEXTOBJ), GlobalSize(s.hFreeTexts));

    // 63,550 is 184 + 354 × 179, a size that repeated growth does reach; one more step would give
    // 63,729. Starting from 63,521 the step ends exactly on the limit.
    s.dwBytesFreeTexts = 63550; // as if grown to there
    EXPECT_FALSE(GrowFreeTexts()) << "63,729 bytes would pass the limit";
    EXPECT_EQ(63550, s.dwBytesFreeTexts);
    s.dwBytesFreeTexts = 63521;
    LockFreeTexts();
    EXPECT_TRUE(GrowFreeTexts()) << "63,700 bytes are allowed";
    EXPECT_EQ(63700, s.dwBytesFreeTexts);
    EXPECT_EQ(0, s.bFreeTextsLocked);
}

TEST_F(ChartBlocksTest, FreeTextRoomIsTakenOnlyWhereItLacks) {
    SCHED& s = S();
    const int32_t start = s.dwBytesFreeTexts;
    ASSERT_EQ(1, RecordsIn(start, kFreeTextObjBytes));
    EXPECT_TRUE(GrowFreeTextsToHold(1));
    EXPECT_EQ(start, s.dwBytesFreeTexts) << "a block with room does not grow";
    // 365 is the largest number of records the size limit lets the block hold, so this single call
    // fills it.
    EXPECT_TRUE(GrowFreeTextsToHold(365));
    EXPECT_EQ(365, RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes));
    EXPECT_LE(s.dwBytesFreeTexts, kMaxFreeTextsBytes);
    const int32_t full = s.dwBytesFreeTexts;
    EXPECT_TRUE(GrowFreeTextsToHold(365)) << "the full block holds them already";
    EXPECT_TRUE(GrowFreeTextsToHold(0));
    EXPECT_EQ(full, s.dwBytesFreeTexts);
    // Each refusal must leave the block alone. INT32_MAX also covers a count whose size in bytes
    // does not fit in 32 bits.
    for (int32_t records : {366, 367, 32767, INT32_MAX}) {
        EXPECT_FALSE(GrowFreeTextsToHold(records)) << records;
        EXPECT_EQ(full, s.dwBytesFreeTexts) << records;
    }
    EXPECT_EQ(365u * sizeof(FREETEXTOBJ), GlobalSize(s.hFreeTexts));
}

TEST_F(ChartBlocksTest, PicturesAndObjectsAreSizedForTheirLastIndex) {
    SCHED& s = S();
    // These growers compute the size from the last index instead of adding to the old size, so the
    // index is set first. Pictures take (4 + 2) × 276 = 1656 bytes.
    s.nPictureLast = 4;
    ASSERT_TRUE(GrowPictures());
    EXPECT_EQ(1656, s.dwBytesPictures);
    EXPECT_EQ(6 * sizeof(GRAPHICOBJ), GlobalSize(s.hPictures));
    s.nLineObjLast = 9;
    ASSERT_TRUE(GrowLineObjects());
    // Drawing objects use 18 bytes each: (9 + 2) × 18 = 198. The boxes and circles below follow
    // the same rule with 2 × 18 and 4 × 18.
    EXPECT_EQ(198, s.dwBytesLineObjs);
    EXPECT_EQ(12 * sizeof(DRAWOBJ), GlobalSize(s.hLineObjs));
    s.nBoxObjLast = 0;
    ASSERT_TRUE(GrowBoxObjects());
    EXPECT_EQ(36, s.dwBytesBoxObjs);
    s.nCircleObjLast = 2;
    ASSERT_TRUE(GrowCircleObjects());
    EXPECT_EQ(72, s.dwBytesCircleObjs);
}

TEST_F(ChartBlocksTest, PicturesAndObjectsGrowPast64KB) {
    SCHED& s = S();
    s.nPictureLast = 300;
    ASSERT_TRUE(GrowPictures());
    // 302 × 276 is 83,352 bytes, which a 16-bit count could not hold; the circles reach 90,036.
    // Last index 300 needs room for 301 records.
    EXPECT_EQ(302 * 276, s.dwBytesPictures);
    EXPECT_GE(RecordsIn(s.dwBytesPictures, kGraphicObjBytes), 301);
    s.nCircleObjLast = 5000;
    ASSERT_TRUE(GrowCircleObjects());
    EXPECT_EQ(5002 * 18, s.dwBytesCircleObjs);
    EXPECT_GE(RecordsIn(s.dwBytesCircleObjs, kDrawObjBytes), 5001);
}

// ---- Failures at every allocation point ----

TEST(ChartBlocksFailureTest, CreateChartRecordAtEachAllocation) {
    // Requests: 1 the record, 2 the free-text heap, 3..23 the blocks, 24..32 the nine
    // heading work buffers.
    const int runs = SweepFailures(
        [] { return MakeChart(false); }, [] { return CreateChartRecord(); },
        [](int n, BOOL result) {
            // Without the record there is nothing to lock or to attach to the window, so the
            // function only returns FALSE and the checks below must not touch lpSched.
            if (n == 1) {
                EXPECT_FALSE(result);
                ExpectNoBox();
                EXPECT_FALSE(hCurSched);
                EXPECT_EQ(0, bChartLocked);
                EXPECT_FALSE(GetChartHandle(hwndCurrentChart));
                return;
            }
            ASSERT_EQ(1, bChartLocked);
            SCHED& s = *lpSched;
            // The free-text heap is the one allocation creation can do without; the first growth
            // makes it up.
            if (n == 2) {
                EXPECT_TRUE(result);
                ExpectNoBox();
                EXPECT_FALSE(s.hFreeTextHeap);
                s.hwndChart = hwndCurrentChart;
                ASSERT_TRUE(GrowFreeTextHeap(10));
                EXPECT_TRUE(s.hFreeTextHeap);
                return;
            }
            EXPECT_FALSE(result);
            ExpectStopBox(kNoMemory, hwndFrame);
            // The blocks before the failing one are kept until the chart is freed.
            EXPECT_EQ(n > 3, bool(s.hPictures));
            EXPECT_EQ(n > 16, bool(s.hColumnText[9]));
            // From request 24 on, the blocks are complete and a work buffer fails. All nine
            // buffers are then released, also those obtained before the failure.
            if (n >= 24) {
                EXPECT_TRUE(s.hSym3);
                for (int k = 0; k < 9; ++k) {
                    EXPECT_FALSE(s.hHeadWork[k]) << "work buffer " << k << " released";
                    EXPECT_EQ(nullptr, s.lpHeadWork[k]);
                }
            } else {
                EXPECT_FALSE(s.hSym3);
                EXPECT_FALSE(s.hHeadWork[0]);
            }
        });
    // One record, one free-text heap, 21 blocks and nine work buffers.
    EXPECT_EQ(32, runs);
}

TEST(ChartBlocksFailureTest, ReallocLineBlocksAtEachBlock) {
    const int runs = SweepFailures(
        [] {
            auto chart = NewChart();
            // Freed in setup, so that the operation has to allocate every line block again and
            // none of these frees fall within the sweep.
            FreeLineBlocks();
            return chart;
        },
        [] { return ReallocLineBlocks(); },
        [](int n, BOOL result) {
            EXPECT_FALSE(result);
            ExpectStopBox(kNoMemory, hwndFrame);
            // Ten column heaps, the symbol texts, task lines, symbol map and the three
            // symbol arrays, in that order; the ones before the failure stay.
            const SCHED& s = *lpSched;
            // The symbol texts are request 11, so they exist from run 12 on; the symbol map is
            // request 13. hSym3 comes last, so no failing run has it.
            EXPECT_EQ(n > 11, bool(s.hSymText));
            EXPECT_EQ(n > 13, bool(s.hSymMap));
            EXPECT_FALSE(s.hSym3);
        });
    EXPECT_EQ(16, runs);
}

TEST(ChartBlocksFailureTest, AddTaskLineAtEitherBlock) {
    // Setup writes the snapshot and the check reads it. The shared pointer lets both lambdas,
    // which are copied into std::function objects, use the same one.
    auto before = std::make_shared<Snapshot>();
    const int runs = SweepFailures(
        [before] {
            auto chart = NewChart();
            *before = TakeSnapshot();
            return chart;
        },
        [] { return AddTaskLine(); },
        [before](int n, BOOL result) {
            EXPECT_FALSE(result);
            ExpectNoBox();
            std::unique_ptr<SCHED> want = RecordOf(*before);
            // The task lines are grown first and are not shrunk back when the symbol map fails.
            // Their byte count must follow the larger block, while the capacity stays at 6 so that
            // the line without a map row is not used.
            if (n == 2) want->dwBytesTaskLines += 128; // the task lines stay grown
            ExpectChartAsBefore(*before, want.get());
            EXPECT_EQ(6, lpSched->nLineCapacity);
        });
    EXPECT_EQ(2, runs);
}

TEST(ChartBlocksFailureTest, SetTaskLineCapacityShrinking) {
    auto before = std::make_shared<Snapshot>();
    const int runs = SweepFailures(
        [before] {
            auto chart = NewChart();
            // Grown to 40 first, so that going down to 10 really shrinks the task lines.
            EXPECT_TRUE(SetTaskLineCapacity(40));
            *before = TakeSnapshot();
            return chart;
        },
        [] { return SetTaskLineCapacity(10); },
        [before](int, BOOL result) {
            EXPECT_FALSE(result);
            ExpectStopBox(kMemoryProblems, lpSched->hwndChart);
            ExpectChartAsBefore(*before);
        });
    // Only the task lines are reallocated when shrinking; the symbol map keeps its size and makes
    // no request.
    EXPECT_EQ(1, runs);
}

TEST(ChartBlocksFailureTest, SetTaskLineCapacityGrowingWithTheSymbolMap) {
    auto before = std::make_shared<Snapshot>();
    const int runs = SweepFailures(
        [before] {
            auto chart = NewChart();
            // A page of 50 lines lifts the requested 20 to 49, well past the first seven rows, so
            // both blocks have to grow.
            lpSched->nLinesPerPage = 50;
            *before = TakeSnapshot();
            return chart;
        },
        [] { return SetTaskLineCapacity(20); },
        [before](int, BOOL result) {
            EXPECT_FALSE(result);
            ExpectStopBox(kMemoryProblems, lpSched->hwndChart);
            ExpectChartAsBefore(*before);
        });
    // Both failures leave the record as it was, unlike in AddTaskLine, where the first block's
    // growth is kept.
    EXPECT_EQ(2, runs);
}

TEST(ChartBlocksFailureTest, GrowSymbolsAtEachArray) {
    auto before = std::make_shared<Snapshot>();
    const int runs = SweepFailures(
        [before] {
            auto chart = NewChart();
            *before = TakeSnapshot();
            return chart;
        },
        [] { return GrowSymbols(); },
        [before](int n, BOOL result) {
            EXPECT_FALSE(result);
            ExpectNoBox();
            // The arrays before the failing one keep their new size.
            std::unique_ptr<SCHED> want = RecordOf(*before);
            // In run 3 the first two arrays have grown to 128 bytes and the third is still at 96.
            // Each count must match its own array.
            if (n >= 2) want->dwBytesSym1 += 32;
            if (n >= 3) want->dwBytesSym2 += 32;
            ExpectChartAsBefore(*before, want.get());
        });
    EXPECT_EQ(3, runs);
}

// The growers with one allocation point: the chart is unchanged after a failure, with
// the message each one gives.
struct SingleGrowerCase {
    const char* name;
    // Run before the snapshot is taken, so what it changes belongs to the expected state; null
    // where the new chart will do as it is.
    std::function<void()> prepare;
    std::function<BOOL()> grow;
    const char* message; // to the chart window, or null for none
};

// GoogleTest finds this function by its name and argument type, and then prints the case's name in
// its messages instead of the struct's raw bytes.
void PrintTo(const SingleGrowerCase& c, std::ostream* os) {
    *os << c.name;
}

class SingleGrowerFailureTest : public ::testing::TestWithParam<SingleGrowerCase> {};

TEST_P(SingleGrowerFailureTest, FailureLeavesTheChartAsItWas) {
    const SingleGrowerCase& c = GetParam();
    auto before = std::make_shared<Snapshot>();
    const int runs = SweepFailures(
        [&c, before] {
            auto chart = NewChart();
            if (c.prepare) c.prepare();
            *before = TakeSnapshot();
            return chart;
        },
        c.grow,
        [&c, before](int, BOOL result) {
            EXPECT_FALSE(result);
            if (c.message)
                ExpectStopBox(c.message, lpSched->hwndChart);
            else
                ExpectNoBox();
            ExpectChartAsBefore(*before);
        });
    // One run means exactly one allocation point. A grower that gains a second request fails here
    // and then needs a sweep with its own expectations.
    EXPECT_EQ(1, runs);
}

// The last index of 3 asks for five records, such as 5 × 276 bytes of pictures, so the grower must
// make a request. The names also become the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Growers, SingleGrowerFailureTest,
    ::testing::Values(
        SingleGrowerCase{"GrowColumnText", nullptr, [] { return GrowColumnText(40, 1, 4); },
                         nullptr},
        SingleGrowerCase{"GrowSymbolTexts", nullptr, [] { return GrowSymbolTexts(40); }, nullptr},
        SingleGrowerCase{"GrowFreeTextHeap", nullptr, [] { return GrowFreeTextHeap(40); },
                         kNoMemory},
        SingleGrowerCase{"GrowFreeTexts", nullptr, [] { return GrowFreeTexts(); }, nullptr},
        SingleGrowerCase{"GrowPictures", [] { lpSched->nPictureLast = 3; },
                         [] { return GrowPictures(); }, nullptr},
        SingleGrowerCase{"GrowLineObjects", [] { lpSched->nLineObjLast = 3; },
                         [] { return GrowLineObjects(); }, nullptr},
        SingleGrowerCase{"GrowBoxObjects", [] { lpSched->nBoxObjLast = 3; },
                         [] { return GrowBoxObjects(); }, nullptr},
        SingleGrowerCase{"GrowCircleObjects", [] { lpSched->nCircleObjLast = 3; },
                         [] { return GrowCircleObjects(); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Locks and the current chart ----

TEST_F(ChartBlocksTest, LockingTwiceAndUnlockingOnceUnlocks) {
    SCHED& s = S();
    LockChartBlocks();
    LockChartBlocks();
    EXPECT_EQ(1, s.bBlocksLocked);
    EXPECT_EQ(1, s.bBlocksPresent);
    EXPECT_EQ(1u, GlobalLockCount(s.hTaskLines)) << "the second lock is a no-op";
    // The lock is a flag and not a counter: one unlock undoes both locks. A function that unlocks
    // therefore also unlocks for its caller, who must lock again before using the pointers.
    UnlockChartBlocks();
    EXPECT_EQ(0, s.bBlocksLocked);
    EXPECT_EQ(0u, GlobalLockCount(s.hTaskLines));
    EXPECT_EQ(0u, GlobalLockCount(s.hColumnText[9]));
    EXPECT_NE(nullptr, s.lpTaskLines) << "unlocking leaves the pointer in place";

    LockPictures();
    LockPictures();
    UnlockPictures();
    EXPECT_EQ(0, s.bPicturesLocked);
    EXPECT_EQ(0u, GlobalLockCount(s.hPictures));
}

TEST_F(ChartBlocksTest, LocksDoNothingWithoutALockedChart) {
    SCHED* s = &S();
    // lpSched becomes null here, so the record is looked at only after it is locked again below,
    // once its address is known to be the same.
    UnlockCurrentChart();
    EXPECT_EQ(nullptr, lpSched);
    LockChartBlocks();
    LockPictures();
    LockLineObjects();
    LockBoxObjects();
    LockCircleObjects();
    LockFreeTexts();
    LockFreeTextHeap();
    EXPECT_EQ(nullptr, LockSymbolTexts());
    EXPECT_FALSE(AddTaskLine());
    EXPECT_FALSE(GrowSymbols());

    LockCurrentChart();
    ASSERT_EQ(s, lpSched);
    EXPECT_EQ(0, s->bBlocksLocked);
    EXPECT_EQ(0, s->bPicturesLocked);
    EXPECT_EQ(0, s->bLineObjsLocked);
    EXPECT_EQ(0, s->bBoxObjsLocked);
    EXPECT_EQ(0, s->bCircleObjsLocked);
    EXPECT_EQ(0, s->bFreeTextsLocked);
    EXPECT_EQ(0, s->bFreeTextHeapLocked);
    // The counts show that the calls made without a chart did not lock any block behind the flags'
    // back.
    EXPECT_EQ(0u, GlobalLockCount(s->hTaskLines));
    EXPECT_EQ(0u, GlobalLockCount(s->hSymText));
    EXPECT_EQ(6, s->nLineCapacity);
}

TEST_F(ChartBlocksTest, LockChartBlocksDoesNothingWithoutTaskLines) {
    SCHED& s = S();
    // The handle is kept aside and put back at the end, so that the chart can still free the block
    // when the test is over.
    const HGLOBAL lines = s.hTaskLines;
    s.hTaskLines = HGLOBAL{};
    LockChartBlocks();
    EXPECT_EQ(0, s.bBlocksLocked);
    EXPECT_EQ(0, s.bBlocksPresent);
    EXPECT_EQ(0u, GlobalLockCount(s.hSymMap));
    s.hTaskLines = lines;
}

TEST_F(ChartBlocksTest, LockCurrentChartWithoutAWindowChangesNothing) {
    SCHED* s = &S();
    hwndCurrentChart = HWND{};
    // After this call bChartLocked tells whether a chart is locked; lpSched does not, since it
    // still holds the old address.
    EXPECT_EQ(s, LockCurrentChart()) << "lpSched keeps its value";
    EXPECT_EQ(0, bChartLocked);
    EXPECT_FALSE(hCurSched);
    EXPECT_EQ(s, lpSched);
}

TEST_F(ChartBlocksTest, EachChartWindowReachesItsOwnRecord) {
    SCHED& first = S();
    first.nLinesPerPage = 11;
    const HWND second = CreateWindowHeadless("KorboMain", "Schedule2", Chart().frame);
    // The new record is attached to the current chart window, so that window has to be set before
    // the record is created.
    hwndCurrentChart = second;
    ASSERT_TRUE(CreateChartRecord());
    SCHED* other = lpSched;
    other->hwndChart = second;
    other->nLinesPerPage = 22;
    EXPECT_NE(&first, other);

    hwndCurrentChart = Chart().window;
    // Switching charts takes both steps: name the window, then lock, which looks up that window's
    // record and sets hCurSched and lpSched.
    LockCurrentChart();
    EXPECT_EQ(11, lpSched->nLinesPerPage);
    EXPECT_EQ(GetChartHandle(Chart().window), hCurSched);
    EXPECT_EQ(Chart().window, CurrentChartWindow());
    hwndCurrentChart = second;
    LockCurrentChart();
    EXPECT_EQ(22, lpSched->nLinesPerPage);
    EXPECT_EQ(second, CurrentChartWindow());

    // The blocks go before the record, because their handles are stored in it.
    FreeChartBlocks();
    FreeChartRecord();
    EXPECT_FALSE(GetChartHandle(second)) << "the window no longer names a record";
    LockCurrentChart();
    EXPECT_EQ(0, bChartLocked) << "a closed chart's window locks nothing";
    EXPECT_FALSE(hCurSched);
    EXPECT_EQ(second, CurrentChartWindow());
    DestroyWindow(second);
}

TEST_F(ChartBlocksTest, UnlockCurrentChartClearsTheCurrentRecord) {
    S();
    UnlockCurrentChart();
    EXPECT_EQ(0, bChartLocked);
    EXPECT_FALSE(hCurSched);
    EXPECT_EQ(nullptr, lpSched);
    EXPECT_EQ(Chart().window, CurrentChartWindow());
    UnlockCurrentChart(); // a second unlock does nothing
    // The count is back at zero, so creation's lock was released once and the second call had no
    // effect on it.
    EXPECT_EQ(0u, GlobalLockCount(GetChartHandle(Chart().window)));
}

// Fills the paste buffer by hand: ten column heaps, the symbol texts, lines and symbols.
void FillPasteBuffer() {
    // The blocks are made to look like four cut lines with six symbols; nPasteLast is the last
    // line's index, hence 3. The lines are left locked, so whoever frees them must also clear
    // bPasteLocked and lpPasteLines.
    for (int k = 0; k < 10; ++k)
        hPasteColumnText[k] = GlobalAlloc(GHND, 20);
    hPasteSymText = GlobalAlloc(GHND, 40);
    hPasteLines = GlobalAlloc(GHND, 4 * 366);
    hPasteSyms = GlobalAlloc(GHND, 6 * 78);
    lpPasteLines = static_cast<PASTELINE*>(GlobalLock(hPasteLines));
    bPasteLocked = 1;
    nPasteLast = 3;
}

TEST_F(ChartBlocksTest, ClosingAChartEmptiesThePasteBuffer) {
    S();
    FillPasteBuffer();
    // The paste buffer belongs to the program and not to a chart, yet closing a chart has to free
    // it whole, including the locked lines.
    FreeChartBlocks();
    EXPECT_EQ(-1, nPasteLast);
    EXPECT_EQ(0, bPasteLocked);
    EXPECT_FALSE(hPasteLines);
    EXPECT_FALSE(hPasteSyms);
    EXPECT_FALSE(hPasteSymText);
    EXPECT_FALSE(hPasteColumnText[9]);
    EXPECT_EQ(nullptr, lpPasteLines);
    // The live-block check of the test chart shows the blocks were freed.
}

TEST_F(ChartBlocksTest, FreeLineBlocksEmptiesThePasteBuffer) {
    SCHED& s = S();
    FillPasteBuffer();
    // Locked first, so that the checks below can see FreeLineBlocks clear both the locked and the
    // present flag.
    LockChartBlocks();
    FreeLineBlocks();
    EXPECT_EQ(-1, nPasteLast);
    EXPECT_FALSE(hPasteLines) << "the buffered lines are freed";
    EXPECT_TRUE(hPasteSyms) << "the rest waits for the next cut, copy or close";
    EXPECT_EQ(0, s.bBlocksLocked);
    EXPECT_EQ(0, s.bBlocksPresent);
    EXPECT_FALSE(s.hSym1);
    EXPECT_FALSE(s.hSymText);
    EXPECT_TRUE(s.hPictures) << "only the line blocks go";
    // FreeLineBlocks frees only the buffered lines, so the symbols and text heaps made above have
    // to be released here.
    FreePasteBuffer();
}

TEST_F(ChartBlocksTest, FreeChartRecordClearsTheWindowsHandle) {
    S();
    FreeChartBlocks();
    FreeChartRecord();
    EXPECT_EQ(nullptr, lpSched);
    EXPECT_FALSE(hCurSched);
    EXPECT_EQ(0, bChartLocked);
    EXPECT_FALSE(GetChartHandle(Chart().window));
    // The record's handle is kept in the window's extra data at offset 0. It has to be cleared, or
    // the next lock would take up a freed record.
    EXPECT_EQ(0, GetWindowLongPtr(Chart().window, 0));
    LockCurrentChart();
    EXPECT_EQ(0, bChartLocked);
}

// ---- Pointers across a growth ----

TEST_F(ChartBlocksTest, GrowthMovesTheBlocks) {
    SCHED& s = S();
    LockChartBlocks();
    const TASKLINE* lines = s.lpTaskLines;
    const SYM1* symbols = s.lpSym1;
    ASSERT_TRUE(AddTaskLine());
    ASSERT_TRUE(GrowSymbols());
    // Both growths return with the blocks unlocked; locking again refreshes the pointers. The old
    // ones are only compared and never read through.
    LockChartBlocks();
    EXPECT_NE(lines, s.lpTaskLines);
    EXPECT_NE(symbols, s.lpSym1);
    UnlockChartBlocks();
}

#if defined(__SANITIZE_ADDRESS__)
#define KORBO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested because a compiler without __has_feature could not parse the call if it
// stood on the same line as the defined check.
#define KORBO_ASAN 1
#endif
#endif

#ifdef KORBO_ASAN
// Built only with the address sanitizer: without it, reading freed memory need not stop the
// program, and the expected death would not be dependable.
TEST_F(ChartBlocksTest, ReadingThroughAPointerKeptAcrossAGrowthDies) {
    SCHED& s = S();
    LockChartBlocks();
    const TASKLINE* stale = s.lpTaskLines;
    ASSERT_TRUE(AddTaskLine());
    // The read runs in a child process, whose error output must contain the quoted text. The
    // volatile variable keeps the unused read from being optimised away.
    EXPECT_DEATH(
        {
            volatile int16_t last = stale[2].nLastSym;
            (void)last;
        },
        "heap-use-after-free");
}
#endif

} // namespace
