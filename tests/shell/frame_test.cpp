// The frame: its layout, its work blocks and their failure, the settings and recent files,
// the intl settings, dropped files and closing.
#include "tests/shell/program_fixture.h"

#include "platform/controls.h"
#include "platform/dlg.h"
#include "core/holidays.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "render/invalidate.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "shell/intl.h"
#include "shell/menu_state.h"
#include "shell/recent_files.h"
#include "shell/status_notice.h"
#include "shell/welcome_box.h"

#include <array>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <fstream>

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, TheBarsAreSizedFromTheSystemFontAndStackedInTheFrame) {
    ASSERT_TRUE(Start());
    // The stock system font: a 15-pixel line.
    EXPECT_EQ(19, nBarTextHeight);
    // The text height is the 15-pixel line plus 4, and both bars add a whole-number share of it:
    // 19 + 4 = 23 for the button bar, 19 + 6 = 25 for the status bar.
    EXPECT_EQ(19 + 19 / 4, nButtonBarHeight);
    EXPECT_EQ(19 + 19 / 3, nStatusBarHeight);
    RECT client;
    GetClientRect(hwndFrame, &client);
    const RECT mdi = kit::RectInParent(hwndMDIClient), status = kit::RectInParent(hwndStatusBar), bar = kit::RectInParent(hwndButtonBar);
    EXPECT_EQ(nButtonBarHeight, mdi.top);
    EXPECT_EQ(client.bottom - nStatusBarHeight, mdi.bottom);
    EXPECT_EQ(client.bottom - nStatusBarHeight, status.top);
    EXPECT_EQ(client.bottom, status.bottom);
    EXPECT_EQ(0, bar.top);
    EXPECT_EQ(nButtonBarHeight, bar.bottom);
    EXPECT_EQ(client.right, mdi.right);
    // Hidden button bar: the MDI client takes its height at once.
    bButtonBarShown = 0;
    // The flag alone moves nothing; the layout message reads it, sets the bar's height to 0 and
    // gives the MDI client the space.
    SendMessage(hwndFrame, WM_FRAMELAYOUT, 0, 0);
    EXPECT_EQ(0, kit::RectInParent(hwndMDIClient).top);
    EXPECT_EQ(0, nButtonBarHeight);
}

TEST_F(ProgramTest, TheButtonBarHoldsTheFontBoxes) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(IsWindow(hwndButtonBar));
    EXPECT_TRUE(IsWindow(GetDlgItem(hwndButtonBar, kFaceComboId)));
    EXPECT_TRUE(IsWindow(GetDlgItem(hwndButtonBar, kSizeComboId)));
    // A filled face list shows that the fonts were listed during start-up.
    EXPECT_GT(SendDlgItemMessage(hwndButtonBar, kFaceComboId, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ProgramTest, AMissingWorkBlockEndsStartUpAndKeepsTheRecentFiles) {
    // Written before the start that fails, so that a shutdown saving an empty list over it would
    // show.
    WritePrivateProfileString("Opened Files", "File1", "c:\\kept.kq4", "korbo.ini");
    // The blocks allocated ahead of the failing one must be freed again, so the count is compared
    // with this one at the end.
    const int before = MemLiveBlocks();
    // The frame's third work block.
    MemFailNth(4);
    kit::ExpectBox(kit::Box().text("Memory Problems").owner(std::nullopt));
    EXPECT_FALSE(Start());
    EXPECT_EQ(0, result);
    MemFailNth(0);
    EXPECT_FALSE(IsWindow(hwndFrame));
    EXPECT_EQ(0, bWelcomeBoxUp);
    char value[64];
    GetPrivateProfileString("Opened Files", "File1", "", value, sizeof value, "korbo.ini");
    EXPECT_STREQ("c:\\kept.kq4", value);
    for (HGLOBAL h : theProgram.hWorkBlocks) EXPECT_FALSE(h);
    EXPECT_EQ(before, MemLiveBlocks());
}

TEST_F(ProgramTest, TheFoldersAndRecentFilesComeFromKorboIni) {
    ASSERT_TRUE(Start());
    EXPECT_STREQ("c:\\korbo", szChartsDir);
    EXPECT_STREQ("c:\\korbo", szTemplatesDir);
    EXPECT_STREQ("c:\\korbo\\system\\korbov3.hlp", szHelpPath);
    EXPECT_STREQ("", szRecentFiles[0]);
    Restart();
    WritePrivateProfileString("Korbo 4.0", "charts", "d:\\plans", "Korbo.Ini");
    WritePrivateProfileString("Opened Files", "File2", "c:\\b.kq4", "korbo.ini");
    ASSERT_TRUE(Start());
    EXPECT_STREQ("d:\\plans", szChartsDir);
    EXPECT_STREQ("c:\\b.kq4", szRecentFiles[1]);
    // Changed in memory, written when the frame goes.
    AddRecentFile("c:\\new.kq4");
    char value[64];
    // Still empty in the file here, because AddRecentFile() changes only the memory; the list is
    // written when End() takes the frame down.
    GetPrivateProfileString("Opened Files", "File1", "", value, sizeof value, "korbo.ini");
    EXPECT_STREQ("", value);
    End();
    GetPrivateProfileString("Opened Files", "File1", "", value, sizeof value, "korbo.ini");
    EXPECT_STREQ("c:\\new.kq4", value);
    // Slot 0 was empty and slot 1 held b.kq4, so the new entry at the top moved them to the second
    // and third places, the empty one included.
    GetPrivateProfileString("Opened Files", "File3", "", value, sizeof value, "korbo.ini");
    EXPECT_STREQ("c:\\b.kq4", value);
    // A null key removes the whole section, so that later tests start from the defaults again.
    WritePrivateProfileString("Korbo 4.0", nullptr, nullptr, "Korbo.Ini");
    WritePrivateProfileString("Opened Files", nullptr, nullptr, "korbo.ini");
}

TEST(RecentFiles, EntriesMoveToTheTopWithoutRegardToCase) {
    struct Case {
        const char* path;
        const char* expect[4];
    };
    ResetProgramState();
    const char* start[4] = {"a", "b", "c", "d"};
    // A match without regard to case takes its entry out of the old place, and the new spelling
    // goes to the top: B replaces b. A path not in the list, e, pushes the last entry out.
    const Case cases[] = {
        {"a", {"a", "b", "c", "d"}}, {"B", {"B", "a", "c", "d"}}, {"c", {"c", "a", "b", "d"}},
        {"D", {"D", "a", "b", "c"}}, {"e", {"e", "a", "b", "c"}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) std::strcpy(szRecentFiles[i], start[i]);
        AddRecentFile(c.path);
        for (int i = 0; i < 4; ++i) EXPECT_STREQ(c.expect[i], szRecentFiles[i]) << c.path << " " << i;
    }
}

TEST_F(ProgramTest, TheIntlSettingsAreReadAndAChangedDateOrderRedraws) {
    WriteProfileString("intl", "iDate", "1");
    // Only the first character of the separator is kept, and an empty morning text falls back to
    // am. The measure is turned round on reading: 0 in the settings gives 1 and 2 gives 0.
    WriteProfileString("intl", "sDate", ".-");
    WriteProfileString("intl", "s1159", "");
    WriteProfileString("intl", "iMeasure", "0");
    ASSERT_TRUE(Start());
    EXPECT_EQ(1, nIntlDate);
    EXPECT_STREQ(".", szIntlDateSep);
    EXPECT_STREQ("am", szAmText);
    EXPECT_EQ(1, nIntlMeasure);
    EXPECT_STREQ("$", szCurrency);
    // Counting starts after start-up. A new list separator is taken over without a repaint, a
    // changed measure repaints the charts once.
    nChartInvalidations = 0;
    WriteProfileString("intl", "sList", ";");
    SendMessage(hwndFrame, WM_WININICHANGE, 0, 0);
    EXPECT_EQ(0, nChartInvalidations);
    EXPECT_STREQ(";", szListSep);
    WriteProfileString("intl", "iMeasure", "2");
    SendMessage(hwndFrame, WM_WININICHANGE, 0, 0);
    EXPECT_EQ(0, nIntlMeasure);
    EXPECT_EQ(1, nChartInvalidations);
    WriteProfileString("intl", nullptr, nullptr);
}

TEST_F(ProgramTest, DroppedFilesOpenInOrderAndANameTooLongIsRefused) {
    const std::string a = WriteChart("a.kq4"), b = WriteChart("b.kq4"), c = WriteChart("c.kq4");
    // Without the empty first chart, the three charts counted later all come from the drop.
    ASSERT_TRUE(Start({"/nonew"}));
    const std::string tooLong = std::string(280, 'x') + ".kq4";
    kit::ExpectBox(kit::Box().text(tooLong).caption("Korbo: Cannot Open File").icon(MB_ICONEXCLAMATION).owner(hwndFrame));
    POINT centre{100, 100};
    ClientToScreen(hwndFrame, &centre);
    // The long name stands second, so that b and c show that a refusal does not stop the files
    // after it.
    ASSERT_TRUE(QueueFileDrop(centre, {a, tooLong, b, c}));
    Pump();
    ASSERT_EQ(3u, Charts().size());
    std::vector<std::string> names;
    for (HWND h : Charts()) names.emplace_back(Chart(h).szFileName);
    // Sorted because Charts() need not follow the order of the drop; the check is on which files
    // opened.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{a, b, c}), names);
    EXPECT_EQ(0, LiveDropCount());
}

TEST_F(ProgramTest, ClosingTheFrameAsksAboutModifiedChartsAndCancelKeepsIt) {
    ASSERT_TRUE(Start());
    Chart(Charts()[0]).bModified = 1;
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule1").caption("Message from Korbo").icon(MB_ICONQUESTION).answer(IDCANCEL));
    // Answering 0 refuses the end of the session, so Cancel in the box has to keep both frame and
    // chart. The second round answers No and closes for real.
    EXPECT_EQ(0, SendMessage(hwndFrame, WM_QUERYENDSESSION, 0, 0));
    EXPECT_TRUE(IsWindow(hwndFrame));
    EXPECT_EQ(1u, Charts().size());
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule1").answer(IDNO));
    PostMessage(hwndFrame, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(quit);
    EXPECT_EQ(0, QuitCode());
}

TEST_F(ProgramTest, WithoutADefaultPrinterTheFrameClosesItself) {
    ForceNoPrinters(true);
    // More than one box comes up here, so every one is accepted rather than scripted.
    kit::AcceptAllBoxes(IDOK);
    ASSERT_TRUE(Start());
    ForceNoPrinters(false);
    EXPECT_TRUE(quit);
    // Searching back from position 0 can match only at the start, so this looks for a box whose
    // text begins with the sentence.
    bool said = false;
    for (const MessageBoxRecord& r : MessageBoxLog())
        said = said || r.text.rfind("Korbo requires a Default Printer.", 0) == 0;
    EXPECT_TRUE(said);
}

TEST_F(ProgramTest, TheWelcomeBoxClosesOnTheFourthTickAndTheFifthMouseMove) {
    ASSERT_TRUE(Start({"/nonew"}));
    ASSERT_EQ(1, bWelcomeBoxUp);
    ASSERT_TRUE(IsWindow(hwndWelcomeBox));
    // Start-up sent no command (no new chart): three commands leave the box up.
    for (int i = 0; i < 3; ++i) Command(CMD_ARRANGEICONS);
    EXPECT_EQ(1, bWelcomeBoxUp);
    // Each command counts as a tick, and the fourth one closes the box.
    Command(CMD_ARRANGEICONS);
    EXPECT_EQ(0, bWelcomeBoxUp);
    EXPECT_FALSE(IsWindow(hwndWelcomeBox));
    Restart();
    ASSERT_TRUE(Start({"/nonew"}));
    // Kept in a variable, so that the checks follow this window even if the global changes on
    // closing.
    HWND box = hwndWelcomeBox;
    for (int i = 0; i < 4; ++i) SendMessage(box, WM_MOUSEMOVE, 0, 0);
    Pump();
    EXPECT_TRUE(IsWindow(box));
    SendMessage(box, WM_MOUSEMOVE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(box));
}

TEST_F(ProgramTest, TheWelcomeBoxFormFollowsTheSwitches) {
    ASSERT_TRUE(Start({"/nonew"}));
    EXPECT_EQ("WELCOMEBOX", DialogTemplateName(hwndWelcomeBox));
    // The full form paints its title panel: not all of it is the face colour.
    const Surface* img = GetWindowSurface(hwndWelcomeBox);
    ASSERT_NE(nullptr, img);
    EXPECT_EQ(ColorFromPixel(img->pixel(0, 0)), 0u); // the black frame
    Restart();
    ASSERT_TRUE(Start({"/print"}, SW_SHOWNORMAL, HINSTANCE{}, false));
    EXPECT_EQ("WELCOMEBOXPRINT", DialogTemplateName(hwndWelcomeBox));
    Restart();
    ASSERT_TRUE(Start({"/embedding"}, SW_SHOWNORMAL, HINSTANCE{}, false));
    // Five ticks before the loop: the box is gone already.
    EXPECT_FALSE(IsWindow(hwndWelcomeBox));
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, TheChartCursorsAndTheIconAreLoaded) {
    ASSERT_TRUE(Start());
    const ProgramState& p = theProgram;
    for (HCURSOR c : {p.hcurAddCur, p.hcurAddLin, p.hcurAddBox, p.hcurAddCir, p.hcurSelColumn, p.hcurColWidth,
                      p.hcurColMove, p.hcurPasteC, p.hcurConCur, p.hcurInsert, p.hcurPlace, p.hcurIBeam,
                      p.hcurCross})
        EXPECT_TRUE(c);
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(HINSTANCE{1}, "KorboFrame", &wc));
    EXPECT_TRUE(wc.hIcon);
    ASSERT_TRUE(GetClassInfo(HINSTANCE{1}, "KorboGraph", &wc));
    // The chart class has no cursor of its own, because the system would put a class cursor back
    // on each mouse move in place of the loaded chart cursors.
    EXPECT_FALSE(wc.hCursor);
}

// Both the hit code and the place have to be right: HTMENU far to the right and HTCAPTION over the
// box leave the chart, and only HTMENU over the box closes it. The message carries screen
// coordinates, hence the conversions.
TEST_F(ProgramTest, ADoubleClickOnTheMaximisedChartsMenuBoxClosesIt) {
    ASSERT_TRUE(Start());
    HWND chart = Charts().at(0);
    POINT far{300, 5};
    ClientToScreen(hwndFrame, &far);
    SendMessage(hwndFrame, WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(HTMENU), MAKELPARAM(far.x, far.y));
    EXPECT_TRUE(IsWindow(chart));
    POINT box{2, 5};
    ClientToScreen(hwndFrame, &box);
    EXPECT_EQ(0, SendMessage(hwndFrame, WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(box.x, box.y)));
    EXPECT_TRUE(IsWindow(chart));
    SendMessage(hwndFrame, WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(HTMENU), MAKELPARAM(box.x, box.y));
    Pump();
    EXPECT_FALSE(IsWindow(chart));
}

} // namespace

namespace {

using kit::ProgramTest;

// A child's place in its parent as left, top, width, height.
std::array<LONG, 4> boxOf(HWND child) {
    const RECT r = kit::RectInParent(child);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

TEST_F(ProgramTest, ASizedFrameStacksTheBarsAndTheClientByTheLineHeight) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(19, nBarTextHeight);
    SendMessage(hwndFrame, WM_SIZE, 0, MAKELPARAM(1000, 700));
    // The three heights add up to the height sent: 23 + 652 + 25 = 700.
    EXPECT_EQ((std::array<LONG, 4>{0, 0, 1000, 23}), boxOf(hwndButtonBar));
    EXPECT_EQ((std::array<LONG, 4>{0, 23, 1000, 652}), boxOf(hwndMDIClient));
    EXPECT_EQ((std::array<LONG, 4>{0, 675, 1000, 25}), boxOf(hwndStatusBar));
    // Without the button bar, the layout message gives its rows to the MDI client.
    RECT client;
    // WM_SIZE only carried made-up numbers and did not resize the window, so the layout message,
    // which works from the real client area, needs its size read here.
    GetClientRect(hwndFrame, &client);
    bButtonBarShown = 0;
    SendMessage(hwndFrame, WM_FRAMELAYOUT, 0, 0);
    EXPECT_EQ((std::array<LONG, 4>{0, 0, client.right, client.bottom - 25}), boxOf(hwndMDIClient));
}

TEST_F(ProgramTest, OverLongSettingsAreCut) {
    WritePrivateProfileString("Korbo 4.0", "charts", std::string(300, 'd').c_str(), "Korbo.Ini");
    WriteProfileString("intl", "sCurrency", "EURO$");
    ASSERT_TRUE(Start());
    // The folder is cut to 235 of its 300 characters and the currency text to 4 of 5, so EURO$
    // loses its last one.
    EXPECT_EQ(std::string(235, 'd'), szChartsDir);
    EXPECT_STREQ("EURO", szCurrency);
    WriteProfileString("intl", nullptr, nullptr);
    WritePrivateProfileString("Korbo 4.0", nullptr, nullptr, "Korbo.Ini");
}

TEST(RecentFiles, TheTopEntryAgainChangesNothingAndDoesNotRefreshTheMenus) {
    ResetProgramState();
    const char* start[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) std::strcpy(szRecentFiles[i], start[i]);
    const int before = nUpdateMenusCalls;
    // For the top entry the stored spelling A stays and the menus are left alone. An entry further
    // down is moved, takes the new spelling b and refreshes them once.
    AddRecentFile("a");
    EXPECT_EQ(before, nUpdateMenusCalls);
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(start[i], szRecentFiles[i]);
    AddRecentFile("b");
    EXPECT_EQ(before + 1, nUpdateMenusCalls);
    const char* moved[4] = {"b", "A", "C", "D"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(moved[i], szRecentFiles[i]);
}

TEST_F(ProgramTest, TheRecentListReadAtStartIsWrittenBackWithItsEmptyEntries) {
    WritePrivateProfileString("Opened Files", "File1", "c:\\one.kq4", "korbo.ini");
    WritePrivateProfileString("Opened Files", "File2", "c:\\two.kq4", "korbo.ini");
    ASSERT_TRUE(Start({"/nonew"}));
    End();
    // The file is read as text, because the profile call gives the same empty string for an empty
    // entry as for a missing one.
    std::ifstream in(ProfileFilePath("Korbo.Ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("File1=c:\\one.kq4")) << text;
    EXPECT_NE(std::string::npos, text.find("File2=c:\\two.kq4")) << text;
    const size_t empty = text.find("File3=");
    ASSERT_NE(std::string::npos, empty) << text;
    // File3= has 6 characters, so this looks at the first one after the equals sign; a line end
    // there means that the value is empty.
    EXPECT_TRUE(text[empty + 6] == '\r' || text[empty + 6] == '\n') << text;
    WritePrivateProfileString("Opened Files", nullptr, nullptr, "korbo.ini");
}

} // namespace

namespace {

using kit::ProgramTest;

std::string fileBytes(const std::filesystem::path& p) {
    // Binary mode keeps the line ends as stored, so two results can be compared byte for byte. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ProgramTest, AnyMissingWorkBlockEndsStartUpWithTheSettingsFileUntouched) {
    WritePrivateProfileString("Opened Files", "File1", "c:\\kept.kq4", "korbo.ini");
    WritePrivateProfileString("Opened Files", "File2", "c:\\also.kq4", "korbo.ini");
    // Taken after both entries are written and before the first start, as the state each failed
    // start must leave.
    const std::string ini = fileBytes(ProfileFilePath("Korbo.Ini"));
    // The frame's third, seventh and twentieth work blocks.
    for (int n : {4, 8, 21}) {
        SCOPED_TRACE(n);
        // Comes before the count, so that nothing left by the round before is in the figure to
        // return to.
        Restart();
        const int before = MemLiveBlocks();
        MemFailNth(n);
        kit::ExpectBox(kit::Box().text("Memory Problems").owner(std::nullopt));
        EXPECT_FALSE(Start());
        MemFailNth(0);
        EXPECT_EQ(0, result);
        EXPECT_FALSE(IsWindow(hwndFrame));
        EXPECT_FALSE(IsWindow(hwndWelcomeBox));
        EXPECT_EQ(ini, fileBytes(ProfileFilePath("Korbo.Ini")));
        for (HGLOBAL h : theProgram.hWorkBlocks) EXPECT_FALSE(h);
        EXPECT_EQ(before, MemLiveBlocks());
    }
    WritePrivateProfileString("Opened Files", nullptr, nullptr, "korbo.ini");
}

TEST_F(ProgramTest, WithoutAPrinterTheBoxesComeInOrderAndTheRecentFilesStay) {
    WritePrivateProfileString("Opened Files", "File1", "c:\\kept.kq4", "korbo.ini");
    ForceNoPrinters(true);
    kit::AcceptAllBoxes(IDOK);
    ASSERT_TRUE(Start());
    ForceNoPrinters(false);
    EXPECT_TRUE(quit);
    EXPECT_EQ(0, QuitCode());
    std::vector<const MessageBoxRecord*> boxes;
    for (const MessageBoxRecord& r : MessageBoxLog()) boxes.push_back(&r);
    // Asserted, not just expected, because the next lines index the first two boxes.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ("No default printer was found", boxes[0]->text);
    EXPECT_EQ(0u, boxes[1]->text.rfind("Korbo requires a Default Printer.", 0));
    EXPECT_EQ("Korbo", boxes[1]->caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), boxes[1]->flags & MB_ICONMASK);
    End();
    // The list reaches the file at End(), so the entry is read only after it.
    char value[64];
    GetPrivateProfileString("Opened Files", "File1", "", value, sizeof value, "korbo.ini");
    EXPECT_STREQ("c:\\kept.kq4", value);
    WritePrivateProfileString("Opened Files", nullptr, nullptr, "korbo.ini");
}

TEST_F(ProgramTest, ATickAfterTheWelcomeBoxClosedDoesNothing) {
    ASSERT_TRUE(Start({"/nonew"}));
    for (int i = 0; i < 4; ++i) Command(CMD_ARRANGEICONS);
    ASSERT_EQ(0, bWelcomeBoxUp);
    // A second closing could move the focus, so it is noted before the extra tick and compared
    // after it.
    const HWND focus = GetFocus();
    TickWelcomeBox();
    Pump();
    EXPECT_EQ(0, bWelcomeBoxUp);
    EXPECT_FALSE(IsWindow(hwndWelcomeBox));
    EXPECT_EQ(focus, GetFocus());
}

} // namespace
