/*
 * Checks the INI calls from the outside: a test puts exact bytes on disk, calls the API, then
 * compares the returned count, the buffer or the file's bytes. The fixture derives a file name
 * from the running test, hands the bare name to the API and uses the full path for its own disk
 * access, so both must lead to the same file. Reading is driven by a table of cases over a shared
 * sample text, while writing is compared with whole expected files. A few tests use win.ini, fixed
 * names or sandbox folders instead.
 */
#include "platform/profile.h"

#include "platform/dospath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test works on its own file in the Windows directory.
struct ProfileTest : ::testing::Test {
    // Bare file name, without a folder, as passed to the API. The profile code has to find it in
    // the Windows directory itself.
    std::string name;
    // The same file with its folder, for the test's own reads, writes and checks.
    std::string path;

    void SetUp() override {
        // The test IntParsing works on ptest_IntParsing.ini, so tests of this fixture do not meet
        // in one file.
        name = std::string("ptest_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        // Names of parameterised tests contain slashes, which would be taken as folder separators
        // in the path.
        for (char& c : name)
            if (c == '/') c = '_';
        path = WindowsDirectory() + "/" + name;
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing. A file left by an
        // aborted run would change the result of tests that expect none.
        fs::remove(path, ec);
    }
    // Runs after a failed ASSERT too. When a test has put a symlink here, the link goes and its
    // target stays, so that test removes the target itself.
    void TearDown() override {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

// Binary mode keeps line ends as given, and the stream operator writes the whole string with its
// zero bytes. No folder is created, so the parent must exist.
void putFile(const std::string& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

// A file that cannot be opened gives an empty string, just as an empty file does. Use fs::exists
// to tell the two apart.
std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the result from the returned count and not from the terminator, so a key or section list
// keeps its inner zeros: for a single section B the count is 2 and the string is B plus a zero.
// The '#' filling makes a count beyond the written text show up as wrong characters.
std::string getString(const char* section, const char* key, const char* def, const char* file,
                      int size = 256) {
    std::vector<char> buf(static_cast<size_t>(size), '#');
    int n = GetPrivateProfileString(section, key, def, buf.data(), size, file);
    return std::string(buf.data(), static_cast<size_t>(n));
}

// The order of directory entries is unspecified, and a missing folder throws.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// One text holds the awkward cases together: blanks round a value, both kinds of quotes, an
// unmatched quote, a commented key, a line without an equals sign, a doubled key and a section in
// two parts whose names differ in case. A change here can shift the counts expected in the table
// below.
const char* const kSample = "; Korbo settings\n"
                            "[Korbo 4.0]\n"
                            "charts = c:\\korbo\\charts  \n"
                            "help=c:\\korbo\\system\n"
                            "Quoted=\"  spaced  \"\n"
                            "Single='x'\n"
                            "Half=\"abc\n"
                            "Empty=\n"
                            "Eq=a=b\n"
                            ";symbols=commented out\n"
                            "loose line without equals\n"
                            "Dup=first\n"
                            "Dup=second\n"
                            "\n"
                            "[Opened Files]\n"
                            "File1=c:\\korbo\\a.kq4\n"
                            "File2=c:\\korbo\\b.kq4\n"
                            "\n"
                            "[korbo 4.0]\n"
                            "late=yes\n";

struct ReadCase {
    const char* what;
    const char* content; // nullptr: no file
    // A null section asks for the list of section names, and a null key for the key names of the
    // section.
    const char* section;
    const char* key;
    // Used when the key, section or file is missing, and taken as empty when null. A key present
    // with an empty value, or a section present without keys, does not fall back to it.
    const char* def;
    int size;
    std::string expect; // the bytes the buffer starts with, zeros included
    // Characters stored without the last terminator: 15 for c:\korbo\charts, although expect holds
    // 16 bytes. In a list the zero after each name counts, so File1 and File2 give 6 + 6 = 12 out
    // of 13 bytes.
    int result;
};

// The length is explicit because a string built from a plain pointer ends at the first zero. One
// more than the text takes in the literal's own terminator: "v" with 2 gives v and a zero.
std::string bytes(const char* s, size_t n) { return std::string(s, n); }

// A value that is too long is cut to size - 1 characters, a list to size - 2, since a list ends in
// two zeros. With size 10 the list File1, File2 becomes File1, a zero, Fi and two zeros, and
// returns 8; with size 8 it stops after the first name and returns 6. The split section lists nine
// names in 49 characters, with Dup once and the line without an equals sign left out.
const ReadCase kReadCases[] = {
    {"value, blanks trimmed", kSample, "Korbo 4.0", "charts", "d", 256, bytes("c:\\korbo\\charts", 16), 15},
    {"names without regard to case", kSample, "KORBO 4.0", "CHARTS", "d", 256, bytes("c:\\korbo\\charts", 16), 15},
    {"missing key", kSample, "Korbo 4.0", "nothing", "dflt", 256, bytes("dflt", 5), 4},
    {"missing section", kSample, "Nowhere", "charts", "dflt", 256, bytes("dflt", 5), 4},
    {"missing file", nullptr, "Korbo 4.0", "charts", "dflt", 256, bytes("dflt", 5), 4},
    {"NULL default", kSample, "Korbo 4.0", "nothing", nullptr, 256, bytes("", 1), 0},
    {"default cut to the buffer", kSample, "Korbo 4.0", "nothing", "default", 4, bytes("def", 4), 3},
    {"empty value is not the default", kSample, "Korbo 4.0", "Empty", "dflt", 256, bytes("", 1), 0},
    {"double quotes removed", kSample, "Korbo 4.0", "Quoted", "", 256, bytes("  spaced  ", 11), 10},
    {"single quotes removed", kSample, "Korbo 4.0", "Single", "", 256, bytes("x", 2), 1},
    {"unmatched quote kept", kSample, "Korbo 4.0", "Half", "", 256, bytes("\"abc", 5), 4},
    {"equals sign in value", kSample, "Korbo 4.0", "Eq", "", 256, bytes("a=b", 4), 3},
    {"commented key is no key", kSample, "Korbo 4.0", "symbols", "dflt", 256, bytes("dflt", 5), 4},
    {"first of two keys wins", kSample, "Korbo 4.0", "Dup", "", 256, bytes("first", 6), 5},
    {"second part of a section", kSample, "Korbo 4.0", "late", "", 256, bytes("yes", 4), 3},
    {"value longer than the buffer", kSample, "Korbo 4.0", "charts", "", 6, bytes("c:\\ko", 6), 5},
    {"buffer of one", kSample, "Korbo 4.0", "charts", "", 1, bytes("", 1), 0},
    {"key list", kSample, "Opened Files", nullptr, "", 256, bytes("File1\0File2\0\0", 13), 12},
    {"key list exactly fits", kSample, "Opened Files", nullptr, "", 13, bytes("File1\0File2\0\0", 13), 12},
    {"key list cut", kSample, "opened files", nullptr, "", 10, bytes("File1\0Fi\0\0", 10), 8},
    {"key list cut at a name", kSample, "Opened Files", nullptr, "", 8, bytes("File1\0\0\0", 8), 6},
    {"key list of a split section", kSample, "Korbo 4.0", nullptr, "", 256,
     bytes("charts\0help\0Quoted\0Single\0Half\0Empty\0Eq\0Dup\0late\0\0", 50), 49},
    {"key list of a missing section", kSample, "Custom Import Filters", nullptr, "generic", 398,
     bytes("generic\0\0", 9), 8},
    {"key list of an empty section", "[Empty]\n; only a comment\n", "Empty", nullptr, "generic", 64,
     bytes("\0\0", 2), 0},
    {"section list", kSample, nullptr, nullptr, "", 256, bytes("Korbo 4.0\0Opened Files\0\0", 24), 23},
    {"section list ignores the key", kSample, nullptr, "charts", "", 256,
     bytes("Korbo 4.0\0Opened Files\0\0", 24), 23},
    {"section list of a missing file", nullptr, nullptr, nullptr, "", 256, bytes("\0\0", 2), 0},
    {"CRLF line ends", "[S]\r\nk = v \r\n", "s", "K", "", 256, bytes("v", 2), 1},
    {"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "", 256, bytes("v", 2), 1},
    {"no line end at the end", "[S]\nk=v", "S", "k", "", 256, bytes("v", 2), 1},
    {"keys before any section", "k=v\n[S]\n", "S", "k", "d", 256, bytes("d", 2), 1},
};

} // namespace

TEST_F(ProfileTest, ReadsWithWindowsSemantics) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Clears what the previous row wrote, so a row with null content really meets a missing
        // file.
        fs::remove(path, ec);
        if (c.content) putFile(path, c.content);
        // The buffer is larger than told: nothing past `size` may be touched.
        std::vector<char> buf(static_cast<size_t>(c.size) + 16, '#');
        int n = GetPrivateProfileString(c.section, c.key, c.def, buf.data(), c.size, name.c_str());
        EXPECT_EQ(c.result, n);
        // Compares by the expected length, not up to the first zero, so the terminators are
        // checked as well.
        EXPECT_EQ(c.expect, std::string(buf.data(), c.expect.size()));
        // ASSERT ends the whole test at the first overwritten guard byte, so one overrun is not
        // reported up to 16 times.
        for (size_t i = static_cast<size_t>(c.size); i < buf.size(); ++i) ASSERT_EQ('#', buf[i]) << i;
    }
}

// The calls share one buffer, so their order matters: size 0 and the null buffer must leave it
// untouched before the last call may write.
TEST_F(ProfileTest, ZeroSizedOrMissingBufferIsLeftAlone) {
    putFile(path, kSample);
    char buf[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(0, GetPrivateProfileString("Korbo 4.0", "charts", "", buf, 0, name.c_str()));
    EXPECT_EQ(0, GetPrivateProfileString("Korbo 4.0", nullptr, "", buf, 0, name.c_str()));
    EXPECT_EQ('#', buf[0]);
    EXPECT_EQ(0, GetPrivateProfileString("Korbo 4.0", "charts", "", nullptr, 10, name.c_str()));
    // One byte has no room for the two zeros of a list, so a single zero is stored and the count
    // is 0.
    EXPECT_EQ(0, GetPrivateProfileString("Korbo 4.0", nullptr, "", buf, 1, name.c_str()));
    EXPECT_EQ('\0', buf[0]);
    EXPECT_EQ('#', buf[1]);
}

TEST_F(ProfileTest, IntParsing) {
    struct IntCase {
        const char* value; // nullptr: key missing
        int def;
        int expect;
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit an int.
    const IntCase cases[] = {
        {"42", -1, 42},          {"-7", -1, -7},          {"  12  ", -1, 12},
        {"12abc", -1, 12},       {"007", -1, 7},          {"0", -1, 0},
        {"\"5\"", -1, 5},        {"abc", 9, 9},           {"", 9, 9},
        {"-", 9, 9},             {"- 5", 9, 9},           {"+3", 9, 9},
        {"0x1F", 9, 0},          {"3.75", 9, 3},          {"1 2 3", 9, 1},
        {"99999999999", 0, 2147483647},                   {"-99999999999", 0, -2147483647 - 1},
        {"2147483647", 0, 2147483647},                    {nullptr, 77, 77},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        std::string content = "[N]\n";
        // Without this line the section exists but is empty, so a missing key is tested apart from
        // the missing file below.
        if (c.value) content += std::string("n=") + c.value + "\n";
        putFile(path, content);
        // The Windows call returns an unsigned value, so the cast is needed to compare negative
        // results such as -7.
        EXPECT_EQ(c.expect, static_cast<int>(GetPrivateProfileInt("N", "n", c.def, name.c_str())));
    }
    fs::remove(path);
    EXPECT_EQ(5, static_cast<int>(GetPrivateProfileInt("N", "n", 5, name.c_str()))); // no file
}

TEST_F(ProfileTest, CreatesTheFileAndTheWindowsDirectoryOnFirstWrite) {
    const std::string dir = WindowsDirectory();
    // Removing the whole folder serves two checks: that the write makes it again, and that the
    // listing at the end holds nothing but the profile.
    fs::remove_all(dir);
    ASSERT_FALSE(fs::exists(dir));
    EXPECT_TRUE(WritePrivateProfileString("Korbo 4.0", "charts", "c:\\korbo", name.c_str()));
    EXPECT_EQ("[Korbo 4.0]\ncharts=c:\\korbo\n", readFile(path));
    EXPECT_EQ("c:\\korbo", getString("Korbo 4.0", "charts", "", name.c_str()));
    EXPECT_EQ(std::vector<std::string>{name}, filesIn(dir)); // no temporary file left behind
}

TEST_F(ProfileTest, RewriteKeepsCommentsBlankLinesAndOrder) {
    putFile(path, "; Korbo settings\n"
                  "\n"
                  "[Korbo 4.0]\n"
                  "; folders\n"
                  "charts = c:\\korbo\n"
                  "help=c:\\help\n"
                  "\n"
                  "; the recent files\n"
                  "[Opened Files]\n"
                  "File1=a.kq4\n");
    const char* f = name.c_str();
    // The replaced line keeps the key's spelling from the file but loses the blanks round its
    // equals sign.
    EXPECT_TRUE(WritePrivateProfileString("korbo 4.0", "CHARTS", "d:\\charts", f)); // in place
    // A new key goes after the last key of its section, ahead of the blank line and the comment
    // that lead to the next section.
    EXPECT_TRUE(WritePrivateProfileString("Korbo 4.0", "symbols", "c:\\sym", f));   // new key
    EXPECT_TRUE(WritePrivateProfileString("Opened Files", "File2", "b.kq4", f));
    // A new section is added at the end, with a blank line in front.
    EXPECT_TRUE(WritePrivateProfileString("MPX Preferences", "MPX Import Indent", "yes", f));
    EXPECT_EQ("; Korbo settings\n"
              "\n"
              "[Korbo 4.0]\n"
              "; folders\n"
              "charts=d:\\charts\n"
              "help=c:\\help\n"
              "symbols=c:\\sym\n"
              "\n"
              "; the recent files\n"
              "[Opened Files]\n"
              "File1=a.kq4\n"
              "File2=b.kq4\n"
              "\n"
              "[MPX Preferences]\n"
              "MPX Import Indent=yes\n",
              readFile(path));
    EXPECT_EQ("d:\\charts", getString("Korbo 4.0", "charts", "", f));
    EXPECT_EQ("c:\\sym", getString("Korbo 4.0", "symbols", "", f));
}

TEST_F(ProfileTest, EmptyValueAndRewriteOfTheSameValue) {
    const char* f = name.c_str();
    EXPECT_TRUE(WritePrivateProfileString("Opened Files", "File1", "", f));
    // The second call must find the key although its value is empty, or the file would hold File1
    // twice.
    EXPECT_TRUE(WritePrivateProfileString("Opened Files", "File1", "", f));
    EXPECT_EQ("[Opened Files]\nFile1=\n", readFile(path));
    EXPECT_EQ("", getString("Opened Files", "File1", "dflt", f));
}

TEST_F(ProfileTest, CrLfFileStaysCrLf) {
    putFile(path, "[S]\r\na=1\r\n");
    // The added line takes its line end from the file, so the two kinds are not mixed.
    EXPECT_TRUE(WritePrivateProfileString("S", "b", "2", name.c_str()));
    EXPECT_EQ("[S]\r\na=1\r\nb=2\r\n", readFile(path));
}

TEST_F(ProfileTest, DeleteKeyAndSection) {
    putFile(path, "[A]\n"
                  "x=1\n"
                  "; about y\n"
                  "y=2\n"
                  "\n"
                  "; section B follows\n"
                  "[B]\n"
                  "z=3\n"
                  "\n"
                  "[a]\n"
                  "X=again\n"
                  "w=4\n");
    const char* f = name.c_str();
    // Removing just the first match would bring X=again to light in the second part, so the read
    // that follows must find nothing.
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, f)); // both parts of [A]
    EXPECT_EQ("", getString("A", "x", "", f));
    EXPECT_EQ("[A]\n; about y\ny=2\n\n; section B follows\n[B]\nz=3\n\n[a]\nw=4\n", readFile(path));
    // Deleting a key that is not there counts as success and leaves the text as it was.
    EXPECT_TRUE(WritePrivateProfileString("A", "missing", nullptr, f));
    // A null key removes the section with both its parts. The comment inside it goes too, but the
    // one directly above [B] stays.
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, f));
    EXPECT_EQ("; section B follows\n[B]\nz=3\n", readFile(path));
    EXPECT_EQ(bytes("B\0", 2), getString(nullptr, nullptr, "", f));
    // With a null key the value does not matter: the section is still deleted, here found as b for
    // [B].
    EXPECT_TRUE(WritePrivateProfileString("b", nullptr, "ignored", f));
    EXPECT_EQ("; section B follows\n", readFile(path));
    EXPECT_EQ("gone", getString("B", "z", "gone", f));
}

TEST_F(ProfileTest, DeletingFromAMissingFileCreatesNothing) {
    const char* f = name.c_str();
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, f));
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, f));
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, f));
    EXPECT_FALSE(fs::exists(path));
    // A value without a section has no place to go, so the write is refused and still creates no
    // file.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "x", "1", f));
    EXPECT_FALSE(fs::exists(path));
}

// Each refused text would mean something else when read: a line break in a value starts a new
// line, a key with an equals sign splits too early, ;k becomes a comment, [k] a section header,
// and S]x ends its header early.
TEST_F(ProfileTest, WritesThatWouldNotReadBackAreRefused) {
    const std::string before = "[S]\nk=v\n";
    putFile(path, before);
    struct Bad {
        const char* section;
        const char* key;
        const char* value;
    };
    const Bad cases[] = {
        {"S", "k", "two\nlines"}, {"S", "k", "cr\r"},     {"S", "a=b", "v"}, {"S", "", "v"},
        {"S", "  ", "v"},         {"S", ";k", "v"},       {"S", "[k]", "v"}, {"S]x", "k", "v"},
        {"", "k", "v"},           {"S\n[T]", "k", "v"},   {"S", "k\nj", "v"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "|" + c.key + "|" + c.value);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, name.c_str()));
    }
    // One check after the loop is enough, since a refused call that touched the file would still
    // show here.
    EXPECT_EQ(before, readFile(path));
    // Names are trimmed as they would be on reading.
    EXPECT_TRUE(WritePrivateProfileString(" S ", " k ", "w", name.c_str()));
    EXPECT_EQ("[S]\nk=w\n", readFile(path));
}

TEST_F(ProfileTest, FileNamesWithoutRegardToCase) {
    const std::string dir = WindowsDirectory();
    // The first write fixes the spelling on disk. The later calls, spelled differently, must reach
    // that file and not make a second one.
    EXPECT_TRUE(WritePrivateProfileString("Korbo 4.0", "charts", "c:\\x", "ptest_Korbo.Ini"));
    EXPECT_TRUE(WritePrivateProfileString("Korbo 4.0", "help", "c:\\h", "PTEST_KORBO.INI"));
    EXPECT_EQ("c:\\x", getString("Korbo 4.0", "charts", "", "ptest_korbo.ini"));
    EXPECT_EQ("c:\\h", getString("Korbo 4.0", "help", "", "Ptest_korbo.ini"));
    int matches = 0;
    // Adds 1 for each name that matches without regard to case, so a second file in another
    // spelling would give 2.
    for (const std::string& n : filesIn(dir)) matches += lstrcmpi(n.c_str(), "ptest_korbo.ini") == 0;
    EXPECT_EQ(1, matches);
    EXPECT_EQ(dir + "/ptest_Korbo.Ini", ProfileFilePath("PTEST_KORBO.INI"));
    // TearDown removes the file named after the test, not this one.
    fs::remove(dir + "/ptest_Korbo.Ini");
}

TEST_F(ProfileTest, WinIniFunctions) {
    const std::string winIni = WindowsDirectory() + "/win.ini";
    std::error_code ec;
    // win.ini has a fixed name that the fixture does not look after, so the test removes it at
    // both ends. The first two reads expect their defaults and depend on its absence.
    fs::remove(winIni, ec);
    EXPECT_EQ(3, static_cast<int>(GetProfileInt("intl", "iDate", 3)));
    char buf[16];
    EXPECT_EQ(1, GetProfileString("intl", "sDate", "/", buf, sizeof buf));
    EXPECT_STREQ("/", buf);
    EXPECT_TRUE(WriteProfileString("intl", "sDate", "."));
    EXPECT_TRUE(WriteProfileString("intl", "iDate", "1"));
    EXPECT_EQ("[intl]\nsDate=.\niDate=1\n", readFile(winIni));
    EXPECT_EQ(1, GetProfileString("INTL", "SDATE", "/", buf, sizeof buf));
    EXPECT_STREQ(".", buf);
    EXPECT_EQ(1, static_cast<int>(GetProfileInt("intl", "iDate", 3)));
    EXPECT_EQ(".", getString("intl", "sDate", "", "WIN.INI")); // the same file
    EXPECT_TRUE(WriteProfileString("intl", nullptr, nullptr));
    EXPECT_EQ("", readFile(winIni));
    fs::remove(winIni, ec);
}

TEST_F(ProfileTest, NativeAndDosPaths) {
    // KORBO_TEST_SANDBOX and, further down, KORBO_DRIVE_C must be set in the environment of the
    // test run. The second names the folder that c: is mapped to.
    const fs::path sandbox = std::getenv("KORBO_TEST_SANDBOX");
    const std::string native = (sandbox / "native" / "x.ini").string();
    fs::create_directories(sandbox / "native");
    // A name with a folder is used as given and not looked up in the Windows directory.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "native", native.c_str()));
    EXPECT_EQ("[S]\nk=native\n", readFile(native));
    EXPECT_EQ("native", getString("S", "k", "", native.c_str()));
    // Only the Windows directory is created; another missing folder makes the write fail.
    const std::string nowhere = (sandbox / "no-such-dir" / "x.ini").string();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", nowhere.c_str()));
    EXPECT_FALSE(fs::exists(sandbox / "no-such-dir"));

    const fs::path driveC = std::getenv("KORBO_DRIVE_C");
    fs::create_directories(driveC / "korbo");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "dos", "c:\\korbo\\dos.ini"));
    EXPECT_EQ("[S]\nk=dos\n", readFile((driveC / "korbo" / "dos.ini").string()));
    // Case is ignored in the folder part as well as in the file name.
    EXPECT_EQ("dos", getString("S", "k", "", "C:\\KORBO\\DOS.INI"));
}

TEST_F(ProfileTest, RewriteKeepsSymlinkAndPermissions) {
    const fs::path sandbox = std::getenv("KORBO_TEST_SANDBOX");
    const fs::path real = sandbox / "real.ini";
    putFile(real.string(), "[S]\nk=1\n");
    // Owner read and write plus group read make 0640, the mode that must survive the rewrite.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link stands in the Windows directory and points into the sandbox. A rewrite that
    // replaced the name itself would leave a plain file here and the old text in the target.
    fs::create_symlink(real, path);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", name.c_str()));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ("[S]\nk=2\n", readFile(real.string()));
    struct stat st {};
    ASSERT_EQ(0, stat(real.c_str(), &st));
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(0640u, st.st_mode & 07777);
    fs::remove(real);
}

TEST_F(ProfileTest, DirectoryOrFifoIsNoProfileAndNothingBlocks) {
    fs::create_directory(path);
    EXPECT_EQ("dflt", getString("S", "k", "dflt", name.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", name.c_str()));
    EXPECT_TRUE(fs::is_directory(path));
    // The fifo takes the same name, so the empty directory has to go first.
    fs::remove(path);

    // Opening a fifo for reading normally waits for a writer. There is none here, so a read that
    // opened it that way would hang the test instead of failing it.
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    EXPECT_EQ("dflt", getString("S", "k", "dflt", name.c_str()));
    // A default returned for a key list gets the ending of a list, so dflt and its zero count 5.
    EXPECT_EQ(bytes("dflt\0", 5), getString("S", nullptr, "dflt", name.c_str()));
    EXPECT_EQ(4, static_cast<int>(GetPrivateProfileInt("S", "k", 4, name.c_str())));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", name.c_str()));
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(ProfileTest, DamagedFilesDoNotCrash) {
    // The standard fixes the output of mt19937, so this seed gives the same junk on each run and a
    // failure can be repeated.
    std::mt19937 rng(12345);
    const char alphabet[] = "[]=;\r\n\t \"'\0abcK";
    std::string junk;
    // The - 1 drops the literal's final terminator; the zero in the middle of the alphabet stays
    // among the choices.
    for (int i = 0; i < 200000; ++i) junk += alphabet[rng() % (sizeof alphabet - 1)];
    // The alphabet has no e or y, so the junk cannot hold an earlier key of this name. The leading
    // newline ends whatever line the junk stops in.
    junk += "\n[K]\nkey=" + std::string(100000, 'v') + "\n";
    putFile(path, junk);
    const char* f = name.c_str();
    std::vector<char> buf(64, '#');
    EXPECT_EQ(63, GetPrivateProfileString("K", "key", "", buf.data(), 64, f));
    EXPECT_EQ(std::string(63, 'v'), std::string(buf.data()));
    // A list in a buffer of 64 returns at most 64 - 2 = 62. Which names the junk yields is not
    // worked out, so the bound alone is checked.
    EXPECT_LE(GetPrivateProfileString(nullptr, nullptr, "", buf.data(), 64, f), 62);
    EXPECT_LE(GetPrivateProfileString("a", nullptr, "", buf.data(), 64, f), 62);
    // The result is not compared, as the value holds no number; the call just has to return.
    GetPrivateProfileInt("K", "key", 0, f);
    EXPECT_TRUE(WritePrivateProfileString("Fresh", "k", "v", f));
    EXPECT_EQ("v", getString("Fresh", "k", "", f));
    // The long value must also come through the rewrite that added [Fresh]. A buffer of 200000 has
    // room for all 100000 characters.
    EXPECT_EQ(std::string(100000, 'v'), getString("K", "key", "", f, 200000));
}
