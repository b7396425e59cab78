// What the Title, Column Headings, Current Date and Page Numbers settings print: each set
// through its dialog (answered by the driver) or command, then the chart printed to the
// PDF printer and read back with pdftotext.
#include "tests/exchange/print_job_kit.h"

#include "chartwin/pane_state.h"
#include "platform/dlg.h"
#include "render/title_lines.h"
#include "shell/commands.h"
#include "shell/dispatcher.h"
#include "shell/element_dialogs.h"
#include "shell/intl.h"
#include "shell/program_state.h"
#include "tests/kit/ui_driver.h"

#include <cstring>

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The page caption starts switched on and the date switched off, so a test must turn the date on
// before it can appear in print.
class PrintedDialogs : public printkit::PrintTest {
protected:
    void SetUp() override {
        printkit::PrintTest::SetUp();
        folder = PrintFolder();
        printkit::UsePdfPrinter();
        SCHED& s = S();
        kit::SetUpPlainChart(s);
        std::strcpy(s.szPageWord, "Page");
        std::strcpy(s.szOfWord, "of");
        s.bShowPageNumber = 1;
        s.bShowAsOfDate = 0;
        kit::ChartBuilder().Lines(9);
        // The date order and the clock are fixed, so the printed text does not depend on the
        // machine's settings or the day of the run.
        nIntlDate = 0;
        SetTestClock(LOCALDATE{2025, 3, 14, 9, 0, 0});
    }
    // Page 1 printed into a new file; its text.
    std::string PrintedText() {
        printkit::PrintPages(1, 1);
        const std::vector<std::string> files = printkit::PdfFiles(folder);
        EXPECT_FALSE(files.empty());
        // EXPECT_FALSE lets the test go on, so the empty list is handled again here: back() on an
        // empty vector is undefined.
        return files.empty() ? std::string() : printkit::PdfPageText(files.back(), 1);
    }
    void Run(const char* name, DLGPROC proc, kit::DialogScript script) {
        // The script has to be queued first, because DialogBox is modal and returns only after the
        // dialog has been answered and closed.
        kit::ExpectDialog(name, std::move(script));
        DialogBox(hInstance, name, S().hwndChart, proc);
    }
    std::string folder;
};

TEST_F(PrintedDialogs, TitleHeadingAsOfDateAndPageCaption) {
    Run("TITLSCREEN", TitlScreenDlgProc, kit::DialogScript().SetText(IDC_TITLE1, "Plan 2025").Ok());
    nSelHeadSide = 0;
    nSelHeadColumn = 0;
    Run("COLHEAD", ColHeadDlgProc, kit::DialogScript().SetText(kColHead1, "Owner").Ok());
    // The year is typed with two digits and printed with four: 12/25/96 comes out as 12/25/1996.
    Run("CURDATE", CurDateDlgProc,
        kit::DialogScript().Check(kCurDateShowDate).SetText(kCurDateText, "12/25/96").Click(kCurDateOk));
    std::string text = PrintedText();
    EXPECT_TRUE(contains(text, "Plan 2025")) << text;
    EXPECT_TRUE(contains(text, "Owner")) << text;
    EXPECT_TRUE(contains(text, "12/25/1996")) << text;
    // The check stops at "of", so it does not depend on how many pages the chart takes.
    EXPECT_TRUE(contains(text, "Page 1 of")) << text;

    Run("CURDATE", CurDateDlgProc, kit::DialogScript().Check(kCurDateShowDate, BST_UNCHECKED).Click(kCurDateOk));
    // The command is a toggle: this call turns the caption off from the 1 set in SetUp, and the
    // same call further down turns it on again.
    DoCommand(hwndFrame, CMD_PAGENUMBERS, 0);
    text = PrintedText();
    EXPECT_FALSE(contains(text, "12/25/1996")) << text;
    EXPECT_FALSE(contains(text, "Page 1 of")) << text;
    // The title must still be there, which shows that the two absent strings are not merely the
    // result of an empty page.
    EXPECT_TRUE(contains(text, "Plan 2025")) << text;

    DoCommand(hwndFrame, CMD_PAGENUMBERS, 0);
    text = PrintedText();
    EXPECT_TRUE(contains(text, "Page 1 of")) << text;
}

} // namespace
