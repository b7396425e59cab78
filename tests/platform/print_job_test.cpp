// Print jobs on printer DCs: results of the job calls, the abort procedure at EndPage,
// SETCOPYCOUNT, the PDF printer's files (the lowest free name, never replacing one, none
// after AbortDoc or a deleted DC), a folder that cannot be made, and test printers'
// records.
#include "platform/gdi_backend.h"
#include "platform/msgbox.h"
#include "tests/kit/boxes.h"
#include "tests/kit/scoped_env.h"
#include "tests/platform/gdi_kit.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace gdikit;

namespace {

// Runs print jobs through the GDI calls and checks their return values, the files left in the
// print folder and the records kept by test printers. The fixture gives each test its own folder,
// named after the test, and points KORBO_PRINT_DIR to it before a DC is made. A job follows the
// order StartDoc, StartPage, drawing, EndPage, EndDoc, and several tests break that order on
// purpose. Printers and job records are shared by the process, so they are cleared around each
// test.
class PrintJobs : public GdiTest {
  protected:
    void SetUp() override {
        GdiTest::SetUp();
        UseSystemPrinters(false);
        ClearTestPrinterJobs();
        const char* box = std::getenv("KORBO_TEST_SANDBOX");
        folder = std::string(box ? box : "/tmp") + "/jobs-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an earlier run left. The folder is not made again here, so most tests start
        // without one and a PDF job has to create it.
        std::filesystem::remove_all(folder);
        env = std::make_unique<kit::ScopedEnv>("KORBO_PRINT_DIR", folder.c_str());
    }
    void TearDown() override {
        // The variable is given up first, while the fixture is still whole, and the base class is
        // torn down last.
        env.reset();
        ClearTestPrinters();
        ClearTestPrinterJobs();
        GdiTest::TearDown();
    }
    std::vector<std::string> files() {
        std::vector<std::string> out;
        std::error_code ec;
        // With an error code a missing folder gives an empty listing instead of an exception,
        // which the tests that expect no files count on.
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path().filename());
        // Directory order is unspecified, so the names are sorted before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }
    static HDC pdfDC() { return CreateDC("PDF", "PDF Printer", "FILE:", nullptr); }
    static void onePage(HDC dc) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_GT(StartPage(dc), 0);
        Rectangle(dc, 100, 100, 400, 300);
        ASSERT_GT(EndPage(dc), 0);
    }
    std::string folder;
    std::unique_ptr<kit::ScopedEnv> env;
};

DOCINFO docInfo() {
    DOCINFO d;
    d.lpszDocName = "Korbo";
    return d;
}

TEST_F(PrintJobs, ThePdfPrinterWritesTheLowestFreeNumberAndNeverReplacesAFile) {
    std::filesystem::create_directories(folder);
    // Occupies number 2 in advance. The first job then takes 0001, and the second has to skip to
    // 0003.
    std::ofstream(folder + "/Korbo-0002.pdf") << "kept";
    const DOCINFO d = docInfo();
    for (int job = 0; job < 2; ++job) {
        HDC dc = pdfDC();
        ASSERT_TRUE(dc);
        EXPECT_GT(StartDoc(dc, &d), 0);
        onePage(dc);
        onePage(dc);
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
    }
    EXPECT_EQ((std::vector<std::string>{"Korbo-0001.pdf", "Korbo-0002.pdf", "Korbo-0003.pdf"}), files());
    // The content is checked as well, since the name alone would not show that the file had been
    // overwritten.
    std::ifstream kept(folder + "/Korbo-0002.pdf");
    std::string text;
    kept >> text;
    EXPECT_EQ("kept", text);
    const std::string info = [&] {
        std::string out;
        // Needs the pdfinfo program. Without it the output stays empty and the page check below
        // fails.
        FILE* p = popen(("pdfinfo '" + folder + "/Korbo-0003.pdf' 2>/dev/null").c_str(), "r");
        char buf[512];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        if (p) pclose(p);
        return out;
    }();
    // Two calls of onePage in the job make two pages.
    EXPECT_NE(std::string::npos, info.find("Pages:           2")) << info;
}

TEST_F(PrintJobs, AbortDocAndADeletedDcLeaveNothing) {
    const DOCINFO d = docInfo();
    HDC dc = pdfDC();
    ASSERT_GT(StartDoc(dc, &d), 0);
    onePage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    // The abort closed the document, so later page and end calls find none open.
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    EXPECT_EQ(SP_ERROR, EndDoc(dc));
    DeleteDC(dc);
    dc = pdfDC();
    ASSERT_GT(StartDoc(dc, &d), 0);
    onePage(dc);
    // The DC goes away with its document still open, which must discard the job just as AbortDoc
    // does.
    DeleteDC(dc);
    // The streamed part is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(files().empty()) << files().front();
}

// An abort procedure answers zero to stop the job and nonzero to let it continue.
BOOL refuse(HDC, int) { return FALSE; }
BOOL goOn(HDC, int) { return TRUE; }

TEST_F(PrintJobs, TheAbortProcedureAtEndPageEndsTheJob) {
    const DOCINFO d = docInfo();
    HDC dc = pdfDC();
    EXPECT_GT(SetAbortProc(dc, goOn), 0);
    ASSERT_GT(StartDoc(dc, &d), 0);
    onePage(dc);
    // Exchanged between two pages: the first page has passed under goOn, and the second is stopped
    // at its EndPage.
    SetAbortProc(dc, refuse);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(SP_APPABORT, EndPage(dc));
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    EXPECT_EQ(SP_ERROR, EndDoc(dc)) << "an aborted job prints nothing";
    DeleteDC(dc);
    EXPECT_TRUE(files().empty());
}

TEST_F(PrintJobs, CallsOutOfOrderFail) {
    const DOCINFO d = docInfo();
    HDC dc = pdfDC();
    EXPECT_EQ(SP_ERROR, StartPage(dc)) << "no document";
    EXPECT_EQ(SP_ERROR, EndPage(dc));
    EXPECT_EQ(SP_ERROR, EndDoc(dc));
    ASSERT_GT(StartDoc(dc, &d), 0);
    EXPECT_EQ(SP_ERROR, StartDoc(dc, &d)) << "one document at a time";
    EXPECT_EQ(SP_ERROR, EndPage(dc)) << "no page";
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(SP_ERROR, StartPage(dc)) << "a page at a time";
    // The refused calls above must not have disturbed the job, which still ends its page and
    // document normally.
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    HDC ic = CreateIC("PDF", "PDF Printer", "FILE:", nullptr);
    EXPECT_EQ(SP_ERROR, StartDoc(ic, &d)) << "an information context prints nothing";
    DeleteDC(ic);
    EXPECT_EQ(SP_ERROR, StartDoc(HDC{}, &d));
}

TEST_F(PrintJobs, AFolderThatCannotBeMadeFailsStartDocWithOneBox) {
    const std::string blocker = folder + "-file";
    // An ordinary file stands where the path needs a folder, so "/sub" beneath it cannot be
    // created.
    std::ofstream(blocker) << "x";
    // Overrides the fixture's setting until the end of this test, and is destroyed before TearDown
    // drops the outer one.
    kit::ScopedEnv inner("KORBO_PRINT_DIR", (blocker + "/sub").c_str());
    // The expected box and its answer have to be in place before StartDoc shows it.
    kit::ExpectBox({std::nullopt, std::string("Korbo"), MB_ICONSTOP, std::nullopt, IDOK});
    const DOCINFO d = docInfo();
    HDC dc = pdfDC();
    EXPECT_EQ(SP_ERROR, StartDoc(dc, &d));
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    ASSERT_EQ(1u, MessageBoxLog().size());
    EXPECT_NE(std::string::npos, MessageBoxLog()[0].text.find(blocker + "/sub"));
    DeleteDC(dc);
}

TEST_F(PrintJobs, CopyCounts) {
    struct Case {
        const char* device;
        bool support;
        int count;
        int answer;
    } cases[] = {{"PDF Printer", false, 3, 0}, {"Copier", true, 3, 3}, {"Copier", true, 150, 150},
                 {"Copier", true, 0, 0},       {"Plain", false, 3, 0}};
    for (const Case& c : cases) {
        // "Copier" occurs three times in the table, so the printer of the round before is removed
        // first.
        ClearTestPrinters();
        TestPrinter p;
        p.device = c.device;
        p.copySupport = c.support;
        p.keepImages = false;
        // The PDF printer is built in and needs no registration.
        if (std::string(c.device) != "PDF Printer") RegisterTestPrinter(p);
        HDC dc = CreateDC(std::string(c.device) == "PDF Printer" ? "PDF" : "TESTPRN", c.device, "LPT1:", nullptr);
        ASSERT_TRUE(dc) << c.device;
        // The output starts at -1, a value no case expects, so a match proves that the escape
        // wrote it, also when the answer is 0.
        int count = c.count, out = -1;
        EXPECT_EQ(c.answer, Escape(dc, SETCOPYCOUNT, sizeof count, &count, &out)) << c.device << " " << c.count;
        EXPECT_EQ(c.answer, out);
        int code = SETCOPYCOUNT;
        // Support depends on the printer and not on the count: "Copier" still reports 1 in the
        // round where a count of 0 is refused.
        EXPECT_EQ(c.support ? 1 : 0, Escape(dc, QUERYESCSUPPORT, sizeof code, &code, nullptr));
        DeleteDC(dc);
    }
}

TEST_F(PrintJobs, TestPrintersRecordSheetsFailuresAndTheirHook) {
    TestPrinter p;
    p.device = "Recorder";
    p.keepImages = true;
    p.logSheets = true;
    // Calls are counted from 1: pages 1 and 2 start, while the third and fourth calls fail. The
    // record therefore shows 4 calls, 2 failures and 2 sheets.
    p.failStartPageFrom = 3;
    std::vector<int> hooked;
    // The hook refers to a local vector while the printer stays registered until TearDown, so no
    // page may end after the test body.
    p.onEndPage = [&](int sheet) { hooked.push_back(sheet); };
    RegisterTestPrinter(p);
    HDC dc = CreateDC("TESTPRN", "Recorder", "LPT1:", nullptr);
    const DOCINFO d = docInfo();
    ASSERT_GT(StartDoc(dc, &d), 0);
    // The origins are set before the page starts and must still appear in the record of its sheet.
    SetViewportOrg(dc, -75, -50);
    SetWindowOrg(dc, 2398, 0);
    ASSERT_GT(StartPage(dc), 0);
    Rectangle(dc, 2500, 10, 2600, 20);
    EXPECT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    EXPECT_GT(AbortDoc(dc), 0);
    const PrinterJobRecord& r = TestPrinterJobs("Recorder");
    EXPECT_EQ(4, r.startPage);
    EXPECT_EQ(2, r.startPageFailed);
    ASSERT_EQ(2u, r.sheets.size());
    EXPECT_EQ(2398, r.sheets[0].windowOrg.x);
    EXPECT_EQ(-75, r.sheets[0].viewportOrg.x);
    EXPECT_EQ(-50, r.sheets[0].viewportOrg.y);
    // Only the rectangle is listed; the origin calls came before the page.
    ASSERT_EQ(1u, r.sheets[0].calls.size());
    EXPECT_EQ("Rectangle", r.sheets[0].calls[0].name);
    EXPECT_TRUE(r.sheets[1].calls.empty());
    EXPECT_EQ((std::vector<int>{1, 2}), hooked);
    EXPECT_EQ(2u, TestPrinterPages("Recorder").size());
    DeleteDC(dc);
    GdiLogAll(false);
}

} // namespace
