// The custom import: the IMPCUST dialog by script (the first line's fields, mapping and
// unmapping targets, the filter commands and their messages), the import through the
// filter it leaves active, and its failure boxes.
#include "exchange/custom_import.h"
#include "platform/controls.h"
#include "platform/dlg.h"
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
              kContinue = 512;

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

} // namespace
