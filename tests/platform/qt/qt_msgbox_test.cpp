#include "platform/qt/qt_msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "korbo-tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

} // namespace

TEST(QtMessageBox, FlagsBecomeButtonsAndIcon) {
    app();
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
    app();
    auto ync = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", MB_YESNOCANCEL, 0});
    EXPECT_EQ(IDYES, QtMessageBoxAnswer(*ync, QMessageBox::Yes));
    EXPECT_EQ(IDNO, QtMessageBoxAnswer(*ync, QMessageBox::No));
    EXPECT_EQ(IDCANCEL, QtMessageBoxAnswer(*ync, QMessageBox::Escape));
    auto ok = BuildQtMessageBox(MessageBoxRecord{HWND(1), "t", "c", MB_OK, 0});
    EXPECT_EQ(IDOK, QtMessageBoxAnswer(*ok, QMessageBox::Escape));
}
