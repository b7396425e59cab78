// Shell services: dropped files reaching the window that accepts them, the drop queries,
// help and program requests, version flags.
#include "platform/shell.h"
#include "tests/platform/win_recorder.h"

#include <gtest/gtest.h>

namespace {

// Builds three nested windows without borders. The pane starts at 10, 10 on the screen and the
// inner window at 10 + 5 = 15 both ways, which the drop points below rely on.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        rec::Register("Drop");
        frame = CreateWindow("Drop", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND{}, HMENU{}, HINSTANCE{},
                             nullptr);
        pane = CreateWindow("Drop", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, frame, HMENU{}, HINSTANCE{},
                            nullptr);
        inner = CreateWindow("Drop", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, pane, HMENU{}, HINSTANCE{}, nullptr);
    }
    void TearDown() override { rec::Reset(); }
    HWND frame, pane, inner;
};

TEST_F(Shell, DropsGoToTheDeepestWindowThatAcceptsFiles) {
    // The point lies over all three windows. With no taker anywhere up the chain the drop is
    // refused and nothing is queued.
    EXPECT_FALSE(QueueFileDrop(POINT{20, 20}, {"a.kq4"})); // nobody accepts
    DragAcceptFiles(frame, TRUE);
    DragAcceptFiles(pane, TRUE);
    // Acceptance is kept as an extended style bit of the window.
    EXPECT_TRUE(GetWindowLong(pane, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // Over the inner window, which does not accept: its parent gets the drop.
    ASSERT_TRUE(QueueFileDrop(POINT{10 + 5 + 7, 10 + 5 + 8}, {"c:\\korbo\\PLAN.KQ4", "b.csv"}));
    kit::PumpUntilIdle();
    auto drops = rec::Of(pane, WM_DROPFILES);
    ASSERT_EQ(1u, drops.size());
    EXPECT_TRUE(rec::Of(frame, WM_DROPFILES).empty());
    // The drop handle arrives in wParam of the message.
    HDROP d(static_cast<uint32_t>(drops[0].wParam));
    // Both the 16-bit and the 32-bit form of -1 ask for the number of files.
    EXPECT_EQ(2u, DragQueryFile(d, 0xFFFF, nullptr, 0));
    EXPECT_EQ(2u, DragQueryFile(d, 0xFFFFFFFF, nullptr, 0));
    // Without a buffer the call returns the length needed, not counting the closing zero: 17
    // characters for the first path.
    EXPECT_EQ(17u, DragQueryFile(d, 0, nullptr, 0));
    char buf[8];
    // Eight bytes take seven characters and the zero; the result counts what was copied.
    EXPECT_EQ(7u, DragQueryFile(d, 0, buf, sizeof buf));
    EXPECT_STREQ("c:\\korb", buf);
    char big[64];
    EXPECT_EQ(5u, DragQueryFile(d, 1, big, sizeof big));
    EXPECT_STREQ("b.csv", big);
    EXPECT_EQ(0u, DragQueryFile(d, 2, big, sizeof big));
    POINT pt;
    EXPECT_TRUE(DragQueryPoint(d, &pt));
    // The point is relative to the window that got the drop: 22 - 10 = 12 across and 23 - 10 = 13
    // down.
    EXPECT_EQ(12, pt.x);
    EXPECT_EQ(13, pt.y);
    EXPECT_EQ(1, LiveDropCount());
    // A drop lives until its receiver finishes it. Afterwards the handle answers every query here
    // with zero or FALSE.
    DragFinish(d);
    EXPECT_EQ(0, LiveDropCount());
    EXPECT_EQ(0u, DragQueryFile(d, 0xFFFF, nullptr, 0)); // a dead drop
    EXPECT_FALSE(DragQueryPoint(d, &pt));
    // Outside the pane the frame takes it.
    ASSERT_TRUE(kit::DropFiles(frame, POINT{300, 200}, {"x"}));
    EXPECT_EQ(1u, rec::Of(frame, WM_DROPFILES).size());
}

// WinHelp and WinExec start nothing here: they report failure but log the request, which is what
// the test reads.
TEST_F(Shell, RequestsAreRecordedAndVersionIsSettable) {
    EXPECT_FALSE(WinHelp(frame, "c:\\korbo\\system\\korbov40.hlp", HELP_INDEX, 0));
    ASSERT_EQ(1u, WinHelpLog().size());
    EXPECT_EQ("c:\\korbo\\system\\korbov40.hlp", WinHelpLog()[0].file);
    EXPECT_EQ(HELP_INDEX, WinHelpLog()[0].command);
    // A result below 32 means failure, and 2 is the code for a file not found.
    EXPECT_EQ(2u, WinExec("control.exe", 1));
    EXPECT_EQ("control.exe", WinExecLog().at(0).commandLine);
    // The low word holds the major version in its low byte and the minor one in its high byte, so
    // this is 3.10.
    EXPECT_EQ(3, LOBYTE(LOWORD(GetVersion())));
    EXPECT_EQ(10, HIBYTE(LOWORD(GetVersion())));
    EXPECT_TRUE(GetWinFlags() & WF_ENHANCED);
    EXPECT_FALSE(GetWinFlags() & WF_WINNT);
    EXPECT_EQ(0u, WNetGetCaps(WNNC_NET_TYPE));
    // The low word 0x0A03 still reads as 3.10; it is the flags that change.
    SetVersionResults(0x05000A03, WF_PMODE | WF_WINNT);
    EXPECT_TRUE(GetWinFlags() & WF_WINNT);
    EXPECT_TRUE(Ctl3dRegister(HINSTANCE{}) && Ctl3dAutoSubclass(HINSTANCE{}) && Ctl3dColorChange() &&
                Ctl3dUnregister(HINSTANCE{}) && SetMessageQueue(96));
    WNDPROC p = MakeProcInstance(static_cast<WNDPROC>(DefWindowProc), HINSTANCE{});
    // No thunk is made: the procedure itself comes back.
    EXPECT_EQ(static_cast<WNDPROC>(DefWindowProc), p);
    FreeProcInstance(p);
    // Clears the request logs and puts the default version flags back, so a changed setting can't
    // leak into other tests.
    kit::ResetUi();
    EXPECT_TRUE(WinHelpLog().empty());
    EXPECT_FALSE(GetWinFlags() & WF_WINNT);
}

} // namespace
