// The printed passes of an expanded file: each "@PRINT" part printed without the Print
// dialog on the kept printer with the pass's own page count, the chart cleared between
// passes with its settings and printer kept, and a job cancelled in its status box ending
// the import with the pass that was printing still in the chart.
#include "tests/exchange/print_job_kit.h"

#include "core/chart_blocks.h"
#include "core/page_count.h"
#include "core/text_store.h"
#include "exchange/import_entry.h"
#include "exchange/import_pipeline.h"
#include "platform/dlg.h"
#include "platform/fs.h"
#include "shell/file_state.h"
#include "tests/kit/invariants.h"

#include <fstream>
#include <string>

namespace {

// Builds files of several passes, each with a header of its own, and imports them with a recording
// test printer in place. pass() names its tasks by pass and number, so one cell tells which pass
// is in the chart. The printer has to be chosen and its job record cleared before Import(),
// because the printing happens during that call. The job record then tells how many documents and
// sheets came out.
const std::string kHeader = "Passes\r\n\r\n\r\n1/2/1991\r\n12/31/1991\r\n";

std::string pass(const std::string& name, int tasks) {
    std::string out = kHeader;
    // Each task is three lines: six cell fields, a count of 1 and one symbol. The day runs from 1
    // to 28, so task 24 gets January 25.
    for (int n = 0; n < tasks; ++n)
        out += name + std::to_string(n) + ",,,,,\r\n1\r\n1/" + std::to_string(n % 28 + 1) + "/1991,s,1,1,0,0,0,0,0,0\r\n";
    return out;
}

class ImportPasses : public printkit::PrintTest {
  protected:
    int Import(const std::string& bytes) {
        const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/PASSES.CSV";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        OFSTRUCT of;
        const HFILE h = OpenFile(path.c_str(), &of, OF_READ);
        // EXPECT_NE is used because ASSERT_NE returns without a value and cannot stand in a
        // function that returns int.
        EXPECT_NE(HFILE_ERROR, h);
        nImportKind = IMP_EXPANDED;
        const int r = ImportExpandedFile(S().hwndChart, h);
        _lclose(h);
        return r;
    }
    std::string Cell(int line) {
        char buffer[400] = {};
        GetCellText(0, line, buffer, 0);
        UnlockChartBlocks();
        return buffer;
    }
};

TEST_F(ImportPasses, EachPassPrintsItsPagesAndTheLastStaysInTheChart) {
    printkit::UsePrinter(printkit::PlainPrinter());
    ClearTestPrinterJobs();
    const int16_t perPage = S().nLinesPerPage;
    // The page counts below rest on 20 lines a page: 3 lines need one page and 25 need two.
    ASSERT_EQ(20, perPage);
    // The marker prints the pass before it, in capitals or small letters. No marker follows the
    // third pass, so it is imported but not printed.
    EXPECT_EQ(1, Import(pass("First", 3) + "@PRINT\r\n" + pass("Second", 25) + "@print\r\n" + pass("Third", 2)));
    const PrinterJobRecord& r = TestPrinterJobs("Plain Letter");
    EXPECT_EQ(2, r.startDoc) << "two passes printed, no Print dialog";
    EXPECT_EQ(2, r.endDoc);
    int first = 0, second = 0;
    for (const PrinterSheet& sheet : r.sheets) (sheet.job == 1 ? first : second)++;
    EXPECT_EQ(1, first) << "3 lines: one page";
    EXPECT_EQ(2, second) << "25 lines: two pages";
    EXPECT_EQ("Third0", Cell(0));
    EXPECT_EQ("Third1", Cell(1));
    EXPECT_EQ("", Cell(2)) << "the second pass's lines were cleared";
    EXPECT_EQ(1, S().nLastSymbol) << "symbols numbered from 0 in each pass";
    EXPECT_EQ(perPage, S().nLinesPerPage) << "settings kept";
    EXPECT_EQ("Plain Letter", szPrinterDevice) << "printer kept";
    EXPECT_EQ(0, bPrintNoDialog);
    kit::CheckChartInvariants();
}

TEST_F(ImportPasses, ACancelledPassEndsTheImportWithThatPassInTheChart) {
    TestPrinter p = printkit::PlainPrinter();
    int sheets = 0;
    p.onEndPage = [&sheets](int) {
        // Sheets are counted over both jobs. The first is the whole first pass and the second is
        // page one of two of the second pass, so the click arrives with that job half done. The
        // status window is looked up here because it exists only while printing.
        if (++sheets == 2) printkit::PostClick(GetDlgItem(hwndPrintStatus, kPrintStatusCancel));
    };
    printkit::UsePrinter(p);
    ClearTestPrinterJobs();
    Import(pass("First", 3) + "@PRINT\r\n" + pass("Second", 25) + "@PRINT\r\n" + pass("Third", 2));
    EXPECT_TRUE(bPrintCancelled);
    EXPECT_EQ(2, TestPrinterJobs("Plain Letter").startDoc);
    EXPECT_EQ("Second0", Cell(0)) << "the pass that was printing";
    EXPECT_EQ("Second24", Cell(24));
    EXPECT_TRUE(IsWindowEnabled(S().hwndChart));
    EXPECT_EQ(0, S().bCellEdit);
    kit::CheckChartInvariants();
}

} // namespace
