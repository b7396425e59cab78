// The Symbol Maker under the Qt host: its own top-level window, Qt clicks on its grid and
// File > Save from its own menu bar, the Save dialog answered as a user does.
#include "tests/platform/qt/qt_program_test.h"

#include "chartwin/symbol_maker.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "tests/kit/picture_files.h"
#include "tests/platform/qt/qt_modal.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Draws an outline of three points by clicking in the Symbol Maker's window, saves it through that
// window's own menu and compares the file byte for byte. The base fixture supplies the host and
// settle(), which is called after each action so that the core has handled it before the state is
// read.
class SymbolMakerUnderQt : public qtkit::QtProgramTest {
protected:
    // Charts still open are marked unchanged before the base class closes them, so that closing
    // raises no question about saving.
    void TearDown() override {
        for (HWND c : Charts())
            if (IsWindow(c)) Chart(c).bModified = 0;
        qtkit::QtProgramTest::TearDown();
    }
};

TEST_F(SymbolMakerUnderQt, ThreeClicksAndFileSaveWriteFiftySixBytes) {
    const std::string chart = WriteChart("qtsym.kq4", [](SCHED& s) { s.nZoom = 100; });
    ASSERT_TRUE(Start({chart}, SW_SHOWNORMAL, HINSTANCE{}, false));
    settle();
    SendMessage(hwndFrame, WM_COMMAND, CMD_SHOWSYMBOLMAKER, 0);
    settle();
    ASSERT_TRUE(IsWindowVisible(hwndSymbolMaker));
    QWidget* w = qthost::WidgetOf(hwndSymbolMaker);
    ASSERT_NE(nullptr, w);
    // The widget is the window's client area, inside a top-level Qt window of its own.
    ASSERT_TRUE(w->window()->isWindow());
    QWidget* frame = qthost::WidgetOf(hwndFrame);
    ASSERT_NE(nullptr, frame);
    EXPECT_NE(frame->window(), w->window()) << "not inside the frame";
    const QPoint client(0, 0);
    const int grid[3][2] = {{5, 7}, {21, 21}, {30, 12}};
    for (const auto& g : grid) {
        // Turns a grid position into pixels with the current cell size, so the clicks land on the
        // intended points whatever size the window gives its cells.
        const QPoint at(PixelOfGrid(g[0], theSymbolMaker.dCellWidth), PixelOfGrid(g[1], theSymbolMaker.dCellHeight));
        // Moves the clock on by a second so that neighbouring clicks do not count as a double
        // click.
        kit::AdvanceClock(1000);
        qtkit::Click(w, client + at);
        settle();
    }
    ASSERT_EQ(3, theSymbolMaker.nOutlinePoints);

    const std::string path = (fs::temp_directory_path() / ("korbo-qtsym-" + std::to_string(getpid()) + ".sym")).string();
    // A file left from an earlier run would make the dialog ask about overwriting. The process id
    // in the name keeps parallel runs apart.
    fs::remove(path);
    qtkit::AnswerNextModal([path](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(nullptr, d) << "the modal is no file dialog";
        // These are object names inside Qt's own file dialog; a native dialog would not have these
        // children.
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(edit && buttons);
        edit->setText(QString::fromStdString(path));
        buttons->button(QDialogButtonBox::Save)->click();
    });
    QMenuBar* bar = qthost::MenuBarOf(hwndSymbolMaker);
    ASSERT_NE(nullptr, bar);
    QAction* file = nullptr;
    for (QAction* a : bar->actions())
        if (qtkit::PlainMenuText(a->text()) == "File") file = a;
    ASSERT_TRUE(file && file->menu());
    // Emitted before the actions are read, as opening the menu would do, since the popup's items
    // may be built only then.
    Q_EMIT file->menu()->aboutToShow();
    QAction* save = nullptr;
    for (QAction* a : file->menu()->actions())
        if (qtkit::PlainMenuText(a->text()) == "Save") save = a;
    ASSERT_NE(nullptr, save);
    save->trigger();
    settle();
    EXPECT_TRUE(qtkit::ModalAnswered());
    const std::vector<uint8_t> bytes = kit::ReadBytes(path);
    // Seven fields of eight characters make 56: the number of points, then three pairs of x and y,
    // each number padded with blanks on the right.
    ASSERT_EQ(56u, bytes.size());
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ("3       5       7       21      21      30      12      ", text);
    fs::remove(path);
}

} // namespace
