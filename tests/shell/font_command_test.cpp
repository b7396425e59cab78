// The Font dialog run by the text-style commands: what it starts from (face, height at
// the printer's resolution, colour), what OK stores, "Reset Size" for the chart default
// only, and the exits without a printer or with Cancel.
#include "tests/shell/text_style_fixture.h"

#include "core/font_tables.h"
#include "platform/cdlg_font.h"
#include "platform/font_catalogue.h"
#include "platform/gdi_test.h"
#include "platform/print.h"
#include "render/invalidate.h"
#include "render/invalidate.h"
#include "shell/commands.h"
#include "shell/font_command.h"
#include "shell/selected_style.h"

namespace {

using kit::TextStyleTest;

class FontCommandTest : public TextStyleTest {
protected:
    void TearDown() override {
        // Drops the faces a test registered, so that they do not appear in the font list of the
        // next.
        ClearTestFaces();
        TextStyleTest::TearDown();
    }
    // Title line 1 selected in face, size and colour.
    void TitleLine(const char* face, int size, int colour = 99) {
        SCHED& s = S();
        SetFace(s.szTitle1Font, face);
        s.aTitleLineSize[0] = int16_t(size);
        s.aTitleLineColor[0] = int16_t(colour);
        s.nSelKind = SEL_TITLE1;
        s.bModified = 0;
    }
    // The record handed to the dialog, read while it is up.
    static kit::DialogScript::Step Record(LOGFONT* font, CHOOSEFONT* cf) {
        // Copies the LOGFONT as well as the CHOOSEFONT, since the latter holds only a pointer to
        // it. The step runs inside Command(), so both targets must live until that returns.
        return [font, cf](HWND) {
            ASSERT_FALSE(FontDialogLog().empty());
            *cf = FontDialogLog().back();
            *font = *cf->lpLogFont;
        };
    }
};

TEST_F(FontCommandTest, TheDialogStartsAtThePrinterHeightAndOkStoresTheStyle) {
    // The height is points times dots per inch over 72. Both rows fit 300 dots: 12 * 300 / 72 =
    // 50, and 10 * 300 / 72 = 41.67, rounded to 42. The point size is handed over in tenths, so 12
    // becomes 120.
    const struct {
        int size;
        LONG height;
    } cases[] = {{12, 50}, {10, 42}};
    for (const auto& c : cases) {
        TitleLine("Arial", c.size);
        LOGFONT lf;
        CHOOSEFONT cf;
        const int charts = nChartInvalidations;
        kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                         .Do(Record(&lf, &cf))
                                         .ExpectText(kFontSizeList, std::to_string(c.size))
                                         .ExpectText(kFontFaceList, "Arial")
                                         .SelectString(kFontFaceList, "Times New Roman")
                                         .Select(kFontStyleList, 2)
                                         .SetText(kFontSizeList, "20")
                                         .Ok());
        Command(CMD_TEXTSTYLE);
        EXPECT_EQ(c.height, lf.lfHeight) << c.size;
        EXPECT_EQ(10 * c.size, cf.iPointSize) << c.size;
        EXPECT_EQ(CF_PRINTERFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK, cf.Flags);
        SCHED& s = S();
        EXPECT_EQ("Times New Roman", Face(s.szTitle1Font));
        EXPECT_EQ(20, s.aTitleLineSize[0]);
        EXPECT_EQ(1, s.aTitleLineStyle.style(0));
        EXPECT_EQ(18, s.aTitleLineColor[0]); // not set was shown as Black
        EXPECT_EQ(1, s.bModified);
        EXPECT_GT(nChartInvalidations, charts);
        EXPECT_EQ(0, bDefaultStyleMode);
    }
}

TEST_F(FontCommandTest, AFaceThePrinterLacksStartsOnArial) {
    TitleLine("Helv", 12);
    // A style is stored first, so the normal weight below shows that the fallback to Arial does
    // not take it over. Cancel then leaves the chart on Helv.
    S().aTitleLineStyle.style(0) = 1;
    LOGFONT lf;
    CHOOSEFONT cf;
    kit::ExpectDialog("FONTDLG", kit::DialogScript().Do(Record(&lf, &cf)).ExpectText(kFontFaceList, "Arial").Cancel());
    Command(CMD_TEXTSTYLE);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ("Helv", Face(S().szTitle1Font));
}

TEST_F(FontCommandTest, TheColourShownAndStored) {
    // OK stores a colour even when the list was not touched: 99, 0 and 25 are shown as Black and
    // come back as 18, while 9 and 15 keep their number.
    const struct {
        int colour;
        std::string shown;
        int stored;
    } cases[] = {{99, "Black", 18}, {0, "Black", 18}, {9, "Teal", 9}, {15, "Custom", 15}, {25, "Black", 18}};
    for (const auto& c : cases) {
        TitleLine("Arial", 12, c.colour);
        kit::ExpectDialog("FONTDLG", kit::DialogScript().ExpectText(kFontColourList, c.shown).Ok());
        Command(CMD_TEXTSTYLE);
        EXPECT_EQ(c.stored, S().aTitleLineColor[0]) << c.colour;
    }
}

TEST_F(FontCommandTest, ChosenSizesAndShortFaces) {
    // A chosen size of 2 is stored as 14, while 3, the next whole number, is kept.
    const struct {
        std::string size;
        int stored;
    } cases[] = {{"2", 14}, {"72", 72}, {"3", 3}};
    for (const auto& c : cases) {
        TitleLine("Arial", 12);
        kit::ExpectDialog("FONTDLG", kit::DialogScript().SetText(kFontSizeList, c.size).Ok());
        Command(CMD_TEXTSTYLE);
        EXPECT_EQ(c.stored, S().aTitleLineSize[0]) << c.size;
    }
    // A size the dialog refuses keeps it up.
    TitleLine("Arial", 12);
    // One box for each refused entry: abc is not a number, and 1000 is past the limit. Both leave
    // the dialog up, so Cancel is what ends the script.
    kit::ExpectBox("Size must be a whole number from 1 to 999.", "Font");
    kit::ExpectBox("Size must be a whole number from 1 to 999.", "Font");
    kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                     .SetText(kFontSizeList, "abc")
                                     .Ok()
                                     .SetText(kFontSizeList, "1000")
                                     .Ok()
                                     .Cancel());
    Command(CMD_TEXTSTYLE);
    EXPECT_EQ(12, S().aTitleLineSize[0]);
    // A face of four characters stores nothing, yet counts as OK.
    CatalogueFace tiny;
    tiny.name = "Tiny";
    tiny.family = "Liberation Sans";
    tiny.type = TRUETYPE_FONTTYPE;
    // The dialog lists printer fonts, so without this the script could not select the face.
    tiny.printer = true;
    RegisterTestFace(tiny);
    TitleLine("Arial", 12);
    kit::ExpectDialog("FONTDLG", kit::DialogScript().SelectString(kFontFaceList, "Tiny").SetText(kFontSizeList, "30").Ok());
    Command(CMD_TEXTSTYLE);
    // Size 30 was chosen along with the short face and is dropped with it; only the modified flag
    // shows that OK was pressed.
    EXPECT_EQ("Arial", Face(S().szTitle1Font));
    EXPECT_EQ(12, S().aTitleLineSize[0]);
    EXPECT_EQ(1, S().bModified);
}

TEST_F(FontCommandTest, ResetSizeShowsOnlyForTheChartDefault) {
    const struct {
        UINT command;
        int kind; // selection for 702
        bool reset;
    } cases[] = {
        {CMD_DEFSTYLECHART, -1, true},       {CMD_DEFSTYLECOLUMN, -1, false}, {CMD_DEFSTYLELEGEND, -1, false},
        {CMD_DEFSTYLESYMTEXT, -1, false},    {CMD_DEFSTYLESYMMARK, -1, false}, {CMD_DEFSTYLEFREETEXT, -1, false},
        {CMD_TEXTSTYLEFONT, SEL_LEGEND, false},
    };
    for (const auto& c : cases) {
        S().nSelKind = int16_t(c.kind);
        // Cleared for each row, so that a 1 can only come from ticking the box in that row.
        bReplaceDefaultSize = 0;
        kit::DialogScript script;
        // The strike-out box serves as Reset Size: it is shown and enabled for the chart default
        // alone, while the kFontEffects control stays hidden in every row.
        script.ExpectVisible(kFontStrikeOut, c.reset).ExpectEnabled(kFontStrikeOut, c.reset).ExpectVisible(kFontEffects, false);
        if (c.reset) script.ExpectText(kFontStrikeOut, "Reset Size").Check(kFontStrikeOut);
        script.Ok();
        kit::ExpectDialog("FONTDLG", script);
        Command(c.command);
        EXPECT_EQ(c.reset ? 1 : 0, bReplaceDefaultSize) << c.command;
        EXPECT_EQ(0, bDefaultStyleMode) << c.command;
        EXPECT_EQ(0, bFontFacesLocked) << c.command;
    }
    // Cancel ends default mode too, and marks nothing.
    S().bModified = 0;
    kit::ExpectDialog("FONTDLG", kit::DialogScript().Cancel());
    Command(CMD_DEFSTYLECHART);
    EXPECT_EQ(0, bDefaultStyleMode);
    EXPECT_EQ(0, S().bModified);
}

TEST_F(FontCommandTest, WithoutAPrinterMessage98AndNothingChanges) {
    TitleLine("Arial", 12);
    // Counted before the command, so that a device context left open on the way out without a
    // printer would show.
    const int dcs = GdiObjectCounters(GdiCount::DC).live;
    ForceNoPrinters(true);
    auto before = Copy();
    kit::ExpectBox("Can not access printer to get list of available typefaces", "Message from Korbo");
    Command(CMD_DEFSTYLECHART);
    // Restored before the checks, so that the setting does not reach past this command.
    ForceNoPrinters(false);
    EXPECT_EQ(0, bDefaultStyleMode);
    EXPECT_EQ(0, bFontFacesLocked);
    EXPECT_EQ(dcs, GdiObjectCounters(GdiCount::DC).live);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ("Arial", Face(S().szTitle1Font));
    EXPECT_TRUE(kit::ShownDialogs().empty());
}

TEST_F(FontCommandTest, ACallWithoutTheHookIsStillAnsweredByTheScript) {
    LOGFONT lf;
    CHOOSEFONT cf;
    cf.lpLogFont = &lf;
    // No CF_ENABLEHOOK here, and the answer comes from ExpectFontDialog() instead of a dialog
    // script. The size is in tenths, 140 for 14 points.
    cf.Flags = CF_SCREENFONTS;
    FontDialogAnswer a;
    std::strcpy(a.font.lfFaceName, "Arial");
    a.pointSize = 140;
    kit::ExpectFontDialog(a);
    EXPECT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(140, cf.iPointSize);
}

} // namespace
