// The Print dialog record: the default printer's blocks, the refusals with their extended
// errors, Printer Setup writing into the blocks it was given, and failed calls that hand
// back no block.
#include "platform/cdlg.h"
#include "platform/cdlg_print.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "tests/platform/gdi_kit.h"

#include <optional>
#include <string>

using namespace gdikit;

namespace {

class PrintDialogRecord : public GdiTest {
protected:
    void TearDown() override {
        SetPrintDialogHandler(nullptr);
        ForceNoPrinters(false);
        MemFailNth(0);
        for (HGLOBAL h : {pd.hDevMode, pd.hDevNames})
            if (h) GlobalFree(h);
        GdiTest::TearDown();
    }
    std::string device() const {
        std::string driver, dev, port;
        EXPECT_TRUE(ReadDevNamesBlock(pd.hDevNames, &driver, &dev, &port));
        return dev;
    }
    PRINTDLG pd;
};

TEST_F(PrintDialogRecord, ReturnDefaultGivesTheDefaultPrintersBlocks) {
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&pd));
    std::string driver, dev, port;
    WORD def = 0;
    ASSERT_TRUE(ReadDevNamesBlock(pd.hDevNames, &driver, &dev, &port, &def));
    EXPECT_EQ("PDF", driver);
    EXPECT_EQ("PDF Printer", dev);
    EXPECT_EQ("FILE:", port);
    EXPECT_EQ(DN_DEFAULTPRN, def);
    DEVMODE dm;
    ASSERT_TRUE(ReadDevModeBlock(pd.hDevMode, &dm));
    EXPECT_EQ(DMORIENT_LANDSCAPE, dm.dmOrientation);

    // Blocks already in the record are refused, and without printers there is no default.
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(PDERR_RETDEFFAILURE, CommDlgExtendedError());
    PRINTDLG none;
    none.Flags = PD_RETURNDEFAULT;
    ForceNoPrinters(true);
    EXPECT_FALSE(PrintDlg(&none));
    EXPECT_EQ(PDERR_NODEFAULTPRN, CommDlgExtendedError());
    EXPECT_FALSE(none.hDevMode);
    EXPECT_FALSE(none.hDevNames);
}

TEST_F(PrintDialogRecord, PrinterSetupWritesIntoTheBlocksItWasGiven) {
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&pd));
    const HGLOBAL mode = pd.hDevMode, names = pd.hDevNames;
    SetPrintDialogHandler([](const PRINTDLG&) {
        PrintDialogAnswer a;
        a.orientation = DMORIENT_PORTRAIT;
        return std::optional<PrintDialogAnswer>(a);
    });
    pd.Flags = PD_PRINTSETUP;
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(mode, pd.hDevMode);
    EXPECT_EQ(names, pd.hDevNames);
    DEVMODE dm;
    ASSERT_TRUE(ReadDevModeBlock(pd.hDevMode, &dm));
    EXPECT_EQ(DMORIENT_PORTRAIT, dm.dmOrientation);
    EXPECT_EQ("PDF Printer", device());
    // Cancel: false with no extended error, the blocks as they were.
    SetPrintDialogHandler([](const PRINTDLG&) { return std::optional<PrintDialogAnswer>(); });
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(mode, pd.hDevMode);
}

// A call that fails for want of memory leaves no block behind and hands none back.
TEST_F(PrintDialogRecord, AFailedAllocationHandsBackNoBlock) {
    int failures = 0;
    for (int n = 1; n <= 4; ++n) {
        PRINTDLG d;
        d.Flags = PD_RETURNDEFAULT;
        const int live = MemLiveBlocks();
        MemFailNth(n);
        const BOOL ok = PrintDlg(&d);
        MemFailNth(0);
        if (ok) {
            GlobalFree(d.hDevMode);
            GlobalFree(d.hDevNames);
            continue;
        }
        ++failures;
        EXPECT_EQ(0x0009u, CommDlgExtendedError()) << n;
        EXPECT_FALSE(d.hDevMode) << n;
        EXPECT_FALSE(d.hDevNames) << n;
        EXPECT_EQ(live, MemLiveBlocks()) << n;
    }
    EXPECT_GE(failures, 2);

    // Printer Setup with no blocks of its own: what it made for the failed call goes.
    SetPrintDialogHandler([](const PRINTDLG&) { return std::optional<PrintDialogAnswer>(PrintDialogAnswer{}); });
    for (int n = 1; n <= 4; ++n) {
        PRINTDLG d;
        d.Flags = PD_PRINTSETUP;
        const int live = MemLiveBlocks();
        MemFailNth(n);
        const BOOL ok = PrintDlg(&d);
        MemFailNth(0);
        if (ok) {
            GlobalFree(d.hDevMode);
            GlobalFree(d.hDevNames);
            continue;
        }
        EXPECT_EQ(live, MemLiveBlocks()) << n;
    }
}

} // namespace
