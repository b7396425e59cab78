// The Qt host: shows the core's windows as Qt widgets and turns Qt input into core
// input. Top-level windows are Qt top-level windows (a frame's menu a QMenuBar); custom
// windows show their retained image and their non-client parts; the built-in controls
// are Qt views bound to their models. Input goes through the core's own routing, never
// through Qt's implicit grab. GetMessage waits in Qt's event loop; while a Qt modal
// (a QMessageBox, a QFileDialog) is up the core's messages, paints and timers keep
// running. Message boxes and the Open and Save As dialogs are Qt's, owned by the Qt
// window of their owner's top-level window.
#pragma once

#include "platform/win.h"

class QWidget;
class QMenuBar;

namespace qthost {

// Starts the host (a QApplication must exist): the wait of GetMessage, the message
// boxes, the file dialogs, the screen size, the menu bars. Uninstall leaves the boxes
// and file dialogs with nobody to answer them.
void Install();
void Uninstall();
bool Installed();
// Brings every widget in line with the core's windows; done whenever the core waits.
void Sync();
// Reads and dispatches the core's messages until none is ready, then syncs; for callers
// outside a core message loop (tests, modal Qt loops). Returns the number dispatched.
int PumpCore(int bound = 10000);

// While a Qt modal dialog runs its own loop (a message box, a file dialog), the core keeps
// going from a timer; one of these around the dialog's exec() runs that timer.
class ModalRun {
public:
    ModalRun();
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;
};

// What the host does when a window drew through a DC of its own outside painting (the
// window layer's drawn handler, installed by Install): the window's view shows its image
// at once, at most every 50 ms by the tick clock. A caller that installs a handler of its
// own calls this from it.
void ShowDrawnWindow(HWND hwnd);

// The widget that shows a window (its client area for a top-level window), null when
// there is none yet; and the window a widget shows.
QWidget* WidgetOf(HWND hwnd);
QWidget* TopLevelWidgetOf(HWND hwnd);
QMenuBar* MenuBarOf(HWND hwnd);
HWND WindowOf(const QWidget* widget);

// The Windows virtual key of a Qt key, 0 for keys without one.
UINT VirtualKeyOf(int qtKey);

} // namespace qthost
