// Korbo's import on a real screen: runs WinMain's start-up, lets the windows show, then
// imports the data file in the layout of its switch as the File menu's import commands do
// (the file named instead of chosen in the dialog), grabs the screen while the import runs
// (from inside a progress report, when no event is processed) and saves it as a PNG, and
// grabs it again when the windows have settled. Checks: the status bar's progress box shows the progress during
// the import, and the chart's main pane shows the imported lines at the end. Exit status 1
// when a check fails.
//
//   korbo_import_shot DATA.csv /layout SCREENSHOT.png
#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/import_pipeline.h"
#include "platform/mdi.h"
#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/shell_enums.h"
#include "shell/startup.h"
#include "shell/status_notice.h"
#include "tests/demo/shot_start.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <string>

namespace {

RECT screenRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

int failures = 0;
void check(bool ok, const char* what, const std::string& detail) {
    std::printf("%s %s: %s\n", ok ? "ok  " : "FAIL", what, detail.c_str());
    failures += !ok;
}

// Dark pixels of the screen grab inside a rectangle.
// The status bar's progress box: the left third of the bar, inside its frame.
RECT progressBox() {
    const RECT bar = screenRect(hwndStatusBar);
    return RECT{bar.left + 4, bar.top + 4, bar.left + (bar.right - bar.left) / 3, bar.bottom - 4};
}

QImage duringImport;
int barDraws = 0;

// The host's own handler first, then a grab of the screen at the 150th drawing of the bar.
void onWindowDrawn(HWND h) {
    qthost::ShowDrawnWindow(h);
    if (h == hwndStatusBar && ++barDraws == 150)
        if (QScreen* screen = QGuiApplication::primaryScreen()) duringImport = screen->grabWindow(0).toImage();
}

int inkIn(const QImage& shot, RECT r) {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (shot.valid(x, y) && qGray(shot.pixel(x, y)) < 80) ++ink;
    return ink;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: korbo_import_shot DATA.csv /layout SCREENSHOT.png\n");
        return 2;
    }
    const std::string file = argv[3];
    QApplication app(argc, argv);
    qthost::Install();
    SetWindowDrawnHandler(onWindowDrawn);
    CommandLine cmd;
    int result = 0;
    if (!RunStartup(HINSTANCE{1}, HINSTANCE{}, cmd, SW_SHOWNORMAL, &result)) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    RunMessageLoop(true);
    Settle(1500);
    if (IsWindow(hwndWelcomeBox)) DestroyWindow(hwndWelcomeBox);
    Settle(300);

    const HWND chart{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
    hwndCurrentChart = chart;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) {
        std::fprintf(stderr, "no chart open\n");
        return 1;
    }
    lstrcpyn(lpSched->szFileName, argv[1], 256);
    nImportKind = lstrcmpi(argv[2], "/expanded10") == 0 ? IMP_EXPANDED10 : IMP_EXPANDED;
    bAskFileName = 0;
    nOpenMode = OPEN_IMPORT;
    RunImport(chart);
    Settle(1500);

    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    const QImage shot = screen->grabWindow(0).toImage();
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
    if (duringImport.isNull() || !duringImport.save(QString::fromStdString(file), "PNG") ||
        !shot.save(QString::fromStdString(file).replace(".png", "-end.png"), "PNG")) {
        std::fprintf(stderr, "could not save %s (%d reports drawn)\n", file.c_str(), barDraws);
        return 1;
    }
    std::printf("saved %s (%d x %d) during the import\n", file.c_str(), duringImport.width(), duringImport.height());
    const RECT box = progressBox();
    const int ink = inkIn(duringImport, box);
    const int all = (box.right - box.left) * (box.bottom - box.top);
    check(ink > 40 && ink < all / 3, "the status bar's progress box during the import",
          std::to_string(ink) + " dark pixels of " + std::to_string(all));

    hwndCurrentChart = chart;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) {
        check(false, "the chart", "no chart open");
    } else {
        const int paneInk = inkIn(shot, screenRect(lpSched->hwndMainPane));
        check(paneInk > 100, "the imported lines in the chart", std::to_string(paneInk) + " dark pixels");
    }
    PostMessage(hwndFrame, WM_CLOSE, 0, 0);
    for (int i = 0; i < 20 && RunMessageLoop(true) == 0; ++i) Settle(20);
    FinishProgram();
    return failures ? 1 : 0;
}
