// The Font dialog under the Qt host, offscreen: Text > Default Text Styles > Chart from
// the menu bar shows the window layer's dialog as Qt widgets; the face chosen in the face
// box's view, "Reset Size" clicked in its view and OK clicked store the chart default,
// and the sample's view shows ink.
#include "platform/qt/qt_host.h"

#include "platform/cdlg_font.h"
#include "platform/dlg.h"
#include "platform/menu.h"
#include "render/style_transfer.h"
#include "tests/platform/qt/qt_program_test.h"
#include "tests/platform/qt/qt_modal.h"
#include "tests/shell/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FontDialogUnderQt : public qtkit::QtProgramTest {
protected:
    void SetUp() override {
        qtkit::QtProgramTest::SetUp();
        ClearTestPrinters(); // the PDF printer is the default printer
    }
};

// Pixels of a grab that differ from its corner's colour.
int inkOf(const QImage& img) {
    if (img.isNull()) return 0;
    const QRgb back = img.pixel(0, 0);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != back) ++n;
    return n;
}

TEST_F(FontDialogUnderQt, TheChartDefaultIsChosenThroughTheDialogsViews) {
    ASSERT_TRUE(Start({}, SW_SHOWNORMAL, HINSTANCE{}, false));
    settle();
    bool sawViews = false;
    int ink = 0;
    kit::ExpectDialog("FONTDLG", kit::DialogScript().Do([&](HWND dlg) {
        qthost::Sync();
        QCoreApplication::processEvents();
        auto* face = qobject_cast<QComboBox*>(qthost::WidgetOf(GetDlgItem(dlg, kFontFaceList)));
        QWidget* reset = qthost::WidgetOf(GetDlgItem(dlg, kFontStrikeOut));
        QWidget* ok = qthost::WidgetOf(GetDlgItem(dlg, IDOK));
        QWidget* sample = qthost::WidgetOf(GetDlgItem(dlg, kFontSample));
        ASSERT_TRUE(face && reset && ok && sample);
        sawViews = true;
        EXPECT_TRUE(reset->isVisible());
        EXPECT_FALSE(qthost::WidgetOf(GetDlgItem(dlg, kFontEffects)) &&
                     qthost::WidgetOf(GetDlgItem(dlg, kFontEffects))->isVisible());
        const int at = face->findText("Times New Roman");
        ASSERT_GE(at, 0);
        face->setCurrentIndex(at);
        Q_EMIT face->activated(at);
        qthost::PumpCore();
        qtkit::Click(reset);
        qthost::PumpCore();
        qthost::Sync();
        QCoreApplication::processEvents();
        ink = inkOf(sample->grab().toImage());
        qtkit::Click(ok);
        qthost::PumpCore();
    }));
    choose({"Text", "Default Text Styles", "Chart..."});
    EXPECT_TRUE(sawViews);
    EXPECT_GT(ink, 20) << "the sample is drawn";
    SCHED& s = Chart(ActiveChart());
    EXPECT_EQ(std::string("Times New Roman"), std::string(s.szTitleFont));
    EXPECT_EQ(1, bReplaceDefaultSize);
    EXPECT_EQ(0, bDefaultStyleMode);
}

} // namespace
