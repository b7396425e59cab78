// The custom import: the IMPCUST dialog by script (the first line's fields, mapping and
// unmapping targets, the filter commands and their messages), the import through the
// filter it leaves active, and its failure boxes.
#include "exchange/custom_import.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/gdi_test.h"
#include "platform/profile.h"
#include "tests/exchange/import_kit.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"
#include "tests/shell/box_spec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using importkit::ImportTest;

std::string Key(const char* section, const char* key) {
    char value[200] = {};
    GetPrivateProfileString(section, key, "(missing)", value, sizeof value, "Korbo.Ini");
    return value;
}

void ClearIni() {
    WritePrivateProfileString("Custom Import Filters", nullptr, nullptr, "Korbo.Ini");
    WritePrivateProfileString("Custom Import Options", nullptr, nullptr, "Korbo.Ini");
}

void Stop(const std::string& text) {
    kit::ExpectBox(kit::Box().text(text).caption("Custom Import").icon(MB_ICONSTOP));
}

constexpr int kFields = 502, kTargets = 503, kName = 505, kRetrieve = 506, kSave = 903, kDelete = 525,
              kContinue = 512, kFieldsBar = 510, kTargetsBar = 511;

// A control's rectangle in the dialog's client coordinates.
RECT RectIn(HWND dlg, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dlg, id), &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dlg, &a);
    ScreenToClient(dlg, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

class CustomImport : public ImportTest {
  public:
    using ImportTest::Cell;
    using ImportTest::LastSym;
    using ImportTest::S;
    using ImportTest::SymAt;

  protected:
    void SetUp() override {
        ClearIni();
        ImportTest::SetUp();
    }
    void TearDown() override {
        ImportTest::TearDown();
        ClearIni();
    }
    // The dialog reads the file again by the name the Open dialog chose.
    void Run(const std::string& bytes, kit::DialogScript script) {
        const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/IMPORT.CSV";
        lstrcpyn(szPendingFile, path.c_str(), sizeof szPendingFile);
        kit::ExpectDialog("IMPCUST", std::move(script));
        Import(IMP_CUSTOM, bytes);
        EXPECT_EQ(0u, kit::PendingDialogs());
    }
    // A script step that maps target index t to field index f by clicks.
    static void Map(kit::DialogScript& s, int f, int t) { s.Select(kFields, f).Select(kTargets, t); }
};

TEST_F(CustomImport, TheDialogShowsTheFirstLine) {
    std::string line;
    std::vector<std::string> entries;
    for (int n = 1; n <= 45; ++n) {
        // Three fields longer than the 25 characters shown; the line fits a text line.
        const std::string field = n <= 3 ? "field number " + std::to_string(n) + " with a long text" : "f" + std::to_string(n);
        line += (n > 1 ? "," : "") + field;
        if (n <= 40) {
            char e[64];
            std::snprintf(e, sizeof e, "Field %2d:  %.25s", n, field.c_str());
            entries.push_back(e);
        }
    }
    kit::DialogScript s;
    s.ExpectItems(kFields, entries).ExpectItems(kName, {"generic"}).Do([](HWND dlg) {
        char text[300] = {};
        GetDlgItemText(dlg, 509, text, sizeof text);
        EXPECT_NE(std::string::npos, std::string(text).find("IMPORT.CSV")) << text;
        EXPECT_EQ(22, SendDlgItemMessage(dlg, kTargets, LB_GETCOUNT, 0, 0));
        // Keys sent to either list change nothing.
        SendDlgItemMessage(dlg, kFields, LB_SETCURSEL, 3, 0);
        SendMessage(GetDlgItem(dlg, kFields), WM_KEYDOWN, VK_DOWN, 0);
        SendMessage(GetDlgItem(dlg, kTargets), WM_CHAR, 'C', 0);
        EXPECT_EQ(3, SendDlgItemMessage(dlg, kFields, LB_GETCURSEL, 0, 0));
        EXPECT_EQ(-1, SendDlgItemMessage(dlg, kTargets, LB_GETCURSEL, 0, 0));
    });
    s.Cancel();
    Run(line + "\r\n", s);
    EXPECT_EQ("", Cell(0, 0, 0)) << "Cancel imports nothing";
}

// Mapping by clicks, then Save: the key holds what the clicks left.
TEST_F(CustomImport, MappingAndSaving) {
    kit::DialogScript s;
    Map(s, 2, 4);  // field 3 to Column_5
    Map(s, 2, 5);  // field 3 to Column_6
    Map(s, 3, 12); // field 4 to Task_2_Start_Date
    // A single click on a mapped target does nothing.
    Map(s, 0, 4);
    // A double click on a mapped target unmaps it and takes the selection off the list.
    Map(s, 0, 7);
    s.Notify(kTargets, LBN_DBLCLK).ExpectSelection(kTargets, -1);
    // A double click on an unmapped target does nothing.
    s.Select(kTargets, 8).Notify(kTargets, LBN_DBLCLK);
    // Without a selected field a single click does nothing.
    s.Do([](HWND dlg) { SendDlgItemMessage(dlg, kFields, LB_SETCURSEL, static_cast<WPARAM>(-1), 0); });
    s.Select(kTargets, 9);
    s.SetText(kName, "kitchen").Click(kSave).ExpectItems(kName, {"generic", "kitchen"}).Cancel();
    Run("a,b,c,d,e\r\n", s);
    EXPECT_EQ("0 0 0 0 3 3 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0", Key("Custom Import Filters", "kitchen"));
    EXPECT_EQ("kitchen", Key("Custom Import Options", "Last Filter Active"));
}

TEST_F(CustomImport, FilterCommandsAndTheirMessages) {
    WritePrivateProfileString("Custom Import Filters", "kitchen", "0 0 0 0 3 3 0 0 0 0 0 0 4 ", "Korbo.Ini");
    WritePrivateProfileString("Custom Import Filters", "empty", "0 0 0", "Korbo.Ini");
    WritePrivateProfileString("Custom Import Options", "Last Filter Active", "empty", "Korbo.Ini");
    kit::DialogScript s;
    s.ExpectItems(kName, {"kitchen", "empty"});
    s.SetText(kName, "").Do([](HWND) { Stop("Must First Select a Filter Name to Delete"); }).Click(kDelete);
    s.Do([](HWND) { Stop("Select or Enter a Filter Name"); }).Click(kRetrieve);
    s.Do([](HWND) { Stop("Select or Enter a Filter Name"); }).Click(kSave);
    s.Do([](HWND) { Stop("Select or Enter a Filter Name to Use for Import"); }).Click(kContinue);
    s.SetText(kName, "nosuch").Do([](HWND) { Stop("Filter Name Not Found"); }).Click(kDelete);
    s.SetText(kName, "a=b").Do([](HWND) { Stop("Select or Enter a Filter Name"); }).Click(kSave);
    s.SetText(kName, "empty").Do([](HWND) { Stop("No settings for current filter: empty"); }).Click(kContinue);
    s.Click(kDelete).ExpectItems(kName, {"kitchen"});
    // Continue after Retrieve asks; Cancel stays, No imports with the filter last saved.
    s.SetText(kName, "kitchen").Click(kRetrieve);
    s.Do([](HWND) {
        kit::ExpectBox(kit::Box().text("Save current settings for filter: kitchen").caption("Custom Import").answer(IDCANCEL));
    });
    s.Click(kContinue);
    // The filter last active is "empty", deleted since: no settings, nothing imported.
    s.Do([](HWND) {
        kit::ExpectBox(kit::Box().text("Save current settings for filter: kitchen").answer(IDNO));
        Stop("No settings for current filter: empty");
    });
    s.Click(kContinue);
    Run("a,b,Kitchen,3/4/2024\r\n", s);
    EXPECT_EQ("(missing)", Key("Custom Import Filters", "empty"));
    EXPECT_EQ("", Cell(0, 0, 0));

    // Yes saves first, and the import uses what was saved.
    kit::DialogScript yes;
    yes.SetText(kName, "kitchen").Click(kRetrieve).Do([](HWND) {
        kit::ExpectBox(kit::Box().text("Save current settings for filter: kitchen").answer(IDYES));
    });
    yes.Click(kContinue);
    Run("a,b,Kitchen,3/4/2024,,\r\n", yes);
    EXPECT_EQ("kitchen", Key("Custom Import Options", "Last Filter Active"));
    EXPECT_EQ("Kitchen", Cell(0, 0, 0));
    EXPECT_EQ("Kitchen", Cell(0, 1, 0));
    ASSERT_EQ(0, LastSym(0));
    const Sym sym = SymAt(0, 0);
    EXPECT_EQ(3, sym.a.nSymMonth);
    EXPECT_EQ(4, sym.a.nSymDay);
    EXPECT_EQ(2, sym.a.nSymShape);
    EXPECT_EQ(12, sym.a.nSymHour);
    EXPECT_EQ(-1, sym.b.nNextSym);
}

// The import through the active filter, with the dialog continued as it opens.
TEST_F(CustomImport, ImportThroughTheFilter) {
    struct Case {
        const char* label;
        const char* filter;
        std::string bytes;
        std::function<void(CustomImport&)> check;
    };
    std::string line45;
    for (int n = 1; n <= 45; ++n) line45 += (n > 1 ? "," : "") + std::string("f") + std::to_string(n);
    std::string big;
    for (int n = 0; n < 9000; ++n) big += "L" + std::to_string(n) + "\r\n";
    const Case cases[] = {
        {"symbols in date order, bars from start to end, empty dates none",
         "0 0 0 0 1 0 0 0 0 0 3 2 0 0 0 0 0 0 4 5", "T,2/9/2024,2/1/2024,1/5/2024,\r\n",
         [](CustomImport& t) {
             EXPECT_EQ("T", t.Cell(0, 0, 0));
             ASSERT_EQ(2, t.LastSym(0));
             EXPECT_EQ(8, t.SymAt(0, 0).a.nSymShape) << "the single date first";
             EXPECT_EQ(0, t.SymAt(0, 1).a.nSymShape);
             EXPECT_EQ(1, t.SymAt(0, 2).a.nSymShape);
             EXPECT_EQ(2, t.SymAt(0, 1).b.nNextSym) << "the bar follows its end";
         }},
        {"a start without an end", "0 0 0 0 0 0 0 0 0 0 0 0 1", "3/4/2024\r\n",
         [](CustomImport& t) {
             ASSERT_EQ(0, t.LastSym(0));
             EXPECT_EQ(2, t.SymAt(0, 0).a.nSymShape);
             EXPECT_EQ(-1, t.SymAt(0, 0).b.nNextSym);
         }},
        {"fields 41 to 45 are ignored", "0 0 0 0 40 41", line45,
         [](CustomImport& t) {
             EXPECT_EQ("f40", t.Cell(0, 0, 0));
             EXPECT_EQ("", t.Cell(0, 1, 0));
         }},
        {"every line, the first included; 9000 lines give 8000", "0 0 0 0 1", big,
         [](CustomImport& t) {
             EXPECT_EQ("L0", t.Cell(0, 0, 0));
             EXPECT_EQ("L7999", t.Cell(7999, 0, 0));
             EXPECT_EQ(7999, t.S().nLastLine);
         }},
        {"texts are cut to 399", "0 0 0 0 1", std::string(499, 'x') + "\r\n",
         [](CustomImport& t) { EXPECT_EQ(std::string(399, 'x'), t.Cell(0, 0, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WritePrivateProfileString("Custom Import Filters", "f", c.filter, "Korbo.Ini");
        WritePrivateProfileString("Custom Import Options", "Last Filter Active", "f", "Korbo.Ini");
        Run(c.bytes, kit::DialogScript().Click(kContinue));
        c.check(*this);
        kit::CheckChartInvariants();
    }
}

TEST_F(CustomImport, FailureBoxes) {
    // An empty file.
    kit::ExpectBox(kit::Box().text("Unable to Read Input File for Import").caption("Import Memory Error"));
    lstrcpyn(szPendingFile, (std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/IMPORT.CSV").c_str(),
             sizeof szPendingFile);
    Import(IMP_CUSTOM, "");
    // No active filter: missing, empty or blank.
    for (const char* active : {"", "   "}) {
        SCOPED_TRACE(std::string("[") + active + "]");
        if (*active) WritePrivateProfileString("Custom Import Options", "Last Filter Active", active, "Korbo.Ini");
        WritePrivateProfileString("Custom Import Filters", "generic", "1", "Korbo.Ini");
        kit::DialogScript script;
        script.SetText(kName, "generic").Click(kRetrieve).Do([](HWND) {
            kit::ExpectBox(kit::Box().text("Save current settings for filter: generic").answer(IDNO));
            Stop("No Custom Filter Defined");
        });
        Run("a\r\n", script.Click(kContinue));
        EXPECT_EQ("", Cell(0, 0, 0));
    }
    // The file cannot be opened again by its name.
    OFSTRUCT of;
    const std::string path = importkit::SandboxFile("GONE.CSV", "a,b\r\n");
    const HFILE h = OpenFile(path.c_str(), &of, OF_READ);
    lstrcpyn(szPendingFile, (path + ".missing").c_str(), sizeof szPendingFile);
    kit::ExpectBox(kit::Box().text("Unable to Open Import File").caption("Import File Error").icon(MB_ICONSTOP));
    EXPECT_EQ(0, ImportCustomFile(Chart().window, h));
    _lclose(h);
}

// The two lists have no bars of their own: 510 and 511 beside them scroll them a line at
// a time, and every step repaints the strip between the lists where the joining lines are.
TEST_F(CustomImport, TheScrollBarsMoveTheLists) {
    std::string line;
    for (int n = 1; n <= 30; ++n) line += (n > 1 ? "," : "") + std::string("f") + std::to_string(n);
    kit::DialogScript s;
    s.Do([](HWND dlg) {
        for (int id : {kFields, kTargets})
            EXPECT_EQ(0, GetWindowLong(GetDlgItem(dlg, id), GWL_STYLE) & WS_VSCROLL) << id;
        const RECT a = RectIn(dlg, kFields), b = RectIn(dlg, kTargets);
        const RECT strip{a.right + 1, std::min(a.top, b.top), b.left - 1, a.bottom};
        // A press on 511's lower arrow, as the mouse gives it.
        const HWND bar = GetDlgItem(dlg, kTargetsBar);
        RECT rc{};
        GetClientRect(bar, &rc);
        ValidateRect(dlg, nullptr);
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right / 2, rc.bottom - 2));
        SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(rc.right / 2, rc.bottom - 2));
        EXPECT_EQ(1, SendDlgItemMessage(dlg, kTargets, LB_GETTOPINDEX, 0, 0));
        EXPECT_EQ(0, SendDlgItemMessage(dlg, kFields, LB_GETTOPINDEX, 0, 0));
        RECT r{};
        GetUpdateRect(dlg, &r, FALSE);
        EXPECT_EQ(strip.left, r.left);
        EXPECT_EQ(strip.top, r.top);
        EXPECT_EQ(strip.right, r.right);
        EXPECT_EQ(strip.bottom, r.bottom);
        // Steps sent as the bars send them: (bar, code, the list's top before, after).
        struct Step {
            int bar;
            UINT code;
            int before, after;
        };
        const Step steps[] = {
            {kTargetsBar, SB_LINEDOWN, 0, 1}, {kTargetsBar, SB_LINEUP, 3, 2},  {kTargetsBar, SB_LINEUP, 0, 0},
            {kTargetsBar, SB_LINEDOWN, 21, 21}, {kTargetsBar, SB_PAGEDOWN, 4, 4}, {kFieldsBar, SB_LINEDOWN, 0, 1},
            {kFieldsBar, SB_LINEUP, 5, 4},     {kFieldsBar, SB_LINEDOWN, 29, 29}, {kFieldsBar, SB_ENDSCROLL, 2, 2},
        };
        for (const Step& st : steps) {
            const int list = st.bar == kTargetsBar ? kTargets : kFields, other = list == kTargets ? kFields : kTargets;
            SCOPED_TRACE(testing::Message() << "bar " << st.bar << " code " << st.code << " from " << st.before);
            SendDlgItemMessage(dlg, list, LB_SETTOPINDEX, static_cast<WPARAM>(st.before), 0);
            SendDlgItemMessage(dlg, other, LB_SETTOPINDEX, 0, 0);
            SendMessage(dlg, WM_VSCROLL, st.code, MAKELPARAM32(0, GetDlgItem(dlg, st.bar).id));
            EXPECT_EQ(st.after, SendDlgItemMessage(dlg, list, LB_GETTOPINDEX, 0, 0));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, other, LB_GETTOPINDEX, 0, 0));
        }
        // Down stops once the last field shows at the list's bottom.
        RECT client{};
        GetClientRect(GetDlgItem(dlg, kFields), &client);
        const int rows = client.bottom / static_cast<int>(SendDlgItemMessage(dlg, kFields, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_LT(rows, 30);
        SendDlgItemMessage(dlg, kFields, LB_SETTOPINDEX, 0, 0);
        for (int i = 0; i < 40; ++i)
            SendMessage(dlg, WM_VSCROLL, SB_LINEDOWN, MAKELPARAM32(0, GetDlgItem(dlg, kFieldsBar).id));
        EXPECT_EQ(30 - rows, SendDlgItemMessage(dlg, kFields, LB_GETTOPINDEX, 0, 0));
    });
    s.Cancel();
    Run(line + "\r\n", s);
}

// The joining lines in the dialog DC's call log: 502's right edge at 200, 503's left edge
// at 260, tops at 40, item height 16; each line runs from the middle of its field's row
// to the middle of its target's row, with the lists' top indexes taken into account.
TEST_F(CustomImport, TheJoiningLinesFollowTheListsRows) {
    struct Case {
        int topFields, topTargets;
        int fromY, toY;
    };
    const Case cases[] = {
        {2, 0, 80, 96},   // field 5 in row 3, target index 3 in row 4
        {0, 0, 112, 96},  // nothing scrolled
        {2, 3, 80, 48},   // the target list scrolled by three
        {6, 0, 16, 96},   // the field above the list: the line starts outside the clip
    };
    kit::DialogScript s;
    Map(s, 4, 3); // field 5 to target index 3
    s.Do([&cases](HWND dlg) {
        MoveWindow(GetDlgItem(dlg, kFields), 20, 40, 180, 160, FALSE);
        MoveWindow(GetDlgItem(dlg, kTargets), 260, 40, 120, 160, FALSE);
        SendDlgItemMessage(dlg, kFields, LB_SETITEMHEIGHT, 0, 16);
        SendDlgItemMessage(dlg, kTargets, LB_SETITEMHEIGHT, 0, 16);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "tops " << c.topFields << " " << c.topTargets);
            SendDlgItemMessage(dlg, kFields, LB_SETTOPINDEX, static_cast<WPARAM>(c.topFields), 0);
            SendDlgItemMessage(dlg, kTargets, LB_SETTOPINDEX, static_cast<WPARAM>(c.topTargets), 0);
            HDC dc = GetDC(dlg);
            GdiClearCallLog();
            GdiLogDC(dc, true);
            DrawFieldMapLines(dlg, dc);
            GdiLogDC(dc, false);
            ReleaseDC(dlg, dc);
            const std::vector<GdiCall> clips = GdiCallsNamed("IntersectClipRect");
            const std::vector<GdiCall> moves = GdiCallsNamed("MoveTo"), lines = GdiCallsNamed("LineTo");
            ASSERT_EQ(1u, clips.size());
            EXPECT_EQ(200, clips[0].args[0]);
            EXPECT_EQ(260, clips[0].args[2]);
            ASSERT_EQ(1u, moves.size());
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ((std::vector<int>{200, c.fromY}), moves[0].args);
            EXPECT_EQ((std::vector<int>{260, c.toY}), lines[0].args);
            // The DC's own pen: solid black.
            EXPECT_EQ(PS_SOLID, static_cast<int>(lines[0].penInfo.lopnStyle));
            EXPECT_EQ(RGB(0, 0, 0), lines[0].penInfo.lopnColor);
        }
    });
    s.Cancel();
    Run("a,b,c,d,e,f,g,h,i,j\r\n", s);
}

} // namespace
