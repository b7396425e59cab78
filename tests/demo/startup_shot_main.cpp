// Korbo's start-up on a real screen, then a screen grab: runs WinMain's start-up with the
// chart named on the command line, lets the windows show, saves the screen as a PNG and
// checks its colours: the button bar and the status bar in button face at their computed
// places, white paper with dark ink in the chart's main pane, and the welcome box's black
// frame. Exit status 1 when a check fails.
//
//   korbo_startup_shot CHART.kq4 SCREENSHOT.png
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/qt/qt_host.h"
#include "platform/win.h"
#include "shell/button_bar_state.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "tests/demo/shot_start.h"
#include "shell/status_notice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

RECT screenRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

bool isColour(QRgb got, COLORREF want) {
    return qRed(got) == GetRValue(want) && qGreen(got) == GetGValue(want) && qBlue(got) == GetBValue(want);
}

int failures = 0;
void check(bool ok, const char* what, const std::string& detail) {
    std::printf("%s %s: %s\n", ok ? "ok  " : "FAIL", what, detail.c_str());
    failures += !ok;
}

// The share of button-face pixels over the bar's middle row, outside its child windows
// (the font boxes of the button bar).
double faceShare(const QImage& shot, HWND bar) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const RECT r = screenRect(bar);
    const int y = (r.top + r.bottom) / 2;
    std::vector<RECT> children;
    for (HWND c = GetWindow(bar, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) children.push_back(screenRect(c));
    int n = 0, hits = 0;
    for (int x = r.left + 2; x < r.right - 2; ++x) {
        bool inChild = false;
        for (const RECT& c : children) inChild = inChild || (x >= c.left - 1 && x <= c.right && y >= c.top && y < c.bottom);
        if (inChild) continue;
        ++n;
        hits += shot.valid(x, y) && isColour(shot.pixel(x, y), face);
    }
    return n ? static_cast<double>(hits) / n : 0.0;
}

void checkStrip(const QImage& shot, HWND bar, int height, const char* what) {
    const RECT r = screenRect(bar);
    check(r.bottom - r.top == height, what,
          "height " + std::to_string(r.bottom - r.top) + ", computed " + std::to_string(height));
    const double share = faceShare(shot, bar);
    check(share > 0.9, what, "button face over " + std::to_string(static_cast<int>(share * 100)) + " % of its row");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: korbo_startup_shot CHART.kq4 SCREENSHOT.png\n");
        return 2;
    }
    const std::string file = argv[2];
    QApplication app(argc, argv);
    if (!StartOnChart(argv[1])) return 1;
    Settle(1500);

    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    const QImage shot = screen->grabWindow(0).toImage();
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
    if (shot.isNull() || !shot.save(QString::fromStdString(file), "PNG")) {
        std::fprintf(stderr, "could not save %s\n", file.c_str());
        return 1;
    }
    std::printf("saved %s (%d x %d)\n", file.c_str(), shot.width(), shot.height());

    checkStrip(shot, hwndButtonBar, nButtonBarHeight, "the button bar");
    checkStrip(shot, hwndStatusBar, nStatusBarHeight, "the status bar");

    const HWND chart{LOHALF(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0))};
    hwndCurrentChart = chart;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) {
        check(false, "the chart", "no chart open");
    } else {
        const RECT pane = screenRect(lpSched->hwndMainPane);
        const RECT box = IsWindow(hwndWelcomeBox) ? screenRect(hwndWelcomeBox) : RECT{0, 0, 0, 0};
        int white = 0, ink = 0, seen = 0;
        for (int y = pane.top; y < pane.bottom; y += 2)
            for (int x = pane.left; x < pane.right; x += 2) {
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) continue;
                if (!shot.valid(x, y)) continue;
                const QRgb p = shot.pixel(x, y);
                ++seen;
                white += qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
                ink += qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        check(seen > 0 && white > seen / 4, "white paper in the chart",
              std::to_string(white) + " of " + std::to_string(seen) + " samples");
        check(ink > 20 && ink < seen / 2, "dark ink in the chart",
              std::to_string(ink) + " of " + std::to_string(seen) + " samples");
    }
    if (!IsWindow(hwndWelcomeBox)) {
        check(false, "the welcome box", "not up");
    } else {
        const RECT box = screenRect(hwndWelcomeBox);
        const QRgb corner = shot.valid(box.left, box.top) ? shot.pixel(box.left, box.top) : qRgb(255, 255, 255);
        const QRgb edge = shot.valid((box.left + box.right) / 2, box.bottom - 1)
                              ? shot.pixel((box.left + box.right) / 2, box.bottom - 1)
                              : qRgb(255, 255, 255);
        check(isColour(corner, RGB(0, 0, 0)) && isColour(edge, RGB(0, 0, 0)), "the welcome box's black frame",
              "corner " + std::to_string(qRed(corner)) + "," + std::to_string(qGreen(corner)) + "," +
                  std::to_string(qBlue(corner)));
        // What the box drew, from Qt's grab of its own window: the button face, and the
        // title's ink in its panel right of the icon.
        QWidget* top = qthost::TopLevelWidgetOf(hwndWelcomeBox);
        const QImage own = top ? top->grab().toImage() : QImage();
        int face = 0, ink = 0, seen = 0;
        for (int y = 3; y < own.height() - 3; ++y)
            for (int x = 3; x < own.width() - 3; ++x, ++seen) face += isColour(own.pixel(x, y), GetSysColor(COLOR_BTNFACE));
        for (int y = 3; y < 3 + own.height() / 5; ++y)
            for (int x = own.width() * 35 / 100; x < own.width() - 10; ++x) ink += qGray(own.pixel(x, y)) < 80;
        check(seen > 0 && face > seen / 2, "the welcome box's face",
              std::to_string(face) + " of " + std::to_string(seen) + " pixels in button face");
        check(ink > 30, "the welcome box's title", std::to_string(ink) + " dark pixels in its panel");
        if (!own.isNull()) own.save(QString::fromStdString(file).replace(".png", "-welcome.png"), "PNG");
    }

    // Leave as Exit leaves: the frame closes, the loop reads the quit message.
    PostMessage(hwndFrame, WM_CLOSE, 0, 0);
    for (int i = 0; i < 20 && RunMessageLoop(true) == 0; ++i) Settle(20);
    FinishProgram();
    return failures ? 1 : 0;
}
