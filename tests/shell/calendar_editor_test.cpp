// The holiday calendar editor on a 560 x 440 client: layout, months, clicks on day cells
// and their edges, writing and re-reading the holiday file, its failures, and the editor
// outliving the chart.
#include "shell/calendar_editor.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/holidays.h"
#include "platform/dlg.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "render/invalidate.h"
#include "shell/intl.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_VSCROLL;
// Pixels are read from the window surface, so the edge colours are converted to its format before
// they are compared.
const uint32_t kShadow = PixelFromColor(RGB(128, 128, 128));
const uint32_t kHighlight = PixelFromColor(RGB(255, 255, 255));

// The directory that stands for drive C, so c:\hol in the settings is the hol folder below it. The
// variable must be set, because a path cannot be built from a null pointer.
fs::path driveC() { return std::getenv("KORBO_DRIVE_C"); }

// Binary mode keeps line ends as they are in the file. A file that cannot be opened reads as an
// empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the editor against a real settings entry and holiday file in a folder made for each test.
// The owner is a separate window, not the chart's, so a test can close the chart while the editor
// stays open.
class CalendarEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AllocHolidayTables());
        chart = std::make_unique<kit::ScopedChart>();
        (*chart)->dtStart = DATEREC{3, 1, 1997, 0};
        RegisterCalEditClass(HINSTANCE{});
        fs::create_directories(driveC() / "hol");
        WritePrivateProfileString("Korbo 4.0", "holidays", "c:\\hol\\holidays.txt", "Korbo.Ini");
        // Date order and separator are fixed here because the holiday file is read and written
        // with them; one test changes both.
        nIntlDate = 0;
        std::strcpy(szIntlDateSep, "/");
        nLineAreaInvalidations = 0;
        // The MDI client stands in as the owner; it outlives the chart.
        owner = CreateWindowHeadless("MDICLIENT", "", HWND{});
    }
    void TearDown() override {
        // Many tests close the editor through its own buttons, so it is destroyed here only if it
        // still exists, and before its owner.
        if (IsWindow(editor)) DestroyWindow(editor);
        DestroyWindow(owner);
        chart.reset();
        FreeHolidayTables();
        // Switches simulated write failures off, in case a test stopped before doing so itself.
        FsFailWritesAfter(-1);
        nIntlDate = 0;
        std::strcpy(szIntlDateSep, "/");
        WritePrivateProfileString("Korbo 4.0", nullptr, nullptr, "Korbo.Ini");
        fs::remove_all(driveC() / "hol");
    }
    // An editor whose client area is 560 x 440.
    void open() {
        // AdjustWindowRect adds the caption and borders but makes no allowance for a scroll bar,
        // so its width is added to the client width first.
        RECT r{0, 0, 560 + GetSystemMetrics(SM_CXVSCROLL), 440};
        AdjustWindowRect(&r, kStyle, FALSE);
        editor = CreateWindow("CalEdit", "Holiday Calendar Editor", kStyle, 100, 100, r.right - r.left,
                              r.bottom - r.top, owner, HMENU{}, HINSTANCE{}, nullptr);
        ASSERT_TRUE(editor);
        ShowWindow(editor, SW_SHOWNORMAL);
        kit::PumpUntilIdle();
    }
    RECT childRect(int id) {
        RECT r;
        GetWindowRect(GetDlgItem(editor, id), &r);
        // The child's rectangle comes in screen coordinates; subtracting the screen position of
        // the client origin makes it relative to the editor.
        POINT o{0, 0};
        ClientToScreen(editor, &o);
        OffsetRect(&r, -o.x, -o.y);
        return r;
    }
    uint32_t px(int x, int y) { return GetWindowSurface(editor)->pixel(x, y); }
    void key(UINT vk, int times = 1) {
        for (int i = 0; i < times; ++i) SendMessage(editor, WM_KEYDOWN, vk, 0);
        kit::PumpUntilIdle();
    }
    // nLastHoliday is the index of the last entry, -1 for an empty list, so it is raised before
    // each store. Call this before open() so that the cells show the list from the start.
    void holidays(std::initializer_list<HOLIDAY> list) {
        nLastHoliday = -1;
        for (const HOLIDAY& h : list) lpHolidays[++nLastHoliday] = h;
    }
    std::unique_ptr<kit::ScopedChart> chart;
    HWND owner;
    HWND editor;
};

TEST_F(CalendarEditor, ButtonsAndFirstCell) {
    open();
    RECT rc;
    GetClientRect(editor, &rc);
    EXPECT_EQ(560, rc.right);
    EXPECT_EQ(440, rc.bottom);
    RECT ok = childRect(IDOK), cancel = childRect(IDCANCEL);
    EXPECT_EQ((std::vector<LONG>{336, 360, 112, 40}),
              (std::vector<LONG>{ok.left, ok.top, ok.right - ok.left, ok.bottom - ok.top}));
    EXPECT_EQ((std::vector<LONG>{168, 360, 112, 40}),
              (std::vector<LONG>{cancel.left, cancel.top, cancel.right - cancel.left, cancel.bottom - cancel.top}));
    EXPECT_EQ(hwndCalOk, GetDlgItem(editor, IDOK));
    // The editor opens on the month in which the chart starts, set to March 1997 by the fixture.
    EXPECT_EQ(3, nCalMonth);
    EXPECT_EQ(1997, nCalYear);
    // 1 March 1997 is a Saturday: the last column of the first row.
    EXPECT_EQ(430, aDayCellRect[0].left);
    EXPECT_EQ(490, aDayCellRect[0].right);
    EXPECT_EQ(66, aDayCellRect[0].top);
    EXPECT_EQ(126, aDayCellRect[0].bottom);
    EXPECT_EQ(PixelFromColor(RGB(192, 192, 192)), px(5, 5)); // the button face
    // The buttons keep their place when the window is sized.
    MoveWindow(editor, 100, 100, 700, 600, TRUE);
    EXPECT_EQ(336, childRect(IDOK).left);
}

TEST_F(CalendarEditor, ClicksToggleTheListAndTheCell) {
    open();
    EXPECT_EQ(kHighlight, px(460, 68)); // raised: the top edge is light
    // The middle of the first cell: 430 + 30 and 66 + 30. The pixel at y 68 is sampled separately,
    // just inside the top edge.
    kit::Click(editor, POINT{460, 96});
    ASSERT_EQ(0, nLastHoliday);
    EXPECT_EQ(1997, lpHolidays[0].nHolYear);
    EXPECT_EQ(3, lpHolidays[0].nHolMonth);
    EXPECT_EQ(1, lpHolidays[0].nHolDay);
    EXPECT_EQ(1, aDayMarked[0]);
    EXPECT_EQ(kShadow, px(460, 68)); // sunken
    kit::Click(editor, POINT{460, 96});
    EXPECT_EQ(-1, nLastHoliday);
    EXPECT_EQ(0, aDayMarked[0]);
    EXPECT_EQ(kHighlight, px(460, 68));
    // The cell's edges are no part of it.
    kit::Click(editor, POINT{430, 96});
    kit::Click(editor, POINT{460, 126});
    EXPECT_EQ(-1, nLastHoliday);
}

TEST_F(CalendarEditor, TwoEqualEntriesLoseOnePerClick) {
    holidays({{1997, 3, 1}, {1997, 3, 1}, {1997, 3, 2}});
    open();
    EXPECT_EQ(1, aDayMarked[0]);
    kit::Click(editor, POINT{460, 96});
    // Each click removes one matching entry: three entries become two, and the cell stays sunken
    // because the other copy of 1 March remains.
    EXPECT_EQ(1, nLastHoliday);
    EXPECT_EQ(1, aDayMarked[0]); // still a holiday, as the list says
    EXPECT_EQ(kShadow, px(460, 68));
    kit::Click(editor, POINT{460, 96});
    EXPECT_EQ(0, nLastHoliday);
    // Once both copies are gone, 2 March has moved down to index 0.
    EXPECT_EQ(2, lpHolidays[0].nHolDay);
}

TEST_F(CalendarEditor, FullListAddsNothingAndShowsNothing) {
    nLastHoliday = -1;
    // 299 entries fill the list, with 298 as the last index. They lie in January 2000, so none
    // marks a cell of the month shown.
    for (int i = 0; i < 299; ++i) lpHolidays[++nLastHoliday] = HOLIDAY{2000, 1, static_cast<int16_t>(1 + i % 28)};
    open();
    kit::Click(editor, POINT{460, 96});
    EXPECT_EQ(298, nLastHoliday);
    EXPECT_EQ(0, aDayMarked[0]);
    EXPECT_EQ(kHighlight, px(460, 68)); // stays raised
}

TEST_F(CalendarEditor, MonthsAndTheirCells) {
    open();
    // Nine months on from March is December; the next key press must carry into January of the
    // following year.
    key(VK_NEXT, 9);
    EXPECT_EQ(12, nCalMonth);
    EXPECT_EQ(1997, nCalYear);
    key(VK_NEXT);
    EXPECT_EQ(1, nCalMonth);
    EXPECT_EQ(1998, nCalYear);
    key(VK_PRIOR);
    EXPECT_EQ(12, nCalMonth);
    EXPECT_EQ(1997, nCalYear);
    // The scroll bar is a spinner: a line down is the next month, the thumb stays in the middle.
    SendMessage(editor, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(1, nCalMonth);
    EXPECT_EQ(1, GetScrollPos(editor, SB_VERT));
    SendMessage(editor, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(12, nCalMonth);
    // Dragging the thumb is ignored: the month stays and the thumb returns to position 1.
    SendMessage(editor, WM_VSCROLL, SB_THUMBTRACK, MAKELPARAM32(2, 0));
    EXPECT_EQ(12, nCalMonth);
    EXPECT_EQ(1, GetScrollPos(editor, SB_VERT));

    // Counting months as year * 12 + month makes the comparison work across years. Each key press
    // moves one month, so one of the two loops ends at the target and the other does not run.
    auto showMonth = [&](int month, int year) {
        while (nCalYear * 12 + nCalMonth < year * 12 + month) key(VK_NEXT);
        while (nCalYear * 12 + nCalMonth > year * 12 + month) key(VK_PRIOR);
        kit::PumpUntilIdle();
    };
    showMonth(2, 1996); // 29 days, the 1st a Thursday
    // Thursday is the fifth column, 70 + 4 * 60 = 310. The 29th falls in the same column four rows
    // down, 66 + 4 * 60 = 306.
    EXPECT_EQ(310, aDayCellRect[28].left);
    EXPECT_EQ(306, aDayCellRect[28].top);
    showMonth(2, 1997); // 28 days: where a 29th would be, a click does nothing
    // February 1997 starts on a Saturday, so its 28th is in the Friday column of the fifth row and
    // this point lies one cell to the right of it.
    kit::Click(editor, POINT{460, 336});
    EXPECT_EQ(-1, nLastHoliday);
    kit::Click(editor, POINT{400, 336}); // the 28th
    EXPECT_EQ(28, lpHolidays[0].nHolDay);
    showMonth(6, 1997); // the 1st a Sunday: the first column
    EXPECT_EQ(70, aDayCellRect[0].left);
    showMonth(8, 1997); // the 1st a Friday: six rows
    // Five empty cells come before the 1st, so the 31st is cell 36 and opens the sixth row: 66 + 5
    // * 60 = 366.
    EXPECT_EQ(366, aDayCellRect[30].top);
}

TEST_F(CalendarEditor, OkWritesTheFileInTheUsersDateOrder) {
    // Order 1 puts the day first, and the dot replaces the slash set by the fixture.
    nIntlDate = 1;
    std::strcpy(szIntlDateSep, ".");
    holidays({{1996, 12, 25}});
    open();
    kit::Click(editor, POINT{340, 370}); // OK
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ("25.12.1996\n", readFile(driveC() / "hol" / "holidays.txt"));
    EXPECT_EQ(1, nLineAreaInvalidations);
    // A single entry in the folder means that saving left no temporary file beside the result.
    EXPECT_EQ(1u, std::distance(fs::directory_iterator(driveC() / "hol"), fs::directory_iterator{}));
}

TEST_F(CalendarEditor, EmptyListGivesAnEmptyFileAndCancelRereads) {
    std::ofstream(driveC() / "hol" / "holidays.txt") << "1/1/1997\n7/4/1997\n";
    // The list in memory is emptied while the file keeps two dates, so the entries found after
    // Cancel must have come from the file.
    nLastHoliday = -1;
    open();
    kit::Click(editor, POINT{200, 370}); // Cancel
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(1, nLastHoliday); // the file's two dates again
    EXPECT_EQ(7, lpHolidays[1].nHolMonth);
    nLastHoliday = -1;
    open();
    kit::Click(editor, POINT{340, 370}); // OK
    // The file still held two dates before this OK, so a size of zero shows that it was replaced
    // and not merely left alone.
    EXPECT_EQ(0u, fs::file_size(driveC() / "hol" / "holidays.txt"));
}

TEST_F(CalendarEditor, FailedWritesKeepTheOldFile) {
    const std::string old = "1/1/1990\n";
    std::ofstream(driveC() / "hol" / "holidays.txt") << old;
    holidays({{1997, 12, 25}, {1997, 12, 26}, {1997, 12, 31}});
    open();
    // The failure is armed once the editor is open, so it affects the saving alone, and is
    // switched off before the folder is examined.
    FsFailWritesAfter(10);
    // The expected box is queued before the click, because the box appears while the click is
    // being handled.
    kit::ExpectBox(kit::ExpectedBox{"File Problem.  Possibly insufficient disk space", "Message from Korbo",
                                    UINT(0), editor, IDOK});
    kit::Click(editor, POINT{340, 370});
    FsFailWritesAfter(-1);
    EXPECT_FALSE(IsWindow(editor)); // closes as it always does
    EXPECT_EQ(old, readFile(driveC() / "hol" / "holidays.txt"));
    EXPECT_EQ(1u, std::distance(fs::directory_iterator(driveC() / "hol"), fs::directory_iterator{}));
    EXPECT_EQ(2, nLastHoliday); // the edits stay in the list

    // A missing folder is a different failure, with its own message: the file cannot be opened at
    // all, and the editor must not create the folder.
    WritePrivateProfileString("Korbo 4.0", "holidays", "c:\\nofolder\\holidays.txt", "Korbo.Ini");
    open();
    kit::ExpectBox("Can not open file", "Message from Korbo");
    kit::Click(editor, POINT{340, 370});
    EXPECT_FALSE(fs::exists(driveC() / "nofolder"));
}

TEST_F(CalendarEditor, OutlivesTheChart) {
    open();
    chart.reset(); // the last chart closes
    EXPECT_FALSE(bChartLocked);
    // Forces a repaint with the chart gone; the month on show must survive it.
    InvalidateRect(editor, nullptr, TRUE);
    kit::PumpUntilIdle();
    EXPECT_EQ(3, nCalMonth);
    kit::Click(editor, POINT{340, 370}); // OK with no chart: nothing to redraw
    EXPECT_EQ(0, nLineAreaInvalidations);
    // Opened with no chart at all: today's month.
    SetTestClock(LOCALDATE{2026, 9, 14, 10, 0, 0});
    open();
    EXPECT_EQ(9, nCalMonth);
    EXPECT_EQ(2026, nCalYear);
}

TEST_F(CalendarEditor, OpenCommandMakesOneEditor) {
    // Hides the fixture's owner: this test uses the chart's frame. The window is not stored in
    // editor either, so TearDown would not close it and the test destroys it itself.
    HWND owner = chart->frame;
    HWND first = OpenHolidayEditor(owner);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, hwndHolidayEditor);
    char title[64];
    GetWindowText(first, title, sizeof title);
    EXPECT_STREQ("Holiday Calendar Editor", title);
    RECT r;
    GetWindowRect(first, &r);
    EXPECT_EQ((std::vector<LONG>{320, 160, 576, 640}), (std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}));
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(owner, GetWindow(first, GW_OWNER));
    int windows = LiveWindowCount();
    // A second call returns the existing window and activates it, and the unchanged window count
    // shows that nothing was created.
    EXPECT_EQ(first, OpenHolidayEditor(owner));
    EXPECT_EQ(windows, LiveWindowCount());
    EXPECT_EQ(first, GetActiveWindow());
    DestroyWindow(first);
    // Destroying the window clears the global handle, so no handle to the closed editor stays
    // behind.
    EXPECT_FALSE(hwndHolidayEditor);
}

} // namespace
