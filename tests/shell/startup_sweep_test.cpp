// Damaged input at start-up: chart files cut short or with changed bytes opened as the
// command line and dropped files open them, random command lines through the switch
// parser, a damaged c:\autoexec.bat for the SHARE check, and damaged settings files.
#include "tests/shell/program_fixture.h"

#include "platform/dlg.h"
#include "platform/mem.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "shell/commands.h"
#include "shell/figure.h"
#include "shell/share_check.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace {

using kit::ProgramTest;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error. The tests that damage a chart
// therefore need a good copy that was really written.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are there when the next command opens the file.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Opens each damaged copy as a dropped file does: either a whole chart window opens or
// nothing is left, the object count matches the windows, and closing gives back every
// block.
TEST_F(ProgramTest, DamagedChartFilesOpenWholeOrLeaveNothing) {
    const std::string good = readBytes(WriteChart("good.kq4", [](SCHED&) {}));
    ASSERT_GT(good.size(), 100u);
    std::vector<std::string> copies;
    // Tries each of the first 64 lengths, starting with an empty file, and then only every 37th,
    // which keeps the number of copies down for a longer chart.
    for (size_t n = 0; n < 64 && n < good.size(); ++n) copies.push_back(good.substr(0, n));
    for (size_t n = 64; n < good.size(); n += 37) copies.push_back(good.substr(0, n));
    // The fixed seed gives the same copies on each run, so the index in a failure message always
    // names the same damage.
    std::mt19937 rng(1515);
    for (int i = 0; i < 200; ++i) {
        std::string m = good;
        // One to four bytes change. Two changes may hit the same place or give a byte its old
        // value, so a copy can also come out whole. That is why the loop accepts an opened chart
        // as well as none.
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int c = 0; c < changes; ++c) m[rng() % m.size()] = static_cast<char>(rng() % 256);
        copies.push_back(m);
    }
    ASSERT_TRUE(Start({"/nonew"}));
    // The first chart gives the printer its blocks; they stay with the program.
    const fs::path file = DriveC() / "damaged.kq4";
    // Opens and closes the undamaged chart once before counting, so that blocks allocated once and
    // kept are not taken for a leak.
    writeBytes(file, good);
    std::strcpy(szPendingFile, file.string().c_str());
    Command(CMD_OPENDROPPEDFILE);
    ASSERT_EQ(1u, Charts().size());
    kit::AcceptAllBoxes(IDNO);
    Command(CMD_CLOSEALL);
    // The count that each damaged copy has to return to after its windows are closed.
    const int blocks = MemLiveBlocks();
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        writeBytes(file, copies[i]);
        kit::AcceptAllBoxes(IDNO);
        std::strcpy(szPendingFile, file.string().c_str());
        Command(CMD_OPENDROPPEDFILE);
        // Either result is allowed, but the object count and the live figures must agree with it:
        // 0 and 0 after a refusal, 1 and 1 after an opening.
        const size_t open = Charts().size();
        ASSERT_LE(open, 1u);
        EXPECT_EQ(static_cast<int>(open), cObjects);
        EXPECT_EQ(static_cast<int>(open), LiveFigureCount());
        if (open) {
            SCHED& s = Chart(Charts()[0]);
            EXPECT_TRUE(IsWindow(s.hwndMainPane));
        }
        // The flag must be down again after a refusal too, not just after a chart has opened.
        EXPECT_EQ(0, bOpeningFile);
        Command(CMD_CLOSEALL);
        ASSERT_TRUE(Charts().empty());
        EXPECT_EQ(blocks, MemLiveBlocks());
        // Stops at the first bad copy, since blocks or windows left behind would make the later
        // ones fail as well.
        if (HasFailure()) break;
    }
}

TEST_F(ProgramTest, ADamagedChartOnTheCommandLineLeavesTheFrameWithoutAHalfMadeWindow) {
    const std::string good = readBytes(WriteChart("good.kq4", [](SCHED&) {}));
    const fs::path file = DriveC() / "cut.kq4";
    // An empty file, two short beginnings, half the chart and all but its last three bytes. The
    // start itself must succeed with each of them, whether or not the chart opens.
    for (size_t n : {size_t{0}, size_t{5}, size_t{40}, good.size() / 2, good.size() - 3}) {
        SCOPED_TRACE(n);
        // Each length needs a fresh program, because the command line is handled only at the
        // start.
        Restart();
        writeBytes(file, good.substr(0, n));
        kit::AcceptAllBoxes(IDOK);
        ASSERT_TRUE(Start({file.string()}));
        EXPECT_TRUE(IsWindow(hwndFrame));
        EXPECT_EQ(static_cast<int>(Charts().size()), cObjects);
        EXPECT_EQ(static_cast<int>(Charts().size()), LiveFigureCount());
    }
}

TEST(SwitchSweep, RandomCommandLinesAreParsedWithoutOverrun) {
    std::mt19937 rng(4104);
    for (int i = 0; i < 600; ++i) {
        ResetProgramState();
        CommandLine cmd;
        const int words = 1 + static_cast<int>(rng() % 4);
        for (int w = 0; w < words; ++w) {
            // Words are 0 to 499 characters long, so empty ones occur too.
            std::string word(rng() % 500, ' ');
            // Gives bytes from 1 to 255. A zero is left out, as it would end an argument on a real
            // command line.
            for (char& c : word) c = static_cast<char>(1 + rng() % 255);
            // Now and then a switch inside the noise.
            static const char* kSwitches[] = {"/noole", "/nonew", "-embedding", "/print", "/kwilt", "/no3d"};
            // An empty word is passed over, because the insert position is taken modulo the word's
            // size and a modulo by zero is undefined.
            if (rng() % 3 == 0 && !word.empty())
                word.insert(rng() % word.size(), kSwitches[rng() % 6]);
            cmd.args.push_back(word);
        }
        // Taken after the switches went in and before parsing, so the lengths compared below are
        // those the parser was given.
        std::vector<size_t> sizes;
        for (const std::string& a : cmd.args) sizes.push_back(a.size());
        EXPECT_TRUE(ParseSwitches(cmd));
        // Switches are blanked, never cut out: every word keeps its length.
        ASSERT_EQ(sizes.size(), cmd.args.size());
        for (size_t w = 0; w < sizes.size(); ++w) EXPECT_EQ(sizes[w], cmd.args[w].size());
    }
}

class ShareSweep : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        SetFileSharingAvailable(true);
        SetVersionResults(0x06000A03, WF_PMODE | WF_ENHANCED);
        SetNetworkCaps(WNNC_NET_TYPE, 0);
        fs::remove(ProfileFilePath("Korbo.Ini"));
        // Closes each warning with button 1, so the sweep never waits. That button leaves the
        // settings file unwritten, and no file switches the check off for those that follow.
        SetModalDialogHook([](HWND dlg, const std::string&) { SendMessage(dlg, WM_COMMAND, 1, 0); });
    }
    void TearDown() override {
        SetModalDialogHook(nullptr);
        ResetShellServices();
        fs::remove(autoexec());
    }
    static fs::path autoexec() { return fs::path(std::getenv("KORBO_DRIVE_C")) / "autoexec.bat"; }
};

TEST_F(ShareSweep, DamagedAutoexecFilesGiveADefinedAnswer) {
    const std::string good = "@echo off\r\nLH C:\\DOS\\SHARE.EXE /F:6000 /L:600\r\npath c:\\dos;c:\\windows\r\n";
    std::vector<std::string> files;
    // Cuts the text at each length from empty to complete. The bound includes the full size, so
    // the undamaged text is among the files.
    for (size_t n = 0; n <= good.size(); ++n) files.push_back(good.substr(0, n));
    std::mt19937 rng(3003);
    for (int i = 0; i < 150; ++i) {
        std::string m = good;
        for (int c = 0; c < 3; ++c) m[rng() % m.size()] = static_cast<char>(rng() % 256);
        files.push_back(m);
    }
    // The length 22 is given because the text holds a zero byte after 6000. Built from the pointer
    // alone, the string would end there.
    files.push_back(std::string("SHARE /F:6000\0 /L:600\n", 22));
    files.push_back(std::string(10000, 'x') + "\nSHARE /F:6000 /L:600");
    files.push_back("SHARE /F:" + std::string(10000, '9') + " /L:600\n");
    // Has to stay last but one in the list, because the final check picks it by that position.
    files.push_back("SHARE /F:" + std::string(40, '9') + " /L:" + std::string(40, '7'));
    files.push_back(std::string(3, '\0') + "share /f:1");
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        std::ofstream(autoexec(), std::ios::binary | std::ios::trunc) << files[i];
        const BOOL ok = CheckShareSettings(HWND{});
        // BOOL is a plain int, so this rules out any other number. Which of the two answers comes
        // does not matter for damaged files.
        EXPECT_TRUE(ok == TRUE || ok == FALSE);
        EXPECT_EQ(files[i], readBytes(autoexec()));
    }
    // The full file is fine; the 40-digit values count as large enough.
    std::ofstream(autoexec(), std::ios::binary | std::ios::trunc) << good;
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    // Forty nines and forty sevens overflow any built-in integer and must still pass both limits,
    // not wrap round to a small or negative value.
    std::ofstream(autoexec(), std::ios::binary | std::ios::trunc) << files[files.size() - 2];
    EXPECT_TRUE(CheckShareSettings(HWND{}));
}

TEST_F(ProgramTest, DamagedSettingsFilesGiveDefaultsAndCuts) {
    struct Case {
        const char* what;
        std::string korboIni, winIni;
        const char* chartsDir;
        const char* currency;
    };
    // The length 22 covers the section line (12), the key with its equals sign (7) and three raw
    // bytes. The zero byte is added on its own, so the value goes on behind it.
    const std::string binary = std::string("[Korbo 4.0]\ncharts=\x01\xff\x7f", 22) + std::string(1, '\0') + "zz\n";
    // A key outside any section is ignored, which leaves the defaults. Currency texts are cut to
    // four bytes, so 5000 letters e become eeee. A null folder means that only its length is
    // checked.
    const Case cases[] = {
        {"no sections", "charts=d:\\x\n", "sCurrency=EUR\n", "c:\\korbo", "$"},
        {"binary bytes", binary, std::string("[intl]\nsCurrency=\x80\x81\x82\x83\x84\x85\n"), nullptr, "\x80\x81\x82\x83"},
        {"over-long values", "[Korbo 4.0]\ncharts=" + std::string(5000, 'c') + "\n[Opened Files]\nFile1=" +
                                 std::string(5000, 'f') + "\n",
         "[intl]\nsCurrency=" + std::string(5000, 'e') + "\ns1159=" + std::string(5000, 'a') + "\n",
         nullptr, "eeee"},
        {"no final line feed", "[Korbo 4.0]\ncharts=d:\\plans", "[intl]\nsCurrency=kr", "d:\\plans", "kr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program has to be down while the settings files are replaced, as Start is what reads
        // them.
        Restart();
        writeBytes(ProfileFilePath("Korbo.Ini"), c.korboIni);
        writeBytes(ProfileFilePath("win.ini"), c.winIni);
        ASSERT_TRUE(Start());
        EXPECT_LE(std::strlen(szChartsDir), 235u);
        if (c.chartsDir) {
            EXPECT_STREQ(c.chartsDir, szChartsDir);
        }
        EXPECT_STREQ(c.currency, szCurrency);
        EXPECT_LE(std::strlen(szRecentFiles[0]), 255u);
        // Strictly less than the array's size, so the terminating zero still fits after the
        // 5000-character value was cut.
        EXPECT_LT(std::strlen(szAmText), sizeof szAmText);
        EXPECT_EQ(1u, Charts().size());
    }
    // Removed so that these damaged settings do not reach the tests that run later.
    std::filesystem::remove(ProfileFilePath("Korbo.Ini"));
    std::filesystem::remove(ProfileFilePath("win.ini"));
}

} // namespace
