/*
 * Checks the translation between Win32 message box flags and Qt's QMessageBox in both directions.
 * BuildQtMessageBox turns a record into a box whose buttons, icon, default button, owner and
 * modality are read back, and QtMessageBoxAnswer turns a Qt result into an ID code. The boxes are
 * only inspected, except in the Escape test, which shows or runs them and sends a key. Each test
 * calls qtkit::App() first, because a widget needs the application object.
 */
#include "platform/qt/qt_msgbox.h"
#include "tests/platform/qt/qt_modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <gtest/gtest.h>

TEST(QtMessageBox, FlagsBecomeButtonsAndIcon) {
    qtkit::App();
    struct Case {
        UINT flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::NoIcon},
        {MB_OK | MB_ICONSTOP, QMessageBox::Ok, QMessageBox::Critical},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question},
        {MB_YESNOCANCEL | MB_ICONINFORMATION,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Information},
    };
    for (const auto& c : cases) {
        auto mb = BuildQtMessageBox(MessageBoxRecord{HWND(1), "Save Current Changes: ", "Message from Korbo", c.flags, 0});
        EXPECT_EQ(c.buttons, mb->standardButtons()) << c.flags;
        EXPECT_EQ(c.icon, mb->icon()) << c.flags;
        EXPECT_EQ("Message from Korbo", mb->windowTitle());
        EXPECT_EQ("Save Current Changes: ", mb->text());
    }
}

TEST(QtMessageBox, PressedButtonsMapBack) {
    qtkit::App();
    auto ync = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", MB_YESNOCANCEL, 0});
    EXPECT_EQ(IDYES, QtMessageBoxAnswer(*ync, QMessageBox::Yes));
    EXPECT_EQ(IDNO, QtMessageBoxAnswer(*ync, QMessageBox::No));
    // Escape here is a result value, not a button of the box, and its meaning depends on the
    // buttons offered: IDCANCEL with Yes, No and Cancel, but IDOK for the box below that has only
    // OK.
    EXPECT_EQ(IDCANCEL, QtMessageBoxAnswer(*ync, QMessageBox::Escape));
    auto ok = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", MB_OK, 0});
    EXPECT_EQ(IDOK, QtMessageBoxAnswer(*ok, QMessageBox::Escape));
}

namespace {

// The flag names a position, not a button: the second is Cancel after OK, but No after Yes. With
// no flag the first button is the default, and so it is when the position is past the end, as with
// MB_DEFBUTTON3 on a Yes/No box.
TEST(QtMessageBox, DefaultButtonFromMbDefButton) {
    qtkit::App();
    struct Case {
        UINT flags;
        QMessageBox::StandardButton button;
    } cases[] = {
        {MB_OKCANCEL, QMessageBox::Ok},
        {MB_OKCANCEL | MB_DEFBUTTON2, QMessageBox::Cancel},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, QMessageBox::No},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, QMessageBox::Cancel},
        {MB_YESNO | MB_DEFBUTTON2, QMessageBox::No},
        {MB_YESNO | MB_DEFBUTTON3, QMessageBox::Yes},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, QMessageBox::Retry},
    };
    for (const auto& c : cases) {
        auto mb = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", c.flags, 0});
        ASSERT_TRUE(mb->defaultButton()) << c.flags;
        EXPECT_EQ(static_cast<QAbstractButton*>(mb->button(c.button)), static_cast<QAbstractButton*>(mb->defaultButton())) << c.flags;
    }
}

// Escape answers Cancel where the box has one and does nothing elsewhere.
TEST(QtMessageBox, EscapeOnlyWhereCancelExists) {
    qtkit::App();
    for (UINT flags : {MB_OK, MB_YESNO, MB_ABORTRETRYIGNORE}) {
        auto mb = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", flags, 0});
        // Shown without exec(), which would not return here because Escape must leave the box
        // open.
        mb->show();
        QCoreApplication::processEvents();
        qtkit::Key(mb.get(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(mb->isVisible()) << flags;
        mb->hide();
    }
    for (UINT flags : {MB_OKCANCEL, MB_YESNOCANCEL, MB_RETRYCANCEL}) {
        auto mb = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", flags, 0});
        // Set up before exec(), which blocks until the key closes the box; the driver's timer runs
        // in its event loop.
        qtkit::AnswerNextModal([](QWidget* modal) { qtkit::Key(modal, Qt::Key_Escape); });
        int result = mb->exec();
        EXPECT_TRUE(qtkit::ModalAnswered());
        EXPECT_EQ(IDCANCEL, QtMessageBoxAnswer(*mb, result)) << flags;
    }
}

TEST(QtMessageBox, OwnedByTheOwnersWindow) {
    qtkit::App();
    // Declared before the boxes so that it is destroyed after them: a QWidget deletes the children
    // it still has, and these are also held by the returned pointers.
    QWidget owner;
    auto owned = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", MB_OK, 0}, &owner);
    EXPECT_EQ(&owner, owned->parentWidget());
    EXPECT_EQ(Qt::WindowModal, owned->windowModality());
    auto free = BuildQtMessageBox(MessageBoxRecord{HWND{}, "t", "c", MB_OK, 0});
    EXPECT_EQ(nullptr, free->parentWidget());
    EXPECT_EQ(Qt::ApplicationModal, free->windowModality());
    // The system-modal flag outweighs the owner, which alone would give a window-modal box.
    auto system = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", MB_OK | MB_SYSTEMMODAL, 0}, &owner);
    EXPECT_EQ(Qt::ApplicationModal, system->windowModality());
    // Text in Windows-1252 at the edge.
    auto text = BuildQtMessageBox(MessageBoxRecord{HWND{}, "\x80 5", "c", MB_OK, 0});
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this tells
    // the two decodings apart.
    EXPECT_EQ(QString::fromUtf8("\u20ac 5"), text->text());
}

} // namespace
