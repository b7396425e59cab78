#include "platform/qt/qt_msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

QString fromAnsi(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

} // namespace

std::unique_ptr<QMessageBox> BuildQtMessageBox(const MessageBoxRecord& box) {
    auto mb = std::make_unique<QMessageBox>();
    mb->setWindowTitle(fromAnsi(box.caption));
    mb->setText(fromAnsi(box.text));
    switch (box.flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        mb->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        mb->setDefaultButton(QMessageBox::Ok);
        break;
    case MB_YESNO:
        mb->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        mb->setDefaultButton(QMessageBox::Yes);
        break;
    case MB_YESNOCANCEL:
        mb->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        mb->setDefaultButton(QMessageBox::Yes);
        break;
    default:
        mb->setStandardButtons(QMessageBox::Ok);
        break;
    }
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
    default:
        // Closed with Escape or the window's close button: Cancel where there is one.
        return shown.standardButtons().testFlag(QMessageBox::Cancel) ? IDCANCEL
               : shown.standardButtons().testFlag(QMessageBox::No)   ? IDNO
                                                                     : IDOK;
    }
}

void InstallQtMessageBoxHandler() {
    SetMessageBoxHandler([](const MessageBoxRecord& box) {
        if (!QApplication::instance()) return DefaultMessageBoxAnswer(box.flags);
        auto mb = BuildQtMessageBox(box);
        int result = mb->exec();
        return QtMessageBoxAnswer(*mb, result);
    });
}
