/*
 * Lets a print-job test act while a job is running, read back the PDFs a job wrote, and begin and
 * end with the job globals reset. A function given to Post waits in one shared list, and its index
 * travels in a posted message; the window procedure takes it out and runs it when a message loop
 * dispatches that message. The PDF readers run a command through popen and cut the answer from its
 * text. The fixture sets up a printer and the job globals, then at the end checks that the job
 * left nothing open before it resets them.
 */
#include "tests/exchange/print_job_kit.h"

#include "platform/controls.h"
#include "tests/kit/ui_driver.h"

#include <algorithm>
#include <cstdlib>

namespace printkit {

namespace {

constexpr UINT kRunNow = WM_USER + 71;

std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> p;
    return p;
}

LRESULT DuringJobProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kRunNow) {
        if (w < pending().size() && pending()[w]) {
            // Taken out and emptied before the call, because f may call Post and a growing list
            // would move the function while it runs. The slot itself stays, so the indexes in
            // messages still queued keep their meaning.
            std::function<void()> f = std::move(pending()[w]);
            pending()[w] = nullptr;
            f();
        }
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

DuringJob::DuringJob() {
    WNDCLASS existing;
    // The class stays registered after the first DuringJob, and registering the same name again
    // would fail.
    if (!GetClassInfo(HINSTANCE{}, "PrintTestLater", &existing)) {
        WNDCLASS wc;
        wc.lpfnWndProc = DuringJobProc;
        wc.lpszClassName = "PrintTestLater";
        RegisterClass(&wc);
    }
    window_ = CreateWindow("PrintTestLater", "", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
}

DuringJob::~DuringJob() {
    // A slot is null once its function has run, so one still set was posted but never dispatched.
    for (const auto& f : pending()) EXPECT_FALSE(f) << "a function meant for the job never ran";
    pending().clear();
    DestroyWindow(window_);
}

void DuringJob::Post(std::function<void()> f) {
    pending().push_back(std::move(f));
    PostMessage(window_, kRunNow, pending().size() - 1, 0);
}

void PostClick(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    // The middle of the control in client coordinates: 60 by 20 gives (30, 10).
    const LPARAM at = MAKELPARAM32(static_cast<uint32_t>(r.right / 2), static_cast<uint32_t>(r.bottom / 2));
    PostMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(control, WM_LBUTTONUP, 0, at);
}

std::vector<std::string> PdfFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // With ec passed, a missing folder gives an empty list instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".pdf") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

namespace {
// Takes the rest of the line after the first match of field, without leading blanks: "Pages:   3"
// gives "3". If the command prints nothing or the field is absent, the result is empty.
std::string pdfinfoField(const std::string& file, const std::string& field) {
    const std::string info = CommandOutput("pdfinfo '" + file + "' 2>/dev/null");
    const size_t at = info.find(field);
    if (at == std::string::npos) return {};
    size_t b = at + field.size();
    while (b < info.size() && info[b] == ' ') ++b;
    const size_t e = info.find('\n', b);
    return info.substr(b, e == std::string::npos ? std::string::npos : e - b);
}
} // namespace

int PdfPages(const std::string& file) {
    const std::string v = pdfinfoField(file, "Pages:");
    return v.empty() ? -1 : std::atoi(v.c_str());
}

std::string PdfPageSize(const std::string& file) { return pdfinfoField(file, "Page size:"); }

std::string PdfPageText(const std::string& file, int page) {
    const std::string k = std::to_string(page);
    return CommandOutput("pdftotext -layout -f " + k + " -l " + k + " '" + file + "' - 2>/dev/null");
}

void PrintTest::SetUp() {
    kit::PaintTest::SetUp();
    UsePrinter(PlainPrinter());
    ClearTestPrinterJobs();
    ClearBarFaceLog();
    nPrintScaling = PRSCALE_SPECIFIED;
    fPrintScaleX = fPrintScaleY = 1.0f;
    bPrintNoDialog = 0;
    bPrintCancelled = 0;
    pdPrinter = PRINTDLG{};
    pdPrinter.nCopies = 1;
}

void PrintTest::TearDown() {
    EXPECT_FALSE(hwndPrintStatus) << "the status box outlived its job";
    EXPECT_FALSE(hdcOutput) << "the job's DC outlived its job";
    EXPECT_EQ(OUT_SCREEN, nOutputKind);
    nPrintScaling = PRSCALE_SPECIFIED;
    fPrintScaleX = fPrintScaleY = 1.0f;
    SetPrintDialogHandler(nullptr);
    // pdPrinter may hold the very handles of the kept printer. Those must survive here, because
    // the next UsePrinter frees them and would otherwise free them twice.
    if (pdPrinter.hDevMode && pdPrinter.hDevMode != hPrinterDevMode) GlobalFree(pdPrinter.hDevMode);
    if (pdPrinter.hDevNames && pdPrinter.hDevNames != hPrinterDevNames) GlobalFree(pdPrinter.hDevNames);
    pdPrinter = PRINTDLG{};
    kit::PaintTest::TearDown();
    if (hdcMeasure) DeleteDC(hdcMeasure);
    hdcMeasure = HDC{};
    szPrinterDriver = szPrinterDevice = szPrinterPort = "";
    ClearTestPrinters();
    ClearTestPrinterJobs();
    printDir_.reset();
}

std::string PrintTest::PrintFolder() {
    // Built on the first call, then reused. Deleting what an earlier run left keeps old PDFs out
    // of the test's counts.
    if (folder_.empty()) {
        const char* box = std::getenv("KORBO_TEST_SANDBOX");
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::string(box ? box : "/tmp") + "/print-" + t->test_suite_name() + "-" + t->name();
        std::filesystem::remove_all(folder_);
        printDir_ = std::make_unique<kit::ScopedEnv>("KORBO_PRINT_DIR", folder_.c_str());
    }
    return folder_;
}

} // namespace printkit
