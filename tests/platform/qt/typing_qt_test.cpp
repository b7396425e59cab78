// Typing on a chart under the Qt host: real Qt clicks on the panes and real Qt key events
// on the in-place editor's widget, which must reach the editor's own procedure.
#include "platform/qt/qt_host.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/edit_state.h"
#include "chartwin/free_text.h"
#include "core/chart_blocks.h"
#include "core/text_store.h"
#include "render/chart_mapping.h"
#include "shell/program_state.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// Types into a chart's in-place editor with Qt key events and reads the result back from the
// chart's own data. Each test begins with openInTextTool(), which installs the host, starts the
// program and sets the chart that the helpers and TearDown() rely on. After a click or key, pump()
// must run before anything is checked. Moving to another cell can replace the editor, so its
// widget is looked up again each time.
class TypingUnderQt : public kit::ProgramTest {
protected:
    void TearDown() override {
        // The chart's changes are not saved: no question box under the Qt host (the edit
        // is ended first, since ending it marks the chart changed).
        if (chart && IsWindow(chart)) {
            Chart(chart);
            EndInPlaceEdit();
            Chart(chart).bModified = 0;
        }
        kit::ProgramTest::TearDown();
        // The host is installed by openInTextTool() and not by a SetUp(), so a test that ends
        // before that point has nothing to uninstall.
        if (qthost::Installed()) {
            kit::ResetUi();
            qthost::Sync();
            qthost::Uninstall();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The chart open under Qt with the text tool chosen by a click on its toolbox button.
    QWidget* openInTextTool() {
        const std::string path = WriteChart("qttyping.kq4", [](SCHED& s) {
            s.nZoom = 100;
            s.nLinesPerPage = 20;
            kit::ChartBuilder().Lines(19);
        });
        qthost::Install();
        EXPECT_TRUE(Start({path}));
        pump();
        chart = Charts().at(0);
        const HWND toolbox = Chart(chart).hwndToolbox;
        QWidget* box = qthost::WidgetOf(toolbox);
        EXPECT_NE(nullptr, box);
        if (!box) return nullptr;
        // The widget begins at the window's outer corner, while 66, 12 is a point in the client
        // area. With the window at x 100 and its client area at x 103, the click goes to 69.
        RECT wr;
        GetWindowRect(toolbox, &wr);
        POINT origin{0, 0};
        ClientToScreen(toolbox, &origin);
        kit::AdvanceClock(1000);
        qtkit::Click(box, QPoint(origin.x - wr.left, origin.y - wr.top) + QPoint(66, 12));
        pump();
        EXPECT_EQ(TOOL_TEXT, Chart(chart).nTool);
        return qthost::WidgetOf(Chart(chart).hwndMainPane);
    }
    // Work on one side can give the other side more to do, so the exchange is repeated three
    // times.
    void pump() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            qthost::PumpCore();
            qthost::Sync();
        }
    }
    // Gives null while no cell is being edited.
    QWidget* editorWidget() {
        const HWND e = Chart(chart).hwndCellEdit;
        return e ? qthost::WidgetOf(e) : nullptr;
    }
    std::string cell(int line) {
        // Called for its effect: it makes this chart the current one, on which the lock and
        // GetCellText() then work.
        Chart(chart);
        LockChartBlocks();
        char buf[kCellTextBuffer] = {};
        GetCellText(0, line, buf, 0);
        return buf;
    }
    // The point lies halfway between the left and right edges of the first column, at the height
    // stored for the line, converted from logical to device units.
    QPoint cellPoint(int line) {
        SCHED& s = Chart(chart);
        LockChartBlocks();
        return QPoint((LogicalToDeviceX(s.nColLeftX[0]) + LogicalToDeviceX(s.nColRightX[0])) / 2,
                      LogicalToDeviceY(s.lpTaskLines[line].nLineY));
    }
    // Dark pixels in a widget's picture.
    static int ink(QWidget* w) {
        const QImage shot = w->grab().toImage();
        // Counts pixels with a grey value below 100 out of 255, so pale backgrounds and faint
        // edges of letters are left out.
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += qGray(shot.pixel(x, y)) < 100;
        return n;
    }
    HWND chart{};
};

TEST_F(TypingUnderQt, KeysTypedIntoACellReachTheEditor) {
    QWidget* pane = openInTextTool();
    ASSERT_NE(nullptr, pane);
    kit::AdvanceClock(1000);
    qtkit::Click(pane, cellPoint(3));
    pump();
    ASSERT_EQ(1, Chart(chart).bCellEdit);
    ASSERT_EQ(3, Chart(chart).nEditLine);
    QWidget* editor = editorWidget();
    ASSERT_NE(nullptr, editor);
    EXPECT_NE("QPlainTextEdit", std::string(editor->metaObject()->className())) << "the editor's own view";
    // The empty editor may already contain dark pixels, so the typed text is judged by the
    // increase and not by the total.
    const int blank = ink(editor);
    // The two UTF-8 bytes C3 A9 are a single character to Qt and must end up as the single byte E9
    // in the cell.
    qtkit::Type(editor, QString::fromUtf8("Caf\xc3\xa9"));
    pump();
    EXPECT_GT(ink(editor), blank + 10) << "the widget shows the text";
    qtkit::Key(editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    pump();
    // One text line fits in a line spacing here: Enter moved on to line 4.
    EXPECT_EQ("Caf\xe9", cell(3)) << "stored in Windows-1252";
    EXPECT_EQ(4, Chart(chart).nEditLine);
    editor = editorWidget();
    ASSERT_NE(nullptr, editor);
    qtkit::Key(editor, Qt::Key_Down);
    pump();
    EXPECT_EQ(5, Chart(chart).nEditLine) << "Down opened the next line's cell";
    editor = editorWidget();
    ASSERT_NE(nullptr, editor);
    // The mode is 0 or 1, so 1 - mode is the other state whichever one the test begins with.
    const int16_t mode = bInsertMode;
    qtkit::Key(editor, Qt::Key_Insert);
    pump();
    EXPECT_EQ(1 - mode, bInsertMode);
    char text[8] = {};
    GetWindowText(Chart(chart).hwndCellEdit, text, sizeof text);
    EXPECT_STREQ("", text) << "Insert types nothing";
}

TEST_F(TypingUnderQt, AFreeTextTypedOnEmptyPaper) {
    QWidget* pane = openInTextTool();
    ASSERT_NE(nullptr, pane);
    SCHED& s = Chart(chart);
    // Aims at the middle of the date area, both across and down, where this chart has no object to
    // be hit.
    const QPoint paper((LogicalToDeviceX(s.nDateLeft) + LogicalToDeviceX(s.nDateRight)) / 2,
                       LogicalToDeviceY(static_cast<int16_t>((s.nLinesTop + s.nLinesBottom) / 2)));
    kit::AdvanceClock(1000);
    qtkit::Click(pane, paper);
    pump();
    // Index 0 is the first free text, created and selected by the click; after F9 the selection
    // must be back at -1, meaning none.
    ASSERT_EQ(0, Chart(chart).nSelFreeText);
    QWidget* editor = editorWidget();
    ASSERT_NE(nullptr, editor);
    qtkit::Type(editor, QStringLiteral("Hello"));
    pump();
    qtkit::Key(editor, Qt::Key_F9);
    pump();
    SCHED& t = Chart(chart);
    ASSERT_EQ(0, t.nFreeTextLast);
    EXPECT_EQ(-1, t.nSelFreeText);
    const FREETEXTOBJ f = kit::FreeText(t, 0);
    LockFreeTextHeap();
    ASSERT_GE(f.nFTTextOff, 0);
    // The text is cut out of the shared heap by offset and length, so no terminating zero is
    // relied on. The heap is locked before its pointer is used.
    EXPECT_EQ("Hello", std::string(t.lpFreeTextHeap + f.nFTTextOff, static_cast<size_t>(f.nFTTextLen)));
}

} // namespace
