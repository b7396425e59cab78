// SymSel through command 264: the current symbol palette entry, the outline files of the
// symbols folder, the letter field, damaged entries and the owner-drawn items.
#include "tests/kit/chart_harness.h"

#include "core/palette.h"
#include "platform/dlg.h"
#include "platform/surface.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "tests/kit/ui_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// Runs the symbol dialog from scripts against a temporary folder of outline files and checks what
// lands in the chart's palette arrays. A test opens a chart, sets nCurSymShape to pick the entry
// to edit, fills that entry and calls run(), which queues the script before sending the command.
// The order matters: Open comes first because it reloads the folder setting that expect() then
// overrides. Stored values are read back through S() at the same index once the command has
// returned.
constexpr int kShapes = 1000, kMarking = 1001, kLetter = 1002, kFill = 1005, kOutline = 1006;
constexpr int kMarkColour = 1009, kFillPattern = 1011, kLinePattern = 1012, kMore = 203;
constexpr int kFiles = 2003, kFolder = 2004;

class SymbolOptions : public kit::ChartHarness {
protected:
    void SetUp() override {
        kit::ChartHarness::SetUp();
        // Saved before the assertion below, because TearDown runs even when SetUp fails fatally
        // and would otherwise restore a buffer of zeros over the program's setting.
        std::memcpy(savedDir_, szSymbolsDir, sizeof savedDir_);
        // A writable array, since mkdtemp replaces the X characters in place with the name it
        // created.
        char pattern[] = "/tmp/ksymXXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        folder_ = pattern;
    }
    void TearDown() override {
        std::memcpy(szSymbolsDir, savedDir_, sizeof savedDir_);
        std::filesystem::remove_all(folder_);
        kit::ChartHarness::TearDown();
    }
    void file(const std::string& name) { std::ofstream(folder_ + "/" + name) << "\n"; }
    // The symbols folder is the test's own (the program's settings are read at Open).
    void expect(kit::DialogScript script) {
        // Kept apart from run() so that a test can queue a second, nested dialog before the
        // command is sent.
        std::snprintf(szSymbolsDir, sizeof szSymbolsDir, "%s", folder_.c_str());
        kit::ExpectDialog("SymSel", std::move(script));
    }
    void run(kit::DialogScript script) {
        expect(std::move(script));
        SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLOPTIONS, 0);
    }
    static int pixelsOf(const Surface& img, int colour) {
        // The palette colour is converted to the surface's own pixel form first, so the comparison
        // is exact and blended edge pixels are not counted.
        const uint32_t want = PixelFromColor(PaletteRGB(colour));
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == want;
        return n;
    }
    std::string folder_;
    char savedDir_[256] = {};
};

TEST_F(SymbolOptions, AnEntryOutsideThePaletteEditsEntryZero) {
    Open();
    // An index past the palette: the dialog falls back to entry 0 and OK also writes that 0 back
    // to nCurSymShape.
    S().nCurSymShape = 20;
    run(kit::DialogScript().Select(kShapes, 5).Select(kFill, 7).Ok());
    EXPECT_EQ(0, S().nCurSymShape);
    EXPECT_EQ(5, S().aPaletteSym.shape()[0]);
    EXPECT_EQ(7, S().aPaletteSym.fillColor()[0]);
}

TEST_F(SymbolOptions, TheLetterIsTheFirstCharacterThatIsNotABlank) {
    Open();
    S().nCurSymShape = 2;
    struct Case {
        const char* typed;
        char stored;
    };
    for (const Case& c : {Case{"  x", 'x'}, Case{"   ", 0}, Case{"", 0}, Case{"ab", 'a'}}) {
        // Reset in every round, so a stored 0 shows that a blank or empty field clears the letter
        // rather than leaving the old one.
        S().aPaletteSym.aMarkLetters[2] = 'q';
        run(kit::DialogScript().ExpectText(kLetter, "q").SetText(kLetter, c.typed).Ok());
        EXPECT_EQ(c.stored, S().aPaletteSym.aMarkLetters[2]) << '"' << c.typed << '"';
    }
}

TEST_F(SymbolOptions, TheFolderListsOnlyTheRegularSymbolFilesThatFitAnEntry) {
    Open();
    // The extension matches in either case. "toolongname1.sym" has 16 characters, while an entry's
    // name field is 13 bytes and holds at most 12 plus the terminator.
    for (const char* n : {"b.sym", "A.SYM", "toolongname1.sym", "notes.txt", "r.sym"}) file(n);
    chmod((folder_ + "/r.sym").c_str(), 0444); // read-only files are listed as well
    std::filesystem::create_directory(folder_ + "/d.sym");
    // A directory and a pipe carry the right extension but are not regular files. Opening a pipe
    // for reading could also block until a writer appears.
    ASSERT_EQ(0, mkfifo((folder_ + "/e.sym").c_str(), 0644));
    run(kit::DialogScript()
            .ExpectItems(kFiles, {"A.SYM", "b.sym", "r.sym"})
            .ExpectText(kFolder, folder_)
            .Cancel());
}

TEST_F(SymbolOptions, AnOutlineFileReplacesTheWholeStoredName) {
    Open();
    file("LONGNAME.SYM");
    file("ABC.SYM");
    SCHED& s = S();
    s.nCurSymShape = 3;
    // Shape 99 marks an entry drawn from the outline file named in aPaletteSymFile, not from a
    // built-in shape.
    s.aPaletteSym.shape()[3] = 99;
    std::memcpy(s.aPaletteSymFile[3], "longname.sym", 12); // 12 bytes, other case
    run(kit::DialogScript()
            .ExpectSelection(kFiles, 1) // ABC.SYM, LONGNAME.SYM
            .SelectString(kFiles, "ABC")
            .Ok());
    EXPECT_EQ(99, S().aPaletteSym.shape()[3]);
    // The array is zero-filled after the 7 characters, so all 13 bytes are compared. A plain
    // string copy would end at index 7 and leave ".sym" of the old name at indexes 8 to 11, which
    // a string comparison would not notice.
    const char want[13] = "ABC.SYM";
    EXPECT_EQ(0, std::memcmp(want, S().aPaletteSymFile[3], 13)) << "nothing of the old name after the new";

    // A file chosen and then a standard shape: the shape, and the stored name stays.
    run(kit::DialogScript().SelectString(kFiles, "LONG").Select(kShapes, 4).Ok());
    EXPECT_EQ(4, S().aPaletteSym.shape()[3]);
    EXPECT_STREQ("ABC.SYM", S().aPaletteSymFile[3]);
}

TEST_F(SymbolOptions, AnEntryWhoseFileIsGoneBecomesABuiltInShape) {
    Open();
    file("ABC.SYM");
    S().nCurSymShape = 1;
    S().aPaletteSym.shape()[1] = 99;
    std::memcpy(S().aPaletteSymFile[1], "GONEGONE.SYM", 12); // 12 bytes, no terminator room used
    S().aPaletteSymFile[1][12] = 'Z';                        // damaged: no terminator at all
    // With no terminator in the 13 bytes, the name has to be read by length. It matches no file in
    // the folder, so the file list has no selection and shape 0 is offered, which OK then stores
    // in place of 99.
    run(kit::DialogScript().ExpectSelection(kFiles, -1).ExpectSelection(kShapes, 0).Ok());
    EXPECT_EQ(0, S().aPaletteSym.shape()[1]);
}

TEST_F(SymbolOptions, DamagedValuesShowAsTheRepairRulesSayAndUnselectedListsStoreMinusOne) {
    Open();
    S().nCurSymShape = 4;
    // A reference to the chart's own palette, so the checks after run() see what OK stored. The
    // bad values fall back differently: fill 25 to no selection, outline -3 to 18, marking -2 to
    // 0.
    PALETTESYM& p = S().aPaletteSym;
    p.fillColor()[4] = 25;
    p.outlineColor()[4] = -3;
    p.fillPattern()[4] = -1;
    p.marking()[4] = -2;
    p.shape()[4] = -7;
    run(kit::DialogScript()
            .ExpectSelection(kFill, -1)
            .ExpectSelection(kOutline, 18)
            .ExpectSelection(kFillPattern, -1)
            .ExpectSelection(kMarking, 0)
            .ExpectSelection(kShapes, -1)
            .Select(kShapes, 6)
            .Ok());
    EXPECT_EQ(6, p.shape()[4]);
    EXPECT_EQ(-1, p.fillColor()[4]);
    EXPECT_EQ(18, p.outlineColor()[4]);
    EXPECT_EQ(-1, p.fillPattern()[4]);
    EXPECT_EQ(0, p.marking()[4]);
}

TEST_F(SymbolOptions, CancelKeepsTheEntryAndOkMarksTheChartModified) {
    Open();
    S().nCurSymShape = 5;
    S().bModified = 0;
    // A full copy, so that a change to any field the comparison covers shows up after Cancel.
    const PALETTESYM before = S().aPaletteSym;
    run(kit::DialogScript().Select(kShapes, 9).Select(kMarkColour, 2).Select(kLinePattern, 3).Cancel());
    EXPECT_EQ(before, S().aPaletteSym);
    EXPECT_EQ(0, S().bModified);
    run(kit::DialogScript().Select(kLinePattern, 3).Ok());
    EXPECT_EQ(1, S().bModified);
    // The line pattern is kept in aPaletteSymPlace, separate from the shapes and colours in
    // aPaletteSym.
    EXPECT_EQ(3, S().aPaletteSymPlace.aShapeLinePattern()[5]);
}

TEST_F(SymbolOptions, TheShapeItemsAreDrawnInTheChosenFill) {
    Open();
    S().nCurSymShape = 0;
    S().aPaletteSym.fillColor()[0] = 3;
    S().aPaletteSym.shape()[0] = 2;
    auto fillPixels = [&](HWND dlg, int colour) {
        const Surface* item = GetOwnerDrawnItemImage(GetDlgItem(dlg, kShapes), 1);
        // A missing image gives -1, which fails the checks for 0 instead of passing as "no such
        // pixels".
        return item ? pixelsOf(*item, colour) : -1;
    };
    int before12 = -1, after12 = -1, after3 = -1;
    run(kit::DialogScript()
            .Do([&](HWND dlg) { before12 = fillPixels(dlg, 12); })
            .Select(kFill, 12)
            .Do([&](HWND dlg) {
                after12 = fillPixels(dlg, 12);
                // Colour 3 has to be gone as well: the item is redrawn in the new fill, with
                // nothing of the old one left.
                after3 = fillPixels(dlg, 3);
                EXPECT_EQ(23, SendMessage(GetDlgItem(dlg, kShapes), CB_GETITEMHEIGHT, 0, 0));
            })
            .Cancel());
    EXPECT_EQ(0, before12);
    EXPECT_GT(after12, 10) << "shape 1 filled with colour 12";
    EXPECT_EQ(0, after3);
}

TEST_F(SymbolOptions, MoreOpensThePlacementDefaultsOwnedByTheDialog) {
    Open();
    S().nCurSymShape = 6;
    S().bModified = 0;
    HWND symSel{}, owner{};
    // Clicking kMore opens the second dialog while this script is still running, so both
    // expectations must be queued before the command. This dialog is then cancelled, yet the
    // position set in the nested one stays stored, because its own OK had already written it.
    expect(kit::DialogScript().Do([&](HWND d) { symSel = d; }).Click(kMore).Cancel());
    kit::ExpectDialog("DSYMTEXT", kit::DialogScript()
                                      .Do([&](HWND d) { owner = GetWindow(d, GW_OWNER); })
                                      .Click(1643) // mark letter lower
                                      .Ok());
    SendMessage(hwndFrame, WM_COMMAND, CMD_SYMBOLOPTIONS, 0);
    EXPECT_EQ(symSel, owner);
    EXPECT_EQ(2, S().aPaletteSym.markLetterPos()[6]);
    EXPECT_EQ(1, S().bModified) << "the defaults were stored";
}

} // namespace
