/*
 * Describes a chart as plain data, builds it in memory, saves or loads it, and compares the chart
 * in memory with the description. BuildChart and ExpectChart take the same ChartSpec and share its
 * index conventions, so a change to the order of a spec array has to be made for both. They work
 * on the chart behind lpSched, which the fixture's SetUp must have created first. The fixture's
 * load and write helpers go through real files in the sandbox, and the module's file globals are
 * reset around each test because they outlive it.
 */
#include "tests/kit/source_path.h"
#include "tests/files/chart_files_support.h"

#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "files/load_state.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "render/device_colors.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "tests/kit/builder.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace charttest {

namespace fs = std::filesystem;

// Climbs from this source file's folder to its parent and then goes down into fixtures, so moving
// this file to another depth breaks both fixture folders.
fs::path ChartFixtureDir() { return kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures" / "kv400"; }
fs::path SettingsFixtureDir() { return kit::SourcePath(__FILE__).parent_path().parent_path() / "fixtures" / "settings"; }

// A name without a dot gets the chart extension, so "full" reads full.kq4, while a name with a dot
// is used as it stands. A missing file is recorded as a test failure, but the read is still tried.
std::string ChartFixture(const std::string& name) {
    const std::string file = name.find('.') == std::string::npos ? name + ".kq4" : name;
    const fs::path p = ChartFixtureDir() / file;
    EXPECT_TRUE(fs::exists(p)) << p;
    return fieldio::ReadFileBytes(p);
}

std::string SettingsFixture(const std::string& name) {
    return fieldio::ReadFileBytes(SettingsFixtureDir() / (name + ".ktp"));
}

// Finds where a field starts in a fixture by looking it up in the text listing beside it, so tests
// can patch or inspect bytes without fixed offsets. The name must match exactly once its padding
// is gone, and the first match wins.
size_t FieldOffset(const std::string& fixture, const std::string& field) {
    const std::string file = fixture.find('.') == std::string::npos ? fixture + ".kq4" : fixture;
    std::ifstream in(ChartFixtureDir() / (file + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        // A field row has at least 60 characters: the offset in the first 8 and the name in the 44
        // from column 16 (16 + 44 = 60). Shorter rows cannot hold a full name column and are
        // passed over, as are comments.
        if (line.empty() || line[0] == '#' || line.size() < 60) continue;
        std::string name = line.substr(16, 44);
        // Strips the padding. For a name column of spaces only, the search gives npos, and npos +
        // 1 wraps to 0, so the whole name is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        // The offset is read as decimal; stoul throws if the column does not start with a number.
        if (name == field) return std::stoul(line.substr(0, 8));
    }
    // Reached for an unknown field and also when the listing could not be opened, since the loop
    // then reads nothing. The caller goes on with offset 0, but the test is already marked failed.
    ADD_FAILURE() << "no field \"" << field << "\" in the listing of " << file;
    return 0;
}

fs::path SandboxFile(const std::string& name) { return fieldio::SandboxPath("c") / name; }

// Gives the drive-letter form of a name, the same form that ResetFileGlobals uses for the folder
// settings; SandboxFile gives the path that the test itself can open.
std::string DosSandboxPath(const std::string& name) { return "c:\\" + name; }

// Puts the globals that steer loading and saving back to fixed values. It runs before the base
// SetUp and again after the base TearDown, so a mode or folder changed by one test does not reach
// the next.
void ResetFileGlobals() {
    bMergeChart = 0;
    bReadFromStream = 0;
    bWriteToStream = 0;
    lpChartStream = nullptr;
    bFieldReadOK = 1;
    bFieldShortRead = 0;
    bLoadingLines = 0;
    bWriteTemplateTag = 0;
    nOpenMode = OPEN_CHART;
    nImportKind = 0;
    bAskFileName = 0;
    bTemplateMode = 0;
    szPendingFile[0] = '\0';
    szGraphicFile[0] = '\0';
    // These four folders have the same names as folders that SetUp empties and creates, so a
    // change here needs the same change there.
    lstrcpyn(szChartsFolder, "c:\\charts", kPathBufferSize);
    lstrcpyn(szTemplatesFolder, "c:\\templates", kPathBufferSize);
    lstrcpyn(szImportFolder, "c:\\import", kPathBufferSize);
    lstrcpyn(szGraphicsFolder, "c:\\graphics", kPathBufferSize);
    nDeviceColors = 256;
    bPrintGray = 0;
    nPrintScaling = 0;
    bHelvOnScreen = 0;
    nSpareSetting = 0;
}

// The globals are reset first, so the base class sets up from known values. If no chart was
// created, the assertion leaves SetUp before the folders are touched.
void ChartFileTest::SetUp() {
    ResetFileGlobals();
    kit::ChartTest::SetUp();
    ASSERT_TRUE(Chart().created);
    // Every test starts with empty folders.
    for (const char* folder : {"charts", "templates", "import", "graphics", "x"}) {
        // remove_all accepts a folder that does not exist, so the first run needs no special case.
        fs::remove_all(SandboxFile(folder));
        fs::create_directories(SandboxFile(folder));
    }
}

// The chart file is closed before the base class tears down, because CloseChartFile finds the
// handle through the chart.
void ChartFileTest::TearDown() {
    CloseChartFile();
    kit::ChartTest::TearDown();
    ResetFileGlobals();
    FsFailWritesAfter(-1);
}

// Only a handle above 0 counts as open, so both 0 and HFILE_ERROR (-1) are skipped. Zeroing the
// field afterwards makes a second call do nothing.
void ChartFileTest::CloseChartFile() {
    SCHED& s = S();
    if (s.hChartFile > 0) _lclose(s.hChartFile);
    s.hChartFile = 0;
}

// Places the path in the chart's own file name and sets the open mode before calling the loader.
// The loader's result is returned without a check, so a test can also expect a load to fail.
BOOL ChartFileTest::LoadPath(const fs::path& path) {
    SCHED& s = S();
    // lstrcpyn cuts a path that is too long and still ends it with a zero, so the field is not
    // overrun.
    lstrcpyn(s.szFileName, path.c_str(), sizeof s.szFileName);
    nOpenMode = OPEN_CHART;
    bAskFileName = 0;
    OFSTRUCT of;
    char name[256] = {};
    return LoadFileIntoChart(Chart().window, &of, name);
}

BOOL ChartFileTest::LoadBytes(const std::string& bytes, const std::string& name) {
    const fs::path p = SandboxFile(name);
    fieldio::WriteFileBytes(p, bytes);
    return LoadPath(p);
}

// Saves the current chart and returns the bytes of the file. With a result pointer the caller
// judges the writer's return value; without one, anything but 0 fails the test.
std::string ChartFileTest::WriteToFile(int16_t* result, const std::string& name) {
    S();
    const fs::path p = SandboxFile(name);
    const HFILE h = _lcreat(p.c_str(), 0);
    EXPECT_NE(HFILE_ERROR, h);
    const int16_t r = WriteChartV400(h);
    if (result) {
        *result = r;
    } else {
        EXPECT_EQ(0, r);
    }
    // The handle is closed before the file is read back, so the read does not compete with an open
    // writer.
    _lclose(h);
    return fieldio::ReadFileBytes(p);
}

// ---- The chart of full.kq4 ----

namespace {

// The opening words are 43 bytes and the loop adds 160, giving 203; the cut to 198 plus the "!"
// makes exactly 199. The distinct last character shows at once if the end was lost.
std::string longCell() {
    std::string s = "Cell of one hundred and ninety-nine bytes: ";
    for (int i = 0; i < 16; ++i) s += "abcdefghij";
    return s.substr(0, 198) + "!";
}

// Here 51 bytes of words and 130 digits give 181, cut to 178, and the "#" brings the length to
// 179.
std::string longSymbolText() {
    std::string s = "Symbol text of one hundred and seventy-nine bytes: ";
    for (int i = 0; i < 13; ++i) s += "0123456789";
    return s.substr(0, 178) + "#";
}

// The root is 18 bytes and eleven folders of 18 add 198, giving 216. The run of p fills up to the
// cut at 251, and the extension brings the path to 255 bytes.
std::string longPath() {
    std::string s = "c:\\korbo\\graphics\\";
    for (int i = 0; i < 11; ++i) s += "picture-folder-01\\";
    s += std::string(255, 'p');
    return s.substr(0, 251) + ".WMF";
}

SymbolSpec blankSymbol() {
    SymbolSpec s{};
    s.next = s.next2 = -1;
    s.link1 = s.link2 = s.link3 = s.link4 = s.link5 = {-1, -1, 0};
    return s;
}

} // namespace

ChartSpec FullChartSpec() {
    ChartSpec c;
    // The line lengths leave out the line break: "Milestone review" is 16 and "with the team" is
    // 13, while the whole text with its CR LF is 31 bytes. The second entry has no text and no
    // lengths, which covers the empty case.
    c.freeTexts = {
        {1200, 800, 4300, 1500, 2, 1, 15, 11, 12, 1, 0, 1, "Times New Roman", true,
         "Milestone review\r\nwith the team", {16, 13}, 1, 2},
        {5000, 6100, 7000, 6600, -1, 0, 19, 99, 10, 0, 1, 0, "Arial", false, "", {}, 0, 1},
    };
    c.start = {3, 15, 2025, 1};
    // ExpectChart compares the month, day and year of the end date, not its day number, whereas
    // for the start and as-of dates it compares the day number too.
    c.end = {11, 20, 2027, 700};
    c.asOf = {5, 1, 2025, 33};
    c.titles = {"Project Alpha", "Second title line", std::string(99, 'T') + "!"};

    LineSpec l0;
    // Cells 0 to 4 are the left columns and 5 to 9 the right ones.
    l0.cells = {"Design phase", "Line one\r\nline two", longCell(), "L3", "L4", "R0", "R1", "R2", "R3", "R4"};
    l0.words = {1, 5, 99, 1, 1, 14, 2, 7, 1, 0, 1, 3};
    l0.align = {-1, 0, 0, 2, 2, -1, 1, 1, -1, 0};

    LineSpec l1;
    l1.cells = {"Build", "", "", "", "", "", "", "", "", ""};
    l1.words = {0, 12, 4, 2, 0, 16, 1, 9, 0, 1, 0, 2};
    l1.align = {1, 2, 0, -1, 2, 1, 0, 0, -1, 2};
    SymbolSpec a = blankSymbol();
    a.textStyle = 1, a.dateH = 0, a.textH = 2, a.underline = 1, a.shape = 3, a.dateV = 2, a.textV = 0;
    a.next = 1, a.nextStyle = 4, a.textSize = 10, a.month = 4, a.day = 1, a.year = 2025, a.dayNo = 13;
    a.lDayNo = 13, a.hour = 9, a.minute = 30, a.link1 = {3, 0, 1}, a.next2 = 2, a.nextStyle2 = 5;
    a.link2 = {1, 1, 2}, a.size = 1.5f, a.text = "Kick-off";
    a.link3 = {1, 2, 3}, a.link4 = {3, 0, 0}, a.link5 = {1, 1, 1};
    SymbolSpec b = blankSymbol();
    b.textStyle = 2, b.dateH = 1, b.textH = 1, b.shape = 7, b.dateV = 1, b.textV = 2, b.nextStyle = 6;
    b.textSize = -1, b.month = 6, b.day = 30, b.year = 2026, b.dayNo = 340, b.lDayNo = 340, b.hour = 17;
    b.minute = 45, b.link1 = {-1, -1, 3}, b.nextStyle2 = 8, b.link2 = {-1, -1, 1}, b.size = 0.75f;
    b.text = longSymbolText(), b.link3 = {-1, -1, 2}, b.link4 = {-1, -1, 1}, b.link5 = {-1, -1, 3};
    SymbolSpec d = blankSymbol();
    d.textStyle = 3, d.dateH = 2, d.textH = 0, d.shape = 15, d.dateV = 3, d.textV = 1, d.nextStyle = 2;
    d.textSize = 14, d.month = 2, d.day = 28, d.year = 2027, d.dayNo = -5536;
    d.lDayNo = 60000; // the file keeps its low word, -5536
    d.hour = 24, d.minute = 59, d.link1 = {-1, -1, 0}, d.nextStyle2 = 3, d.link2 = {-1, -1, 0};
    d.size = 2.25f, d.text = "", d.link3 = {-1, -1, 1}, d.link4 = {-1, -1, 2}, d.link5 = {-1, -1, 0};
    l1.symbols = {a, b, d};

    // No cells are given, so BuildChart stores no text here and ExpectChart wants ten empty
    // strings.
    LineSpec l2;
    l2.words = {-1, 0, 17, 3, 0, 9, -1, 5, -1, 1, 1, -1};
    l2.align = {0, 0, 1, 1, 2, 2, -1, -1, 0, 1};

    LineSpec l3;
    l3.cells = {"", "", "", "", "", "Review", "", "", "", ""};
    l3.words = {1, 365, 2, 0, 1, 11, 4, 0, 1, 1, 0, 0};
    l3.align = {2, 1, 0, -1, -1, 2, 1, 0, 2, -1};
    SymbolSpec e = blankSymbol();
    e.textStyle = 0, e.dateH = -1, e.textH = -1, e.shape = 11, e.dateV = -1, e.textV = -1, e.nextStyle = 1;
    e.textSize = 8, e.month = 9, e.day = 9, e.year = 2025, e.dayNo = 125, e.lDayNo = 125, e.hour = 12;
    e.minute = 0, e.link1 = {1, 2, 3}, e.nextStyle2 = 9, e.link2 = {-1, -1, 2}, e.size = 1.0f, e.text = "Gate";
    e.link3 = {-1, -1, 0}, e.link4 = {-1, -1, 3}, e.link5 = {-1, -1, 2};
    l3.symbols = {e};

    c.lines = {l0, l1, l2, l3};
    c.pictures = {{500, 2500, 3000, 4200, 1, 0, 3, longPath()}};
    // One list per kind in the order of kLists: lines, boxes, circles. Each record is page, left,
    // top, right, bottom, colour, pattern, and ends or border.
    c.objects = {std::vector<std::array<int16_t, 8>>{{1, 100, 200, 300, 400, 5, 2, 6}},
                 std::vector<std::array<int16_t, 8>>{{2, 1100, 1200, 1300, 1400, 19, 7, 3}},
                 std::vector<std::array<int16_t, 8>>{{-1, 2100, 2200, 2300, 2400, 3, 18, 1}}};
    return c;
}

namespace {

// Maps the spec's words to named fields. ExpectChart uses this same function to make its expected
// line, so two swapped indexes here would cancel out in a comparison with a chart from BuildChart
// and show only against bytes from elsewhere.
void setLineWords(TASKLINE& t, const LineSpec& l) {
    t.nDateOffsetDir = l.words[0];
    t.nDateOffsetDays = l.words[1];
    t.nTextColor = l.words[2];
    t.nTextStyle = l.words[3];
    t.nTextUnderline = l.words[4];
    t.nTextSize = l.words[5];
    t.nGridStyle = l.words[6];
    t.nGridColor = l.words[7];
    t.nGridLeft = l.words[8];
    t.nGridRight = l.words[9];
    t.nGridDate = l.words[10];
    t.nGridSpare = l.words[11];
    for (int k = 0; k < 5; ++k) {
        // Left and right alternate in the spec: column 1 takes align[2] for its left side and
        // align[3] for its right.
        t.nLeftAlign[k] = l.align[2 * k];
        t.nRightAlign[k] = l.align[2 * k + 1];
    }
}

// A symbol's fields are spread over three parallel arrays that share one index. The caller must
// hold the chart blocks locked, and sets the text separately.
void setSymbol(SCHED& s, int32_t sym, const SymbolSpec& p) {
    SYM1& a = s.lpSym1[sym];
    SYM2& b = s.lpSym2[sym];
    SYM3& c = s.lpSym3[sym];
    a.nSymTextStyle = p.textStyle;
    a.nDateHPlace = p.dateH;
    a.nTextHPlace = p.textH;
    a.nSymTextUnderline = p.underline;
    a.nSymShape = p.shape;
    a.nDateVPlace = p.dateV;
    a.nTextVPlace = p.textV;
    a.nSymTextSize = p.textSize;
    a.nSymMonth = p.month;
    a.nSymDay = p.day;
    a.nSymYear = p.year;
    a.nSymDayNo = p.dayNo;
    a.lSymDayNo = p.lDayNo;
    a.nSymHour = p.hour;
    b.nNextSym = p.next;
    b.nNextStyle = p.nextStyle;
    b.nNextSym2 = p.next2;
    b.nNextStyle2 = p.nextStyle2;
    b.fSymSize = p.size;
    b.nLink1Line = p.link1[0], b.nLink1Sym = p.link1[1], b.nLink1Style = p.link1[2];
    b.nLink2Line = p.link2[0], b.nLink2Sym = p.link2[1], b.nLink2Style = p.link2[2];
    c.lSymMinute = p.minute;
    c.nLink3Line = p.link3[0], c.nLink3Sym = p.link3[1], c.nLink3Style = p.link3[2];
    c.nLink4Line = p.link4[0], c.nLink4Sym = p.link4[1], c.nLink4Style = p.link4[2];
    c.nLink5Line = p.link5[0], c.nLink5Sym = p.link5[1], c.nLink5Style = p.link5[2];
}

// Clears the field first so no old bytes stay behind the text. A text of N bytes or more fills the
// field and leaves no ending zero, so it must be read with fieldText.
template <size_t N> void setField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Stops at the first zero or at the end of the array, whichever comes first, so a completely
// filled field is read without running past it.
template <size_t N> std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Gathers what differs between the three drawn-object lists, with member pointers for the array
// and its last index, so that one loop can fill or check all of them.
struct ObjectList {
    BOOL (*grow)();
    void (*lock)();
    void (*unlock)();
    DRAWOBJ* SCHED::*records;
    int16_t SCHED::*last;
};
// The position in this table is also the index into spec.objects and the value cast to
// DRAWOBJKIND, so the three orders must agree.
const ObjectList kLists[3] = {
    {GrowLineObjects, LockLineObjects, UnlockLineObjects, &SCHED::lpLineObjs, &SCHED::nLineObjLast},
    {GrowBoxObjects, LockBoxObjects, UnlockBoxObjects, &SCHED::lpBoxObjs, &SCHED::nBoxObjLast},
    {GrowCircleObjects, LockCircleObjects, UnlockCircleObjects, &SCHED::lpCircleObjs, &SCHED::nCircleObjLast},
};

} // namespace

// Adds the spec's content to the current chart. A failed assertion returns from this function
// only, so the calling test goes on with a partly built chart unless it checks for that.
void BuildChart(const ChartSpec& spec, int lastLine) {
    SCHED& s = *lpSched;
    // Free-form texts.
    for (const FreeTextSpec& f : spec.freeTexts) {
        // Room is made before the last index is raised, and the record's address is taken only
        // after the lock.
        ASSERT_TRUE(GrowFreeTexts());
        ++s.nFreeTextLast;
        LockFreeTexts();
        FREETEXTOBJ& t = s.lpFreeTexts[s.nFreeTextLast];
        t = FREETEXTOBJ{};
        t.nFTLeft = f.left, t.nFTTop = f.top, t.nFTRight = f.right, t.nFTBottom = f.bottom;
        t.nFTPage = f.page, t.bFTBorder = f.border, t.nFTBackColor = f.back, t.nFTTextColor = f.color;
        t.nFTFontSize = f.fontSize, t.bFTBold = f.bold, t.bFTItalic = f.italic, t.bFTUnderline = f.underline;
        setField(t.szFTFont, f.face);
        // This is a last index, not a count: two line lengths give 1 and none gives -1.
        t.nFTLastTextLine = static_cast<int16_t>(f.lineLengths.size()) - 1;
        for (size_t k = 0; k < f.lineLengths.size(); ++k) t.aFTLineLen[k] = f.lineLengths[k];
        t.bFTTransparent = f.transparent;
        t.nFTAlign = f.align;
        // Offset -1 with length 0 stands for no text, and stays that way when the spec has none.
        t.nFTTextOff = -1;
        t.nFTTextLen = 0;
        UnlockFreeTexts();
        if (f.hasText) {
            const int16_t len = static_cast<int16_t>(f.text.size());
            // The list was unlocked before the heap grows, so the record is looked up again under
            // the new lock instead of reusing the earlier reference.
            ASSERT_TRUE(GrowFreeTextHeap(len));
            LockFreeTextHeap();
            LockFreeTexts();
            FREETEXTOBJ& g = s.lpFreeTexts[s.nFreeTextLast];
            // Text is appended at the end of the used part of the heap, without an ending zero;
            // the stored length marks where it stops. In an empty heap the 31-byte text goes to
            // offset 0 and the next one would start at 31.
            std::memcpy(s.lpFreeTextHeap + s.nFreeTextChars, f.text.data(), f.text.size());
            g.nFTTextOff = s.nFreeTextChars;
            g.nFTTextLen = len;
            s.nFreeTextChars = static_cast<int16_t>(s.nFreeTextChars + len);
            UnlockFreeTexts();
            UnlockFreeTextHeap();
        }
    }
    // Dates and titles.
    s.dtStart = spec.start;
    s.dtEnd = spec.end;
    s.dtAsOf = spec.asOf;
    s.bAsOfSet = 1;
    setField(s.szTitle1, spec.titles[0]);
    setField(s.szTitle2, spec.titles[1]);
    setField(s.szTitle3, spec.titles[2]);

    // Lines, their cells and symbols; then the links and connectors, which name
    // positions only.
    kit::ChartBuilder builder;
    // Lines takes the last index, so four specs need at least 3. The larger value is used so that
    // every described line exists even if lastLine is smaller.
    builder.Lines(std::max<int>(lastLine, static_cast<int>(spec.lines.size()) - 1));
    std::vector<std::pair<int32_t, const SymbolSpec*>> made;
    for (size_t n = 0; n < spec.lines.size(); ++n)
        for (const SymbolSpec& p : spec.lines[n].symbols) {
            // All symbols are created before their fields are set. Each new number is read from
            // nLastSymbol, so numbers rise in line order, the order in which ExpectChart counts
            // them.
            ASSERT_GE(builder.Symbol(static_cast<int>(n)), 0);
            made.emplace_back(s.nLastSymbol, &p);
        }
    for (size_t n = 0; n < spec.lines.size(); ++n) {
        const LineSpec& l = spec.lines[n];
        for (int k = 0; k < 10; ++k) {
            if (l.cells[k].empty()) continue;
            // The copy gives SetCellText a writable buffer, as the spec is const.
            std::string text = l.cells[k];
            // The flat index splits into column and side: cell 7 is column 2 on side 1, the right.
            ASSERT_TRUE(SetCellText(k % 5, static_cast<int>(n), text.data(), k / 5));
        }
        LockChartBlocks();
        setLineWords(s.lpTaskLines[n], l);
        UnlockChartBlocks();
    }
    for (const auto& [sym, p] : made) {
        LockChartBlocks();
        setSymbol(s, sym, *p);
        if (!p->text.empty()) {
            ASSERT_TRUE(SetSymbolText(sym, p->text.c_str()));
        }
        UnlockChartBlocks();
    }
    // Set after the lines are filled, so the caller's value is the one that stays. A lastLine
    // beyond the spec leaves lines at the end that the spec does not describe.
    s.nLastLine = static_cast<int16_t>(lastLine);

    for (const PictureSpec& p : spec.pictures) {
        ASSERT_TRUE(GrowPictures());
        ++s.nPictureLast;
        LockPictures();
        GRAPHICOBJ& g = s.lpPictures[s.nPictureLast];
        g = GRAPHICOBJ{};
        g.nPicLeft = p.left, g.nPicRight = p.right, g.nPicTop = p.top, g.nPicBottom = p.bottom;
        g.bPicAllPages = p.allPages, g.bPicBackground = p.background, g.nPicPage = p.page;
        setField(g.szPicPath, p.path);
        UnlockPictures();
    }
    for (int kind = 0; kind < 3; ++kind) {
        const ObjectList& l = kLists[kind];
        for (const auto& w : spec.objects[kind]) {
            ASSERT_TRUE(l.grow());
            ++(s.*l.last);
            l.lock();
            DRAWOBJ& o = (s.*l.records)[s.*l.last];
            const auto k = static_cast<DRAWOBJKIND>(kind);
            o.nDOPage() = w[0];
            o.nDOLeft(k) = w[1];
            o.nDOTop(k) = w[2];
            o.nDORight() = w[3];
            o.nDOBottom() = w[4];
            o.nDOColor() = w[5];
            o.nDOPattern() = w[6];
            o.nDOEndsOrBorder() = w[7];
            l.unlock();
        }
    }
}

// Checks the chart against the spec, with each list shifted by the first index in the read-back
// argument, so the same spec also fits content that was added behind existing lines, texts or
// objects.
void ExpectChart(const ChartSpec& spec, const ReadBack& at) {
    SCHED& s = *lpSched;
    // Free-form texts.
    LockFreeTexts();
    LockFreeTextHeap();
    for (size_t i = 0; i < spec.freeTexts.size(); ++i) {
        const FreeTextSpec& f = spec.freeTexts[i];
        const int index = at.firstFreeText + static_cast<int>(i);
        // Asserted before the record is read, so a list that came back too short stops the check
        // instead of being indexed past its last entry.
        ASSERT_LE(index, s.nFreeTextLast);
        const FREETEXTOBJ& t = s.lpFreeTexts[index];
        SCOPED_TRACE("free text " + std::to_string(index));
        EXPECT_EQ(f.left, t.nFTLeft);
        EXPECT_EQ(f.top, t.nFTTop);
        EXPECT_EQ(f.right, t.nFTRight);
        EXPECT_EQ(f.bottom, t.nFTBottom);
        EXPECT_EQ(f.page, t.nFTPage);
        EXPECT_EQ(f.border, t.bFTBorder);
        EXPECT_EQ(f.back, t.nFTBackColor);
        EXPECT_EQ(f.color, t.nFTTextColor);
        EXPECT_EQ(f.fontSize, t.nFTFontSize);
        EXPECT_EQ(f.bold, t.bFTBold);
        EXPECT_EQ(f.italic, t.bFTItalic);
        EXPECT_EQ(f.underline, t.bFTUnderline);
        EXPECT_EQ(f.face, fieldText(t.szFTFont));
        // A text without content is expected back as one space with a real heap offset. BuildChart
        // stores offset -1 and length 0 for it, so this holds after a save and load, not straight
        // after building.
        const std::string text = f.hasText ? f.text : " ";
        EXPECT_EQ(static_cast<int>(text.size()), t.nFTTextLen);
        ASSERT_GE(t.nFTTextOff, 0);
        EXPECT_EQ(text, std::string(s.lpFreeTextHeap + t.nFTTextOff, static_cast<size_t>(t.nFTTextLen)));
        EXPECT_EQ(static_cast<int>(f.lineLengths.size()) - 1, t.nFTLastTextLine);
        for (size_t k = 0; k < f.lineLengths.size(); ++k) EXPECT_EQ(f.lineLengths[k], t.aFTLineLen[k]);
        EXPECT_EQ(f.transparent, t.bFTTransparent);
        EXPECT_EQ(f.align, t.nFTAlign);
    }
    UnlockFreeTextHeap();
    UnlockFreeTexts();

    if (at.firstLine == 0) {
        EXPECT_EQ(spec.start.nMonth, s.dtStart.nMonth);
        EXPECT_EQ(spec.start.nDay, s.dtStart.nDay);
        EXPECT_EQ(spec.start.nYear, s.dtStart.nYear);
        EXPECT_EQ(spec.start.nDayNo, s.dtStart.nDayNo);
        EXPECT_EQ(spec.end.nMonth, s.dtEnd.nMonth);
        EXPECT_EQ(spec.end.nDay, s.dtEnd.nDay);
        EXPECT_EQ(spec.end.nYear, s.dtEnd.nYear);
        EXPECT_EQ(1, s.bAsOfSet);
        EXPECT_EQ(spec.asOf.nMonth, s.dtAsOf.nMonth);
        EXPECT_EQ(spec.asOf.nDay, s.dtAsOf.nDay);
        EXPECT_EQ(spec.asOf.nYear, s.dtAsOf.nYear);
        EXPECT_EQ(spec.asOf.nDayNo, s.dtAsOf.nDayNo);
        EXPECT_EQ(spec.titles[0], fieldText(s.szTitle1));
        EXPECT_EQ(spec.titles[1], fieldText(s.szTitle2));
        EXPECT_EQ(spec.titles[2], fieldText(s.szTitle3));
    }

    // Lines and symbols, numbered afresh in file order.
    LockChartBlocks();
    // Runs on across all lines and is not restarted for each one, so a missing or extra symbol
    // would shift every later number.
    int32_t sym = at.firstSymbol;
    for (size_t k = 0; k < spec.lines.size(); ++k) {
        const LineSpec& l = spec.lines[k];
        const int n = at.firstLine + static_cast<int>(k);
        SCOPED_TRACE("line " + std::to_string(n));
        ASSERT_LE(n, s.nLastLine);
        char text[kCellTextBuffer];
        for (int c = 0; c < 10; ++c) {
            ASSERT_TRUE(GetCellText(c % 5, n, text, c / 5));
            EXPECT_EQ(l.cells[c], std::string(text)) << "cell " << c;
        }
        TASKLINE expected{};
        setLineWords(expected, l);
        const TASKLINE& t = s.lpTaskLines[n];
        EXPECT_EQ(expected.nDateOffsetDir, t.nDateOffsetDir);
        EXPECT_EQ(expected.nDateOffsetDays, t.nDateOffsetDays);
        EXPECT_EQ(expected.nTextColor, t.nTextColor);
        EXPECT_EQ(expected.nTextStyle, t.nTextStyle);
        EXPECT_EQ(expected.nTextUnderline, t.nTextUnderline);
        EXPECT_EQ(expected.nTextSize, t.nTextSize);
        EXPECT_EQ(expected.nGridStyle, t.nGridStyle);
        EXPECT_EQ(expected.nGridColor, t.nGridColor);
        EXPECT_EQ(expected.nGridLeft, t.nGridLeft);
        EXPECT_EQ(expected.nGridRight, t.nGridRight);
        EXPECT_EQ(expected.nGridDate, t.nGridDate);
        EXPECT_EQ(expected.nGridSpare, t.nGridSpare);
        EXPECT_EQ(expected.nLeftAlign, t.nLeftAlign);
        EXPECT_EQ(expected.nRightAlign, t.nRightAlign);
        // A last index again: three symbols give 2 and a line without symbols gives -1.
        ASSERT_EQ(static_cast<int>(l.symbols.size()) - 1, t.nLastSym);
        auto raised = [&](std::array<int16_t, 3> link) {
            if (link[0] != -1) link[0] = static_cast<int16_t>(link[0] + at.firstLine);
            return link;
        };
        for (size_t j = 0; j < l.symbols.size(); ++j, ++sym) {
            const SymbolSpec& p = l.symbols[j];
            SCOPED_TRACE("position " + std::to_string(j));
            ASSERT_EQ(sym, s.lpSymMap[n].aSymbolNo[j]);
            const SYM1& a = s.lpSym1[sym];
            const SYM2& b = s.lpSym2[sym];
            const SYM3& c = s.lpSym3[sym];
            EXPECT_EQ(p.textStyle, a.nSymTextStyle);
            EXPECT_EQ(p.dateH, a.nDateHPlace);
            EXPECT_EQ(p.textH, a.nTextHPlace);
            EXPECT_EQ(p.underline, a.nSymTextUnderline);
            EXPECT_EQ(p.shape, a.nSymShape);
            EXPECT_EQ(p.dateV, a.nDateVPlace);
            EXPECT_EQ(p.textV, a.nTextVPlace);
            // Not raised like the links, because it names a position on the symbol's own line,
            // which does not change when lines are added in front.
            EXPECT_EQ(p.next, b.nNextSym);
            EXPECT_EQ(p.nextStyle, b.nNextStyle);
            EXPECT_EQ(p.textSize, a.nSymTextSize);
            EXPECT_EQ(p.month, a.nSymMonth);
            EXPECT_EQ(p.day, a.nSymDay);
            EXPECT_EQ(p.year, a.nSymYear);
            EXPECT_EQ(p.dayNo, a.nSymDayNo);
            // Only the low 16 bits survive the file and come back signed: 60000 - 65536 = -5536.
            // Smaller values such as 340 are unchanged.
            EXPECT_EQ(static_cast<int16_t>(p.lDayNo & 0xFFFF), a.lSymDayNo);
            EXPECT_EQ(p.hour, a.nSymHour);
            EXPECT_EQ(static_cast<int16_t>(p.minute & 0xFFFF), c.lSymMinute);
            EXPECT_EQ(p.next2, b.nNextSym2);
            EXPECT_EQ(p.nextStyle2, b.nNextStyle2);
            EXPECT_FLOAT_EQ(p.size, b.fSymSize);
            const std::array<int16_t, 3> links[5] = {
                {b.nLink1Line, b.nLink1Sym, b.nLink1Style}, {b.nLink2Line, b.nLink2Sym, b.nLink2Style},
                {c.nLink3Line, c.nLink3Sym, c.nLink3Style}, {c.nLink4Line, c.nLink4Sym, c.nLink4Style},
                {c.nLink5Line, c.nLink5Sym, c.nLink5Style}};
            const std::array<int16_t, 3> want[5] = {raised(p.link1), raised(p.link2), raised(p.link3),
                                                     raised(p.link4), raised(p.link5)};
            for (int k5 = 0; k5 < 5; ++k5) EXPECT_EQ(want[k5], links[k5]) << "link " << k5 + 1;
            char stext[kSymbolTextBuffer];
            ASSERT_TRUE(GetSymbolText(sym, stext));
            EXPECT_EQ(p.text, std::string(stext));
        }
    }
    UnlockChartBlocks();

    LockPictures();
    for (size_t i = 0; i < spec.pictures.size(); ++i) {
        const PictureSpec& p = spec.pictures[i];
        const int index = at.firstPicture + static_cast<int>(i);
        ASSERT_LE(index, s.nPictureLast);
        const GRAPHICOBJ& g = s.lpPictures[index];
        EXPECT_EQ(p.left, g.nPicLeft);
        EXPECT_EQ(p.right, g.nPicRight);
        EXPECT_EQ(p.top, g.nPicTop);
        EXPECT_EQ(p.bottom, g.nPicBottom);
        EXPECT_EQ(p.allPages, g.bPicAllPages);
        EXPECT_EQ(p.background, g.bPicBackground);
        EXPECT_EQ(p.page, g.nPicPage);
        EXPECT_EQ(p.path, fieldText(g.szPicPath));
    }
    UnlockPictures();
    for (int kind = 0; kind < 3; ++kind) {
        const ObjectList& l = kLists[kind];
        l.lock();
        for (size_t i = 0; i < spec.objects[kind].size(); ++i) {
            const int index = at.firstObject + static_cast<int>(i);
            ASSERT_LE(index, s.*l.last);
            // A copy suffices for reading; BuildChart needs a reference because it assigns through
            // the same accessors.
            DRAWOBJ o = (s.*l.records)[index];
            const auto k = static_cast<DRAWOBJKIND>(kind);
            const std::array<int16_t, 8> got = {o.nDOPage(), o.nDOLeft(k), o.nDOTop(k), o.nDORight(),
                                                o.nDOBottom(), o.nDOColor(), o.nDOPattern(), o.nDOEndsOrBorder()};
            EXPECT_EQ(spec.objects[kind][i], got) << "object list " << kind << " record " << index;
        }
        l.unlock();
    }
}

} // namespace charttest
