// The Font dialog record: checks of the record, scripted answers filling it, cancel and
// failure with their extended errors.
#include "platform/cdlg.h"
#include "platform/cdlg_font.h"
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
    // With nobody to answer: FALSE and no error.
    SetFontDialogHandler(nullptr);
    cf.Flags = 0;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(0u, CommDlgExtendedError());
}

} // namespace
