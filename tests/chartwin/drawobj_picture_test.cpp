// Picking, dragging, resizing and placing pictures in the object tool through the
// harness, with small picture files the tests write.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/drawobj_picture.h"
#include "chartwin/edit_state.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "platform/dospath.h"
#include "platform/image.h"
#include "platform/mem.h"
#include "render/chart_mapping.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/picture_files.h"
#include "tests/kit/ui_driver.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder of its own and drives the object tool on the harness's chart
// through presses, drags and commands, then reads the picture records back. The helpers read
// through S(), so they follow whichever chart is current.
class Pictures : public kit::ChartHarness {
protected:
    void SetUp() override {
        kit::ChartHarness::SetUp();
        // The process id keeps two test runs on one machine apart. Tests within a process share
        // the name in turn, which works because TearDown deletes the folder.
        dir_ = fs::temp_directory_path() / ("korbo-pic-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Many tests write a.png at the same path, so a picture cached by an earlier test must not
        // answer for the new file.
        ImageClearCache();
    }
    void TearDown() override {
        kit::ChartHarness::TearDown();
        // With an error_code, remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not break the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Returns the written file's path, which the tests hand on to kit::AddPicture or arm.
    std::string picture(const std::string& name, const char* format, int w, int h) {
        return kit::WriteBytes((dir_ / name).string(), kit::PictureBytes(format, w, h, 0x0000FF, 0x00FF00));
    }
    // The four words of picture i: left, top, right, bottom.
    std::array<int16_t, 4> box(int i) {
        const GRAPHICOBJ& p = kit::Picture(S(), i);
        return {p.nPicLeft, p.nPicTop, p.nPicRight, p.nPicBottom};
    }
    // Returns a copy, so a record taken before a save and reopen can still be compared afterwards.
    GRAPHICOBJ record(int i) { return kit::Picture(S(), i); }
    // Arms the placement as Import Graphics does.
    void arm(const std::string& file) {
        // Clearing the whole buffer and copying at most its size less one leaves a zero at the
        // end, even when the path is cut.
        std::memset(szGraphicFile, 0, sizeof szGraphicFile);
        std::strncpy(szGraphicFile, file.c_str(), sizeof szGraphicFile - 1);
        // One arming serves one click: the tests find the flag back at 0 after a placement and
        // after a refusal alike, so each further attempt has to arm again.
        bPlacePictureArmed = 1;
    }
    fs::path dir_;
};

// The reach is pinned from both sides: 4 pixels off a corner still grabs it, 5 pixels off does
// not. The press at tl.x - 5 therefore hits neither corner nor picture, while the one in the
// middle hits the picture with corner 0.
TEST_F(Pictures, ACornerIsGrabbedWithinFourPixelsEvenOutsideThePicture) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) { kit::AddPicture(s, file, 3000, 3000, 5000, 5000); });
    tool(TOOL_OBJECTS);
    const POINT tl = ptChart(3000, 3000), br = ptChart(5000, 5000);
    const struct {
        POINT at;
        // 0 means no corner; the cases use 1 for top left, 3 for top right and 4 for bottom right.
        int corner;
    } cases[] = {
        {{tl.x - 4, tl.y - 4}, 1}, {{tl.x - 5, tl.y}, 0}, {{br.x + 4, br.y + 4}, 4},
        {{br.x + 4, tl.y}, 3},     {{tl.x, br.y + 5}, 0}, {{(tl.x + br.x) / 2, (tl.y + br.y) / 2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        press(c.at);
        EXPECT_EQ(c.corner, theMouse.nPictureCorner);
        // A grabbed corner counts as a hit even outside the rectangle; without one, the point must
        // lie strictly between the edges. The expected index is then 0, the only picture, or -1
        // for none.
        const bool inside = c.corner || (c.at.x > tl.x && c.at.x < br.x && c.at.y > tl.y && c.at.y < br.y);
        EXPECT_EQ(inside ? 0 : -1, nHitPicture);
        release();
        expectNoFeedback();
    }
}

// The point 3500, 3500 lies in both rectangles, and the picture added later, index 1, has to win.
// nPictureLast is a last index, not a count, so it drops from 1 to 0 on deletion, and the
// rectangle check proves that the lower picture is the one left.
TEST_F(Pictures, TheHigherOfTwoOverlappingPicturesIsPickedAndDeleted) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) {
        kit::AddPicture(s, file, 2000, 2000, 4000, 4000);
        kit::AddPicture(s, file, 3000, 3000, 5000, 5000);
    });
    tool(TOOL_OBJECTS);
    press(ptChart(3500, 3500));
    EXPECT_EQ(1, nHitPicture);
    EXPECT_EQ(1, nSelPicture);
    EXPECT_EQ(SEL_GRAPHIC, S().nSelKind);
    release();
    EXPECT_EQ(1, nSelPicture) << "the release keeps what Delete acts on";
    Command(CMD_DELETE);
    EXPECT_EQ(0, S().nPictureLast);
    EXPECT_EQ((std::array<int16_t, 4>{2000, 2000, 4000, 4000}), box(0));
}

// Four moves must leave no undo and six must leave one, so the two cases stand on either side of
// the limit in the test's name.
TEST_F(Pictures, AMoveRecordsUndoOnlyAfterMoreThanFiveMoves) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) { kit::AddPicture(s, file, 3000, 3000, 5000, 5000); });
    tool(TOOL_OBJECTS);
    struct Case {
        int moves;
        int16_t undo;
    } cases[] = {{4, UNDO_NONE}, {6, UNDO_GRAPHICMOVE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        // Reset in each round, so the kind checked after the release can only come from that
        // round's drag.
        S().nUndoKind = UNDO_NONE;
        const auto before = box(0);
        const POINT from = ptChart(4000, 4000);
        press(from);
        dragTo(POINT{from.x + 30, from.y + 20}, c.moves);
        release();
        EXPECT_EQ(c.undo, S().nUndoKind);
        expectNoFeedback();
        if (c.undo == UNDO_GRAPHICMOVE) {
            // Element 0 is the left edge. The drag is given in pixels and the record is in chart
            // units, so the check asks for a clear shift to the right rather than an exact
            // distance.
            EXPECT_GT(box(0)[0], before[0] + 100);
            const auto moved = box(0);
            // Comparing after a reopen shows that the moved rectangle reached the file and not
            // just the record in memory.
            saveAndReopen();
            EXPECT_EQ(moved, box(0));
        }
    }
}

TEST_F(Pictures, ACornerDragChangesTheRecordAsItGoesAndUndoPutsItBack) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) { kit::AddPicture(s, file, 3000, 3000, 5000, 5000); });
    tool(TOOL_OBJECTS);
    const auto before = box(0);
    press(ptChart(5000, 5000));
    EXPECT_EQ(4, theMouse.nPictureCorner);
    dragTo(ptChart(6000, 6000), 6);
    // The right edge is read while the button is still down, which shows that resizing writes to
    // the record at once. ptChart yields whole pixels, so the edge lands near 6000 and not exactly
    // on it.
    EXPECT_NEAR(6000, box(0)[2], 15) << "during the drag";
    // Dragging the bottom right corner must leave the left edge where it was.
    EXPECT_EQ(before[0], box(0)[0]);
    release();
    EXPECT_EQ(UNDO_GRAPHICMOVE, S().nUndoKind);
    expectNoFeedback();
    // As the record changed during the drag, undo has to bring back the rectangle from before the
    // press, not the one from the last move.
    Command(CMD_UNDO);
    EXPECT_EQ(before, box(0));
}

// The press alone takes the drag DC and shows the frame, so the release has to give both up even
// though no move came between. Pictures and free texts are both tried.
TEST_F(Pictures, AClickWithoutMovesLeavesNoFrame) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) {
        kit::AddPicture(s, file, 3000, 3000, 5000, 5000);
        kit::AddFreeText(s, {"Note"}, 6000, 3000, 7000, 3600);
    });
    tool(TOOL_OBJECTS);
    // The box is read back from the record instead of reusing the numbers above, because painting
    // fits it to the text.
    const FREETEXTOBJ text = kit::FreeText(S(), 0);
    const POINT onText = ptChart((text.nFTLeft + text.nFTRight) / 2, (text.nFTTop + text.nFTBottom) / 2);
    const POINT onPicture = ptChart(4000, 4000);
    for (POINT p : {onPicture, onText}) {
        press(p);
        EXPECT_EQ(1, bDragDcHeld) << "the frame is shown";
        release();
        expectNoFeedback();
    }
}

TEST_F(Pictures, TheAttributeDialogStoresBothFlagsAndRepaintsOnlyThePicture) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) { kit::AddPicture(s, file, 3000, 3000, 5000, 5000); });
    tool(TOOL_OBJECTS);
    const POINT tl = ptChart(3000, 3000), br = ptChart(5000, 5000);
    // Declared outside the script because the dialog step fills it by reference and the checks
    // read it after the dialog has closed.
    RECT area{};
    kit::ExpectDialog("GRAPHICATTRIB", kit::DialogScript()
                                           .ExpectText(502, file)
                                           .ExpectChecked(503, BST_UNCHECKED)
                                           .ExpectChecked(504, BST_UNCHECKED)
                                           .Click(503)
                                           .Click(504)
                                           .Do([&](HWND dlg) {
                                               // Emptying the update region first means that
                                               // whatever GetUpdateRect returns below was
                                               // invalidated by OK alone. Sending IDOK from within
                                               // this step lets the region be read before the pane
                                               // is painted again.
                                               ValidateRect(mainPane(), nullptr);
                                               SendMessage(dlg, WM_COMMAND, IDOK, 0);
                                               GetUpdateRect(mainPane(), &area, FALSE);
                                           }));
    dblclick(ptChart(4000, 4000));
    EXPECT_EQ(1, record(0).bPicAllPages);
    EXPECT_EQ(1, record(0).bPicBackground);
    EXPECT_EQ(1, S().bModified);
    // The repainted area reaches 4 pixels beyond the picture on each side, and an exact match also
    // rules out a repaint of the whole pane.
    EXPECT_EQ(tl.x - 4, area.left);
    EXPECT_EQ(tl.y - 4, area.top);
    EXPECT_EQ(br.x + 4, area.right);
    EXPECT_EQ(br.y + 4, area.bottom);
    saveAndReopen();
    EXPECT_EQ(1, record(0).bPicAllPages);
    EXPECT_EQ(1, record(0).bPicBackground);
}

// The stored size keeps the file's proportions but not always its pixels: 4000 x 3000 is stored as
// 400 x 300, a tenth, and 8 x 30 as 800 x 3000, a hundredfold. On the chart a new picture is 55
// pixels high, and its width follows from the stored proportions.
TEST_F(Pictures, APlacedPictureIsSizedFromItsFile) {
    const struct {
        int w, h, storedW, storedH;
    } cases[] = {{4000, 3000, 400, 300}, {8, 30, 800, 3000}};
    Open();
    tool(TOOL_OBJECTS);
    std::vector<GRAPHICOBJ> placed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const std::string file = picture("p" + std::to_string(c.w) + ".bmp", "bmp", c.w, c.h);
        // Cleared before each placement, so the 1 checked below comes from this one.
        S().bModified = 0;
        arm(file);
        const POINT at = ptChart(3000, 3000);
        moveTo(at);
        EXPECT_EQ("place", cursor());
        click(at);
        const int i = static_cast<int>(placed.size());
        // The last index equals the number placed before. This is an ASSERT because record(i)
        // would otherwise read a picture that was not added.
        ASSERT_EQ(i, S().nPictureLast);
        const GRAPHICOBJ p = record(i);
        EXPECT_EQ(c.storedW, p.nPicWidth);
        EXPECT_EQ(c.storedH, p.nPicHeight);
        EXPECT_EQ(DeviceToLogicalY(55), p.nPicBottom - p.nPicTop);
        // The cast drops the fraction: 55 * 400 / 300 is 73.3 and gives 73, and 55 * 800 / 3000 is
        // 14.7 and gives 14.
        const int wide = static_cast<int>(55.0 * c.storedW / c.storedH);
        EXPECT_EQ(DeviceToLogicalX(static_cast<int16_t>(wide)), p.nPicRight - p.nPicLeft);
        EXPECT_EQ(1, p.bPicBackground);
        EXPECT_EQ(0, p.bPicAllPages);
        EXPECT_EQ(S().nCurPage, p.nPicPage);
        EXPECT_EQ(file, std::string(p.szPicPath));
        EXPECT_EQ(0, bPlacePictureArmed);
        EXPECT_EQ(1, S().bModified);
        EXPECT_EQ(0, ImageOpenCount()) << "the measured picture is closed";
        placed.push_back(p);
    }
    // States the first width as a plain number, so the check does not rest on the formula in the
    // loop alone.
    EXPECT_EQ(DeviceToLogicalX(73), placed[0].nPicRight - placed[0].nPicLeft);
    // The file keeps the path, the place, the flags and the page.
    saveAndReopen();
    for (size_t i = 0; i < placed.size(); ++i) {
        const GRAPHICOBJ back = record(static_cast<int>(i));
        EXPECT_EQ(std::string(placed[i].szPicPath), std::string(back.szPicPath));
        EXPECT_EQ((std::array<int16_t, 6>{placed[i].nPicLeft, placed[i].nPicTop, placed[i].nPicRight,
                                          placed[i].nPicBottom, placed[i].bPicBackground, placed[i].nPicPage}),
                  (std::array<int16_t, 6>{back.nPicLeft, back.nPicTop, back.nPicRight, back.nPicBottom,
                                          back.bPicBackground, back.nPicPage}));
    }
}

// The name is tried as given first, which fails with a box, and then under the graphics folder,
// which succeeds without one.
TEST_F(Pictures, ANameFoundOnlyUnderTheGraphicsFolderIsPlacedAfterOneErrorBox) {
    // The graphics folder as the settings give it: a DOS path on drive C.
    const std::string folder = "kpic" + std::to_string(getpid());
    // The file is written through the native path while the setting holds the DOS form; both have
    // to lead to the same folder.
    const fs::path native = fs::path(DosDriveRoot('c')) / folder;
    fs::create_directories(native);
    kit::WriteBytes((native / "only.png").string(), kit::PictureBytes("png", 200, 100, 0x0000FF, 0x00FF00));
    Open();
    std::strncpy(szGraphicsFolder, ("c:\\" + folder).c_str(), sizeof szGraphicsFolder - 1);
    arm("only.png");
    tool(TOOL_OBJECTS);
    kit::ExpectBox(kit::ExpectedBox{"Unable to open picture file: only.png\n\nNo such file.", "Picture Import",
                                    MB_ICONSTOP, S().hwndChart});
    click(ptChart(3000, 3000));
    EXPECT_EQ(0u, kit::PendingBoxes());
    ASSERT_EQ(0, S().nPictureLast);
    EXPECT_EQ(200, record(0).nPicWidth);
    // The record keeps the name as it was given, not the folder in which the file was found.
    EXPECT_EQ("only.png", std::string(record(0).szPicPath));
    // This folder lies outside dir_, so TearDown does not remove it.
    std::error_code ec;
    fs::remove_all(native, ec);
}

TEST_F(Pictures, RefusedPlacementsChangeNothing) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) {
        for (int i = 0; i < 101; ++i) kit::AddPicture(s, file, 100, 100, 200, 200, 2);
        // Adding the pictures is setup, so the flag is cleared here; the 0 at the end then shows
        // that neither refusal marked the chart as changed.
        s.bModified = 0;
    });
    std::strncpy(szGraphicsFolder, dir_.string().c_str(), sizeof szGraphicsFolder - 1);
    tool(TOOL_OBJECTS);
    // The 102nd picture.
    arm(file);
    kit::ExpectBox(kit::ExpectedBox{"Maximum # of imported graphics is 101", "Message from Korbo", MB_ICONSTOP,
                                    S().hwndChart});
    click(ptChart(3000, 3000));
    // Indices 0 to 100 make 101 pictures, so an unchanged 100 means that nothing was added.
    EXPECT_EQ(100, S().nPictureLast);
    EXPECT_EQ(0, bPlacePictureArmed);
    // Below the limit, a name that opens under neither path: both failures reported.
    S().nPictureLast = 50;
    arm("missing.png");
    const std::string second = "Unable to open picture file: " + dir_.string() + "\\missing.png\n\nNo such file.";
    // The boxes are listed in the order of the attempts: the bare name, then the graphics folder
    // and the name joined by a backslash.
    kit::ExpectBox(kit::ExpectedBox{"Unable to open picture file: missing.png\n\nNo such file.", "Picture Import"});
    kit::ExpectBox(kit::ExpectedBox{second, "Picture Import"});
    click(ptChart(3000, 3000));
    EXPECT_EQ(0u, kit::PendingBoxes());
    EXPECT_EQ(50, S().nPictureLast);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ(0, bPlacePictureArmed);
}

TEST_F(Pictures, ALongPathIsKeptWholeThroughSaveAndOpen) {
    // A path of 255 characters: folders of 50 under the test's folder, then the file.
    std::string path = dir_.string();
    while (path.size() < 200) path += "/" + std::string(std::min<size_t>(50, 200 - path.size()), 'd');
    fs::create_directories(path);
    // The 5 stands for the slash and ".png". From 201 characters this gives 49 letters, and 201 +
    // 1 + 49 + 4 is 255.
    path += "/" + std::string(255 - path.size() - 5, 'f') + ".png";
    ASSERT_EQ(255u, path.size());
    kit::WriteBytes(path, kit::PictureBytes("png", 200, 100, 0x0000FF, 0x00FF00));
    Open();
    arm(path);
    tool(TOOL_OBJECTS);
    click(ptChart(3000, 3000));
    ASSERT_EQ(0, S().nPictureLast);
    EXPECT_EQ(path, std::string(record(0).szPicPath));
    saveAndReopen();
    EXPECT_EQ(path, std::string(record(0).szPicPath));
}

} // namespace

namespace {

// A corner drag has already changed the first chart's record when a second chart becomes active
// and receives the release. The old rectangle must go back into the chart where the drag began,
// and the DC and the mouse state must be given up as well.
TEST_F(Pictures, ACornerDragReleasedOverAnotherChartIsPutBack) {
    const std::string file = picture("a.png", "png", 10, 10);
    Open([&](SCHED& s) { kit::AddPicture(s, file, 3000, 3000, 5000, 5000); });
    const HWND a = chartWindow();
    tool(TOOL_OBJECTS);
    const auto before = box(0);
    press(ptChart(5000, 5000));
    ASSERT_EQ(4, theMouse.nPictureCorner);
    dragTo(ptChart(6000, 6000), 6);
    // Makes sure that the drag really altered the record; otherwise the final comparison would
    // pass without anything having been put back.
    ASSERT_NE(before, box(0));
    ASSERT_EQ(1, bDragDcHeld);
    Command(CMD_NEW);
    const HWND b = ActiveChart();
    ASSERT_NE(a, b);
    Command(CMD_TILEVERT);
    // The release goes straight to the new chart's pane, which never saw the press.
    kit::Release(Chart(b).hwndMainPane, POINT{40, 40});
    EXPECT_EQ(0, bDragDcHeld) << "no DC left held";
    EXPECT_EQ(0, bMouseDown);
    // Called for its effect: box reads through S(), which has to be the first chart again.
    Chart(a);
    EXPECT_EQ(before, box(0)) << "the corner drag's rectangle is put back";
    SendMessage(hwndMDIClient, WM_MDIACTIVATE, a.id, 0);
    Pump();
    expectNoFeedback(Chart(a).hwndMainPane);
    Chart(b).bModified = 0;
}

} // namespace

namespace {

// Every prefix and 300 seeded byte mutations of a small BMP and PNG placed as pictures:
// a picture or the error boxes, never more than one record, never a crash or a hang.
TEST_F(Pictures, DamagedPictureFilesArePlacedOrRefused) {
    Open();
    tool(TOOL_OBJECTS);
    // Whether a damaged file raises boxes depends on where the damage falls, so they are accepted
    // instead of being scripted one by one.
    kit::AcceptAllBoxes();
    // The fixed seed produces the same damaged files in every run, so a failure can be repeated.
    std::mt19937 random(34);
    for (const char* format : {"bmp", "png"}) {
        SCOPED_TRACE(format);
        const std::vector<uint8_t> whole = kit::PictureBytes(format, 12, 9, 0x0000FF, 0x00FF00);
        std::vector<std::vector<uint8_t>> damaged;
        // The prefixes run from the empty file to the one that lacks just the last byte.
        for (size_t n = 0; n < whole.size(); ++n) damaged.emplace_back(whole.begin(), whole.begin() + long(n));
        for (int m = 0; m < 300; ++m) {
            std::vector<uint8_t> b = whole;
            // The limit is drawn anew on each check. It is at least 1, so the first byte is always
            // written, and at most 4, so the loop stops after four writes at the latest.
            for (int k = 0; k < 1 + int(random() % 4); ++k) b[random() % b.size()] = uint8_t(random());
            damaged.push_back(b);
        }
        for (const auto& bytes : damaged) {
            const std::string file = kit::WriteBytes((dir_ / (std::string("d.") + format)).string(), bytes);
            // Every damaged file reuses one path, so a picture cached from the file before would
            // hide the new bytes.
            ImageClearCache();
            // -1 is the empty list. Starting from it each time, the only results allowed are -1
            // for a refusal and 0 for a placed picture.
            S().nPictureLast = -1;
            arm(file);
            click(ptChart(3000, 3000));
            ASSERT_LE(S().nPictureLast, 0);
            ASSERT_EQ(0, bPlacePictureArmed);
        }
    }
    // A folder or a FIFO in place of the file counts as missing at once.
    const fs::path folder = dir_ / "folder.png";
    fs::create_directories(folder);
    const fs::path fifo = dir_ / "fifo.png";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (const fs::path& p : {folder, fifo}) {
        S().nPictureLast = -1;
        arm(p.string());
        click(ptChart(3000, 3000));
        EXPECT_EQ(-1, S().nPictureLast) << p;
    }
}

// A header claiming 100,000 x 100,000 pixels is beyond the library's limit.
TEST_F(Pictures, AHugeHeaderIsRefusedWithoutDecoding) {
    std::vector<uint8_t> bmp = kit::PictureBytes("bmp", 4, 4, 0x0000FF, 0x00FF00);
    // Writes the value with its lowest byte first, as BMP headers store it: 100000 is 0x000186A0
    // and becomes A0 86 01 00.
    auto put32 = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    };
    // In a BMP file the width stands at byte 18 and the height at byte 22. The pixel data stays
    // that of the 4 x 4 picture.
    put32(18, 100000);
    put32(22, 100000);
    const std::string file = kit::WriteBytes((dir_ / "huge.bmp").string(), bmp);
    Open();
    tool(TOOL_OBJECTS);
    std::strncpy(szGraphicsFolder, dir_.string().c_str(), sizeof szGraphicsFolder - 1);
    arm(file);
    // One box for the path as given and one for the attempt under the graphics folder; the wording
    // is left open.
    kit::ExpectBox(kit::ExpectedBox{std::nullopt, "Picture Import"});
    kit::ExpectBox(kit::ExpectedBox{std::nullopt, "Picture Import"});
    click(ptChart(3000, 3000));
    EXPECT_EQ(0u, kit::PendingBoxes());
    EXPECT_EQ(-1, S().nPictureLast);
}

} // namespace

namespace {

TEST_F(Pictures, AFailedGrowthRefusesThePlacement) {
    const std::string file = picture("a.png", "png", 200, 100);
    Open();
    S().bModified = 0;
    tool(TOOL_OBJECTS);
    arm(file);
    // Press and release are sent separately, so that the failing allocation can be set up between
    // them and nothing the press allocates is counted.
    press(ptChart(3000, 3000));
    // The release measures the picture (one block) and then grows the pictures (the next).
    MemFailNth(2);
    kit::ExpectMessage(45, kit::Icon::Stop, S().hwndChart);
    release();
    // Failing is switched off again before the checks, so that later allocations work normally.
    MemFailNth(0);
    EXPECT_EQ(-1, S().nPictureLast);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ(0, bPlacePictureArmed);
}

} // namespace

namespace {

// Four moves are enough here to record the undo, whereas a picture dragged by four moves records
// none.
TEST_F(Pictures, AFreeTextIsDraggedWithUndoAndItsDoubleClickOpensItsOptions) {
    Open([](SCHED& s) { kit::AddFreeText(s, {"Note"}, 6000, 3000, 7000, 3600); });
    tool(TOOL_OBJECTS);
    // A copy, since the drag and the undo change the record itself; the references taken further
    // down read it live.
    const FREETEXTOBJ before = kit::FreeText(S(), 0);
    // The middle of the box as the painter fitted it to the text.
    const POINT from = ptChart((before.nFTLeft + before.nFTRight) / 2, (before.nFTTop + before.nFTBottom) / 2);
    press(from);
    EXPECT_EQ(SEL_FREETEXT, S().nSelKind);
    EXPECT_EQ(1, bDragDcHeld);
    dragTo(POINT{from.x + 40, from.y + 25}, 4);
    release();
    EXPECT_EQ(0, bDragDcHeld);
    EXPECT_EQ(UNDO_FREETEXTMOVE, S().nUndoKind);
    const FREETEXTOBJ& moved = kit::FreeText(S(), 0);
    EXPECT_GT(moved.nFTLeft, before.nFTLeft + 100);
    EXPECT_GT(moved.nFTTop, before.nFTTop + 100);
    expectNoFeedback();
    Command(CMD_UNDO);
    EXPECT_EQ(before.nFTLeft, kit::FreeText(S(), 0).nFTLeft);
    EXPECT_EQ(before.nFTTop, kit::FreeText(S(), 0).nFTTop);

    S().bModified = 0;
    kit::ExpectDialog("FREETEXT", kit::DialogScript().Cancel());
    const FREETEXTOBJ& now = kit::FreeText(S(), 0);
    // The point is worked out from the current record, because the undo has moved the text back
    // from where the drag left it.
    dblclick(ptChart((now.nFTLeft + now.nFTRight) / 2, (now.nFTTop + now.nFTBottom) / 2));
    // No dialog left pending means that the double click did open the one expected.
    EXPECT_EQ(0u, kit::PendingDialogs());
    EXPECT_EQ(-1, S().nSelFreeText);
}

} // namespace
