// The Symbol Maker through the window layer: presses on its grid and panel, its menu
// commands, and the outline files it writes and reads.
#include "tests/kit/chart_harness.h"

#include "chartwin/symbol_maker.h"
#include "files/safe_save.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/picture_files.h"
#include "tests/kit/ui_driver.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Drives the Symbol Maker window with simulated clicks and menu commands, and compares the outline
// held in theSymbolMaker with the files written. The tests share a sign convention: a right click
// starts a new figure and its point is stored with both coordinates negative.
class SymbolMaker : public kit::ChartHarness {
protected:
    void SetUp() override {
        kit::ChartHarness::SetUp();
        // The process id keeps test programs running side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("korbo-sym-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The harness is taken down before its files are removed. The error_code form of
        // remove_all reports a failure there instead of throwing out of the teardown.
        kit::ChartHarness::TearDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Opens a chart first, then shows the Maker by its command; tests call this before using the
    // window or its grid measures.
    HWND show() {
        Open();
        Command(CMD_SHOWSYMBOLMAKER);
        EXPECT_TRUE(IsWindowVisible(hwndSymbolMaker));
        return hwndSymbolMaker;
    }
    // The pixel of grid position (gx, gy).
    static POINT at(int gx, int gy) {
        return POINT{PixelOfGrid(gx, theSymbolMaker.dCellWidth), PixelOfGrid(gy, theSymbolMaker.dCellHeight)};
    }
    void add(int gx, int gy, bool figure = false) {
        if (figure) kit::RightClick(hwndSymbolMaker, at(gx, gy));
        else kit::Click(hwndSymbolMaker, at(gx, gy));
        Pump();
    }
    // Signs are kept, so comparing these pairs also checks where figures start.
    std::vector<std::pair<int, int>> points() const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < theSymbolMaker.nOutlinePoints; ++i)
            out.emplace_back(theSymbolMaker.aOutlinePoints[size_t(i)].x, theSymbolMaker.aOutlinePoints[size_t(i)].y);
        return out;
    }
    // As the tests use them, 5603 saves, 5604 opens, 5605 exits, 5606 clears the outline and 5607
    // takes back the last point. SendMessage returns when the command is done, and Pump then
    // handles what it left in the queue.
    void menu(UINT id) {
        SendMessage(hwndSymbolMaker, WM_COMMAND, id, 0);
        Pump();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
    // A number in the file is decimal text padded on the right with spaces to eight characters:
    // -21 is followed by five spaces. The value must fit in eight characters, since a longer one
    // would wrap the unsigned subtraction and make the string constructor throw.
    static std::string field(int v) {
        std::string s = std::to_string(v);
        return s + std::string(8 - s.size(), ' ');
    }
    fs::path dir_;
};

TEST_F(SymbolMaker, GridPositionsRunFromOneToFortyOne) {
    const HWND w = show();
    const int R = theSymbolMaker.nGridRight;
    RECT c{};
    GetClientRect(w, &c);
    kit::Click(w, POINT{0, 0});
    kit::Click(w, POINT{R - 1, c.bottom - 1});
    // This press is right of the grid, yet it still adds a point: the column is held at 41, and
    // the right button makes both coordinates negative.
    kit::RightClick(w, POINT{R + 5, c.bottom - 1});
    Pump();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {41, 41}, {-41, -41}}), points());
    EXPECT_EQ(1, theSymbolMaker.bOutlineModified);
}

TEST_F(SymbolMaker, TheTwoHundredAndFirstPointIsRefused) {
    show();
    // Fills rows of 41 columns, ending at i = 199 with point (36, 5), so the limit is reached with
    // distinct points.
    for (int i = 0; i < 200; ++i) add(1 + i % 41, 1 + i / 41);
    kit::ExpectBox(kit::ExpectedBox{"Too many points. 200 allowed.", "Create Symbol", MB_ICONSTOP});
    add(5, 5);
    // No box left waiting means the message really appeared; the point itself must not be stored.
    EXPECT_EQ(0u, kit::PendingBoxes());
    EXPECT_EQ(200, theSymbolMaker.nOutlinePoints);
}

TEST_F(SymbolMaker, BackupRemovesTheLastPointAndTheNextTakesItsPlace) {
    show();
    // On an empty outline the count stays at 0, but the command still marks the outline as
    // modified.
    menu(5607);
    EXPECT_EQ(0, theSymbolMaker.nOutlinePoints);
    EXPECT_EQ(1, theSymbolMaker.bOutlineModified);
    add(3, 4);
    add(5, 6);
    // The panel's backup button does the same.
    const RECT b = theSymbolMaker.rcButtons[2];
    kit::Click(hwndSymbolMaker, POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    Pump();
    EXPECT_EQ(0, theSymbolMaker.bBackupPressed) << "released with the button";
    add(7, 8);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 4}, {7, 8}}), points());
}

TEST_F(SymbolMaker, SavedFilesHoldEightByteFieldsAndOpenAsTheyWere) {
    show();
    // The one point starts a figure, so the file is the count 1 followed by -21 and -21, 24 bytes
    // in all.
    add(21, 21, true);
    kit::ExpectSaveDialog("Save Symbol Outline", path("one.sym"));
    menu(5603);
    EXPECT_EQ(field(1) + field(-21) + field(-21), text(kit::ReadBytes(path("one.sym"))));
    EXPECT_EQ(0, theSymbolMaker.bOutlineModified);

    menu(5606); // unchanged since saved: no question
    EXPECT_EQ(0, theSymbolMaker.nOutlinePoints);
    // The first point of an outline made with a left click stays positive; here just the fourth, a
    // right click, is negative.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {30, 10}, {20, 30}}) add(x, y);
    add(5, 5, true);
    add(9, 5);
    add(7, 9);
    kit::ExpectSaveDialog("Save Symbol Outline", path("two.sym"));
    menu(5603);
    const std::string two = text(kit::ReadBytes(path("two.sym")));
    // Eight bytes for the count and sixteen for each of six points make 104. The fourth point
    // begins at 8 + 3 x 16 = 56.
    EXPECT_EQ(8u + 6 * 16, two.size());
    EXPECT_EQ(field(-5) + field(-5), two.substr(8 + 3 * 16, 16)) << "point 4 starts the second figure";
    const auto saved = points();
    // Clearing first ensures that the points compared below come from the file and not from
    // memory.
    menu(5606);
    kit::ExpectOpenDialog("Open Symbol Outline", path("two.sym"));
    menu(5604);
    EXPECT_EQ(saved, points());

    // Three points make 56 bytes.
    menu(5606);
    for (int i = 0; i < 3; ++i) add(2 + i, 2);
    kit::ExpectSaveDialog("Save Symbol Outline", path("three.sym"));
    menu(5603);
    EXPECT_EQ(56u, kit::ReadBytes(path("three.sym")).size());
}

// Two points lie on the same grid position, one of them a figure start stored as (-20, -20), so a
// press there must match by position regardless of sign.
TEST_F(SymbolMaker, MovingPicksTheLaterPointAndKeepsAFigureStart) {
    show();
    add(10, 10);
    add(20, 20, true);
    add(20, 20);
    const RECT m = theSymbolMaker.rcButtons[1];
    kit::Click(hwndSymbolMaker, POINT{(m.left + m.right) / 2, (m.top + m.bottom) / 2});
    Pump();
    ASSERT_EQ(1, theSymbolMaker.bMovePointsMode);
    kit::Press(hwndSymbolMaker, at(20, 20));
    Pump();
    EXPECT_EQ(2, theSymbolMaker.nDragPoint) << "the later of the two";
    // The release alone sets the new position, without a move before it. With point 2 gone to (25,
    // 25), the next press at the old place finds point 1.
    kit::Release(hwndSymbolMaker, at(25, 25));
    Pump();
    kit::Press(hwndSymbolMaker, at(20, 20));
    Pump();
    EXPECT_EQ(1, theSymbolMaker.nDragPoint);
    EXPECT_EQ(-1, theSymbolMaker.nDragPrevPoint) << "no rubber edge to the point before a figure start";
    kit::Move(hwndSymbolMaker, at(30, 30), MK_LBUTTON);
    kit::Release(hwndSymbolMaker, at(30, 30));
    Pump();
    // The moved figure start takes its new position and keeps its negative signs.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{10, 10}, {-30, -30}, {25, 25}}), points());
}

TEST_F(SymbolMaker, TheQuestionBeforeOpen) {
    show();
    add(4, 4);
    // Answering No discards the outline before the file dialog appears, so cancelling that dialog
    // leaves an empty outline and not the old one.
    kit::ExpectBox(kit::ExpectedBox{"Save Current Symbol?", "Message from Korbo", MB_ICONQUESTION, std::nullopt, IDNO});
    kit::ExpectOpenDialogCancel("Open Symbol Outline");
    menu(5604);
    EXPECT_TRUE(points().empty());

    add(4, 4);
    kit::ExpectBox(kit::ExpectedBox{"Save Current Symbol?", "Message from Korbo", MB_ICONQUESTION, std::nullopt, IDYES});
    // Cancelling the save after Yes counts as a failed save. The open is then given up: no open
    // dialog is expected, and the point stays.
    kit::ExpectSaveDialogCancel("Save Symbol Outline");
    kit::ExpectBox(kit::ExpectedBox{"Save Failed", "Message from Korbo", MB_ICONEXCLAMATION});
    menu(5604);
    EXPECT_EQ(0u, kit::PendingBoxes());
    EXPECT_EQ(1u, points().size()) << "the outline is kept";
}

TEST_F(SymbolMaker, AFailedSaveKeepsTheOldFileTheOutlineAndTheWindow) {
    show();
    const std::string old = field(1) + field(2) + field(3);
    kit::WriteBytes(path("old.sym"), std::vector<uint8_t>(old.begin(), old.end()));
    add(6, 6);
    add(8, 8);
    // The save fails at its rename step, so the earlier file must still hold its old bytes. The
    // fault applies to the next save, which is why it is set again before the exit.
    FailNextSaveStep(SaveFault::Rename);
    kit::ExpectSaveDialog("Save Symbol Outline", path("old.sym"));
    kit::ExpectMessage(29, kit::Icon::Plain, hwndSymbolMaker);
    menu(5603);
    EXPECT_EQ(old, text(kit::ReadBytes(path("old.sym"))));
    EXPECT_EQ(1, theSymbolMaker.bOutlineModified);
    // Exit: Yes, and the write fails again.
    FailNextSaveStep(SaveFault::Rename);
    kit::ExpectBox(kit::ExpectedBox{"Save Current Symbol?", "Message from Korbo", MB_ICONQUESTION, std::nullopt, IDYES});
    kit::ExpectSaveDialog("Save Symbol Outline", path("old.sym"));
    kit::ExpectMessage(29, kit::Icon::Plain, hwndSymbolMaker);
    menu(5605);
    EXPECT_EQ(old, text(kit::ReadBytes(path("old.sym"))));
    EXPECT_TRUE(IsWindowVisible(hwndSymbolMaker));
    EXPECT_EQ(2u, points().size());
    // Exit: No empties and hides.
    kit::ExpectBox(kit::ExpectedBox{"Save Current Symbol?", "Message from Korbo", MB_ICONQUESTION, std::nullopt, IDNO});
    // No write is attempted on this path, so the outline can be dropped and the window hidden.
    menu(5605);
    EXPECT_FALSE(IsWindowVisible(hwndSymbolMaker));
    EXPECT_TRUE(points().empty());
}

TEST_F(SymbolMaker, DamagedCountsAndShortFilesOpenWhatWasReadWhole) {
    show();
    std::string full = field(200);
    for (int i = 0; i < 200; ++i) full += field(1 + i % 41) + field(1 + i / 41);
    std::string over = field(250);
    for (int i = 0; i < 250; ++i) over += field(3) + field(4);
    // The count says 5, but seven numbers follow: three whole points and a lone 7, which is
    // dropped.
    const std::string shortFile = field(5) + field(1) + field(2) + field(3) + field(4) + field(5) + field(6) + field(7);
    const struct {
        std::string name, bytes;
        int points;
        bool message;
    } cases[] = {{"full.sym", full, 200, false}, {"over.sym", over, 200, true}, {"short.sym", shortFile, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::WriteBytes(path(c.name), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        menu(5606);
        kit::ExpectOpenDialog("Open Symbol Outline", path(c.name));
        if (c.message) kit::ExpectMessage(47, kit::Icon::Plain, hwndSymbolMaker);
        menu(5604);
        EXPECT_EQ(c.points, theSymbolMaker.nOutlinePoints);
        EXPECT_EQ(0, theSymbolMaker.bOutlineModified);
    }
}

} // namespace

namespace {

// Every prefix and 300 seeded byte mutations of an outline file through the Maker's Open:
// at most 200 points, each read whole, never a crash or a hang.
TEST_F(SymbolMaker, DamagedOutlineFilesOpenWithinTheirBounds) {
    show();
    // Which messages appear depends on the damage, so they are all accepted instead of being
    // expected one by one.
    kit::AcceptAllBoxes();
    std::string base = field(6);
    for (int i = 0; i < 6; ++i) base += field(i == 3 ? -(10 + i) : 10 + i) + field(i == 3 ? -(20 - i) : 20 - i);
    std::vector<std::string> damaged;
    // The base is 104 bytes long, and counting the empty file and the whole one this gives 105
    // prefixes.
    for (size_t n = 0; n <= base.size(); ++n) damaged.push_back(base.substr(0, n));
    std::mt19937 random(34);
    for (int m = 0; m < 300; ++m) {
        std::string b = base;
        // Changes one to four bytes. The limit is drawn again at each check of the loop, so these
        // draws are part of the seeded sequence too.
        for (int k = 0; k < 1 + int(random() % 4); ++k) b[random() % b.size()] = char(random() % 256);
        damaged.push_back(b);
    }
    for (const std::string& bytes : damaged) {
        kit::WriteBytes(path("d.sym"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        // An outline marked as modified would bring up the save question before the open dialog.
        theSymbolMaker.bOutlineModified = 0;
        kit::ExpectOpenDialog("Open Symbol Outline", path("d.sym"));
        menu(5604);
        // The queued dialog must have been used, otherwise the bounds below would be checked on
        // the previous file's outline.
        ASSERT_EQ(0u, kit::PendingFileDialogs());
        ASSERT_GE(theSymbolMaker.nOutlinePoints, 0);
        ASSERT_LE(theSymbolMaker.nOutlinePoints, 200);
    }
}

} // namespace

namespace {

TEST_F(SymbolMaker, ASaveRepaintsTheToolboxSymbolRows) {
    show();
    add(10, 10);
    const HWND toolbox = S().hwndToolbox;
    const int rows = S().nToolboxSymRows;
    // Empties the toolbox's update region, so what is read later comes from the save alone. The
    // command is sent directly and not through menu(), whose Pump could paint the toolbox and
    // clear the region first.
    ValidateRect(toolbox, nullptr);
    kit::ExpectBox(kit::ExpectedBox{"Save Current Symbol?", "Message from Korbo", MB_ICONQUESTION, std::nullopt, IDYES});
    kit::ExpectSaveDialog("Save Symbol Outline", path("rows.sym"));
    // The save after the question (here from Exit); the area is read before any paint.
    SendMessage(hwndSymbolMaker, WM_COMMAND, 5605, 0);
    RECT r{};
    GetUpdateRect(toolbox, &r, FALSE);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(48, r.top);
    RECT client{};
    GetClientRect(toolbox, &client);
    EXPECT_EQ(std::min<int>(80, client.right), r.right) << "within the toolbox";
    // Rows are 20 pixels high and start at 48, so three rows would end at 108, or at the client
    // edge if that comes sooner.
    EXPECT_EQ(std::min<int>(48 + 20 * rows, client.bottom), r.bottom);
    EXPECT_EQ(24u, kit::ReadBytes(path("rows.sym")).size());
    EXPECT_FALSE(IsWindowVisible(hwndSymbolMaker));
}

} // namespace
