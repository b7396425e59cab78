/*
 * Checks how DOS-style paths are turned into native ones, and which folders serve as the Windows
 * and system directories. The tests run with KORBO_DRIVE_C naming a fresh folder, and onC builds
 * the expected paths from that same folder. The results depend on the environment and on what is
 * on the disk, so a test sets its variables and creates its files before it makes the call.
 */
#include "platform/dospath.h"

#include "tests/kit/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fsys = std::filesystem;

namespace {

using kit::ScopedEnv;

// An ofstream does not create folders and fails without a sign, so the parents are made first. The
// stream is a temporary, closed at the end of its statement, so the file is on disk before the
// next lookup.
void touch(const fsys::path& p) {
    fsys::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

class DosPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A drive C: of our own, so that tests of the other modules cannot get in the way.
        drive_ = fsys::path(std::getenv("KORBO_TEST_SANDBOX")) /
                 ("dospath-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by an interrupted run would take part in the lookups; remove_all accepts a
        // path that does not exist.
        fsys::remove_all(drive_);
        fsys::create_directories(drive_);
        driveC_.emplace("KORBO_DRIVE_C", drive_.c_str());
    }
    void TearDown() override {
        driveC_.reset();
        fsys::remove_all(drive_);
    }
    std::string onC(const std::string& rel) const { return (drive_ / rel).string(); }

    fsys::path drive_;
    // Optional, because the variable can only be set once SetUp has worked out drive_, and has to
    // go before TearDown deletes the folder.
    std::optional<ScopedEnv> driveC_;
};

TEST_F(DosPathTest, MapsDrivesAndSeparators) {
    // The folder d is never created, so the D rows also show that a drive's folder need not exist
    // for a path to be mapped.
    const ScopedEnv driveD("KORBO_DRIVE_D", (drive_ / "d").c_str());
    const ScopedEnv driveE("KORBO_DRIVE_E", nullptr);
    struct Case {
        const char* dos;
        std::string native;
    };
    // The folder is empty here, so the components keep the spelling they were given. Doubled
    // separators and single dots drop out, and "c:korbo", with no separator after the colon, lands
    // in the root just as "c:\korbo" does.
    const std::vector<Case> cases = {
        {"c:\\korbo", onC("korbo")},
        {"C:\\korbo\\charts\\plan.kq4", onC("korbo/charts/plan.kq4")},
        {"c:/korbo/plan.kq4", onC("korbo/plan.kq4")},
        {"c:\\korbo\\\\.\\plan.kq4", onC("korbo/plan.kq4")},
        {"c:korbo", onC("korbo")},
        {"\\korbo\\x.ini", onC("korbo/x.ini")},
        {"c:\\", drive_.string()},
        {"d:\\data\\a.csv", (drive_ / "d" / "data/a.csv").string()},
        {"D:\\data\\a.csv", (drive_ / "d" / "data/a.csv").string()},
        // ".." stops at the root of the drive.
        {"c:\\..\\..\\etc\\passwd", onC("etc/passwd")},
        {"c:\\korbo\\..\\x", onC("x")},
        // Relative DOS paths stay relative.
        {"korbo\\x.ini", "korbo/x.ini"},
        {"..\\x.ini", "../x.ini"},
        // Drives without a folder are not found.
        {"e:\\x", ""},
        {"1:\\x", "1:/x"}, // not a drive letter: a relative name with a backslash
        // Native paths pass unchanged.
        {"/usr/share/x", "/usr/share/x"},
        {"plan.kq4", "plan.kq4"},
        {"./A/../b", "./A/../b"},
    };
    for (const Case& c : cases) EXPECT_EQ(MapDosPath(c.dos), c.native) << c.dos;
    EXPECT_EQ(MapDosPath(nullptr), "");
}

TEST_F(DosPathTest, DriveCDefaultsToHome) {
    // Takes the fixture's setting away, so C has to fall back to HOME. HOME names the same folder,
    // which is why onC still gives the expected path.
    const ScopedEnv noDrive("KORBO_DRIVE_C", nullptr);
    const ScopedEnv home("HOME", drive_.c_str());
    EXPECT_EQ(MapDosPath("c:\\korbo\\korbo.ini"), onC("korbo/korbo.ini"));
    EXPECT_EQ(DosDriveRoot('c'), drive_.string());
    EXPECT_EQ(DosDriveRoot('Q'), "");
}

TEST_F(DosPathTest, LooksUpEachComponentWithoutRegardToCase) {
    touch(drive_ / "Korbo/Charts/plan.KQ4");
    touch(drive_ / "korbo2/default.ktp");
    EXPECT_EQ(MapDosPath("c:\\KORBO\\charts\\PLAN.kq4"), onC("Korbo/Charts/plan.KQ4"));
    EXPECT_EQ(MapDosPath("c:\\korbo2\\DEFAULT.KTP"), onC("korbo2/default.ktp"));
    // A file about to be created: the folders are found, the name is kept as given.
    EXPECT_EQ(MapDosPath("c:\\korbo\\CHARTS\\New.kq4"), onC("Korbo/Charts/New.kq4"));
    // Nothing past the first missing component is looked up.
    EXPECT_EQ(MapDosPath("c:\\korbo\\Missing\\CHARTS"), onC("Korbo/Missing/CHARTS"));
    // ANSI letters fold too.
    touch(drive_ / "\xe9t\xe9.txt");
    EXPECT_EQ(MapDosPath("c:\\\xc9T\xc9.TXT"), onC("\xe9t\xe9.txt"));
}

TEST_F(DosPathTest, ExactNameWinsAndTiesGoToByteOrder) {
    touch(drive_ / "b/Plan.kq4");
    touch(drive_ / "b/plan.kq4");
    touch(drive_ / "b/PLAN.KQ4");
    EXPECT_EQ(MapDosPath("c:\\b\\plan.kq4"), onC("b/plan.kq4"));
    EXPECT_EQ(MapDosPath("c:\\b\\Plan.kq4"), onC("b/Plan.kq4"));
    // No name matches exactly, so all three files are candidates. PLAN.KQ4 comes first in byte
    // order, as capitals sort before small letters. The test needs a file system that keeps the
    // three names apart.
    EXPECT_EQ(MapDosPath("c:\\b\\pLAN.kq4"), onC("b/PLAN.KQ4"));
}

TEST_F(DosPathTest, RelativeDosPathIsLookedUpFromTheCurrentFolder) {
    touch(drive_ / "Sub/File.TXT");
    const fsys::path old = fsys::current_path();
    fsys::current_path(drive_);
    const std::string mapped = MapDosPath("sub\\file.txt");
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked and before TearDown removes drive_.
    fsys::current_path(old);
    EXPECT_EQ(mapped, "Sub/File.TXT");
}

TEST_F(DosPathTest, WindowsAndSystemDirectories) {
    const ScopedEnv config("XDG_CONFIG_HOME", (drive_ / "config").c_str());
    const std::string windows = (drive_ / "config/korbo").string();
    EXPECT_EQ(WindowsDirectory(), windows);
    // Nothing in the test makes this folder, so the call above has to have created it.
    EXPECT_TRUE(fsys::is_directory(windows));
    EXPECT_EQ(SystemDirectory(), windows + "/system");
    EXPECT_TRUE(fsys::is_directory(windows + "/system"));

    char buf[300];
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), windows.size());
    EXPECT_EQ(std::string(buf), windows);
    // 7 is the length of "/system"; the terminator is not counted.
    EXPECT_EQ(GetSystemDirectory(buf, sizeof buf), windows.size() + 7);
    EXPECT_EQ(std::string(buf), windows + "/system");

    // Cut to the buffer, always terminated.
    char small[6] = "zzzzz";
    // Six bytes hold five characters and the terminator. The result is the number copied, not the
    // size that would be needed.
    EXPECT_EQ(GetWindowsDirectory(small, sizeof small), 5u);
    EXPECT_EQ(std::string(small), windows.substr(0, 5));
    EXPECT_EQ(GetWindowsDirectory(small, 0), 0u);
}

TEST_F(DosPathTest, WindowsDirectoryWithoutXdgConfigHome) {
    const ScopedEnv home("HOME", drive_.c_str());
    // Unset, empty and relative values all lead to .config under HOME. The cast gives the list one
    // element type, which a bare nullptr would prevent.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        const ScopedEnv config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(WindowsDirectory(), onC(".config/korbo")) << (value ? value : "(unset)");
    }
}

} // namespace
