// A print job under the Qt host, offscreen: a real click on the status box's Cancel
// button, which arrives while the job runs, reaches the job through its abort procedure.
#include "platform/qt/qt_host.h"

#include "exchange/print_job.h"
#include "platform/dlg.h"
#include "tests/exchange/print_job_kit.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/qt/qt_modal.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class QtPrint : public kit::PaintTest {
  protected:
    void SetUp() override {
        qthost::Install();
        kit::PaintTest::SetUp();
        ClearTestPrinterJobs();
        nPrintScaling = PRSCALE_SPECIFIED;
        pdPrinter.nCopies = 1;
    }
    void TearDown() override {
        kit::PaintTest::TearDown();
        ClearTestPrinters();
        ClearTestPrinterJobs();
        szPrinterDriver = szPrinterDevice = szPrinterPort = "";
        kit::ResetUi();
        qthost::Sync();
        qthost::Uninstall();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(QtPrint, ARealClickOnCancelArrivesDuringTheJob) {
    TestPrinter p = printkit::PlainPrinter();
    bool posted = false;
    p.onEndPage = [&](int sheet) {
        if (sheet != 1) return;
        qthost::Sync();
        auto* cancel = qobject_cast<QPushButton*>(qthost::WidgetOf(GetDlgItem(hwndPrintStatus, kPrintStatusCancel)));
        ASSERT_TRUE(cancel);
        EXPECT_EQ("Cancel Printing", cancel->text());
        // Queued as the window system would: nothing reaches the core until Qt's events
        // are asked for.
        const QPointF at = cancel->rect().center();
        const QPointF global = cancel->mapToGlobal(at);
        QApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier, qtkit::Mouse()));
        QApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier, qtkit::Mouse()));
        posted = true;
    };
    printkit::UsePrinter(p);
    printkit::PrintPages(1, 3);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(bPrintCancelled);
    const PrinterJobRecord& r = TestPrinterJobs("Plain Letter");
    EXPECT_EQ(1, r.startPage) << "page 2 is never started";
    EXPECT_EQ(1, r.abortDoc);
    EXPECT_FALSE(hwndPrintStatus);
}

} // namespace
