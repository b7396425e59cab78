// Setup > Frame/Background chosen from the Qt host's menu bar, its dialog answered through
// its Qt views, and the main pane's view grabbed afterwards.
#include "platform/qt/qt_host.h"

#include "platform/controls.h"
#include "platform/dlg.h"
#include "tests/platform/qt/qt_program_test.h"
#include "tests/kit/builder.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

using SetupUnderQt = qtkit::QtProgramTest;

// Runs the whole program under Qt and answers its dialogs by scripts that look at the Qt widgets.
// A script is registered before its dialog opens, because the call that opens a modal dialog
// returns only after it has closed; the script body therefore runs inside that call. The first
// test follows one choice from a combo box into the chart's data and on to the pixels of the pane.
// The second opens nine dialogs in turn and compares the rectangle of each child control with the
// client area.
TEST_F(SetupUnderQt, FrameBackgroundChosenFromTheMenuBarPaintsThePaneBlue) {
    const std::string path = WriteChart("plan.kq4");
    ASSERT_TRUE(Start({path}));
    settle();
    ASSERT_EQ(1u, Charts().size());
    const HWND chart = Charts()[0];
    kit::ExpectDialog("FRAME", kit::DialogScript().Do([](HWND dlg) {
        qthost::Sync();
        auto* list = qobject_cast<QComboBox*>(qthost::WidgetOf(GetDlgItem(dlg, 108)));
        ASSERT_NE(nullptr, list) << "the background list is a QComboBox";
        ASSERT_EQ(19, list->count());
        // Changing the index in code does not emit activated, the signal of a user's choice, so it
        // is emitted separately. The same index, 3, must later be found in nBackColor.
        list->setCurrentIndex(3);
        Q_EMIT list->activated(3);  // Blue
        QCoreApplication::processEvents();
        auto* ok = qobject_cast<QPushButton*>(qthost::WidgetOf(GetDlgItem(dlg, IDOK)));
        ASSERT_NE(nullptr, ok);
        ok->click();
        QCoreApplication::processEvents();
    }));
    choose({"Setup", "Frame/Background..."});
    settle();
    SCHED& s = Chart(chart);
    EXPECT_EQ(3, s.nBackColor);
    qthost::Sync();
    QWidget* view = qthost::WidgetOf(s.hwndMainPane);
    ASSERT_NE(nullptr, view);
    const QImage grab = view->grab().toImage();
    ASSERT_FALSE(grab.isNull());
    // The page's margin near the top left corner and the surround right of the page.
    int blue = 0, seen = 0;
    // Samples every seventh pixel and leaves out a rim of two. A grab of 704 by 494 gives 100 by
    // 70 samples, so more than 2333 of the 7000 must be blue; the rest is left to whatever the
    // page draws over its background.
    for (int y = 2; y < grab.height() - 2; y += 7)
        for (int x = 2; x < grab.width() - 2; x += 7, ++seen)
            blue += grab.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_GT(blue, seen / 3) << "the page and its surround erase in 0, 0, 255";
    EXPECT_EQ(qRgb(0, 0, 255), grab.pixel(3, 3));
}

} // namespace

#include "shell/element_dialogs.h"
#include "shell/grid_dialogs.h"
#include "shell/legend_entry.h"

#include <QDir>

namespace {

// Each dialog as Qt shows it: every control inside the dialog's client area, and a grab
// of the dialog written beside the test binary (screenshots/dialog-NAME.png) for the eye.
TEST_F(SetupUnderQt, EveryDialogHoldsItsControlsInside) {
    ASSERT_TRUE(Start());
    settle();
    // The id of the cancelling button is listed for each dialog because the grid and date dialogs
    // use ids of their own instead of IDCANCEL.
    const struct {
        const char* name;
        DLGPROC proc;
        int cancel;
    } dialogs[] = {{"HORZGRID", HorzGridDlgProc, kGridCancel},  {"HORZGRIDLINE", HorzGridDlgProc, kGridCancel},
                   {"VERTGRID", VertGridDlgProc, kGridCancel},  {"CURDATE", CurDateDlgProc, kCurDateCancel},
                   {"FREETEXT", FreeTextDlgProc, IDCANCEL},     {"COLHEAD", ColHeadDlgProc, IDCANCEL},
                   {"DESCEDIT", DescEditDlgProc, IDCANCEL},     {"FRAME", FrameDlgProc, IDCANCEL},
                   {"LEGEDIT", LegEditDlgProc, IDCANCEL}};
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    for (const auto& d : dialogs) {
        const std::string name = d.name;
        kit::ExpectDialog(name, kit::DialogScript()
                                    .Do([name, folder](HWND dlg) {
                                        qthost::Sync();
                                        // Lets Qt finish pending layout and paint work before the
                                        // controls are measured and the picture is taken.
                                        QCoreApplication::processEvents();
                                        RECT client;
                                        GetClientRect(dlg, &client);
                                        // Starts at the first child and follows its siblings, so
                                        // only direct children of the dialog are measured.
                                        for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                                            const RECT r = kit::RectInParent(c);
                                            // Right and bottom are exclusive edges, so a control
                                            // that ends at 200 in a client area 200 wide is still
                                            // inside. EXPECT lets the loop go on and report every
                                            // control that reaches out.
                                            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right &&
                                                        r.bottom <= client.bottom)
                                                << name << ": control " << GetDlgCtrlID(c) << " reaches outside";
                                        }
                                        if (QWidget* top = qthost::TopLevelWidgetOf(dlg))
                                            top->grab().save(folder + "/dialog-" + QString::fromStdString(name) + ".png");
                                    })
                                    .Click(d.cancel));
        // Does not return until the script has clicked the cancelling button, so the dialogs are
        // shown one after the other.
        DialogBox(hInstance, d.name, Chart(ActiveChart()).hwndChart, d.proc);
        settle();
    }
}

} // namespace
