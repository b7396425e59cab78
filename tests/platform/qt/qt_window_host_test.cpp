// The Qt host, offscreen: the frame's menu as a QMenuBar, custom windows as their images
// with mouse input through the core, controls as Qt views bound to their models, and the
// holiday calendar editor end to end with a real QMessageBox.
#include "platform/qt/qt_host.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/holidays.h"
#include "platform/dlg.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/res.h"
#include "shell/calendar_editor.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Puts small windows, a dialog and the holiday editor under the Qt host and compares both sides:
// what a Qt widget shows, and what the window procedures and models in the core receive. A test
// acts on one side, calls qthost::PumpCore() or qthost::Sync() to carry the effect across, and
// then looks at the other side. The two vectors declared here collect what the frame's window
// procedure sees, and the fixture empties them before each test. The editor tests build on the
// same fixture and add a chart, the holiday tables and a folder on disk.
std::vector<std::pair<HWND, UINT>> commands;
std::vector<std::pair<WPARAM, LPARAM>> menuSelects;

// Messages are noted and still handed to DefWindowProc, so recording does not change how the frame
// behaves. The whole of w is stored for WM_COMMAND, so the later comparison with 531 also demands
// that nothing sits above the item id.
LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) commands.emplace_back(h, static_cast<UINT>(w));
    if (m == WM_MENUSELECT) menuSelects.emplace_back(w, l);
    return DefWindowProc(h, m, w, l);
}

// The QApplication has to exist before the host is installed. On the way out the order is
// reversed: the core's windows go first, Sync() lets the Qt side follow, and only then is the host
// uninstalled.
class QtHost : public ::testing::Test {
protected:
    void SetUp() override {
        qtkit::App();
        qthost::Install();
        commands.clear();
        menuSelects.clear();
    }
    void TearDown() override {
        kit::ResetUi();
        qthost::Sync();
        qthost::Uninstall();
        QCoreApplication::processEvents();
        // processEvents() leaves DeferredDelete events in the queue, so they are sent by name;
        // otherwise widgets released with deleteLater() would live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The title must match exactly, with its mnemonic mark and blanks, which is why callers ask for "
// &View" with a leading blank. An unknown title gives null, which actionWithId() does not accept.
QMenu* menuTitled(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
}

// Searches depth first in menu order and returns the first match. An action without data reads as
// id 0, so separators and popup entries are passed over instead of being compared.
QAction* actionWithId(QMenu* m, UINT id) {
    for (QAction* a : m->actions()) {
        if (a->menu())
            if (QAction* inner = actionWithId(a->menu(), id)) return inner;
        if (!a->isSeparator() && !a->menu() && a->data().toUInt() == id) return a;
    }
    return nullptr;
}

TEST_F(QtHost, FrameMenuBecomesAQMenuBar) {
    WNDCLASS wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "QtFrame";
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    RegisterClass(&wc);
    HMENU menu = LoadMenu(HINSTANCE{}, "MAINMENU");
    // The check mark and the grey state are set before the frame exists, so the first menu bar
    // built for it already has to carry them.
    CheckMenuItem(menu, 559, MF_CHECKED);
    EnableMenuItem(menu, 561, MF_GRAYED);
    HWND frame = CreateWindow("QtFrame", "Korbo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 640, 480, HWND{}, menu,
                              HINSTANCE{}, nullptr);
    qthost::PumpCore();
    QMenuBar* bar = qthost::MenuBarOf(frame);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    QMenu* window = menuTitled(bar, "&Window");
    ASSERT_TRUE(window);
    QAction* cascade = actionWithId(window, 531);
    ASSERT_TRUE(cascade);
    EXPECT_EQ("&Cascade\tShift+F4", cascade->text());
    EXPECT_EQ("Cascade", cascade->text().section('\t', 0, 0).remove('&'));
    EXPECT_EQ("Shift+F4", cascade->text().section('\t', 1));
    // The key name is only text after the tab. A real QAction shortcut would let Qt act on
    // Shift+F4 itself, and the key press further down would then add a second command.
    EXPECT_TRUE(cascade->shortcut().isEmpty());
    QAction* freeze = actionWithId(menuTitled(bar, " &View"), 565);
    ASSERT_TRUE(freeze);
    // The pattern removes each "&" that is not followed by another one. In "Columns && Headings"
    // the first mark stays and the second goes, which leaves "Columns & Headings"; a single
    // mnemonic mark disappears altogether.
    EXPECT_EQ("Freeze Columns & Headings ", freeze->text().section('\t', 0, 0).remove(QRegularExpression("&(?!&)")).replace("&&", "&"));
    EXPECT_EQ("F8", freeze->text().section('\t', 1));
    EXPECT_TRUE(freeze->shortcut().isEmpty());
    QAction* links = actionWithId(menuTitled(bar, " &View"), 559);
    EXPECT_TRUE(links->isChecked());
    EXPECT_FALSE(actionWithId(menuTitled(bar, " &View"), 561)->isEnabled());
    // Choosing an item posts the command; a key press is no Qt shortcut.
    cascade->trigger();
    qthost::PumpCore();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(531u, commands[0].second);
    qtkit::Key(qthost::WidgetOf(frame), Qt::Key_F4, Qt::ShiftModifier);
    qthost::PumpCore();
    EXPECT_EQ(1u, commands.size());
    // A changed menu shows after DrawMenuBar.
    CheckMenuItem(menu, 559, MF_UNCHECKED);
    DrawMenuBar(frame);
    qthost::PumpCore();
    EXPECT_FALSE(actionWithId(menuTitled(qthost::MenuBarOf(frame), " &View"), 559)->isChecked());
    EXPECT_EQ("Korbo", qthost::TopLevelWidgetOf(frame)->windowTitle());
    // Hovering an item tells the frame (item, flags and menu); closing a popup sends
    // 0xFFFF. Opening a popup builds its items anew, so they are looked up after it.
    QMenu* windowMenu = menuTitled(qthost::MenuBarOf(frame), "&Window");
    ASSERT_TRUE(windowMenu);
    windowMenu->popup(QPoint(0, 0));
    // Emptied after the popup opens, so that a note sent by the opening itself does not disturb
    // the counts below.
    menuSelects.clear();
    // There is no PumpCore() before the check: the note has to reach the frame during the hover()
    // call itself.
    actionWithId(windowMenu, 531)->hover();
    ASSERT_EQ(1u, menuSelects.size());
    EXPECT_EQ(531u, menuSelects[0].first);
    // The position counts from zero, so 5 is the sixth entry of the bar. The high half of l
    // carries the id of the popup and the low half the flags.
    EXPECT_EQ(GetSubMenu(menu, 5).id, HIHALF(menuSelects[0].second));
    windowMenu->hide();
    ASSERT_EQ(2u, menuSelects.size());
    EXPECT_EQ(0xFFFFu, LOHALF(menuSelects[1].second));
}

TEST_F(QtHost, CustomWindowsShowTheirImageAndTakeTheMouse) {
    // The window procedure is a lambda without captures, as a plain function pointer needs, so it
    // can only reach static storage. The vector outlives the test body and is therefore cleared at
    // the start.
    static std::vector<POINT> presses;
    presses.clear();
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_LBUTTONDOWN) presses.push_back(MAKEPOINT(l));
        return DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = "QtPane";
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
    RegisterClass(&wc);
    HWND top = CreateWindow("QtPane", "Top", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, HWND{}, HMENU{},
                            HINSTANCE{}, nullptr);
    HWND pane = CreateWindow("QtPane", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 30, 100, 80, top, HMENU(1),
                             HINSTANCE{}, nullptr);
    qthost::PumpCore();
    QWidget* w = qthost::WidgetOf(pane);
    ASSERT_TRUE(w);
    EXPECT_EQ(QRect(20, 30, 100, 80), w->geometry());
    QImage shot = w->grab().toImage();
    EXPECT_EQ(qRgb(255, 0, 0), shot.pixel(50, 40));
    EXPECT_EQ(qRgb(0, 0, 0), shot.pixel(0, 0)); // the border the core drew
    // The widget covers the whole window with its border of one pixel, so a click at 11, 21 has to
    // arrive in the core as 10, 20.
    qtkit::Click(w, QPoint(11, 21));
    qthost::PumpCore();
    ASSERT_EQ(1u, presses.size());
    EXPECT_EQ(10, presses[0].x); // client coordinates, inside the border
    EXPECT_EQ(20, presses[0].y);
}

TEST_F(QtHost, ControlViewsFollowTheirModels) {
    const char* text = R"(
HOSTDLG DIALOG 0, 0, 200, 100
STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
CAPTION "Host"
BEGIN
    EDITTEXT 101, 5, 5, 80, 12
    AUTOCHECKBOX "&Bold", 102, 5, 22, 60, 10
    COMBOBOX 103, 5, 40, 80, 60, CBS_DROPDOWNLIST
    PUSHBUTTON "Go", 104, 100, 5, 40, 14
END
)";
    std::string err;
    ASSERT_TRUE(AddResourceText(text, "host.txt", &err)) << err;
    // Static for the same reason as any state a captureless procedure writes to; it holds pairs of
    // control id and notification code.
    static std::vector<std::pair<int, UINT>> notes;
    notes.clear();
    auto proc = [](HWND dlg, UINT m, WPARAM w, LPARAM l) -> BOOL {
        if (m == WM_INITDIALOG) {
            for (const char* s : {"alpha", "beta"}) SendDlgItemMessage(dlg, 103, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessage(dlg, 101, EM_LIMITTEXT, 4, 0);
            return TRUE;
        }
        // The control id travels in the low word of w and the notification code in the high half
        // of l, so the two are taken from different parameters.
        if (m == WM_COMMAND) notes.emplace_back(LOWORD(w), HIHALF(l));
        return FALSE;
    };
    HWND dlg = CreateDialog(HINSTANCE{}, "HOSTDLG", HWND{}, proc);
    ASSERT_TRUE(dlg);
    qthost::PumpCore();
    auto* edit = qobject_cast<QLineEdit*>(qthost::WidgetOf(GetDlgItem(dlg, 101)));
    auto* check = qobject_cast<QCheckBox*>(qthost::WidgetOf(GetDlgItem(dlg, 102)));
    auto* combo = qobject_cast<QComboBox*>(qthost::WidgetOf(GetDlgItem(dlg, 103)));
    auto* button = qobject_cast<QPushButton*>(qthost::WidgetOf(GetDlgItem(dlg, 104)));
    ASSERT_TRUE(edit && check && combo && button);
    EXPECT_EQ("&Bold", check->text());
    EXPECT_EQ(2, combo->count());
    // Five characters against a limit of four: the last one is refused, which must leave "plan" in
    // both model and view and also produce the EN_MAXTEXT looked for below.
    qtkit::Type(edit, "plans");
    qthost::PumpCore();
    EXPECT_EQ("plan", kit::TextOf(GetDlgItem(dlg, 101))); // the core's limit of 4
    EXPECT_EQ("plan", edit->text());
    qtkit::Click(check);
    qthost::PumpCore();
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 102));
    EXPECT_TRUE(check->isChecked());
    // activated is the signal Qt sends for a choice made by the user; emitting it with 1 stands
    // for picking "beta", the second entry.
    combo->activated(1);
    qthost::PumpCore();
    EXPECT_EQ(1, SendDlgItemMessage(dlg, 103, CB_GETCURSEL, 0, 0));
    button->click();
    qthost::PumpCore();
    // Looks for a pair anywhere in the list, so the tests below depend neither on the order of the
    // notifications nor on how often one is sent.
    auto has = [](int id, UINT code) {
        return std::find(notes.begin(), notes.end(), std::pair<int, UINT>{id, code}) != notes.end();
    };
    EXPECT_TRUE(has(101, EN_CHANGE));
    EXPECT_TRUE(has(101, EN_MAXTEXT));
    EXPECT_TRUE(has(102, BN_CLICKED));
    EXPECT_TRUE(has(103, CBN_SELCHANGE));
    EXPECT_TRUE(has(104, BN_CLICKED));
    // The model changes and the view follows.
    SetDlgItemText(dlg, 101, "new");
    CheckDlgButton(dlg, 102, BST_UNCHECKED);
    // Sync() alone has to bring the model's new values to the views; no messages are pumped here.
    qthost::Sync();
    EXPECT_EQ("new", edit->text());
    EXPECT_FALSE(check->isChecked());
    DestroyWindow(dlg);
    RemoveAddedResources();
}

// The base fixture is set up first and torn down last, because the editor's windows need the host
// in place. The chart is released before the holiday tables.
class QtEditor : public QtHost {
protected:
    void SetUp() override {
        QtHost::SetUp();
        ASSERT_TRUE(AllocHolidayTables());
        // The chart's start date decides the month in which the first test clicks: its first day
        // cell is saved as 3/1/1997.
        chart = std::make_unique<kit::ScopedChart>();
        (*chart)->dtStart = DATEREC{3, 1, 1997, 0};
        RegisterCalEditClass(HINSTANCE{});
        // KORBO_DRIVE_C must be set, since a path cannot be made from a null pointer. It is the
        // directory that plays drive C, so c:\qthol\holidays.txt in the ini entry and holidays.txt
        // in this folder are the same file.
        folder = fs::path(std::getenv("KORBO_DRIVE_C")) / "qthol";
        fs::create_directories(folder);
        WritePrivateProfileString("Korbo 4.0", "holidays", "c:\\qthol\\holidays.txt", "Korbo.Ini");
    }
    void TearDown() override {
        // Lifts the write limit set by the failure test before anything else is cleaned up, even
        // when that test stopped early.
        FsFailWritesAfter(-1);
        chart.reset();
        FreeHolidayTables();
        // A null key removes the whole section, so the holidays entry does not reach later tests.
        WritePrivateProfileString("Korbo 4.0", nullptr, nullptr, "Korbo.Ini");
        fs::remove_all(folder);
        QtHost::TearDown();
    }
    // Pumps once before returning, so that the editor's widgets can be looked up at once.
    HWND open() {
        HWND owner = CreateWindowHeadless("MDICLIENT", "", HWND{});
        HWND e = OpenHolidayEditor(owner);
        qthost::PumpCore();
        return e;
    }
    std::unique_ptr<kit::ScopedChart> chart;
    fs::path folder;
};

TEST_F(QtEditor, ClicksOnDayCellsAndTheRealOkButton) {
    HWND editor = open();
    ASSERT_TRUE(editor);
    QWidget* area = qthost::WidgetOf(editor);
    ASSERT_TRUE(area);
    EXPECT_EQ("Holiday Calendar Editor", qthost::TopLevelWidgetOf(editor)->windowTitle());
    const RECT16 cell = aDayCellRect[0];
    QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    qtkit::Click(area, centre);
    qthost::PumpCore();
    // nLastHoliday is the index of the last entry, not a count, so 0 means that one holiday is
    // stored.
    ASSERT_EQ(0, nLastHoliday);
    QImage shot = area->grab().toImage();
    EXPECT_EQ(qRgb(128, 128, 128), shot.pixel(centre.x(), cell.top + 2)); // sunken
    auto* ok = qobject_cast<QPushButton*>(qthost::WidgetOf(GetDlgItem(editor, IDOK)));
    ASSERT_TRUE(ok);
    EXPECT_EQ("OK", ok->text());
    qtkit::Click(ok);
    qthost::PumpCore();
    EXPECT_FALSE(IsWindow(editor));
    std::ifstream in(folder / "holidays.txt");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ("3/1/1997\n", s.str());
}

TEST_F(QtEditor, WriteFailureShowsARealMessageBox) {
    HWND editor = open();
    // The entries go straight into the table, without clicks, and the last index of 1 makes them
    // two. The fields run year, month, day here, unlike the month, day, year of DATEREC.
    lpHolidays[0] = HOLIDAY{1997, 12, 25};
    lpHolidays[1] = HOLIDAY{1997, 12, 26};
    nLastHoliday = 1;
    FsFailWritesAfter(5);
    QString shown;
    // The answer is armed before the click, because a modal box keeps control until it is closed
    // and the test body could not reach it. An ASSERT inside the lambda leaves only the lambda, so
    // the results are checked again afterwards.
    qtkit::AnswerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    auto* ok = qobject_cast<QPushButton*>(qthost::WidgetOf(GetDlgItem(editor, IDOK)));
    ASSERT_TRUE(ok);
    qtkit::Click(ok);
    qthost::PumpCore();
    EXPECT_TRUE(qtkit::ModalAnswered());
    EXPECT_EQ("File Problem.  Possibly insufficient disk space", shown);
    EXPECT_FALSE(IsWindow(editor));
    // A failed save still closes the editor, but it must not leave a partly written file behind.
    EXPECT_FALSE(fs::exists(folder / "holidays.txt"));
}

} // namespace
