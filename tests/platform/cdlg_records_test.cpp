// The Font and Print dialog records: checks of the record, scripted answers filling it,
// cancel and failure with their extended errors.
#include "platform/cdlg.h"
#include "platform/cdlg_font.h"
#include "platform/cdlg_print.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FontDialogRecord, ScriptedAnswerFillsTheRecord) {
    LOGFONT lf;
    CHOOSEFONT cf;
    cf.hwndOwner = HWND(77);
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    FontDialogAnswer a;
    a.font.lfHeight = -16;
    a.font.lfWeight = 700;
    std::strcpy(a.font.lfFaceName, "Arial");
    a.pointSize = 120;
    a.color = RGB(255, 0, 0);
    kit::ExpectFontDialog(a);
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(-16, lf.lfHeight);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(120, cf.iPointSize);
    EXPECT_EQ(RGB(255, 0, 0), cf.rgbColors);
    ASSERT_EQ(1u, FontDialogLog().size());
    EXPECT_EQ(HWND(77), FontDialogLog()[0].hwndOwner);
    // Cancel, and a record that is not one.
    kit::ExpectFontDialog(std::nullopt);
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(0u, CommDlgExtendedError());
    cf.lStructSize = 3;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CDERR_STRUCTSIZE, CommDlgExtendedError());
    cf.lStructSize = sizeof cf;
    cf.Flags = CF_LIMITSIZE;
    cf.nSizeMin = 20;
    cf.nSizeMax = 10;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CFERR_MAXLESSTHANMIN, CommDlgExtendedError());
    // With nobody to answer the window layer's dialog runs; its Cancel is FALSE, no error.
    SetFontDialogHandler(nullptr);
    cf.Flags = 0;
    cf.hwndOwner = HWND{};
    kit::ExpectDialog("FONTDLG", kit::DialogScript().Cancel());
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(0u, CommDlgExtendedError());
}

TEST(PrintDialogScript, ScriptedAnswersAndFailures) {
    PRINTDLG pd;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION;
    pd.nMinPage = 1;
    pd.nMaxPage = 9;
    PrintDialogAnswer a;
    a.flags = PD_PAGENUMS | PD_COLLATE;
    a.fromPage = 2;
    a.toPage = 4;
    a.copies = 3;
    a.dc = HDC(4321u);
    kit::ExpectPrintDialog(a);
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(PD_RETURNDC | PD_NOSELECTION | PD_PAGENUMS | PD_COLLATE, pd.Flags);
    EXPECT_EQ(2, pd.nFromPage);
    EXPECT_EQ(4, pd.nToPage);
    EXPECT_EQ(3, pd.nCopies);
    EXPECT_EQ(HDC(4321u), pd.hDC);
    EXPECT_TRUE(pd.hDevMode);
    EXPECT_TRUE(pd.hDevNames);
    // Cancel: FALSE and no error; a failure with its error.
    kit::ExpectPrintDialog(std::nullopt);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(0u, CommDlgExtendedError());
    PrintDialogAnswer fails;
    fails.error = PDERR_NODEFAULTPRN;
    kit::ExpectPrintDialog(fails);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(PDERR_NODEFAULTPRN, CommDlgExtendedError());
    // A dialog nobody expected fails the test and is cancelled.
    static PRINTDLG setup;
    setup.Flags = PD_PRINTSETUP;
    EXPECT_NONFATAL_FAILURE(PrintDlg(&setup), "unexpected Print Setup dialog");
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(4u, PrintDialogLog().size());
    EXPECT_EQ(DWORD(PD_PRINTSETUP), PrintDialogLog().back().Flags);
    pd.Flags = PD_ENABLEPRINTHOOK;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CDERR_NOHOOK, CommDlgExtendedError());
    for (PRINTDLG* p : {&pd, &setup}) {
        if (p->hDevMode) GlobalFree(p->hDevMode);
        if (p->hDevNames) GlobalFree(p->hDevNames);
        p->hDevMode = p->hDevNames = HGLOBAL{};
    }
}

} // namespace
