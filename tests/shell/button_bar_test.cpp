// The button bar: placement, pressed faces, the toggles and the font boxes' commands.
#include "tests/shell/program_fixture.h"

#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi_test.h"
#include "shell/status_bar.h"
#include "shell/button_bar.h"
#include "shell/button_bar_state.h"
#include "shell/command_table.h"
#include "shell/commands.h"

#include <algorithm>
#include <string>

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, TheBarPlacesItsButtonsAndBoxesInPixels) {
    // The line height has to be fixed before Start builds the bar, because the expected pixels
    // depend on it. It goes back to 0 before the checks.
    SetSystemFontLineHeight(16);
    ASSERT_TRUE(Start());
    SetSystemFontLineHeight(0);
    EXPECT_EQ(25, nButtonBarHeight);
    // Buttons are 20 wide, so those 20 apart touch and larger steps separate groups: 153 ends at
    // 90 and 155 begins at 101.
    const struct {
        UINT id;
        int x;
    } buttons[] = {{156, 2},   {151, 30},  {152, 50},  {153, 70},  {155, 101},  {166, 121},  {601, 154},  {624, 173},
                   {625, 193}, {3000, 226}, {7072, 258}, {7073, 278}, {7078, 310}, {7079, 330}, {7080, 350}, {191, 382}};
    for (const auto& b : buttons) {
        const RECT r = kit::RectInParent(GetDlgItem(hwndButtonBar, static_cast<int>(b.id)));
        EXPECT_EQ(b.x, r.left) << b.id;
        EXPECT_EQ(2, r.top) << b.id;
        EXPECT_EQ(20, r.right - r.left) << b.id;
        EXPECT_EQ(19, r.bottom - r.top) << b.id;
    }
    const RECT face = kit::RectInParent(GetDlgItem(hwndButtonBar, kFaceComboId));
    EXPECT_EQ(414, face.left);
    EXPECT_EQ(1, face.top);
    EXPECT_EQ(160, face.right - face.left);
    const RECT size = kit::RectInParent(GetDlgItem(hwndButtonBar, kSizeComboId));
    // The face box ends at 414 + 160 = 574, which leaves a gap of 7 before the size box.
    EXPECT_EQ(581, size.left);
    EXPECT_EQ(55, size.right - size.left);
}

TEST_F(ProgramTest, TogglesRedrawOnlyWhenTheirStateChanges) {
    ASSERT_TRUE(Start());
    // Bold must start raised and the counter at zero, or the first press would not count as a
    // change.
    bBoldDown = 0;
    nBarButtonRedraws = 0;
    SetBarButtonState(CMD_BOLD, 1);
    SetBarButtonState(CMD_BOLD, 1);
    EXPECT_EQ(1, nBarButtonRedraws);
    EXPECT_EQ(1, bBoldDown);
    EXPECT_EQ("bolddn1", BarFaceLog().back().face);
    SetBarButtonState(CMD_ITALIC, 0);
    EXPECT_EQ(1, nBarButtonRedraws) << "raised while up: nothing drawn";
    SetBarButtonState(CMD_PRINT, 0);
    SetBarButtonState(CMD_PRINT, 0);
    // One redraw came from bold; the two identical calls for print add two more.
    EXPECT_EQ(3, nBarButtonRedraws) << "other buttons redraw always";
    // Raises bold again, so that the pressed state does not outlast the test.
    SetBarButtonState(CMD_BOLD, 0);
}

TEST_F(ProgramTest, TheFontBoxesSendTheirCommandsAndOtherNotificationsArePosted) {
    ASSERT_TRUE(Start());
    std::vector<UINT> seen;
    onCommandHandled = [&](UINT id) { seen.push_back(id); };
    // The real handler is saved and replaced by an empty one, so the command is reported without
    // changing any font. It is put back at the end.
    const CommandHandler row = FindCommand(CMD_FONTNAME);
    RegisterCommand(CMD_FONTNAME, [](HWND, UINT, LPARAM) {});
    const HWND face = GetDlgItem(hwndButtonBar, kFaceComboId);
    EnableWindow(face, TRUE);
    UserSetEditText(face, "Cour");
    // No message pump runs between the edit and this check, so a posted command would not have
    // arrived yet.
    EXPECT_FALSE(seen.empty()) << "sent, not posted: handled before the next step";
    EXPECT_EQ(CMD_FONTNAME, seen.empty() ? 0u : seen.back());
    RegisterCommand(CMD_FONTNAME, row);
    // The hook refers to the local vector and must be cleared before that vector goes out of
    // scope.
    onCommandHandled = nullptr;
}

// The previous procedure and the record are globals because a window procedure is a plain function
// and cannot capture them.
WNDPROC chartProcBefore;
std::vector<UINT> chartCommands;
// Notes the command id from the low word and passes every message on, so the chart behaves as
// before.
LRESULT recordingChartProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) chartCommands.push_back(LOWORD(w));
    return CallWindowProc(chartProcBefore, h, m, w, l);
}

TEST_F(ProgramTest, OpeningTheFaceListPostsItsIdToTheActiveChart) {
    ASSERT_TRUE(Start());
    const HWND chart = ActiveChart();
    chartCommands.clear();
    chartProcBefore =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(chart, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingChartProc)));
    const HWND face = GetDlgItem(hwndButtonBar, kFaceComboId);
    EnableWindow(face, TRUE);
    UserShowDropDown(face, true);
    // The notification is posted, so it reaches the chart during this pump. The original procedure
    // may be restored only afterwards.
    Pump();
    SetWindowLongPtr(chart, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(chartProcBefore));
    EXPECT_NE(chartCommands.end(), std::find(chartCommands.begin(), chartCommands.end(), 401u));
}

TEST_F(ProgramTest, PressingNewShowsItsDownFaceAndHelpBeforeTheRelease) {
    ASSERT_TRUE(Start());
    const HWND button = GetDlgItem(hwndButtonBar, CMD_NEW);
    ClearBarFaceLog();
    GdiLogAll(true);
    GdiClearCallLog();
    // Press and release are sent separately, with the same point inside the button, so that the
    // state in between can be examined.
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    ASSERT_FALSE(BarFaceLog().empty());
    EXPECT_EQ("tbnewdn", BarFaceLog().back().face);
    bool help = false;
    for (const GdiCall& c : GdiCallsNamed("DrawText")) help = help || c.text == "Start a new file";
    EXPECT_TRUE(help) << "the status bar shows the button's help while it is held";
    GdiLogAll(false);
    // Pressing alone must not create a chart; the second one appears after the release below.
    EXPECT_EQ(1u, Charts().size());
    SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ("tbnew", BarFaceLog().back().face);
    ASSERT_EQ(2u, Charts().size());
    EXPECT_EQ("Schedule2", kit::TextOf(ActiveChart()));
}

TEST_F(ProgramTest, WithoutOleTheDragButtonIsGreyAndItsClickDoesNothing) {
    ASSERT_TRUE(Start({"/noole"}));
    const HWND drag = GetDlgItem(hwndButtonBar, CMD_DRAGCHART);
    ClearBarFaceLog();
    SetBarButtonState(CMD_DRAGCHART, 1);
    SetBarButtonState(CMD_DRAGCHART, 0);
    ASSERT_EQ(2u, BarFaceLog().size());
    // The pressed and the raised state share the grey face, so the button shows no reaction.
    EXPECT_EQ("ddgray", BarFaceLog()[0].face);
    EXPECT_EQ("ddgray", BarFaceLog()[1].face);
    const size_t charts = Charts().size();
    // The click notification goes straight to the bar, so the command itself is tested and not
    // just the look of the button. An unchanged number of charts shows that it was ignored.
    SendMessage(hwndButtonBar, WM_COMMAND, CMD_DRAGCHART, MAKELPARAM32(drag.id, BN_CLICKED));
    Pump();
    EXPECT_EQ(charts, Charts().size());
}

} // namespace
