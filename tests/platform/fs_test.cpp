/*
 * Checks the DOS-style file calls against real files: sharing modes, path mapping, error codes,
 * the handle limit, region locks, full-disk writes, temporary names and seeks. Each test gets a
 * fresh folder named after itself below the C drive's folder, and reaches it by host path or by
 * DOS path. The handle limit, the write limit and the file-sharing switch hold for the whole
 * process, so the fixture resets them before and after each test. It also compares the count of
 * open files at both ends, which is why handles are closed by guards or by hand before a test
 * returns. Sharing and lock rules are tried within one process and again from a forked child,
 * where the DOS error travels back as the exit code.
 */
#include "platform/fs.h"

#include "tests/kit/scoped_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fsys = std::filesystem;

namespace {

using kit::ScopedEnv;

// Closes a handle when the test leaves, also on a failed assertion.
struct FileGuard {
    // HFILE_ERROR means there is nothing to close. A test that closes the handle itself must set
    // this back, or the destructor closes the same number a second time.
    HFILE h = HFILE_ERROR;
    explicit FileGuard(HFILE handle) : h(handle) {}
    ~FileGuard() {
        if (h != HFILE_ERROR) _lclose(h);
    }
    // A copy would close the same handle twice.
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;
};

// Runs f in a forked child and returns its exit code (-1 when it did not exit). The child
// uses no test macros: it only reports through the code.
int inChild(const std::function<int()>& f) {
    const pid_t pid = fork();
    // _exit ends the child at once: no exit handlers run and no output buffered by the parent is
    // flushed a second time, and the child never returns into the test runner.
    if (pid == 0) _exit(f());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    // An exit code keeps only 8 bits. The DOS errors expected here, such as 32 and 33, fit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The DOS error of an open in another process, 0 when it succeeds.
int openErrorInChild(const std::string& path, UINT mode) {
    // On success the child leaves its handle open; the end of the process closes it, so nothing
    // stays in the way of the parent's next step.
    return inChild([&] {
        OFSTRUCT of;
        return OpenFile(path.c_str(), &of, mode) == HFILE_ERROR ? static_cast<int>(of.nErrCode) : 0;
    });
}

std::string describeMode(UINT mode) {
    static const char* const access[] = {"read", "write", "readwrite", "?"};
    static const char* const share[] = {"compat", "exclusive", "deny-write", "deny-read", "deny-none", "?", "?", "?"};
    // The access is in the two lowest bits and the sharing in three bits from bit 4: 0x20 gives
    // access 0 and share 2, "read/deny-write". The "?" entries fill both tables to 4 and 8 names,
    // so no mode can index past them.
    std::string s = std::string(access[mode & 3]) + "/" + share[(mode >> 4) & 7];
    if (mode & OF_CREATE) s += "/create";
    return s;
}

void writeFile(const fsys::path& p, const std::string& text) {
    fsys::create_directories(p.parent_path());
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // the caller opens it.
    std::ofstream(p, std::ios::binary) << text;
}

class FsTest : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = "fs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir_ = fsys::path(std::getenv("KORBO_DRIVE_C")) / name_;
        // Removes what an interrupted earlier run may have left under the same test name.
        fsys::remove_all(dir_);
        fsys::create_directories(dir_);
        SetHandleCount(20);
        FsFailWritesAfter(-1);
        SetFileSharingAvailable(true);
        // The count is compared with this start value, not with zero, so handles opened outside
        // the test do not matter.
        openBefore_ = FsOpenFileCount();
    }
    void TearDown() override {
        // Guards inside the test body are destroyed before this runs, so a difference here means a
        // handle that nobody closed.
        EXPECT_EQ(FsOpenFileCount(), openBefore_) << "a handle was left open";
        SetHandleCount(20);
        FsFailWritesAfter(-1);
        SetFileSharingAvailable(true);
        fsys::remove_all(dir_);
    }
    // An empty name gives the folder with a trailing slash, which the access-denied test uses.
    std::string native(const std::string& file) const { return (dir_ / file).string(); }
    // Names the same file as native(), but through the drive mapping and its search without regard
    // to case.
    std::string dos(const std::string& file) const { return "c:\\" + name_ + "\\" + file; }

    std::string name_;
    fsys::path dir_;
    int openBefore_ = 0;
};

// The first open stays in place while the second is tried, so the order of the two modes matters.
struct ShareCase {
    UINT first;
    UINT second;
    UINT error; // 0: the second open succeeds
};

// The check runs both ways. With write/deny-none first and read/deny-write second, the first
// denies nothing, yet the result is 32, because the newcomer denies the writing already going on.
// Swapped, the result is again 32, this time through the denial held by the first.
const ShareCase kShareCases[] = {
    // A reader that denies writing lets other readers in, but no writer.
    {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_WRITE, 0},
    {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_NONE, 0},
    {OF_READ | OF_SHARE_DENY_WRITE, OF_READ, 0},
    {OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE | OF_SHARE_DENY_NONE, 32},
    {OF_READ | OF_SHARE_DENY_WRITE, OF_READWRITE | OF_SHARE_DENY_NONE, 32},
    {OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE, 32},
    {OF_READ | OF_SHARE_DENY_WRITE, OF_CREATE | OF_WRITE, 32},
    {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_EXCLUSIVE, 32},
    // Exclusive keeps everyone out, and gets in only alone.
    {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_DENY_NONE, 32},
    {OF_READ | OF_SHARE_EXCLUSIVE, OF_WRITE | OF_SHARE_DENY_NONE, 32},
    {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_DENY_WRITE, 32},
    {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_EXCLUSIVE, 32},
    {OF_READ | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_EXCLUSIVE, 32},
    // A new open must allow what the existing ones do.
    {OF_READ | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_DENY_WRITE, 0},
    {OF_WRITE | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_DENY_WRITE, 32},
    {OF_WRITE | OF_SHARE_DENY_NONE, OF_WRITE | OF_SHARE_DENY_NONE, 0},
    {OF_READWRITE | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_NONE, 0},
    {OF_READWRITE | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_WRITE, 32},
    {OF_WRITE | OF_SHARE_DENY_READ, OF_WRITE | OF_SHARE_DENY_NONE, 0},
    {OF_WRITE | OF_SHARE_DENY_READ, OF_READ | OF_SHARE_DENY_NONE, 32},
    {OF_READ | OF_SHARE_DENY_READ, OF_READ | OF_SHARE_DENY_NONE, 32},
    // The compatibility mode counts as deny-none.
    {OF_READWRITE, OF_READWRITE, 0},
    {OF_READWRITE, OF_READ | OF_SHARE_DENY_WRITE, 32},
};

TEST_F(FsTest, ShareModesWithinOneProcess) {
    const std::string path = native("shared.kq4");
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(describeMode(c.first) + " then " + describeMode(c.second));
        // Written anew for each case, because the one with OF_CREATE empties the file once it gets
        // in.
        writeFile(path, "KV400");
        OFSTRUCT of1, of2;
        FileGuard first(OpenFile(path.c_str(), &of1, c.first));
        ASSERT_NE(first.h, HFILE_ERROR) << of1.nErrCode;
        {
            // The inner scope closes the second handle, so the last open of the round meets no
            // other handle.
            FileGuard second(OpenFile(path.c_str(), &of2, c.second));
            if (c.error == 0) {
                EXPECT_NE(second.h, HFILE_ERROR) << of2.nErrCode;
            } else {
                EXPECT_EQ(second.h, HFILE_ERROR);
                EXPECT_EQ(of2.nErrCode, c.error);
            }
        }
        _lclose(first.h);
        // Keeps the guard from closing the handle again at the end of the round.
        first.h = HFILE_ERROR;
        // Once the first is closed, nothing is in the way.
        FileGuard again(OpenFile(path.c_str(), &of2, c.second));
        EXPECT_NE(again.h, HFILE_ERROR) << of2.nErrCode;
    }
}

TEST_F(FsTest, ShareModesAcrossProcesses) {
    const std::string path = native("shared.kq4");
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(describeMode(c.first) + " then " + describeMode(c.second) + " in another process");
        writeFile(path, "KV400");
        OFSTRUCT of;
        FileGuard first(OpenFile(path.c_str(), &of, c.first));
        ASSERT_NE(first.h, HFILE_ERROR) << of.nErrCode;
        // The parent still holds the first handle while the child tries the second mode, and the
        // same table must hold as within one process.
        EXPECT_EQ(openErrorInChild(path, c.second), static_cast<int>(c.error));
        _lclose(first.h);
        first.h = HFILE_ERROR;
        // The parent's close must free the file for other processes too, not only in its own
        // records.
        EXPECT_EQ(openErrorInChild(path, c.second), 0);
    }
}

TEST_F(FsTest, RefusedCreateLeavesTheFileAlone) {
    const std::string path = native("chart.kq4");
    writeFile(path, "KV400 chart");
    OFSTRUCT of;
    FileGuard reader(OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE));
    ASSERT_NE(reader.h, HFILE_ERROR);
    // Creating empties an existing file, so the sharing check has to come before the file is cut.
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_CREATE | OF_WRITE | OF_SHARE_DENY_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_SHARING_VIOLATION);
    // _lcreat has no record to fill, so its error is read from GetLastDosError.
    EXPECT_EQ(_lcreat(path.c_str(), 0), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_SHARING_VIOLATION);
    EXPECT_EQ(openErrorInChild(path, OF_CREATE | OF_WRITE), 32);
    // "KV400 chart" is 11 bytes; after three refused creates none may be missing.
    EXPECT_EQ(fsys::file_size(path), 11u);
}

TEST_F(FsTest, ExistTestOpensAndClosesAgain) {
    const std::string path = native("recent.kq4");
    writeFile(path, "x");
    OFSTRUCT of;
    // The probe returns the number of a handle that is already closed again. It is above zero to
    // tell success, but cannot be used.
    const HFILE probe = OpenFile(path.c_str(), &of, OF_EXIST | OF_SHARE_EXCLUSIVE);
    EXPECT_GT(probe, 0);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(FsOpenFileCount(), openBefore_);
    EXPECT_EQ(_lclose(probe), HFILE_ERROR); // already closed

    FileGuard chart(OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE));
    // Asking for exclusive use makes the existence test fail while anyone has the file open, here
    // the guard just above.
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_EXIST | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_SHARING_VIOLATION);
    EXPECT_EQ(OpenFile(native("missing.kq4").c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND);
}

TEST_F(FsTest, DosPathsAreMappedAndFoundWithoutRegardToCase) {
    const fsys::path drive(std::getenv("KORBO_DRIVE_C"));
    // This folder lies directly below the drive's folder, not in the test's own one, so TearDown
    // does not clear it.
    writeFile(drive / "korbo/default.ktp", "template");
    OFSTRUCT of;
    FileGuard h(OpenFile("c:\\korbo\\DEFAULT.KTP", &of, OF_READ | OF_SHARE_DENY_WRITE));
    ASSERT_NE(h.h, HFILE_ERROR) << of.nErrCode;
    // The record holds the host path with the spelling found on disk, not the DOS name that was
    // passed.
    EXPECT_EQ(std::string(of.szPathName), (drive / "korbo/default.ktp").string());
    // The zeros end the string, since only the 8 bytes of "template" are read into it.
    char buf[16] = {};
    EXPECT_EQ(_lread(h.h, buf, sizeof buf), 8u);
    EXPECT_STREQ(buf, "template");

    // Created files keep the name as given, in the folder found.
    FileGuard created(OpenFile("C:\\KORBO\\New.kq4", &of, OF_CREATE | OF_WRITE));
    ASSERT_NE(created.h, HFILE_ERROR) << of.nErrCode;
    // KORBO was matched to the existing korbo, while the new file's own name kept its capital.
    EXPECT_TRUE(fsys::exists(drive / "korbo/New.kq4"));
    // Both guards still hold files in here; on POSIX systems an open file can be unlinked.
    fsys::remove_all(drive / "korbo");
}

TEST_F(FsTest, UnmappedDriveIsNotFound) {
    const ScopedEnv noDrive("KORBO_DRIVE_D", nullptr);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("D:\\x", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND);
    // With no folder for the drive there is no host path, so the record keeps the name as it was
    // passed.
    EXPECT_STREQ(of.szPathName, "D:\\x");
    EXPECT_EQ(_lopen("D:\\x", OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(_lcreat("d:\\x", 0), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_FILE_NOT_FOUND);
}

TEST_F(FsTest, ParseFillsTheRecordOnly) {
    OFSTRUCT of;
    // Success is 0 here, not a handle: nothing is opened and the file need not exist.
    EXPECT_EQ(OpenFile(dos("Plan.KQ4").c_str(), &of, OF_PARSE), 0);
    EXPECT_EQ(std::string(of.szPathName), native("Plan.KQ4"));
    EXPECT_FALSE(fsys::exists(native("Plan.KQ4")));

    // A relative name gets the current folder.
    const fsys::path old = fsys::current_path();
    // The current folder belongs to the whole process. It is put back before the results are
    // checked, and before TearDown removes this folder.
    fsys::current_path(dir_);
    const HFILE r = OpenFile("rel.csv", &of, OF_PARSE);
    fsys::current_path(old);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(std::string(of.szPathName), native("rel.csv"));

    // A full path that does not fit the record is refused, not cut.
    const std::string longName = native(std::string(OFS_MAXPATHNAME, 'a'));
    EXPECT_EQ(OpenFile(longName.c_str(), &of, OF_PARSE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_PATH_NOT_FOUND);
    // The refused path leaves an empty name, so nobody can go on with half a path.
    EXPECT_STREQ(of.szPathName, "");
}

TEST_F(FsTest, ReopenAndDelete) {
    const std::string path = native("temp.tmp");
    writeFile(path, "abc");
    OFSTRUCT of;
    HFILE h = OpenFile(dos("TEMP.TMP").c_str(), &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lclose(h), 0);
    // With no name given, the path comes from the record, so this must be the same record the
    // earlier open filled.
    FileGuard again(OpenFile(nullptr, &of, OF_REOPEN | OF_READ | OF_SHARE_DENY_WRITE));
    ASSERT_NE(again.h, HFILE_ERROR) << of.nErrCode;
    EXPECT_EQ(std::string(of.szPathName), path);

    // An open file is not deleted, whoever has it open.
    OFSTRUCT del;
    // A separate record is used so that the failed delete does not overwrite the one from the
    // reopen.
    EXPECT_EQ(OpenFile(path.c_str(), &del, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(del.nErrCode, DOSERR_SHARING_VIOLATION);
    EXPECT_EQ(openErrorInChild(path, OF_DELETE), 32);
    EXPECT_TRUE(fsys::exists(path));
    _lclose(again.h);
    again.h = HFILE_ERROR;
    // A delete returns 1 for success, which is not a handle and must not be closed.
    EXPECT_EQ(OpenFile(path.c_str(), &del, OF_DELETE), 1);
    EXPECT_FALSE(fsys::exists(path));
    EXPECT_EQ(OpenFile(path.c_str(), &del, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(del.nErrCode, DOSERR_FILE_NOT_FOUND);
}

TEST_F(FsTest, DataFilesMustBeRegular) {
    alarm(20); // an open that blocks fails the test instead of hanging it
    const std::string fifo = native("outline.sym");
    // Opening a FIFO for reading normally waits until a writer comes, which is the hang the alarm
    // guards against.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // The check has to judge what the link points to; the link's own name looks like a data file.
    fsys::create_symlink(fifo, native("link.sym"));
    fsys::create_directories(native("folder.ktp"));
    writeFile(native("Real.KTP"), "data");

    struct Case {
        std::string name;
        bool regular;
    };
    const std::vector<Case> cases = {
        {dos("OUTLINE.SYM"), false}, {fifo, false},          {native("link.sym"), false},
        {dos("folder.ktp"), false},  {"/dev/null", false},   {dos("missing.ktp"), false},
        {dos("real.ktp"), true},     {native("Real.KTP"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRegularFilePath(c.name.c_str()), c.regular ? TRUE : FALSE);
        OFSTRUCT of;
        // Each refused kind gives the same error as a missing file: FIFO, link to a FIFO, folder
        // and device alike.
        FileGuard h(OpenDataFile(c.name.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE));
        if (c.regular) {
            EXPECT_NE(h.h, HFILE_ERROR);
        } else {
            EXPECT_EQ(h.h, HFILE_ERROR);
            EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND);
        }
    }
    // Without the data-file check a FIFO opens, but the open does not wait either.
    OFSTRUCT of;
    FileGuard plain(OpenFile(fifo.c_str(), &of, OF_READ));
    EXPECT_NE(plain.h, HFILE_ERROR);
    // Cancels the alarm; otherwise its signal would end the process during a later test.
    alarm(0);
}

TEST_F(FsTest, HandleBudget) {
    const std::string path = native("many.kq4");
    writeFile(path, "x");
    std::vector<HFILE> open;
    // Keeps each handle it gets in the list and returns the DOS error, 0 for success, so a loop
    // can fill the budget and the next call can show the refusal.
    auto openOne = [&] {
        OFSTRUCT of;
        const HFILE h = OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
        if (h != HFILE_ERROR) open.push_back(h);
        return h == HFILE_ERROR ? static_cast<int>(of.nErrCode) : 0;
    };
    // SetUp set the limit to 20, so handles 0 to 19 succeed and the next open gets 4, too many
    // open files.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(openOne(), 0) << i;
    EXPECT_EQ(openOne(), 4);
    EXPECT_EQ(_lopen(path.c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_TOO_MANY_OPEN_FILES);
    OFSTRUCT of;
    // Even an existence test needs a handle for a moment, so it fails when none is left.
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_TOO_MANY_OPEN_FILES);

    _lclose(open.back());
    open.pop_back();
    // Closing one handle frees exactly one place in the budget.
    EXPECT_EQ(openOne(), 0);

    EXPECT_EQ(SetHandleCount(40), 40u);
    for (int i = 20; i < 40; ++i) ASSERT_EQ(openOne(), 0) << i;
    EXPECT_EQ(openOne(), 4);
    for (HFILE h : open) EXPECT_EQ(_lclose(h), 0);

    // The call returns the limit granted, not the one asked for: 5 is raised to 20 and 1000 is
    // lowered to 255.
    EXPECT_EQ(SetHandleCount(5), 20u);
    EXPECT_EQ(SetHandleCount(1000), 255u);
}

TEST_F(FsTest, HandlesAreNeverReused) {
    const std::string path = native("h.kq4");
    writeFile(path, "x");
    std::set<HFILE> seen;
    for (int i = 0; i < 5; ++i) {
        const HFILE h = _lopen(path.c_str(), OF_READ);
        ASSERT_GT(h, 0);
        // insert reports false for a number seen before. Each handle is closed before the next
        // open, so handing out the lowest free number would fail in the second round. With fresh
        // numbers a stale handle gives an error instead of reaching another file.
        EXPECT_TRUE(seen.insert(h).second) << h;
        _lclose(h);
    }
}

TEST_F(FsTest, AccessDenied) {
    OFSTRUCT of;
    // The path ends in a slash here and has none two lines below; a folder is refused with the
    // same error either way.
    EXPECT_EQ(OpenFile(native("").c_str(), &of, OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_ACCESS_DENIED);
    EXPECT_EQ(OpenFile(dir_.c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_ACCESS_DENIED);
    EXPECT_EQ(_lcreat(dir_.c_str(), 0), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_ACCESS_DENIED);

    // A handle does only what it was opened for.
    const std::string path = native("a.txt");
    writeFile(path, "abc");
    char buf[4];
    {
        FileGuard reader(_lopen(path.c_str(), OF_READ));
        // _lwrite and _lread return an unsigned count, so their failure value is HFILE_ERROR
        // converted to UINT.
        EXPECT_EQ(_lwrite(reader.h, "x", 1), static_cast<UINT>(HFILE_ERROR));
        EXPECT_EQ(GetLastDosError(), DOSERR_ACCESS_DENIED);
        // A write of no bytes cuts the file at the position, so it needs write access like any
        // other; at position 0 it would empty the file.
        EXPECT_EQ(_lwrite(reader.h, "", 0), static_cast<UINT>(HFILE_ERROR));
    }
    {
        FileGuard writer(_lopen(path.c_str(), OF_WRITE));
        EXPECT_EQ(_lread(writer.h, buf, 1), static_cast<UINT>(HFILE_ERROR));
        EXPECT_EQ(GetLastDosError(), DOSERR_ACCESS_DENIED);
    }
    EXPECT_EQ(fsys::file_size(path), 3u);

    // 12345 stands for a handle that was never given out.
    EXPECT_EQ(_lread(12345, buf, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(GetLastDosError(), DOSERR_INVALID_HANDLE);
    EXPECT_EQ(_lclose(12345), HFILE_ERROR);
    // Read, write and read-write are 0, 1 and 2; the access value 3 names none of them.
    EXPECT_EQ(OpenFile(path.c_str(), &of, 3), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_INVALID_ACCESS);
}

TEST_F(FsTest, ReadOnlyFileCannotBeOpenedForWriting) {
    // Root may write to the file whatever its permission bits say, so the refusal could not be
    // seen.
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const std::string path = native("ro.txt");
    writeFile(path, "abc");
    fsys::permissions(path, fsys::perms::owner_read | fsys::perms::group_read | fsys::perms::others_read);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile(path.c_str(), &of, OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_ACCESS_DENIED);
    FileGuard reader(OpenFile(path.c_str(), &of, OF_READ));
    EXPECT_NE(reader.h, HFILE_ERROR);
}

TEST_F(FsTest, RegionLock) {
    const std::string path = native("autoexec.bat");
    writeFile(path, "SHARE /F:5100 /L:500\r\n");
    FileGuard h1(_lopen(path.c_str(), OF_READWRITE));
    FileGuard h2(_lopen(path.c_str(), OF_READWRITE));
    ASSERT_NE(h1.h, HFILE_ERROR);
    ASSERT_NE(h2.h, HFILE_ERROR);

    EXPECT_EQ(DosLockRegion(h1.h, 0, 1), 0u);
    // A lock belongs to the handle, not to the process: a second handle of the same process is
    // refused as well.
    EXPECT_EQ(DosLockRegion(h2.h, 0, 1), DOSERR_LOCK_VIOLATION);
    EXPECT_EQ(DosLockRegion(h2.h, 1, 1), 0u);
    EXPECT_EQ(DosLockRegion(h1.h, 0, 10), DOSERR_LOCK_VIOLATION); // overlaps its own and h2's
    // 0xFFFFFFF0 plus 0x100 is 0x1000000F0, which needs more than 32 bits. An end that wrapped
    // round would come out as 0xF0.
    EXPECT_EQ(DosLockRegion(h1.h, 0xFFFFFFF0u, 0x100), 0u);       // past 4 GB underneath

    // Another process sees the locks.
    auto lockInChild = [&](DWORD offset) {
        return inChild([&] {
            const HFILE h = _lopen(path.c_str(), OF_READWRITE);
            // 100 marks a failed open, apart from the DOS codes checked below. A lock taken here
            // goes away when the child exits, so probing a free byte does not leave it locked.
            return h == HFILE_ERROR ? 100 : static_cast<int>(DosLockRegion(h, offset, 1));
        });
    };
    // 33 is the lock violation. Byte 0 is held by h1 and byte 1 by h2, while byte 5 is free.
    EXPECT_EQ(lockInChild(0), 33);
    EXPECT_EQ(lockInChild(1), 33);
    EXPECT_EQ(lockInChild(5), 0);

    // An unlock must name a locked region exactly.
    EXPECT_EQ(DosUnlockRegion(h1.h, 0, 2), DOSERR_LOCK_VIOLATION);
    // The region exists, but h1 locked it, so h2 cannot release it.
    EXPECT_EQ(DosUnlockRegion(h2.h, 0, 1), DOSERR_LOCK_VIOLATION);
    EXPECT_EQ(DosUnlockRegion(h1.h, 0, 1), 0u);
    EXPECT_EQ(DosUnlockRegion(h1.h, 0, 1), DOSERR_LOCK_VIOLATION);
    EXPECT_EQ(lockInChild(0), 0);
    // Free again after the unlock, so the handle that was refused at first now gets it.
    EXPECT_EQ(DosLockRegion(h2.h, 0, 1), 0u);

    // Closing a handle drops its locks.
    _lclose(h2.h);
    h2.h = HFILE_ERROR;
    // Byte 1 was locked by h2 and never unlocked; the close alone has to free it, for other
    // processes and for h1.
    EXPECT_EQ(lockInChild(1), 0);
    EXPECT_EQ(DosLockRegion(h1.h, 1, 1), 0u);

    // A read-only handle can lock too.
    FileGuard reader(_lopen(path.c_str(), OF_READ));
    // The reader is refused because h1 has just taken byte 1, not because of its read-only access:
    // byte 7 works.
    EXPECT_EQ(DosLockRegion(reader.h, 1, 1), DOSERR_LOCK_VIOLATION);
    EXPECT_EQ(DosLockRegion(reader.h, 7, 1), 0u);
    EXPECT_EQ(DosLockRegion(h1.h, 7, 1), DOSERR_LOCK_VIOLATION);

    EXPECT_EQ(DosLockRegion(12345, 0, 1), DOSERR_INVALID_HANDLE);
}

TEST_F(FsTest, RegionLockWithoutFileSharing) {
    const std::string path = native("autoexec.bat");
    writeFile(path, "x");
    FileGuard h(_lopen(path.c_str(), OF_READWRITE));
    // Switched off only after the open, so the lock calls meet a valid handle and the error can
    // come only from the missing sharing.
    SetFileSharingAvailable(false);
    EXPECT_FALSE(FileSharingAvailable());
    EXPECT_EQ(DosLockRegion(h.h, 0, 1), DOSERR_INVALID_FUNCTION);
    EXPECT_EQ(DosUnlockRegion(h.h, 0, 1), DOSERR_INVALID_FUNCTION);
    SetFileSharingAvailable(true);
    // The handle opened before the switch can lock again once sharing is back.
    EXPECT_EQ(DosLockRegion(h.h, 0, 1), 0u);
    EXPECT_EQ(DosUnlockRegion(h.h, 0, 1), 0u);
}

TEST_F(FsTest, WritesFailWhenTheDiskIsFull) {
    const std::string path = native("out.csv");
    FileGuard h(_lcreat(path.c_str(), 0));
    ASSERT_NE(h.h, HFILE_ERROR);
    FsFailWritesAfter(10);
    EXPECT_EQ(_lwrite(h.h, "abcdef", 6), 6u);
    // Only 4 of the 10 allowed bytes are left. A full disk shows as a short count, then as 0, not
    // as HFILE_ERROR.
    EXPECT_EQ(_lwrite(h.h, "ghijkl", 6), 4u);
    EXPECT_EQ(_lwrite(h.h, "mnopqr", 6), 0u);
    EXPECT_EQ(fsys::file_size(path), 10u);
    // The position is 10, the end of the file, so the cut removes nothing.
    EXPECT_EQ(_lwrite(h.h, "", 0), 0u); // cutting the file still works
    FsFailWritesAfter(-1);
    EXPECT_EQ(_lwrite(h.h, "mnopqr", 6), 6u);
    // The 10 bytes from before plus 6: the failed write did not move the position.
    EXPECT_EQ(fsys::file_size(path), 16u);
}

TEST_F(FsTest, TempFileNames) {
    const fsys::path tmp = dir_ / "tmp";
    fsys::create_directories(tmp);
    // The slash at the end of the folder name must not be doubled in the names made from it.
    const ScopedEnv env("TMPDIR", (tmp.string() + "/").c_str());

    char name[200];
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        // The number 0 asks for a free name. The call also creates the empty file, which keeps the
        // name taken for the calls that follow.
        const UINT n = GetTempFileName(0, "mpx", 0, name, sizeof name);
        ASSERT_NE(n, 0u);
        ASSERT_LE(n, 0xFFFFu);
        char expected[200];
        // The returned number is the one in the name, written as four hex digits, hence the limit
        // of 0xFFFF above.
        std::snprintf(expected, sizeof expected, "%s/~mpx%04X.TMP", tmp.c_str(), n);
        EXPECT_STREQ(name, expected);
        EXPECT_TRUE(fsys::is_regular_file(name));
        EXPECT_EQ(fsys::file_size(name), 0u);
        EXPECT_TRUE(names.insert(name).second) << name;
    }

    // A given number makes the name only.
    EXPECT_EQ(GetTempFileName(0, "abcdef", 0x1234A, name), 0x1234Au);
    // The prefix is cut to three characters and the number to its low 16 bits, so 0x1234A appears
    // as 234A, though the whole number is returned.
    EXPECT_EQ(std::string(name), tmp.string() + "/~abc234A.TMP");
    EXPECT_FALSE(fsys::exists(name));
    // A slash in the prefix becomes an underscore, so the prefix cannot lead into another folder.
    EXPECT_EQ(GetTempFileName(0, "a/", 0x10, name), 0x10u);
    EXPECT_EQ(std::string(name), tmp.string() + "/~a_0010.TMP");

    // A name that does not fit is not cut.
    char small[8] = "zzzzzzz";
    EXPECT_EQ(GetTempFileName(0, "mpx", 0, small, sizeof small), 0u);
    // The old text is cleared, so a caller that ignores the 0 finds no usable name.
    EXPECT_STREQ(small, "");

    const ScopedEnv missing("TMPDIR", (tmp / "missing").c_str());
    // The file has to be created for the number 0, which cannot work in a folder that does not
    // exist.
    EXPECT_EQ(GetTempFileName(0, "mpx", 0, name, sizeof name), 0u);
}

TEST_F(FsTest, ReadWriteSeekRoundTrip) {
    const std::string path = native("round.txt");
    // Only the new name in capitals is created here; the lower-case path is first used near the
    // end of the test.
    const HFILE h = _lcreat(dos("ROUND.TXT").c_str(), 0);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), 0u);
    EXPECT_TRUE(fsys::exists(native("ROUND.TXT")));
    EXPECT_EQ(_lwrite(h, "hello world", 11), 11u);
    EXPECT_EQ(_llseek(h, 0, 0), 0);
    char buf[32] = {};
    // Asks for 32 bytes and gets the 11 there are; the next read, at the end, gives 0 and no
    // error.
    EXPECT_EQ(_lread(h, buf, sizeof buf), 11u);
    EXPECT_STREQ(buf, "hello world");
    EXPECT_EQ(_lread(h, buf, sizeof buf), 0u);
    EXPECT_EQ(_llseek(h, 0, 2), 11);
    // 11 - 6 = 5, and the three bytes read from there are " wo".
    EXPECT_EQ(_llseek(h, -6, 1), 5);
    EXPECT_EQ(_lread(h, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), " wo");

    // A write of no bytes cuts the file at the position, or extends it to there.
    EXPECT_EQ(_llseek(h, 5, 0), 5);
    EXPECT_EQ(_lwrite(h, "", 0), 0u);
    EXPECT_EQ(_llseek(h, 0, 2), 5);
    // Moving past the end is allowed and changes nothing by itself. The empty write then extends
    // the file from 5 to 8 bytes, and needs no buffer for that.
    EXPECT_EQ(_llseek(h, 8, 0), 8);
    EXPECT_EQ(_lwrite(h, nullptr, 0), 0u);
    EXPECT_EQ(fsys::file_size(native("ROUND.TXT")), 8u);

    // Bad moves leave the position alone.
    EXPECT_EQ(_llseek(h, -1, 0), HFILE_ERROR);
    // 8 - 9 would be -1, before the start of the file.
    EXPECT_EQ(_llseek(h, -9, 1), HFILE_ERROR);
    // 8 + 0x7FFFFFFF does not fit the signed 32-bit result.
    EXPECT_EQ(_llseek(h, 0x7FFFFFFF, 1), HFILE_ERROR);
    EXPECT_EQ(_llseek(h, 0, 3), HFILE_ERROR);
    // The position is still 8 after four refused moves.
    EXPECT_EQ(_llseek(h, 0, 1), 8);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);

    // _lcreat empties an existing file; attribute 1 makes a new one read-only.
    const HFILE again = _lcreat(native("ROUND.TXT").c_str(), 0);
    EXPECT_EQ(fsys::file_size(native("ROUND.TXT")), 0u);
    _lclose(again);
    const HFILE ro = _lcreat(path.c_str(), 1);
    ASSERT_NE(ro, HFILE_ERROR);
    // The read-only attribute does not bind the handle that created the file; it can still fill
    // it.
    EXPECT_EQ(_lwrite(ro, "ok", 2), 2u);
    _lclose(ro);
    EXPECT_EQ(fsys::status(path).permissions() & fsys::perms::owner_write, fsys::perms::none);
}

TEST_F(FsTest, LastErrorOfOpenAndCreate) {
    EXPECT_EQ(_lopen(native("missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_FILE_NOT_FOUND);
    // A missing folder on the way gives the same code as a missing file, for opening and for
    // creating.
    EXPECT_EQ(_lopen(native("no/such/folder").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(_lcreat(native("no/such/folder").c_str(), 0), HFILE_ERROR);
    EXPECT_EQ(GetLastDosError(), DOSERR_FILE_NOT_FOUND);
    const HFILE h = _lcreat(native("made").c_str(), 0);
    EXPECT_NE(h, HFILE_ERROR);
    // Success clears the error left by the failed create just before.
    EXPECT_EQ(GetLastDosError(), 0u);
    _lclose(h);
}

} // namespace
