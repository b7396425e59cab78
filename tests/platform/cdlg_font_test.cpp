// The Font dialog of the window layer: the printer's faces and sizes, the record it starts
// from, the size check, the colour list, the effects, the hook, and who answers a call.
#include "platform/cdlg.h"
#include "platform/cdlg_font.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font_catalogue.h"
#include "platform/res.h"
#include "platform/gdi.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Sets up a font record for a 300 dpi printer context, with effects and a hook, so that ChooseFont
// runs the real dialog and the tests drive it through kit::ExpectDialog. The dialog writes back
// through both cf and the lf it points to, and the tests check both.
class FontDialog : public ::testing::Test {
protected:
    void SetUp() override {
        printer = CreateIC("PDF", "PDF Printer", "FILE:", nullptr);
        ASSERT_TRUE(printer);
        std::strcpy(lf.lfFaceName, "Arial");
        // 50 pixels at 300 dpi are 50*72/300 = 12 points, the same size as the iPointSize of 120
        // below, which counts tenths of a point.
        lf.lfHeight = 50;
        cf.lpLogFont = &lf;
        cf.hDC = printer;
        cf.Flags = CF_PRINTERFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
        // This hook handles nothing, yet its presence matters: a call with a hook is not given to
        // a scripted font answer but runs the dialog itself.
        cf.lpfnHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT { return FALSE; };
        cf.iPointSize = 120;
    }
    void TearDown() override {
        DeleteDC(printer);
        // Faces registered by a test would otherwise show up in the face lists of later tests.
        ClearTestFaces();
    }
    HDC printer;
    LOGFONT lf;
    CHOOSEFONT cf;
};

// Names of the faces the dialog must offer under CF_PRINTERFONTS, taken from the catalogue so that
// the expectation follows it when faces change.
std::vector<std::string> printerFaces() {
    std::vector<std::string> names;
    for (const CatalogueFace* f : CatalogueFaces(false)) names.push_back(f->name);
    return names;
}

TEST_F(FontDialog, StartsFromTheRecordAndHandsBackTheChosenFont) {
    kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                     .ExpectItems(kFontFaceList, printerFaces())
                                     .ExpectText(kFontFaceList, "Arial")
                                     .ExpectText(kFontSizeList, "12")
                                     .ExpectItems(kFontStyleList, {"Regular", "Italic", "Bold", "Bold Italic"})
                                     .ExpectSelection(kFontStyleList, 0)
                                     .ExpectVisible(kFontStrikeOut, true)
                                     .ExpectVisible(kFontColourList, true)
                                     .SelectString(kFontFaceList, "Times New Roman")
                                     .Select(kFontStyleList, 3)
                                     .SetText(kFontSizeList, "10")
                                     .Check(kFontUnderline)
                                     .SelectString(kFontColourList, "Red")
                                     .Ok());
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ("Times New Roman", lf.lfFaceName);
    // 10*300/72 is 41.67, rounded to 42. The minus sign is the LOGFONT convention for a character
    // height rather than a cell height.
    EXPECT_EQ(-42, lf.lfHeight); // 10 points at 300 dpi
    // Style index 3 is "Bold Italic", so one choice in the list sets the weight and the italic
    // flag, and also both type bits in nFontType.
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(1, lf.lfUnderline);
    EXPECT_EQ(0, lf.lfStrikeOut);
    EXPECT_EQ(100, cf.iPointSize);
    EXPECT_EQ(RGB(255, 0, 0), cf.rgbColors);
    EXPECT_EQ(PRINTER_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE, cf.nFontType);
    ASSERT_EQ(1u, FontDialogLog().size());
}

TEST_F(FontDialog, TheSizeComesFromTheHeightWithoutAPointSizeAndIsChecked) {
    // Without a point size the dialog has to work the size out from lfHeight.
    cf.iPointSize = 0;
    // One box for each bad entry below, "abc", "1000" and "0". Each refused OK leaves the dialog
    // open for the next entry, and only 72 gets through.
    kit::ExpectBox("Size must be a whole number from 1 to 999.", "Font");
    kit::ExpectBox("Size must be a whole number from 1 to 999.", "Font");
    kit::ExpectBox("Size must be a whole number from 1 to 999.", "Font");
    kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                     .ExpectText(kFontSizeList, "12") // 50 pixels at 300 dpi
                                     .SetText(kFontSizeList, "abc")
                                     .Ok()
                                     .SetText(kFontSizeList, "1000")
                                     .Ok()
                                     .SetText(kFontSizeList, "0")
                                     .Ok()
                                     .SetText(kFontSizeList, "72")
                                     .Ok());
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(720, cf.iPointSize);
    // 72 points are one inch, hence 300 pixels at 300 dpi.
    EXPECT_EQ(-300, lf.lfHeight);
}

// Indexes 0 to 15 are the named colours. A colour that matches none of them selects a further
// entry, "Custom" at 16, and OK must hand back its exact value instead of the nearest named one.
TEST_F(FontDialog, AColourOfItsOwnIsKeptAsCustom) {
    const struct {
        COLORREF given;
        std::string shown;
        int index;
    } cases[] = {
        {RGB(0, 0, 0), "Black", 0},
        {RGB(255, 255, 255), "White", 15},
        {RGB(255, 255, 128), "Custom", 16},
    };
    for (const auto& c : cases) {
        cf.rgbColors = c.given;
        kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                         .ExpectSelection(kFontColourList, c.index)
                                         .ExpectText(kFontColourList, c.shown)
                                         .Ok());
        ASSERT_TRUE(ChooseFont(&cf)) << c.shown;
        EXPECT_EQ(c.given, cf.rgbColors) << c.shown;
    }
}

// The script changes the face before it cancels, so the test shows that choices stay in the dialog
// until OK and do not reach lf early.
TEST_F(FontDialog, WithoutEffectsTheirControlsAreHiddenAndCancelChangesNothing) {
    cf.Flags &= ~CF_EFFECTS;
    cf.rgbColors = RGB(1, 2, 3);
    kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                     .ExpectVisible(kFontStrikeOut, false)
                                     .ExpectVisible(kFontUnderline, false)
                                     .ExpectVisible(kFontColourList, false)
                                     .SelectString(kFontFaceList, "Courier New")
                                     .Cancel());
    EXPECT_FALSE(ChooseFont(&cf));
    // FALSE with error 0 means the user cancelled; a failure gives FALSE with a nonzero error.
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(RGB(1, 2, 3), cf.rgbColors);
}

TEST_F(FontDialog, ARasterFaceListsItsOwnSizes) {
    CatalogueFace tiny;
    tiny.name = "Tiny";
    tiny.type = RASTER_FONTTYPE;
    tiny.family = "Liberation Sans";
    tiny.sizes = {{8, 11}, {10, 13}};
    // The dialog is opened with CF_PRINTERFONTS, so the face is marked as one of the printer's
    // before it is picked from the list.
    tiny.printer = true;
    RegisterTestFace(tiny);
    std::vector<std::string> sizes;
    // The size list is read inside the script, after the face is picked and while the dialog still
    // exists. The lambda fills sizes by reference, so that vector has to outlive the ChooseFont
    // call.
    kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                     .SelectString(kFontFaceList, "Tiny")
                                     .Do([&](HWND dlg) { sizes = kit::ListItems(GetDlgItem(dlg, kFontSizeList)); })
                                     .Cancel());
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_FALSE(sizes.empty());
    EXPECT_LT(sizes.size(), 24u);
}

// The hook's record and what it saw when the dialog was filled; a TRUE answer to OK keeps
// the dialog up.
struct HookSeen {
    LPARAM init = 0;
    std::string sizeAtInit;
    int okRefused = 0;
};
// Global because the hook is a plain function pointer and cannot capture a test's locals; a test
// that uses it has to reset it first.
HookSeen seen;

UINT watchingHook(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        seen.init = lParam;
        char text[16] = {};
        // Reading the control while WM_INITDIALOG is handled shows whether the dialog was filled
        // before the hook was called.
        GetDlgItemText(dlg, kFontSizeList, text, sizeof text);
        seen.sizeAtInit = text;
        return TRUE;
    }
    // Only the first OK is swallowed. Refusing every OK would leave the script with no way to
    // close the dialog by OK.
    if (msg == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDOK && seen.okRefused == 0) {
        ++seen.okRefused;
        return TRUE;
    }
    return FALSE;
}

TEST_F(FontDialog, TheHookSeesTheFilledDialogAndMayStopItsHandling) {
    seen = HookSeen{};
    cf.lpfnHook = watchingHook;
    // The first OK is stopped by the hook, the text check shows that the dialog is still up with
    // its size, and the second OK closes it.
    kit::ExpectDialog("FONTDLG", kit::DialogScript().Ok().ExpectText(kFontSizeList, "12").Ok());
    EXPECT_TRUE(ChooseFont(&cf));
    // The hook gets the address of the caller's own record, not of a copy.
    EXPECT_EQ(reinterpret_cast<LPARAM>(&cf), seen.init);
    EXPECT_EQ("12", seen.sizeAtInit);
    EXPECT_EQ(1, seen.okRefused);
}

TEST_F(FontDialog, TheHandlerAnswersOnlyCallsWithoutHookOrTemplate) {
    // Without CF_ENABLEHOOK the hook left in lpfnHook is ignored, so the scripted answer is used
    // and no dialog runs.
    cf.Flags = CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT;
    FontDialogAnswer a;
    std::strcpy(a.font.lfFaceName, "Courier New");
    a.pointSize = 90;
    kit::ExpectFontDialog(a);
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ("Courier New", lf.lfFaceName);
    // A template of the caller's runs the dialog, from that template.
    std::string error;
    // The template has no effect controls, and the flags above leave out CF_EFFECTS, so the dialog
    // has to work with just three lists and two buttons.
    ASSERT_TRUE(AddResourceText("MYFONT DIALOG 0, 0, 264, 150\nBEGIN\n"
                                "    COMBOBOX 1136, 6, 13, 94, 90, CBS_DROPDOWNLIST | WS_TABSTOP\n"
                                "    COMBOBOX 1137, 106, 13, 64, 60, CBS_DROPDOWNLIST\n"
                                "    COMBOBOX 1138, 176, 13, 34, 90, CBS_DROPDOWN\n"
                                "    DEFPUSHBUTTON \"OK\", 1, 218, 6, 40, 14\n"
                                "    PUSHBUTTON \"Cancel\", 2, 218, 23, 40, 14\nEND\n",
                                "test", &error))
        << error;
    cf.Flags |= CF_ENABLETEMPLATE;
    cf.lpTemplateName = "MYFONT";
    // The face comes from the scripted answer, which the first call wrote into lf; the point size
    // of 90 likewise carries through OK unchanged.
    kit::ExpectDialog("MYFONT", kit::DialogScript().ExpectText(kFontFaceList, "Courier New").Ok());
    EXPECT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(90, cf.iPointSize);
    // TearDown does not remove added resources, so the template has to go here or it would remain
    // for later tests.
    RemoveAddedResources();
}

} // namespace
