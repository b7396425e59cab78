/*
 * Connects OLE-style drag and drop with Qt's. Outgoing drags run through qtDrag, which converts
 * the data object to MIME data and lets the drop source cancel from an event filter. Incoming Qt
 * events are passed to the window's IDropTarget: QtDragEnter stores the target and data in `over`,
 * QtDragMove and QtDrop work only with that stored target, and leaving or dropping clears it. The
 * installed callbacks also let the desktop clipboard be read as flavours.
 */
#include "platform/qt/qt_dragdrop.h"

#include "platform/com.h"
#include "platform/com_flavours.h"
#include "platform/win.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

std::function<QWidget*(HWND)> widgetOf;

// Our flavours, which a drag from this or another process carries.
bool carriesChart(const QMimeData* m) {
    for (const QString& f : m->formats())
        if (f.startsWith("application/x-korbo-")) return true;
    return false;
}

std::vector<ClipboardFlavour> flavoursOf(const QMimeData* m) {
    std::vector<ClipboardFlavour> out;
    if (!m) return out;
    for (const QString& f : m->formats()) {
        if (!f.startsWith("application/x-korbo-") && f != "text/plain") continue;
        const QByteArray b = m->data(f);
        out.push_back({f.toStdString(), std::vector<uint8_t>(b.begin(), b.end()), {}});
    }
    return out;
}

// Flavours holding an image are left out. The caller hands the result to QDrag, which takes
// ownership.
QMimeData* mimeOf(const std::vector<ClipboardFlavour>& flavours) {
    auto* data = new QMimeData;
    for (const ClipboardFlavour& f : flavours)
        if (f.image.empty())
            data->setData(QString::fromStdString(f.mime),
                          QByteArray(reinterpret_cast<const char*>(f.bytes.data()), static_cast<qsizetype>(f.bytes.size())));
    return data;
}

// Buttons and modifiers combine as bits: the left button with Ctrl gives MK_LBUTTON_KEY |
// MK_CONTROL_KEY. Other buttons are not reported.
DWORD keyState(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
    DWORD k = 0;
    if (b & Qt::LeftButton) k |= MK_LBUTTON_KEY;
    if (b & Qt::RightButton) k |= MK_RBUTTON_KEY;
    if (m & Qt::ShiftModifier) k |= MK_SHIFT_KEY;
    if (m & Qt::ControlModifier) k |= MK_CONTROL_KEY;
    return k;
}

POINTL pointl(POINT p) {
    POINTL out;
    out.x = p.x;
    out.y = p.y;
    return out;
}

// The drag over one of our windows now: its target and the data it was given.
struct Over {
    // Both pointers hold a reference from QtDragEnter until endOver releases it.
    IDropTarget* target = nullptr;
    IDataObject* data = nullptr;
    DWORD effect = DROPEFFECT_NONE;
} over;

// Drops the references without telling the target; QtDragLeave calls DragLeave itself first.
// Calling it with no drag stored does nothing.
void endOver() {
    if (over.target) over.target->Release();
    if (over.data) over.data->Release();
    over = Over{};
}

// Hands each key and mouse event of a running drag to the drop source first.
class DragFilter : public QObject {
  public:
    DragFilter(IDropSource* source, QDrag* drag) : source_(source), drag_(drag) {}
    bool cancelled = false;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        BOOL escape = FALSE;
        DWORD keys = 0;
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            escape = k->key() == Qt::Key_Escape;
            // A key event does not carry the mouse buttons, so they are asked from the
            // application.
            keys = keyState(QGuiApplication::mouseButtons(), k->modifiers());
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            keys = keyState(m->buttons(), m->modifiers());
            break;
        }
        default:
            return false;
        }
        // Only a cancel answer is acted on. With any other answer the event goes on to Qt, which
        // decides itself when the drop happens.
        if (source_->QueryContinueDrag(escape, keys) == DRAGDROP_S_CANCEL && drag_) {
            cancelled = true;
            drag_->cancel();
            // Returning true swallows the event, so the cancelled drag does not process it as
            // well.
            return true;
        }
        return false;
    }

  private:
    IDropSource* source_;
    QDrag* drag_;
};

HRESULT qtDrag(IDataObject* data, IDropSource* source, DWORD ok, DWORD* effect) {
    // The window registered for the active HWND is preferred as the drag's source, then Qt's
    // active window. With neither, no drag can start.
    QWidget* from = widgetOf ? widgetOf(GetActiveWindow()) : nullptr;
    if (!from) from = QApplication::activeWindow();
    if (!from) return E_UNEXPECTED;
    auto* drag = new QDrag(from);
    drag->setMimeData(mimeOf(DataObjectFlavours(data)));
    DragFilter filter(source, drag);
    // Qt's own drag filter is installed inside exec and runs before earlier filters: ours
    // goes in from inside the drag's loop.
    QTimer::singleShot(0, &filter, [&filter] { qApp->installEventFilter(&filter); });
    // exec runs its own event loop and returns when the drag is over, so `filter` can live on the
    // stack.
    const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
    qApp->removeEventFilter(&filter);
    drag->deleteLater();
    source->GiveFeedback(done == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    if (filter.cancelled) {
        *effect = DROPEFFECT_NONE;
        return DRAGDROP_S_CANCEL;
    }
    *effect = done == Qt::CopyAction ? (DROPEFFECT_COPY & ok) : DROPEFFECT_NONE;
    return DRAGDROP_S_DROP;
}

std::vector<ClipboardFlavour> readDesktopClipboard() {
    QClipboard* board = QGuiApplication::clipboard();
    return board ? flavoursOf(board->mimeData()) : std::vector<ClipboardFlavour>{};
}

IDataObject* dataOf(const QMimeData* m) {
    // Data of a drag started in this program is used directly, without the detour through MIME
    // data. endOver releases one reference, so the borrowed object gets one here.
    if (IDataObject* own = CurrentDragData()) {
        own->AddRef();
        return own;
    }
    return NewFlavourDataObject(flavoursOf(m));
}

} // namespace

void InstallQtDragDrop(std::function<QWidget*(HWND)> topWidgetOf) {
    widgetOf = std::move(topWidgetOf);
    SetDragRunner(qtDrag);
    SetDesktopClipboardReader(readDesktopClipboard);
}

void UninstallQtDragDrop() {
    SetDragRunner(nullptr);
    SetDesktopClipboardReader(nullptr);
    // Releases what an unfinished drag over a window still holds.
    endOver();
    widgetOf = nullptr;
}

bool QtWindowTakesObjectDrops(HWND hwnd) {
    return DropTargetAt(hwnd) != nullptr;
}

bool QtDragEnter(HWND hwnd, QDragEnterEvent* e, POINT screen) {
    IDropTarget* target = DropTargetAt(hwnd);
    // Returning false leaves the event untouched for the caller to handle; true means it was
    // answered here, even if the drop was refused.
    if (!target || !(carriesChart(e->mimeData()) || CurrentDragData())) return false;
    // A previous drag may still be stored; its references must go before the pointers are
    // overwritten.
    endOver();
    over.target = target;
    target->AddRef();
    over.data = dataOf(e->mimeData());
    // Goes in as the effect on offer and comes back as the target's choice; without the copy bit
    // the event is ignored.
    DWORD effect = DROPEFFECT_COPY;
    if (over.data) target->DragEnter(over.data, keyState(e->buttons(), e->modifiers()), pointl(screen), &effect);
    over.effect = effect;
    if (effect & DROPEFFECT_COPY) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
    return true;
}

bool QtDragMove(HWND hwnd, QDragMoveEvent* e, POINT screen) {
    // The window must still have the target that received DragEnter; another target has not been
    // given the data.
    if (!over.target || DropTargetAt(hwnd) != over.target) return false;
    DWORD effect = DROPEFFECT_COPY;
    over.target->DragOver(keyState(e->buttons(), e->modifiers()), pointl(screen), &effect);
    over.effect = effect;
    if (effect & DROPEFFECT_COPY) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
    return true;
}

void QtDragLeave(HWND) {
    if (over.target) over.target->DragLeave();
    endOver();
}

bool QtDrop(HWND hwnd, QDropEvent* e, POINT screen) {
    if (!over.target || DropTargetAt(hwnd) != over.target) return false;
    IDropTarget* target = over.target;
    IDataObject* data = over.data;
    // endOver gives up the references held by `over`, so the call takes its own to keep both
    // objects alive through Drop.
    target->AddRef();
    if (data) data->AddRef();
    // Cleared before Drop runs, so that events handled during it find no drag in progress.
    endOver();
    DWORD effect = DROPEFFECT_COPY;
    const HRESULT hr = data ? target->Drop(data, keyState(e->buttons(), e->modifiers()), pointl(screen), &effect)
                            : E_FAIL;
    if (data) data->Release();
    target->Release();
    // The copy is confirmed to the drag's source only if Drop succeeded and the target really
    // chose to copy.
    if (hr == S_OK && (effect & DROPEFFECT_COPY)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
    return true;
}
