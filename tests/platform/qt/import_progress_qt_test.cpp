// An import chosen through the Qt host's menu bar shows its progress on the screen while
// it runs: the status bar's widget is painted from inside the progress reports, though no
// event is processed until the import ends.
#include "platform/qt/qt_host.h"

#include "core/chart_blocks.h"
#include "core/text_store.h"
#include "shell/commands.h"
#include "shell/status_notice.h"
#include "tests/platform/qt/qt_program_test.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// Counts the paints Qt makes of one widget.
class WidgetPaints : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

WidgetPaints* barPaints = nullptr;
WNDPROC barProc = nullptr;
// The bar's paint count as each progress report reached it, by report number.
std::map<long, int> paintsAtReport;
UINT lastBarCommand = 0;

LRESULT watchingBarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    const LRESULT r = CallWindowProc(barProc, h, m, w, l);
    if (m == WM_COMMAND && (LOWORD(w) == CMD_IMPORTPROGRESS || LOWORD(w) == CMD_IMPORTDONE)) {
        lastBarCommand = LOWORD(w);
        if (LOWORD(w) == CMD_IMPORTPROGRESS) {
            paintsAtReport[static_cast<long>(l)] = barPaints ? barPaints->paints : -1;
            // Half-way through, time passes: the next report shows again.
            if (l == 9000) kit::AdvanceClock(60);
        }
    }
    return r;
}

using ImportProgressUnderQt = qtkit::QtProgramTest;

void answerFileDialog(const std::string& path) {
    qtkit::AnswerNextModal([path](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(nullptr, d) << "the modal is no file dialog";
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(edit && buttons);
        edit->setText(QString::fromStdString(path));
        buttons->button(QDialogButtonBox::Open)->click();
    });
}

TEST_F(ImportProgressUnderQt, TheStatusBarShowsTheProgressWhileTheImportRuns) {
    const std::string path = (DriveC() / "tasks.csv").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "Progress\r\n\r\n\r\n1/2/2024\r\n12/31/2024\r\n";
        for (int n = 0; n < 8000; ++n) out << "Task " << n << ",,,,,\r\n0\r\n";
    }
    ASSERT_TRUE(Start({}, SW_SHOWNORMAL, HINSTANCE{}, false));
    settle();
    QWidget* barWidget = qthost::WidgetOf(hwndStatusBar);
    ASSERT_NE(nullptr, barWidget);
    WidgetPaints counter;
    barWidget->installEventFilter(&counter);
    barPaints = &counter;
    paintsAtReport.clear();
    barProc = SubclassWindow(hwndStatusBar, watchingBarProc);

    answerFileDialog(path);
    choose({"File", "Import Data", "Expanded..."});
    EXPECT_TRUE(qtkit::ModalAnswered());
    SubclassWindow(hwndStatusBar, barProc);
    barWidget->removeEventFilter(&counter);
    barPaints = nullptr;

    ASSERT_TRUE(paintsAtReport.count(10) && paintsAtReport.count(8000) && paintsAtReport.count(15000));
    EXPECT_GT(paintsAtReport[10], 0) << "the first reports show at once";
    EXPECT_EQ(paintsAtReport[10], paintsAtReport[8000]) << "at most one repaint every 50 ms";
    EXPECT_GT(paintsAtReport[15000], paintsAtReport[8000]) << "time passed: the reports show again";
    EXPECT_EQ(static_cast<UINT>(CMD_IMPORTDONE), lastBarCommand) << "the bar ends on Import Complete";

    // The main pane shows the imported lines after the next idle.
    SCHED& s = Chart(ActiveChart());
    char cell[400] = {};
    GetCellText(0, 7999, cell, 0);
    UnlockChartBlocks();
    EXPECT_STREQ("Task 7999", cell);
    const int paints = GetWindowPaintCount(s.hwndMainPane);
    InvalidateRect(s.hwndMainPane, nullptr, TRUE);
    settle();
    EXPECT_GT(GetWindowPaintCount(Chart(ActiveChart()).hwndMainPane), paints);
}

} // namespace
