// The OLE drag and the drop side under the Qt host: a QDrag with a data object's flavours,
// whose keys and presses the drop source sees first, and the windows with a registered drop
// target, which take drags from this process and from others.
#pragma once

#include "platform/base.h"

#include <functional>

class QWidget;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// Installs the drag backend and the desktop clipboard reader; the widget finder gives the
// Qt window of a core window (the drag's source).
void InstallQtDragDrop(std::function<QWidget*(HWND)> topWidgetOf);
void UninstallQtDragDrop();
// Whether a window takes drags: a registered drop target on it or a parent.
bool QtWindowTakesObjectDrops(HWND hwnd);
// The drop side of a window, with the screen point of the pointer. True when the event was
// answered here (a registered target); false leaves it to the file drop.
bool QtDragEnter(HWND hwnd, QDragEnterEvent* e, POINT screen);
bool QtDragMove(HWND hwnd, QDragMoveEvent* e, POINT screen);
void QtDragLeave(HWND hwnd);
bool QtDrop(HWND hwnd, QDropEvent* e, POINT screen);
