// The MPX import: a file in the shape of a real exchange file (weekday dates, "NA", its own
// delimiter after "MPX"), the preferences that choose its fields, and the limits on
// positions, field numbers and lines.
#include "exchange/mpx_import.h"
#include "platform/profile.h"
#include "tests/exchange/import_kit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using importkit::ImportTest;

// A real exchange file: ";" after "MPX", weekday dates, "NA", day-first dates.
const std::string kReal = "MPX;Exchange;4.0;ANSI\r\n"
                          "10;$;1;2;.;,\r\n"
                          "12;1;1;480;/;:;;;9\r\n"
                          "20;Standard;0;1;1;1;1;1;0\r\n"
                          "30;Site works;;;Standard;Fri 17/10/14;Mon 03/11/14;0\r\n"
                          "40;Name;ID\r\n"
                          "50;Ann;1\r\n"
                          "60;Name;ID;Outline Level;Start;Finish;Predecessors\r\n"
                          "61;1;90;3;50;51;70\r\n"
                          "70;Fence;1;1;Fri 17/10/14;Tue 21/10/14;\r\n"
                          "70;\"Gate; double\";2;2;Wed 22/10/14;NA;\"1FS+1d\"\r\n";

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
    return s;
}

class MpxImportTest : public ImportTest {
  protected:
    // The preferences are cleared before the chart fixture counts its memory blocks: a
    // write to Korbo.Ini may make the program reread what it keeps there.
    void SetUp() override {
        ClearPrefs();
        ImportTest::SetUp();
    }
    void TearDown() override {
        lstrcpyn(szListSep, ",", 2);
        ImportTest::TearDown();
        ClearPrefs();
    }
    static void ClearPrefs() { WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini"); }
    static void Pref(const char* key, const char* value) {
        WritePrivateProfileString("MPX Preferences", key, value, "Korbo.Ini");
    }
    void ImportMpx(const std::string& bytes) { Import(IMP_PROJECTMPX, bytes, "IMPORT.MPX"); }
    struct Expect {
        int day, month, year, shape, hour;
    };
    void ExpectSymbol(int line, int pos, const Expect& e) {
        SCOPED_TRACE("line " + std::to_string(line) + " position " + std::to_string(pos));
        const Sym s = SymAt(line, pos);
        EXPECT_EQ(e.day, s.a.nSymDay);
        EXPECT_EQ(e.month, s.a.nSymMonth);
        EXPECT_EQ(e.year, s.a.nSymYear);
        EXPECT_EQ(e.shape, s.a.nSymShape);
        EXPECT_EQ(e.hour, s.a.nSymHour);
    }
    // Checks the chart that real.mpx gives, with `gate` as the second task's name.
    void ExpectRealChart(const std::string& gate) {
        EXPECT_EQ("Fence", Cell(0, 0, 0));
        EXPECT_EQ("1", Cell(0, 0, 1));
        ASSERT_EQ(1, LastSym(0));
        ExpectSymbol(0, 0, {17, 10, 2014, 0, 0});
        ExpectSymbol(0, 1, {21, 10, 2014, 1, 24});
        EXPECT_EQ(1, SymAt(0, 0).b.nNextSym);
        EXPECT_EQ(0, SymAt(0, 0).b.nNextStyle);
        EXPECT_EQ(-1, SymAt(0, 1).b.nNextSym);
        EXPECT_EQ(gate, Cell(1, 0, 0));
        EXPECT_EQ("2", Cell(1, 0, 1));
        ASSERT_EQ(0, LastSym(1));
        ExpectSymbol(1, 0, {22, 10, 2014, 0, 0});
        EXPECT_EQ(-1, SymAt(1, 0).b.nNextSym);
        const SCHED& s = S();
        EXPECT_EQ((DATEREC{11, 3, 2014, 24}).nDay, s.dtEnd.nDay);
        EXPECT_EQ(11, s.dtEnd.nMonth);
        EXPECT_EQ(2014, s.dtEnd.nYear);
        EXPECT_EQ(10, s.dtStart.nMonth);
        EXPECT_EQ(17, s.dtStart.nDay);
        EXPECT_EQ(2014, s.dtStart.nYear);
        EXPECT_EQ(1, s.nLastLine);
        EXPECT_EQ(0, bImporting);
        EXPECT_EQ(std::vector<long>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1}), importkit::ProgressValues());
    }
};

TEST_F(MpxImportTest, RealExchangeFile) {
    nIntlDate = 1;
    ImportMpx(kReal);
    ExpectRealChart("    Gate; double");
    EXPECT_EQ(std::string(","), std::string(szListSep));
}

// The file's delimiter only counts when the list separator does not occur in line 1.
TEST_F(MpxImportTest, DelimiterAfterMpx) {
    nIntlDate = 1;
    lstrcpyn(szListSep, ";", 2);
    ImportMpx(replaceAll(replaceAll(kReal, ";", ","), "\"Gate, double\"", "\"Gate, double\""));
    ExpectRealChart("    Gate, double");
    EXPECT_EQ(std::string(";"), std::string(szListSep));

    // "MPX;Exchange, Inc.;4.0": the list separator "," is in the line, so every record reads
    // as one field and nothing but empty task lines comes in.
    lstrcpyn(szListSep, ",", 2);
    std::string other = kReal;
    other.replace(0, other.find("\r\n"), "MPX;Exchange, Inc.;4.0");
    ImportMpx(other);
    EXPECT_EQ(-1, LastSym(0));
    EXPECT_EQ("", Cell(0, 0, 0));
}

TEST_F(MpxImportTest, DateFields) {
    nIntlDate = 1;
    struct Case {
        const char* text;
        int day, month, year; // 0: no date
    };
    const Case cases[] = {
        {"17/10/14", 17, 10, 2014}, {"Fri 17/10/14", 17, 10, 2014}, {"Tue. 07/01/03", 7, 1, 2003},
        {"17/10/14 08:00", 17, 10, 2014}, {"mi,  5/6/2020", 5, 6, 2020}, {"NA", 0, 0, 0}, {" na ", 0, 0, 0},
        {"Fri", 0, 0, 0}, {"Fri17/10/14", 0, 0, 0}, {"99/99/99", 0, 0, 0}, {"", 0, 0, 0},
        {"1234567890123456789012345678901234567890", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DATEREC d{};
        const int r = ParseMpxDate(c.text, &d);
        EXPECT_EQ(c.day ? 0 : -1, r);
        if (c.day) {
            EXPECT_EQ(c.day, d.nDay);
            EXPECT_EQ(c.month, d.nMonth);
            EXPECT_EQ(c.year, d.nYear);
        }
    }
    nIntlDate = 0;
    DATEREC d{};
    ASSERT_EQ(0, ParseMpxDate("10/17/14", &d));
    EXPECT_EQ(10, d.nMonth);
    EXPECT_EQ(17, d.nDay);
}

TEST_F(MpxImportTest, Separators) {
    struct Case {
        const char* line;
        char listSep, expect;
    };
    const Case cases[] = {
        {"MPX;Exchange;4.0", ',', ';'}, {"mpx|x", ',', '|'}, {"MPX,Korbo", ',', ','},
        {"MPX;Exchange, Inc.;4.0", ',', ','}, {"MPX\"x", ',', ','}, {"MPXa", ',', ','},
        {"MPX 4.0", ',', ','}, {"MPX", ',', ','}, {"30;x", ',', ','}, {"MPX,a;b", ';', ';'},
        {"MPX\tx", ';', '\t'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.expect, MpxFileSeparator(c.line, c.listSep));
    }
}

// The preferences and the shapes of the task definitions, one file each.
TEST_F(MpxImportTest, FieldsAndPreferences) {
    const std::string head = "MPX,Korbo,4.0\r\n30,P,,,,1/2/2024,12/31/2024,0\r\n";
    // Two task definitions: the second's numbers are appended.
    ImportMpx(head + "61,1\r\n61,90,2\r\n70,Task,7,W.1\r\n");
    EXPECT_EQ("Task", Cell(0, 0, 0));
    EXPECT_EQ("7", Cell(0, 0, 1));
    EXPECT_EQ("W.1", Cell(0, 0, 2));

    // Outline levels 9, 0 and after the name.
    ImportMpx(head + "61,3,1\r\n70,9,Deep\r\n70,0,Top\r\n70,,Plain\r\n");
    EXPECT_EQ(std::string(16, ' ') + "Deep", Cell(0, 0, 0));
    EXPECT_EQ("Top", Cell(1, 0, 0));
    EXPECT_EQ("Plain", Cell(2, 0, 0));
    ImportMpx(head + "61,1,3\r\n70,Late,3\r\n");
    EXPECT_EQ("        Late", Cell(0, 0, 0));

    Pref("MPX Import Indent", "NO");
    ImportMpx(head + "61,1,3\r\n70,Late,3\r\n");
    EXPECT_EQ("Late", Cell(0, 0, 0));

    // An empty field number (field 0) fills no column, not even the unused ones.
    ClearPrefs();
    ImportMpx(head + "61,1,,90\r\n70,N,Stray,5\r\n");
    EXPECT_EQ("N", Cell(0, 0, 0));
    EXPECT_EQ("5", Cell(0, 0, 1));
    for (int side = 0; side < 2; ++side)
        for (int col = 0; col < 5; ++col)
            if (side || col > 1) {
                EXPECT_EQ("", Cell(0, side, col)) << side << col;
            }

    // "MPX Import Types" = "4 5": the rest keep the defaults 2, 0 ….
    Pref("MPX Import Types", "4 5");
    ImportMpx(head + "61,4,5,2,1,90\r\n70,T1,T2,WBS,Name,Id\r\n");
    EXPECT_EQ("T1", Cell(0, 0, 0));
    EXPECT_EQ("T2", Cell(0, 0, 1));
    EXPECT_EQ("WBS", Cell(0, 0, 2));
    EXPECT_EQ("", Cell(0, 0, 3));

    // Hostile values: letters, negatives, too many numbers.
    Pref("MPX Import Types", "x1 -5 99999 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    Pref("MPX Import Date Types", "-1 -2 51 50 999 0 0 0 0 0 0 0 0 0 0 0 50 50 50 50");
    ImportMpx(head + "61,1,-5,50,51\r\n70,Name,Neg,1/5/2024,1/9/2024\r\n");
    EXPECT_EQ("Name", Cell(0, 0, 0)) << "the default Name of entry 0 stays";
    EXPECT_LE(LastSym(0), 127);
}

TEST_F(MpxImportTest, DateKindsAndBars) {
    const std::string head = "MPX,Korbo,4.0\r\n";
    // Scheduled and Actual dates: four symbols in date order, bars of entries 0 and 4.
    Pref("MPX Import Date Types", "50 51 0 0 0 0 0 0 58 59 0 0 0 0 0 0");
    ImportMpx(head + "61,1,58,59,50,51\r\n70,All,1/8/2024,1/20/2024,1/2/2024,1/10/2024\r\n");
    ASSERT_EQ(3, LastSym(0));
    const int shapes[] = {0, 8, 1, 9};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(shapes[p], SymAt(0, p).a.nSymShape) << p;
    EXPECT_EQ(2, SymAt(0, 0).b.nNextSym);
    EXPECT_EQ(0, SymAt(0, 0).b.nNextStyle);
    EXPECT_EQ(3, SymAt(0, 1).b.nNextSym);
    EXPECT_EQ(4, SymAt(0, 1).b.nNextStyle);

    // 58 before 51, with the Scheduled start missing: the finish's bar comes from the
    // Actual start, with the finish's entry 0.
    ImportMpx(head + "61,1,58,50,51\r\n70,Mixed,1/3/2024,NA,1/12/2024\r\n");
    ASSERT_EQ(1, LastSym(0));
    EXPECT_EQ(8, SymAt(0, 0).a.nSymShape);
    EXPECT_EQ(1, SymAt(0, 0).b.nNextSym);
    EXPECT_EQ(0, SymAt(0, 0).b.nNextStyle);

    // A record whose only date is a finish, after a line with symbols: no bar anywhere.
    ClearPrefs();
    ImportMpx(head + "61,1,50,51\r\n70,First,1/3/2024,NA\r\n70,Second,,1/12/2024\r\n");
    ASSERT_EQ(0, LastSym(0));
    EXPECT_EQ(-1, SymAt(0, 0).b.nNextSym);
    ASSERT_EQ(0, LastSym(1));
    EXPECT_EQ(-1, SymAt(1, 0).b.nNextSym);
    EXPECT_EQ(1, SymAt(1, 0).a.nSymShape);
    kit::CheckChartInvariants();
}

TEST_F(MpxImportTest, Limits) {
    const std::string head = "MPX,Korbo,4.0\r\n";
    // 200 start fields, 130 of them dated (a line holds at most 900 characters): positions
    // stop at 127.
    Pref("MPX Import Date Types", "50 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    std::string def = "61";
    std::string rec = "70";
    for (int i = 0; i < 200; ++i) def += ",50";
    for (int i = 0; i < 130; ++i) rec += ",1/" + std::to_string(i % 9 + 1) + "/4";
    ASSERT_LT(rec.size(), 900u);
    ImportMpx(head + def + "\r\n" + rec + "\r\n");
    EXPECT_EQ(127, LastSym(0));
    EXPECT_EQ(127, S().nLastSymbol);
    kit::CheckChartInvariants();

    // Field numbers past 200 are ignored: a name at field 201 is not read.
    ClearPrefs();
    std::string many = "61";
    for (int i = 0; i < 200; ++i) many += ",999";
    ImportMpx(head + many + "\r\n61,1\r\n70" + std::string(201, ',') + "Late\r\n");
    EXPECT_EQ("", Cell(0, 0, 0));

    // An empty line ends the import normally; what follows is not read.
    ImportMpx(head + "61,1\r\n70,One\r\n\r\n70,Two\r\n");
    EXPECT_EQ("One", Cell(0, 0, 0));
    EXPECT_EQ(0, S().nLastLine);
    EXPECT_EQ(-1, importkit::ProgressValues().back());

    // 9000 lines: at most 8000 file lines are read.
    std::string big = head + "61,1\r\n";
    for (int i = 0; i < 9000; ++i) big += "70,L" + std::to_string(i) + "\r\n";
    ImportMpx(big);
    EXPECT_EQ(7997, S().nLastLine);
    EXPECT_EQ("L7997", Cell(7997, 0, 0));
}

// An import into a chart that held more lines leaves none of the old ones.
TEST_F(MpxImportTest, OldLinesReset) {
    ImportMpx("MPX,Korbo,4.0\r\n61,1\r\n70,A\r\n70,B\r\n70,C\r\n");
    ASSERT_EQ(2, S().nLastLine);
    ImportMpx("MPX,Korbo,4.0\r\n61,1\r\n70,Z\r\n");
    EXPECT_EQ("Z", Cell(0, 0, 0));
    EXPECT_EQ("", Cell(1, 0, 0));
    EXPECT_EQ("", Cell(2, 0, 0));
}

} // namespace
