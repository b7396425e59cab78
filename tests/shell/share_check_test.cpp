// The SHARE check: the SHARE line of c:\autoexec.bat, the skipped cases, the switch-off
// button, and files that must never be written or waited on.
#include "shell/share_check.h"

#include "platform/dlg.h"
#include "platform/fs.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "shell/program_state.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// KORBO_DRIVE_C must be set before the tests run, since a path cannot be built from the null
// pointer that getenv returns for a missing variable.
fs::path autoexec() { return fs::path(std::getenv("KORBO_DRIVE_C")) / "autoexec.bat"; }

class ShareCheck : public ::testing::Test {
protected:
    // Puts the program where the check really runs: sharing present, Windows 3.10, no network
    // type, no settings file and no autoexec.bat. Each test then changes only what it is about.
    void SetUp() override {
        ResetProgramState();
        SetFileSharingAvailable(true);
        // The low byte of the version is the major number and the next byte the minor one, so
        // 0x0A03 reads as 3.10. The high word 0x0600 is DOS 6.0.
        SetVersionResults(0x06000A03, WF_PMODE | WF_ENHANCED);
        SetNetworkCaps(WNNC_NET_TYPE, 0);
        fs::remove(ProfileFilePath("Korbo.Ini"));
        fs::remove(autoexec());
        shown.clear();
        // Records the name of each modal dialog and presses a button at once, so no dialog waits
        // for a user. The answer is read when the dialog opens, which lets a test change it after
        // SetUp.
        SetModalDialogHook([this](HWND dlg, const std::string& name) {
            shown.push_back(name);
            SendMessage(dlg, WM_COMMAND, answer, 0);
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        SetModalDialogHook(nullptr);
        SetFileSharingAvailable(true);
        ResetShellServices();
        fs::remove(autoexec());
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check reads it. Binary mode keeps the line ends exactly as given.
    void Write(const std::string& text) { std::ofstream(autoexec(), std::ios::binary) << text; }
    std::vector<std::string> shown;
    // The command id sent to each dialog. 1 just closes it, while 99 also writes the switch that
    // turns the check off.
    UINT answer = 1;
};

TEST_F(ShareCheck, TheShareLineDecides) {
    struct Case {
        const char* text;
        const char* dialog; // nullptr: no warning
    };
    // The limits are 5100 for /F and 500 for /L: 5099 warns, and so does a missing /L. A switch
    // standing before the word SHARE does not count, but values from two SHARE lines add up to one
    // answer. The zero-padded 6000 warns too.
    const Case cases[] = {
        {"SHARE /F:5100 /L:500\r\n", nullptr},
        {"c:\\dos\\share.exe /l:500 /f:6000\n", nullptr},
        {"SHARE /F:5099 /L:500\n", "SHAREWARN1"},
        {"SHARE /F:6000\n", "SHAREWARN1"},
        {"rem nothing\npath c:\\dos\n", nullptr},
        {"c:\\tools\\share\\x.exe /f:6000 /l:900\n", nullptr},
        {"/f:9000 SHARE /L:500\n", "SHAREWARN1"},
        {"SHARE /F:6000\nSHARE /L:600\n", nullptr},
        {"SHARE /F:000000000000000000000000006000 /L:500\n", "SHAREWARN1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The list belongs to the test and not to the case, so names left from an earlier case
        // would spoil the count.
        shown.clear();
        Write(c.text);
        // In these cases the check returns FALSE exactly when it shows a warning.
        EXPECT_EQ(c.dialog ? FALSE : TRUE, CheckShareSettings(HWND{}));
        if (c.dialog) {
            ASSERT_EQ(1u, shown.size());
            EXPECT_EQ(c.dialog, shown[0]);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(ShareCheck, WithoutFileSharingTheNotFoundWarningComes) {
    // Both values are large enough, so the warning can come only from the missing file sharing.
    Write("SHARE /F:5100 /L:500\n");
    SetFileSharingAvailable(false);
    EXPECT_FALSE(CheckShareSettings(HWND{}));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("SHAREWARN2", shown[0]);
}

TEST_F(ShareCheck, NewerWindowsNtWorkgroupsAndTheSwitchSkipTheCheck) {
    // These values would warn if the check ran, so each TRUE below shows that it was skipped.
    Write("SHARE /F:1 /L:1\n");
    SetVersionResults(0x06000B03, WF_PMODE); // 3.11
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    SetVersionResults(0x06000A03, WF_PMODE | WF_WINNT);
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    // Goes back to 3.10 without the NT flag, so that only the network type can cause the next
    // skip.
    SetVersionResults(0x06000A03, WF_PMODE);
    SetNetworkCaps(WNNC_NET_TYPE, 0x8004);
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    SetNetworkCaps(WNNC_NET_TYPE, 0);
    // The switch must be 1 to count. With 2 the check still runs and warns.
    WritePrivateProfileString("Korbo 4.0", "DisableSHAREWarning", "2", "Korbo.Ini");
    EXPECT_FALSE(CheckShareSettings(HWND{}));
    WritePrivateProfileString("Korbo 4.0", "DisableSHAREWarning", "1", "Korbo.Ini");
    shown.clear();
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ShareCheck, DoNotDisplayAgainWritesTheSwitchAndTheFileIsOnlyRead) {
    Write("SHARE /F:10\n");
    const auto before = fs::last_write_time(autoexec());
    answer = 99;
    EXPECT_FALSE(CheckShareSettings(HWND{}));
    // The default passed here is 0, so a 1 can only have come from the settings file.
    EXPECT_EQ(1, static_cast<int>(GetPrivateProfileInt("Korbo 4.0", "DisableSHAREWarning", 0, "korbo.ini")));
    EXPECT_EQ(before, fs::last_write_time(autoexec()));
    // A file that allows no writing is read all the same.
    fs::permissions(autoexec(), fs::perms::owner_read);
    // The switch just written would skip the check, so it has to go before the second run.
    fs::remove(ProfileFilePath("Korbo.Ini"));
    answer = 1;
    shown.clear();
    EXPECT_FALSE(CheckShareSettings(HWND{}));
    EXPECT_EQ(1u, shown.size());
    fs::permissions(autoexec(), fs::perms::owner_all);
}

TEST_F(ShareCheck, AFifoOrFolderCountsAsMissingAndNothingWaits) {
    // A blocking open of this FIFO would never return, as nothing writes to it. Getting TRUE back
    // shows that the check did not wait.
    ASSERT_EQ(0, mkfifo(autoexec().c_str(), 0600));
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    // The FIFO must go first, because a folder cannot be created under a name already in use.
    fs::remove(autoexec());
    fs::create_directory(autoexec());
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    fs::remove(autoexec());
}

TEST_F(ShareCheck, ALineOfNineHundredCharactersIsSearchedSafely) {
    std::string line = "SHARE /F:6000 /L:600";
    // The text takes 20 characters and spaces fill the rest up to 900, so the values sit at the
    // very start of a long line.
    line.resize(900, ' ');
    Write(line + "\n");
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    std::string longer(2000, 'x');
    // The low /F value stands after a line of 2000 characters, so FALSE shows that the search goes
    // on past an over-long line.
    Write(longer + "\nSHARE /F:10\n");
    EXPECT_FALSE(CheckShareSettings(HWND{}));
}

} // namespace

#include "platform/mem.h"
#include "tests/kit/boxes.h"
#include "tests/shell/box_spec.h"

namespace {

TEST_F(ShareCheck, EveryShareLineLeavesTheFileAsItWas) {
    struct Case {
        std::string text;
        const char* dialog; // nullptr: no warning
    };
    // The /F value of eighteen nines does not fit in 32 bits and must still count as large enough.
    // The last SHARE line has no line feed and has to be found all the same.
    const Case cases[] = {
        {"share /f:5099 /l:500\n", "SHAREWARN1"},
        {"C:\\DOS\\SHARE.EXE /F:6000\n", "SHAREWARN1"},
        {"/F:9999 SHARE /L:500\n", "SHAREWARN1"},
        {"LH C:\\SHARE\\X /F:6000 /L:600\n", nullptr},
        {"share /f:5100\nshare /l:500\n", nullptr},
        {"SHARE /F:999999999999999999 /L:500\n", nullptr},
        {"SHARE /F:5100 /L:500", nullptr}, // no final line feed
        {"echo nothing here\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shown.clear();
        Write(c.text);
        // Taken after the write and before the check, so a later time can only come from the check
        // itself.
        const auto stamp = fs::last_write_time(autoexec());
        EXPECT_EQ(c.dialog ? FALSE : TRUE, CheckShareSettings(HWND{}));
        if (c.dialog) {
            ASSERT_EQ(1u, shown.size());
            EXPECT_EQ(c.dialog, shown[0]);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        std::ifstream in(autoexec(), std::ios::binary);
        // The extra parentheses around the first argument keep the compiler from reading this as a
        // function declaration.
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(c.text, after);
        EXPECT_EQ(stamp, fs::last_write_time(autoexec()));
        // Only button 99 writes the settings file.
        EXPECT_FALSE(fs::exists(ProfileFilePath("Korbo.Ini")));
    }
    // No file at all: fine.
    fs::remove(autoexec());
    shown.clear();
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ShareCheck, TheNextStartAfterDoNotDisplayAgainSkipsTheCheck) {
    Write("SHARE /F:10\n");
    answer = 99;
    EXPECT_FALSE(CheckShareSettings(HWND{}));
    // Back to the plain button. The file still holds the low value, so only the switch stored by
    // the first run can keep the dialog away.
    answer = 1;
    shown.clear();
    EXPECT_TRUE(CheckShareSettings(HWND{}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ShareCheck, NoLineBufferGivesTheMemoryMessage) {
    // The values are good, so FALSE can come only from the failed allocation.
    Write("SHARE /F:6000 /L:600\n");
    HWND owner = CreateWindowHeadless("ShareOwner", "", HWND{});
    kit::ExpectBox(kit::Box().text("Memory Problems").owner(owner));
    // Asked for after the owner window exists, so that the failure falls inside the check and not
    // in creating the window. The 0 afterwards ends it.
    MemFailNth(1);
    EXPECT_FALSE(CheckShareSettings(owner));
    MemFailNth(0);
    EXPECT_TRUE(shown.empty());
    DestroyWindow(owner);
}

} // namespace
