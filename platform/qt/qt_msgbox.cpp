/*
 * Shows the core's message boxes as modal QMessageBoxes. The installed handler finds the owner's
 * widget, builds a box from the record, runs it with exec() while the core keeps going, and maps
 * the pressed button back to an ID. Button IDs are translated in both directions, so a new one
 * needs a case in each switch.
 */
#include "platform/qt/qt_msgbox.h"

#include "platform/qt/qt_host.h"
#include "platform/qt/qt_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// An ID without a Qt counterpart gives NoButton, which is zero and so adds nothing when the
// buttons are or-ed together.
QMessageBox::StandardButton standardOf(int id) {
    switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// Swallows Escape on a box without a Cancel button: QMessageBox would otherwise close
// it with its only button or its No button.
class NoEscape : public QObject {
public:
    using QObject::QObject;

protected:
    // Qt sends ShortcutOverride before KeyPress, so both are caught. Returning true keeps the
    // event from the watched widget; other keys pass through.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                e->accept();
                return true;
            }
        }
        return false;
    }
};

} // namespace

// The caller owns the box through the unique_ptr even when it has a parent; deleting it also takes
// it off the parent's list of children.
std::unique_ptr<QMessageBox> BuildQtMessageBox(const MessageBoxRecord& box, QWidget* parent) {
    auto mb = std::make_unique<QMessageBox>(parent);
    mb->setWindowTitle(FromAnsi(box.caption));
    mb->setText(FromAnsi(box.text));
    // Without an owner, or for a system- or task-modal box, every window waits.
    const bool wholeApp = !parent || (box.flags & (MB_SYSTEMMODAL | MB_TASKMODAL));
    mb->setWindowModality(wholeApp ? Qt::ApplicationModal : Qt::WindowModal);
    const std::vector<int> ids = MessageBoxButtons(box.flags);
    QMessageBox::StandardButtons buttons;
    for (int id : ids) buttons |= standardOf(id);
    mb->setStandardButtons(buttons);
    mb->setDefaultButton(standardOf(DefaultMessageBoxAnswer(box.flags)));
    bool hasCancel = false;
    for (int id : ids) hasCancel = hasCancel || id == IDCANCEL;
    if (hasCancel) {
        mb->setEscapeButton(QMessageBox::Cancel);
    } else {
        // The filter is a child of the box and is deleted with it. Key events go to the focused
        // widget, usually a button, so the buttons are watched too; they exist only once
        // setStandardButtons has run.
        auto* filter = new NoEscape(mb.get());
        mb->installEventFilter(filter);
        for (QAbstractButton* b : mb->buttons()) b->installEventFilter(filter);
    }
    // The icon is a number within the mask, not separate bits: MB_ICONEXCLAMATION (0x30) contains
    // the bits of MB_ICONSTOP (0x10) and MB_ICONQUESTION (0x20), so testing single bits would
    // confuse them.
    switch (box.flags & MB_ICONMASK) {
    case MB_ICONSTOP: mb->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: mb->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: mb->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: mb->setIcon(QMessageBox::Information); break;
    default: mb->setIcon(QMessageBox::NoIcon); break;
    }
    return mb;
}

int QtMessageBoxAnswer(const QMessageBox& shown, int result) {
    switch (result) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    default:
        // Closed by the window's close box: Cancel where there is one, else the only
        // button of an OK box, else No.
        return shown.standardButtons().testFlag(QMessageBox::Cancel) ? IDCANCEL
               : shown.standardButtons().testFlag(QMessageBox::No)   ? IDNO
                                                                     : IDOK;
    }
}

void InstallQtMessageBoxHandler(QtBoxOwnerFinder ownerWidget) {
    SetMessageBoxHandler([ownerWidget](const MessageBoxRecord& box) {
        // Without an application object Qt cannot show widgets, so the box answers itself with its
        // default button.
        if (!QApplication::instance()) return DefaultMessageBoxAnswer(box.flags);
        QWidget* parent = ownerWidget && box.owner ? ownerWidget(box.owner) : nullptr;
        auto mb = BuildQtMessageBox(box, parent);
        int result;
        {
            // The inner scope ends the timer run as soon as exec() returns, before the answer is
            // mapped.
            qthost::ModalRun pump;
            result = mb->exec();
        }
        return QtMessageBoxAnswer(*mb, result);
    });
}
