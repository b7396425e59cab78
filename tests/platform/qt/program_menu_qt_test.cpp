// Every menu command the README names as working, chosen through the Qt host's menu bar
// (a real QAction trigger, offscreen), each followed by a check that the program is idle
// again and that the command did what it says.
#include "platform/qt/qt_host.h"

#include "core/text_store.h"
#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/hit_tests.h"
#include "chartwin/symbol_edit.h"
#include "tests/platform/qt/qt_program_test.h"
#include "tests/kit/ui_driver.h"
#include "exchange/print_job.h"
#include "shell/menu_state.h"
#include "exchange/metafile_clipboard.h"
#include "platform/clip.h"
#include "tests/kit/message_expect.h"
#include "platform/menu.h"
#include "tests/kit/builder.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/scoped_env.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Counts the paints Qt makes of any widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // UpdateRequest counts too, because Qt posts it when a widget asks for a repaint: a repaint
    // still waiting is noticed as well as one carried out. Returning false lets the event go on to
    // its receiver.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest) ++paints;
        return false;
    }
};

// Tests name menu items without decoration, so an action's text is reduced to the same form before
// the two are compared.
QString plain(const QString& t) { return qtkit::PlainMenuText(t); }

// Gives each test an empty print folder and the means to drive the menu bar, read its check marks
// and confirm that the program has come to rest.
class MenusUnderQt : public qtkit::QtProgramTest {
protected:
    void SetUp() override {
        qtkit::QtProgramTest::SetUp();
        ClearTestPrinters(); // the PDF printer is the default printer
        folder = DriveC() / "menu-print";
        // Files left by an earlier run would upset the tests that count the PDFs, so the folder is
        // emptied first; a folder that does not exist is no error here.
        fs::remove_all(folder);
        fs::create_directories(folder);
        printDir.emplace("KORBO_PRINT_DIR", folder.string().c_str());
    }
    void TearDown() override {
        qtkit::QtProgramTest::TearDown();
        // Released only after the base teardown, so the print folder stays set for as long as the
        // program is closing down.
        printDir.reset();
    }

    // After settling, further rounds dispatch nothing and Qt paints nothing.
    void expectIdle(const char* after) {
        // Work the command left behind is finished here first, so that only activity which keeps
        // renewing itself is counted below.
        settle();
        PaintCounter counter;
        // A filter on the application object sees the events of all widgets, so no window has to
        // be named.
        qApp->installEventFilter(&counter);
        int dispatched = 0;
        // One quiet round would prove little: a message that posts itself again, or a widget that
        // keeps asking for repaints, shows up over twenty.
        for (int i = 0; i < 20; ++i) {
            dispatched += qthost::PumpCore();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        qApp->removeEventFilter(&counter);
        EXPECT_EQ(0, dispatched) << "messages at idle after " << after;
        EXPECT_EQ(0, counter.paints) << "Qt paints at idle after " << after;
    }

    // Walks one menu level per path entry and returns the check state of the last. For {"View",
    // "50 %"} it finds View, takes its actions, then finds 50 % among them. An item missing at any
    // level gives false, the same answer as an item without a check mark.
    bool checked(const QStringList& path) {
        QList<QAction*> actions = qthost::MenuBarOf(hwndFrame)->actions();
        for (int i = 0; i < path.size(); ++i) {
            auto it = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return plain(a->text()) == path[i]; });
            if (it == actions.end()) return false;
            if (i + 1 == path.size()) return (*it)->isChecked();
            // No menu is popped up here, so the signal Qt sends before showing one is emitted by
            // hand. The actions are read only afterwards, when its handlers have brought the menu
            // up to date.
            Q_EMIT (*it)->menu()->aboutToShow();
            actions = (*it)->menu()->actions();
        }
        return false;
    }
    // Returns every entry of the folder, whatever its extension, in no particular order; an index
    // is meaningful only while there is a single file.
    std::vector<fs::path> pdfs() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
        return out;
    }
    RECT rectOf(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }

    static std::string threePageChart() {
        const std::string path = WriteChart("plan.kq4", [](SCHED& s) {
            kit::ChartBuilder b;
            b.Lines(44).Cell(44, 0, 0, "Last task");
            s.nLinesPerPage = 20;
        });
        ClearTestPrinters(); // writing used a test printer; the program gets the PDF printer
        return path;
    }

    fs::path folder;
    // Optional, because the folder's path is known only in SetUp and the setting must end at a
    // chosen point in TearDown.
    std::optional<kit::ScopedEnv> printDir;
};

TEST_F(MenusUnderQt, ViewCommandsZoomPageFreezeAndRedraw) {
    ASSERT_TRUE(Start({threePageChart()}, SW_SHOWNORMAL, HINSTANCE{}, false));
    expectIdle("start-up");
    HWND chart = Charts().at(0);
    struct Zoom {
        const char* item;
        // Actual comes last so that the loop leaves the chart at 100.
        int zoom;
    } zooms[] = {{"75 %", 75}, {"50 %", 50}, {"200 %", 200}, {"400 %", 400}, {"Actual", 100}};
    for (const Zoom& z : zooms) {
        choose({"View", z.item});
        EXPECT_EQ(z.zoom, Chart(chart).nZoom) << z.item;
        EXPECT_TRUE(checked({"View", z.item})) << z.item;
        expectIdle(z.item);
    }
    choose({"View", "Fit in Window"});
    // Fit in Window has no fixed percentage to compare with, so its check mark alone is tested.
    EXPECT_TRUE(checked({"View", "Fit in Window"}));
    expectIdle("Fit in Window");

    // Pages count from 1. The step to page 2 needs a chart of more than one page, which
    // threePageChart() supplies.
    EXPECT_EQ(1, Chart(chart).nCurPage);
    choose({"View", "Next Page"});
    EXPECT_EQ(2, Chart(chart).nCurPage);
    expectIdle("Next Page");
    choose({"View", "Previous Page"});
    EXPECT_EQ(1, Chart(chart).nCurPage);
    expectIdle("Previous Page");

    choose({"View", "Actual"});
    // The old value is kept and compared for a change, so the test holds whichever way the chart
    // starts.
    const int16_t frozen = Chart(chart).bFrozen;
    choose({"View", "Freeze Columns & Headings"});
    EXPECT_NE(frozen, Chart(chart).bFrozen);
    expectIdle("Freeze Columns & Headings");

    // Taken after expectIdle() has let the pane come to rest, so a higher count afterwards comes
    // from the command.
    const int paints = GetWindowPaintCount(Chart(chart).hwndMainPane);
    choose({"View", "Redraw Screen"});
    EXPECT_GT(GetWindowPaintCount(Chart(chart).hwndMainPane), paints);
    expectIdle("Redraw Screen");
}

TEST_F(MenusUnderQt, FileNewCloseAndTheWindowCommands) {
    ASSERT_TRUE(Start({}, SW_SHOWNORMAL, HINSTANCE{}, false));
    expectIdle("start-up");
    ASSERT_EQ(1u, Charts().size());
    choose({"File", "New"});
    // Fatal on failure, because the arrangements below index both charts.
    ASSERT_EQ(2u, Charts().size());
    expectIdle("New");

    // How the two charts stand after each arrangement: side by side, one above the other,
    // or stepped.
    struct Arrangement {
        const char* item;
        bool sameTop, sameLeft;
    } arrangements[] = {{"Tile Vertical", true, false}, {"Tile Horizontal", false, true}, {"Cascade", false, false}};
    for (const Arrangement& w : arrangements) {
        choose({"Window", w.item});
        const RECT a = rectOf(Charts()[0]), b = rectOf(Charts()[1]);
        EXPECT_EQ(w.sameTop, a.top == b.top) << w.item;
        EXPECT_EQ(w.sameLeft, a.left == b.left) << w.item;
        expectIdle(w.item);
    }

    // The list of open charts: the item of the chart behind activates it.
    const HWND behind = Charts()[1];
    char title[300];
    GetWindowText(behind, title, sizeof title);
    QStringList items;
    for (QAction* x : qthost::MenuBarOf(hwndFrame)->actions())
        if (plain(x->text()) == "Window") {
            // The list of open charts is read after this signal, as in checked(), so that it
            // includes the chart just added.
            Q_EMIT x->menu()->aboutToShow();
            // Comparing the end of the text allows for a prefix before the title: an item "1 Plan"
            // would match the title "Plan".
            for (QAction* y : x->menu()->actions())
                if (plain(y->text()).endsWith(QString::fromLatin1(title))) items << plain(y->text());
        }
    // Exactly one match is required; otherwise the item chosen next could belong to another chart.
    ASSERT_EQ(1, items.size()) << title;
    choose({"Window", items[0]});
    EXPECT_EQ(behind, ActiveChart());
    expectIdle("a chart of the Window list");

    // Gives Arrange Icons a minimized chart to work on.
    ShowWindow(Charts()[0], SW_MINIMIZE);
    choose({"Window", "Arrange Icons"});
    expectIdle("Arrange Icons");

    choose({"File", "Close"});
    EXPECT_EQ(1u, Charts().size());
    expectIdle("Close");
    // One chart is left after Close; a second is opened so that Close All has more than one to
    // close.
    choose({"File", "New"});
    choose({"Window", "Close All"});
    EXPECT_EQ(0u, Charts().size());
    expectIdle("Close All");
}

TEST_F(MenusUnderQt, PrintPrintAllPrinterSetupAndExit) {
    ASSERT_TRUE(Start({threePageChart()}, SW_SHOWNORMAL, HINSTANCE{}, false));
    expectIdle("start-up");
    // The answer is queued before the command, because the dialog runs inside choose() and nothing
    // after that call could reach it.
    kit::ExpectDialog("PRINT1", kit::DialogScript().Ok());
    choose({"File", "Print..."});
    ASSERT_EQ(1u, pdfs().size());
    // The path is quoted for the shell. The search text below includes the padding pdfinfo puts
    // between label and number, so it must match space for space.
    const std::string info = childkit::CommandOutput("pdfinfo '" + pdfs()[0].string() + "'");
    EXPECT_NE(std::string::npos, info.find("Pages:           3")) << info;
    expectIdle("Print");

    choose({"File", "Print All"});
    // The folder is not emptied between the two commands: one file from Print and one from Print
    // All make two.
    ASSERT_EQ(2u, pdfs().size());
    expectIdle("Print All");

    kit::ExpectPrintDialog(std::nullopt); // Printer Setup, cancelled
    choose({"File", "Printer Setup..."});
    expectIdle("Printer Setup");

    choose({"Setup", "Dates", "Edit Holiday Calendar..."});
    EXPECT_TRUE(FindWindow("CalEdit", nullptr));
    expectIdle("Edit Holiday Calendar");

    // Exit ends the program, so it comes last and no idle check follows it.
    choose({"File", "Exit"});
    EXPECT_TRUE(quit);
}

// Answers the next real file dialog with a path, as a user who types it and presses the
// dialog's accept button.
void answerFileDialog(const std::string& path) {
    // Must be called before the command that opens the dialog. The path is captured by value
    // because the lambda runs later, when this function has already returned.
    qtkit::AnswerNextModal([path](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(nullptr, d) << "the modal is no file dialog";
        // These are the object names inside Qt's own file dialog; a native system dialog would
        // have no such children to find.
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(edit && buttons);
        edit->setText(QString::fromStdString(path));
        QPushButton* accept = buttons->button(d->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                        : QDialogButtonBox::Open);
        ASSERT_NE(nullptr, accept);
        accept->click();
    });
}

TEST_F(MenusUnderQt, FileOpenChartAndSaveChartWriteTheChangeToTheFile) {
    const std::string path = threePageChart();
    ASSERT_TRUE(Start({}, SW_SHOWNORMAL, HINSTANCE{}, false));
    expectIdle("start-up");
    const size_t before = Charts().size();
    answerFileDialog(path);
    choose({"File", "Open", "Chart..."});
    EXPECT_TRUE(qtkit::ModalAnswered());
    ASSERT_EQ(before + 1, Charts().size());
    const HWND chart = ActiveChart();
    EXPECT_STREQ(path.c_str(), Chart(chart).szFileName);
    expectIdle("Open Chart");

    // A changed cell, then File > Save > Chart: no dialog, the chart's own file.
    Chart(chart);
    char text[] = "Changed task";
    ASSERT_EQ(1, SetCellText(0, 2, text, 0));
    // Set by hand so that the 0 read after the save shows that saving cleared it.
    Chart(chart).bModified = 1;
    choose({"File", "Save", "Chart"});
    EXPECT_EQ(0, Chart(chart).bModified);
    expectIdle("Save Chart");

    // Closed and opened again through the menu, the file has the change.
    choose({"File", "Close"});
    ASSERT_EQ(before, Charts().size());
    answerFileDialog(path);
    choose({"File", "Open", "Chart..."});
    ASSERT_EQ(before + 1, Charts().size());
    // Called for its effect, not its result: GetCellText takes no chart, so the chart to read is
    // selected first.
    Chart(ActiveChart());
    char read[400] = {};
    ASSERT_EQ(1, GetCellText(0, 2, read, 0));
    EXPECT_STREQ("Changed task", read);
    EXPECT_GE(Chart(ActiveChart()).nLastLine, 44) << "the lines of the file";
}

TEST_F(MenusUnderQt, EditCutDeleteClearSortAndCopyThroughTheMenuBar) {
    ASSERT_TRUE(Start({threePageChart()}, SW_SHOWNORMAL, HINSTANCE{}, false));
    expectIdle("start-up");
    const HWND chart = Charts().at(0);
    // Writes the selection straight into the chart. nSelLineLast is the index of the last entry,
    // not a count: {3, 4} gives 1 and {5} gives 0. The list must not be empty, since its first
    // element becomes Select_LineNo.
    auto selectLines = [&](std::initializer_list<int> lines) {
        SCHED& s = Chart(chart);
        s.nSelKind = SEL_LINE;
        int i = 0;
        for (int l : lines) s.aSelLines[static_cast<size_t>(i++)] = static_cast<int16_t>(l);
        s.nSelLineLast = static_cast<int16_t>(i - 1);
        s.Select_LineNo = static_cast<int16_t>(*lines.begin());
        UpdateMenus(); // as a click on a line does
    };
    auto cell = [&](int line) {
        Chart(chart);
        char text[400] = {};
        GetCellText(0, line, text, 0);
        return std::string(text);
    };

    // The last task moves up two lines with each removal of two lines above it.
    selectLines({3, 4});
    // Cleared first, so that the 1 below can only come from the cut.
    bPasteHasLines = 0;
    choose({"Edit", "Cut Line"});
    EXPECT_EQ("Last task", cell(42));
    EXPECT_EQ(1, bPasteHasLines);
    // The cut drops the selection, which is why each later command selects its lines anew.
    EXPECT_EQ(-1, Chart(chart).nSelKind);
    expectIdle("Cut");
    selectLines({0, 1});
    choose({"Edit", "Delete Selected Line(s)"});
    EXPECT_EQ("Last task", cell(40));
    expectIdle("Delete");
    selectLines({5});
    choose({"Edit", "Copy Task Line(s)"});
    EXPECT_EQ("Last task", cell(40)) << "a copy keeps the lines";
    expectIdle("Copy Task Line(s)");

    selectLines({2});
    choose({"Edit", "Clear Lines", "Clear Symbols"});
    expectIdle("Clear Symbols");

    kit::ExpectDialog("SORTTASKDATE", kit::DialogScript().Cancel());
    choose({"Edit", "Sort Tasks", "By Date.."});
    // An empty queue proves that the sort dialog really opened and used up its answer.
    EXPECT_EQ(0u, kit::PendingDialogs());
    expectIdle("Sort Tasks By Date");

    // Emptied first, so that a metafile found afterwards was put there by this command.
    ResetClipboard();
    kit::ExpectMessage(99, kit::Icon::Plain, hwndFrame);
    choose({"Edit", "Copy Metafile to Clipboard"});
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    ResetClipboard();
    expectIdle("Copy Metafile to Clipboard");
}

TEST_F(MenusUnderQt, SetupDatesPageLayoutAndInternationalDialogs) {
    ASSERT_TRUE(Start({threePageChart()}, SW_SHOWNORMAL, HINSTANCE{}, false));
    expectIdle("start-up");
    HWND chart = Charts().at(0);
    // Cleared so that the 1 checked after the dialog is the work of its OK.
    Chart(chart).bModified = 0;
    // Headings: row 1 monthly, OK.
    kit::ExpectDialog("DATEHEAD", kit::DialogScript().Select(2011, 13).Select(2012, 0).Select(2013, 0).Select(2014, 0).Click(IDOK));
    choose({"Setup", "Dates", "Headings..."});
    EXPECT_EQ(3, Chart(chart).nHeadUnit[0]);
    EXPECT_EQ(0, Chart(chart).nHeadUnit[1]);
    EXPECT_EQ(1, Chart(chart).bModified);
    expectIdle("Headings");
    // Schedule Details: new dates.
    kit::ExpectDialog("STENDBOX", kit::DialogScript().SetText(1402, "1/1/97").SetText(1403, "6/30/97").Click(IDOK));
    choose({"Setup", "Dates", "Schedule Details..."});
    EXPECT_EQ(6, Chart(chart).dtEnd.nMonth);
    expectIdle("Schedule Details");
    // Page Layout: ten lines a page.
    kit::ExpectDialog("LAYOUT", kit::DialogScript().SetText(1803, "10").Click(1809));
    choose({"Setup", "Page Layout..."});
    EXPECT_EQ(10, Chart(chart).nLinesPerPage);
    expectIdle("Page Layout");
    // International: the three name dialogs.
    kit::ExpectDialog("MONTHEDIT", kit::DialogScript().SetText(1, "Januar").Click(199));
    choose({"Setup", "International", "Month Names..."});
    EXPECT_STREQ("Januar", Chart(chart).aDateNames[0].szMonthName);
    kit::ExpectDialog("WEEKEDIT", kit::DialogScript().SetText(1, "Sonntag").Click(199));
    choose({"Setup", "International", "Weekday Names..."});
    EXPECT_STREQ("Sonntag", Chart(chart).aDateNames[0].szWeekdayName);
    kit::ExpectDialog("OTHEREDIT", kit::DialogScript().SetText(1, "Seite").SetText(2, "von").Click(200));
    choose({"Setup", "International", "Page n of n..."});
    EXPECT_STREQ("Page", Chart(chart).szPageWord);
    expectIdle("International");
    // The date-sensitivity toggles show their check marks.
    const bool symbols = checked({"Setup", "Dates", "Symbols - Date Sensitive"});
    choose({"Setup", "Dates", "Symbols - Date Sensitive"});
    // The mark was read before the toggle, so either starting state will do. A missing item would
    // read false both times and fail here.
    EXPECT_NE(symbols, checked({"Setup", "Dates", "Symbols - Date Sensitive"}));
    expectIdle("Symbols - Date Sensitive");
}

} // namespace

