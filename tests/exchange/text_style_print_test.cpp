// A text style chosen in the Font dialog reaches the screen and the printed page: the
// chart default set to Times New Roman 20 with "Reset Size", then the title made bold,
// read back from the GDI call log of a paint and from the PDF printer's fonts.
#include "tests/exchange/print_job_kit.h"

#include "chartwin/chart_modes.h"
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "shell/selected_style.h"
#include "tests/kit/chart_fixture.h"
#include "platform/cdlg_font.h"
#include "platform/gdi_test.h"
#include "render/style_transfer.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/ui_driver.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kTitle = "Korbo print check";

void arial(char* face) {
    std::memset(face, 0, 60);
    std::strcpy(face, "Arial");
}

class StylePrint : public printkit::PrintTest {
protected:
    void SetUp() override {
        printkit::PrintTest::SetUp();
        folder = PrintFolder();
        printkit::UsePdfPrinter();
        SCHED& s = S();
        std::strcpy(s.szTitle1, kTitle);
        s.bShowPageNumber = 1;
        std::strcpy(s.szPageWord, "Page");
        std::strcpy(s.szOfWord, "of");
        for (char* f : {s.szTitleFont, s.szChartFont, s.szTitle1Font, s.szTitle2Font, s.szTitle3Font, s.szLineFont,
                        s.szPageFont, s.szAsOfFont, s.szSymFont, s.szSymFont2, s.szSymFont3, s.szLegendFont,
                        s.szDefaultFont})
            arial(f);
        for (auto& h : s.aHeadFont) arial(h);
        for (COLUMNDEF& c : s.aLeftCols) arial(c.szColFont);
        for (COLUMNDEF& c : s.aRightCols) arial(c.szColFont);
        s.aTitleLineSize[0] = 14;
        bDefaultStyleMode = 0;
    }
    void Run(UINT id) {
        const CommandHandler h = FindCommand(id);
        ASSERT_TRUE(h) << id;
        h(HWND{}, id, 0);
    }
    // The fonts of the newest PDF file, as pdffonts lists them.
    std::string PrintedFonts() {
        const size_t before = printkit::PdfFiles(folder).size();
        printkit::PrintPages(1, 1);
        const std::vector<std::string> files = printkit::PdfFiles(folder);
        EXPECT_EQ(before + 1, files.size());
        if (files.empty()) return {};
        lastPdf = files.back();
        return childkit::CommandOutput("pdffonts '" + lastPdf + "' 2>/dev/null");
    }
    std::string folder, lastPdf;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(StylePrint, TheChartDefaultFaceAndSizeArePaintedAndPrinted) {
    kit::ExpectDialog("FONTDLG", kit::DialogScript()
                                     .SelectString(kFontFaceList, "Times New Roman")
                                     .SetText(kFontSizeList, "20")
                                     .Check(kFontStrikeOut)
                                     .Ok());
    Run(CMD_DEFSTYLECHART);
    SCHED& s = S();
    ASSERT_EQ(std::string("Times New Roman"), std::string(s.szTitle1Font));
    EXPECT_EQ(20, s.aTitleLineSize[0]);

    // The next paint draws the title in that face at 20 points for the zoom.
    GdiClearCallLog();
    GdiLogAll(true);
    kit::PaintPane(pane);
    GdiLogAll(false);
    bool drawn = false;
    for (const GdiCall& c : GdiCallLog()) {
        if (c.name != "TextOut" || c.text != kTitle) continue;
        const LOGFONT& lf = c.fontInfo;
        EXPECT_STREQ("Times New Roman", lf.lfFaceName);
        const HDC screen = GetDC(pane);
        const int wanted = static_cast<int>(20 * GetDeviceCaps(screen, LOGPIXELSY) / 72.0 * s.nZoom / 100.0 + 0.5);
        ReleaseDC(pane, screen);
        EXPECT_NEAR(wanted, std::abs(lf.lfHeight), 1) << "zoom " << s.nZoom;
        drawn = true;
    }
    EXPECT_TRUE(drawn) << "the title was painted";

    const std::string fonts = PrintedFonts();
    EXPECT_TRUE(has(fonts, "LiberationSerif")) << fonts;
    EXPECT_FALSE(has(fonts, "LiberationSans")) << fonts;
    EXPECT_TRUE(has(childkit::CommandOutput("pdftotext '" + lastPdf + "' - 2>/dev/null"), kTitle));

    // Bold on title line 1: the printed file also holds the bold face of the family.
    s.nSelKind = SEL_TITLE1;
    Run(CMD_BOLD);
    EXPECT_EQ(1, s.aTitleLineStyle.style(0));
    const std::string bold = PrintedFonts();
    EXPECT_TRUE(has(bold, "LiberationSerif-Bold")) << bold;
}

} // namespace

namespace {

// A chart whose styles the style model set (the chart default Times New Roman 20 with
// "Reset Size", then title line 1 bold) is saved, and the built korbo prints it with /print:
// the PDF draws in the serif family and its bold face.
TEST(StylePrintProcess, TheBuiltProgramPrintsTheStylesChosen) {
    childkit::KorboSandbox box(std::filesystem::path(std::getenv("KORBO_TEST_SANDBOX")) / "style-print");
    const std::filesystem::path chart = box.driveC / "styles.kq4";
    {
        kit::PreparePrinterAndFonts();
        kit::ScopedChart source;
        SCHED& s = *source;
        kit::SetUpPlainChart(s);
        std::strcpy(s.szTitle1, kTitle);
        bDefaultStyleMode = 1;
        bReplaceDefaultSize = 1;
        s.nDefaultStyleKind = DEFSTYLE_CHART;
        std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
        std::strcpy(szCurStyleFace, "Times New Roman");
        CurStyleSize() = 20;
        CurStyleBold() = CurStyleItalic() = CurStyleUnderline() = 0;
        nCurStyleColor = 18;
        StoreSelectedStyle(HWND{});
        bDefaultStyleMode = 0;
        bReplaceDefaultSize = 0;
        s.nSelKind = SEL_TITLE1;
        CurStyleBold() = 1;
        StoreSelectedStyle(HWND{});
        HFILE h = _lcreat(chart.c_str(), 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(0, WriteChartV400(h));
        _lclose(h);
    }
    kit::ReleasePrinterBlocks();
    const childkit::ChildRun r =
        childkit::RunChild(childkit::KorboBinary(), {chart.string(), "/print"}, box.Env(), 60, box.driveC);
    ASSERT_TRUE(r.exited) << "the program ends by itself after printing: " << r.out;
    ASSERT_EQ(0, r.code) << r.out;
    std::vector<std::filesystem::path> pdfs;
    for (const std::filesystem::path& p : box.PrintFiles())
        if (p.extension() == ".pdf") pdfs.push_back(p);
    ASSERT_EQ(1u, pdfs.size());
    const std::string fonts = childkit::CommandOutput("pdffonts '" + pdfs[0].string() + "' 2>/dev/null");
    EXPECT_TRUE(has(fonts, "LiberationSerif-Bold")) << fonts;
    EXPECT_FALSE(has(fonts, "LiberationSans")) << fonts;
    EXPECT_TRUE(has(childkit::CommandOutput("pdftotext '" + pdfs[0].string() + "' - 2>/dev/null"), kTitle));
}

} // namespace
