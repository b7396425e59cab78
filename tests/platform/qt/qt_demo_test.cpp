// The window demo end to end under the Qt host (offscreen): the frame with its MDI
// client, two children and the Test menu, and the holiday editor, as real Qt windows
// driven with QTest clicks.
#include "tests/demo/demo_frame.h"

#include "core/holidays.h"
#include "platform/dlg.h"
#include "platform/fs.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/profile.h"
#include "platform/qt/qt_host.h"
#include "shell/calendar_editor.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

QAction* actionWithId(QMenuBar* bar, UINT id) {
    for (QAction* top : bar->actions())
        if (QMenu* m = top->menu())
            for (QAction* a : m->actions())
                if (!a->isSeparator() && a->data().toUInt() == id) return a;
    return nullptr;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class QtDemo : public ::testing::Test {
protected:
    void SetUp() override {
        qtkit::App();
        qthost::Install();
        folder = fs::path(std::getenv("KORBO_DRIVE_C")) / "demohol";
        fs::create_directories(folder);
        WritePrivateProfileString("Korbo 4.0", "holidays", "c:\\demohol\\holidays.txt", "Korbo.Ini");
        w = demo::CreateFrame();
        qthost::PumpCore();
    }
    void TearDown() override {
        FsFailWritesAfter(-1);
        demo::Close(w);
        kit::ResetUi();
        qthost::Sync();
        qthost::Uninstall();
        WritePrivateProfileString("Korbo 4.0", nullptr, nullptr, "Korbo.Ini");
        fs::remove_all(folder);
    }
    HWND openEditor() {
        HWND e = demo::OpenEditor(w);
        qthost::PumpCore();
        return e;
    }
    QPoint cellCentre(int day) const {
        const RECT16 c = aDayCellRect[day];
        return QPoint((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    }
    demo::Windows w;
    fs::path folder;
};

TEST_F(QtDemo, FrameChildrenAndMenuAreQtWindows) {
    QWidget* frame = qthost::TopLevelWidgetOf(w.frame);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isWindow());
    QMenuBar* bar = qthost::MenuBarOf(w.frame);
    ASSERT_TRUE(bar);
    QAction* checked = actionWithId(bar, demo::kCheckedItem);
    QAction* greyed = actionWithId(bar, demo::kGreyedItem);
    ASSERT_TRUE(checked && greyed);
    EXPECT_TRUE(checked->isChecked());
    EXPECT_FALSE(greyed->isEnabled());
    // The window menu lists both children, the active one checked.
    QAction* first = actionWithId(bar, demo::kFirstChild);
    QAction* second = actionWithId(bar, demo::kFirstChild + 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ("&1 First chart", first->text());
    EXPECT_TRUE(second->isChecked());
    // Each child shows its own colour, and its caption its title.
    for (int i = 0; i < 2; ++i) {
        QWidget* child = qthost::WidgetOf(w.children[i]);
        ASSERT_TRUE(child);
        QImage shot = child->grab().toImage();
        const COLORREF c = demo::kChildColours[i];
        EXPECT_EQ(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)), shot.pixel(shot.width() / 2, shot.height() / 2));
    }
    // Choosing the checked item toggles its mark through the core.
    checked->trigger();
    qthost::PumpCore();
    EXPECT_FALSE(GetMenuState(w.menu, demo::kCheckedItem, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(actionWithId(qthost::MenuBarOf(w.frame), demo::kCheckedItem)->isChecked());
    // The window menu activates the first child.
    actionWithId(qthost::MenuBarOf(w.frame), demo::kFirstChild)->trigger();
    qthost::PumpCore();
    EXPECT_EQ(w.children[0].id, LOHALF(SendMessage(w.client, WM_MDIGETACTIVE, 0, 0)));
}

TEST_F(QtDemo, EditorCellsScrollBarAndOkButton) {
    HWND editor = openEditor();
    ASSERT_TRUE(editor);
    // Owned through the client by the frame, the client's top-level window.
    EXPECT_EQ(w.frame.id, GetWindow(editor, GW_OWNER).id);
    QWidget* area = qthost::WidgetOf(editor);
    ASSERT_TRUE(area);
    const int month = nCalMonth;
    // A click on a day cell adds it to the list and shows it sunken.
    const QPoint centre = cellCentre(0);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centre);
    qthost::PumpCore();
    ASSERT_EQ(0, nLastHoliday);
    EXPECT_EQ(month, lpHolidays[0].nHolMonth);
    EXPECT_EQ(1, lpHolidays[0].nHolDay);
    QImage shot = area->grab().toImage();
    EXPECT_EQ(qRgb(128, 128, 128), shot.pixel(centre.x(), aDayCellRect[0].top + 2));
    // The lower arrow of the editor's own scroll bar shows the next month.
    RECT rc;
    GetClientRect(editor, &rc);
    ASSERT_GT(area->width(), rc.right); // the bar is part of the view
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(rc.right + 8, rc.bottom - 8));
    qthost::PumpCore();
    EXPECT_EQ(month % 12 + 1, nCalMonth);
    EXPECT_EQ(1, GetScrollPos(editor, SB_VERT));
    // The real OK button writes the file and closes the editor.
    auto* ok = qobject_cast<QPushButton*>(qthost::WidgetOf(GetDlgItem(editor, IDOK)));
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    qthost::PumpCore();
    EXPECT_FALSE(IsWindow(editor));
    const std::string text = fileText(folder / "holidays.txt");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ('\n', text.back());
    EXPECT_EQ(text.size() - 1, text.find('\n')); // one line
}

TEST_F(QtDemo, WriteFailureShowsARealMessageBoxOwnedByTheEditor) {
    { std::ofstream(folder / "holidays.txt") << "12/25/1996\n"; }
    HWND editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_EQ(0, nLastHoliday);
    QTest::mouseClick(qthost::WidgetOf(editor), Qt::LeftButton, Qt::NoModifier, cellCentre(1));
    qthost::PumpCore();
    FsFailWritesAfter(4);
    QString shown;
    QWidget* owner = nullptr;
    qtkit::AnswerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        shown = box->text();
        owner = box->parentWidget();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    auto* ok = qobject_cast<QPushButton*>(qthost::WidgetOf(GetDlgItem(editor, IDOK)));
    ASSERT_TRUE(ok);
    QWidget* editorWindow = qthost::TopLevelWidgetOf(editor);
    QTest::mouseClick(ok, Qt::LeftButton);
    qthost::PumpCore();
    EXPECT_TRUE(qtkit::ModalAnswered());
    EXPECT_EQ("File Problem.  Possibly insufficient disk space", shown);
    EXPECT_EQ(editorWindow, owner);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ("12/25/1996\n", fileText(folder / "holidays.txt")); // the old file as it was
}

// The wheel turns three lines (months) of the window under the pointer that has a
// vertical bar; typed characters arrive in Windows-1252, '?' for one it lacks.
TEST_F(QtDemo, WheelAndTypedCharacters) {
    HWND editor = openEditor();
    ASSERT_TRUE(editor);
    QWidget* area = qthost::WidgetOf(editor);
    const int month = nCalMonth, year = nCalYear;
    QPointF at(40, 40);
    QWheelEvent down(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, qtkit::Mouse());
    QApplication::sendEvent(area, &down);
    qthost::PumpCore();
    EXPECT_EQ((year * 12 + month - 1 + 3) % 12 + 1, nCalMonth);
    QWheelEvent up(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, qtkit::Mouse());
    QApplication::sendEvent(area, &up);
    qthost::PumpCore();
    EXPECT_EQ(month, nCalMonth);
    EXPECT_EQ(year, nCalYear);

    static std::string chars;
    chars.clear();
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CHAR) chars += static_cast<char>(w);
        return DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = "QtTyping";
    RegisterClass(&wc);
    HWND typing = CreateWindow("QtTyping", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, HWND{}, HMENU{}, HINSTANCE{},
                               nullptr);
    SetFocus(typing);
    qthost::PumpCore();
    QWidget* w = qthost::WidgetOf(typing);
    ASSERT_TRUE(w);
    qtkit::Key(w, Qt::Key_A, Qt::NoModifier, "a");
    qtkit::Key(w, Qt::Key_Adiaeresis, Qt::NoModifier, QString::fromUtf8("\u00e4"));
    qtkit::Key(w, 0x416, Qt::NoModifier, QString::fromUtf8("\u0436")); // a Cyrillic letter
    qtkit::Key(w, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u20ac"));
    qthost::PumpCore();
    EXPECT_EQ("a\xE4?\x80", chars);
    DestroyWindow(typing);
}

} // namespace
