// Print jobs on printer DCs: StartDoc, StartPage, EndPage, EndDoc, AbortDoc and the abort
// procedure. The PDF printer and the system's printers draw every page into a temporary
// PDF file; EndDoc hands it on (into the print folder, or to the CUPS queue) and AbortDoc
// deletes it, so a cancelled job leaves nothing behind. Test printers keep their pages
// as images and a record of each sheet.
#include "platform/gdi_internal.h"
#include "platform/msgbox.h"
#include "platform/print_internal.h"
#include "platform/win.h"

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the life of a print job: StartDoc(), then pairs of StartPage() and EndPage(), then EndDoc()
// or AbortDoc(). The job's state sits in the PrinterPages of its DC; only the page timings, the
// count of running jobs and the test records are shared by all DCs. Program code can run inside
// EndPage(), so state is looked up again after it.
std::vector<double>& pageMillis() {
    static std::vector<double> v;
    return v;
}
std::chrono::steady_clock::time_point pageStart;
// Raised by StartDoc() and lowered once per job, by EndDoc() or discard().
int activeJobs = 0;

std::map<std::string, PrinterJobRecord>& records() {
    static std::map<std::string, PrinterJobRecord> r;
    return r;
}

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
    return u;
}

// The gate for all job calls: null for a missing DC, one of another kind, or an information
// context.
PrinterPages* jobPrinter(HDC hdc) {
    DcState* dc = FindDC(hdc);
    if (!dc || dc->kind != DcKind::Printer || !dc->printer || dc->printer->info) return nullptr;
    return dc->printer.get();
}

PrinterJobRecord* testRecord(const PrinterPages& pp) {
    return pp.model.test ? &TestPrinterJobRecord(pp.model.name.device) : nullptr;
}

// Creates every missing folder of path; 0 or the errno of the first failure.
int makeFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    std::string part;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: "/a/b" is tried as "/a", then as "/a/b"
        // when no further slash is found.
        pos = path.find('/', pos + 1);
        part = path.substr(0, pos);
        if (part.empty()) continue;
        struct stat st;
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            continue;
        }
        // EEXIST is accepted because the folder can appear between stat() and mkdir().
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

std::string reason(int err) { return std::strerror(err); }

// The top window of the program above the active window (the frame while a chart
// prints), which owns the job's boxes.
HWND topWindow() {
    HWND w = GetActiveWindow();
    // Climbs by owner first, then by parent; the limit of 64 steps ends the walk even if the links
    // form a ring.
    for (int guard = 0; w && guard < 64; ++guard) {
        HWND up = GetWindow(w, GW_OWNER);
        if (!up) up = GetParent(w);
        if (!up) break;
        w = up;
    }
    return w;
}

void reportFolder(const std::string& folder, int err) {
    std::string text = "The PDF Printer cannot write its file into the folder\n\n" + folder + "\n\n" + reason(err);
    MessageBox(topWindow(), text.c_str(), "Korbo", MB_OK | MB_ICONSTOP);
}

// A new empty file for the job; its path, or "" with errno set.
std::string makeTempFile(const std::string& folder) {
    // For the PDF printer this is the print folder itself, so the later rename() stays within one
    // folder.
    std::string pattern = folder + "/.korbo-job-XXXXXX.pdf";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    // The 4 is the length of ".pdf", which mkstemps() keeps while it fills in the X characters in
    // place.
    int fd = mkstemps(buf.data(), 4);
    if (fd < 0) return {};
    close(fd);
    return std::string(buf.data());
}

std::string tempFolder() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

// "Korbo-0001.pdf" and on: the first name that is free is taken with an exclusive create
// and the job's file renamed onto it, so no existing file is ever replaced. The name, or
// "" with errno set.
std::string deliverToFolder(const std::string& temp, const std::string& folder) {
    // Stopping at 9999 keeps the number within four digits, which the copy below relies on.
    for (int n = 1; n <= 9999; ++n) {
        char digits[8] = "0000";
        char num[8];
        auto r = std::to_chars(num, num + sizeof num, n);
        size_t len = static_cast<size_t>(r.ptr - num);
        // Right-aligns the number in the zeros: 42 has length 2, is copied to position 2 and gives
        // "0042".
        std::memcpy(digits + 4 - len, num, len);
        std::string name = folder + "/Korbo-" + std::string(digits, 4) + ".pdf";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        close(fd);
        if (rename(temp.c_str(), name.c_str()) != 0) {
            // unlink() may change errno, and the caller reports the rename's error.
            int err = errno;
            unlink(name.c_str());
            errno = err;
            return {};
        }
        // The job's file was made private; the printed file gets the permissions of any
        // new file of the user's.
        const mode_t mask = umask(0);
        // The mask can only be read by setting it, so it is put back at once.
        umask(mask);
        // With a mask of 022 the file gets 0644.
        chmod(name.c_str(), 0666 & ~mask);
        return name;
    }
    // Every number was taken; the caller's message needs a reason.
    errno = EEXIST;
    return {};
}

// Hands the file to the CUPS queue; true when CUPS took it.
bool deliverToCups(const PrinterPages& pp, const std::string& temp) {
    cups_option_t* options = nullptr;
    int n = 0;
    // With no accepted count the option is left out and the queue's own setting applies.
    if (pp.copies >= 1) {
        char num[16];
        auto r = std::to_chars(num, num + sizeof num, pp.copies);
        n = cupsAddOption("copies", std::string(num, r.ptr).c_str(), n, &options);
    }
    int id = cupsPrintFile(pp.model.name.device.c_str(), temp.c_str(), "Korbo", n, options);
    cupsFreeOptions(n, options);
    // CUPS returns a positive job number on success and 0 on failure.
    if (id <= 0) {
        std::string text = "The printer " + pp.model.name.device + " did not take the print job.\n\n" +
                           cupsLastErrorString();
        MessageBox(topWindow(), text.c_str(), "Korbo", MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

// Ends the job's PDF and deletes the file.
void discard(PrinterPages& pp) {
    // The canvas is closed before its file is deleted.
    if (pp.pdf) {
        Graphics().pdfClose(*pp.pdf);
        pp.pdf.reset();
    }
    if (!pp.job.tempPath.empty()) unlink(pp.job.tempPath.c_str());
    // Must come before the reset below, which clears active.
    if (pp.job.active && activeJobs > 0) --activeJobs;
    pp.job = PrinterPages::Job{};
}

} // namespace

// Deleting a DC in the middle of a job acts like an abort: its file is removed and the job count
// stays right.
PrinterPages::~PrinterPages() {
    if (job.active) discard(*this);
}

bool PrintJobRunning() { return activeJobs > 0; }

// Creates an empty record on first use. The reference survives the adding of other devices, but
// not ClearTestPrinterJobs().
PrinterJobRecord& TestPrinterJobRecord(const std::string& device) { return records()[upper(device)]; }

const PrinterJobRecord& TestPrinterJobs(const char* device) { return records()[upper(device ? device : "")]; }

void ClearTestPrinterJobs() { records().clear(); }

const std::vector<double>& PrintJobPageMillis() { return pageMillis(); }

int SetAbortProc(HDC hdc, ABORTPROC proc) {
    PrinterPages* pp = jobPrinter(hdc);
    if (!pp) return SP_ERROR;
    pp->abortProc = proc;
    return 1;
}

// Opens the job's output and returns a job number counted across all printers. Nothing is marked
// active until every step has succeeded, so a failed start leaves no job to end.
int StartDoc(HDC hdc, const DOCINFO*) {
    PrinterPages* pp = jobPrinter(hdc);
    if (!pp || pp->job.active) return SP_ERROR;
    if (PrinterJobRecord* rec = testRecord(*pp)) {
        ++rec->startDoc;
        // Empties the shared vector instead of replacing it, so TestPrinterPages() goes on seeing
        // this DC's images.
        if (pp->pages) pp->pages->clear();
    } else {
        std::string folder = pp->model.pdf ? PdfPrintFolder() : tempFolder();
        if (int err = makeFolders(folder)) {
            // Only the PDF printer shows a box here; for a system printer the caller just gets
            // SP_ERROR.
            if (pp->model.pdf) reportFolder(folder, err);
            return SP_ERROR;
        }
        std::string temp = makeTempFile(folder);
        if (temp.empty()) {
            if (pp->model.pdf) reportFolder(folder, errno);
            return SP_ERROR;
        }
        pp->pdf = Graphics().openPdf(temp, pp->paperW, pp->paperH, pp->model.dpiX, pp->printable.left,
                                     pp->printable.top);
        if (!pp->pdf) {
            unlink(temp.c_str());
            if (pp->model.pdf) reportFolder(folder, EIO);
            return SP_ERROR;
        }
        pp->job.tempPath = temp;
    }
    pp->job.active = true;
    ++activeJobs;
    pageMillis().clear();
    static int jobs = 0;
    return ++jobs;
}

int StartPage(HDC hdc) {
    PrinterPages* pp = jobPrinter(hdc);
    if (!pp || !pp->job.active || pp->job.aborted || pp->job.inPage) return SP_ERROR;
    PrinterJobRecord* rec = testRecord(*pp);
    if (rec) {
        ++rec->startPage;
        // With a value of 3, two pages start and the third fails, since 2 + 1 >= 3. The failed
        // attempt is counted too, so later ones fail as well.
        if (pp->model.failStartPageFrom > 0 && pp->job.pagesStarted + 1 >= pp->model.failStartPageFrom) {
            ++pp->job.pagesStarted;
            ++rec->startPageFailed;
            return SP_ERROR;
        }
    }
    // A new PDF page is requested from the second page on; the first is drawn on the canvas as
    // StartDoc() opened it.
    if (pp->pdf && pp->job.pagesStarted > 0 && !Graphics().pdfNewPage(*pp->pdf)) return SP_ERROR;
    ++pp->job.pagesStarted;
    pp->job.inPage = true;
    pageStart = std::chrono::steady_clock::now();
    if (pp->pages) {
        DcState* dc = FindDC(hdc);
        pp->pages->emplace_back(std::max(dc->caps.horzRes, 0), std::max(dc->caps.vertRes, 0));
    }
    if (rec && pp->model.logSheets) {
        GdiLogDC(hdc, true);
        // Remembers where this page's calls begin, so EndPage() copies only those.
        pp->job.logStart = GdiCallLog().size();
    }
    return 1;
}

int EndPage(HDC hdc) {
    PrinterPages* pp = jobPrinter(hdc);
    if (!pp || !pp->job.active || !pp->job.inPage) return SP_ERROR;
    // Cleared before the hook and the abort procedure run, so both find the page already ended.
    pp->job.inPage = false;
    pageMillis().push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pageStart).count());
    const int sheet = pp->job.pagesStarted;
    PrinterJobRecord* rec = testRecord(*pp);
    // An index rather than a pointer, because the sheet list can grow and move its elements.
    size_t sheetIndex = 0;
    if (rec) {
        DcState* dc = FindDC(hdc);
        PrinterSheet s;
        s.job = rec->startDoc;
        s.windowOrg = dc->windowOrg;
        s.viewportOrg = dc->viewportOrg;
        if (pp->model.logSheets) {
            const std::vector<GdiCall>& log = GdiCallLog();
            // The min() covers a log that became shorter since StartPage(); the filter drops calls
            // made on other DCs.
            for (size_t k = std::min(pp->job.logStart, log.size()); k < log.size(); ++k)
                if (log[k].hdc == hdc) s.calls.push_back(log[k]);
        }
        rec->sheets.push_back(std::move(s));
        sheetIndex = rec->sheets.size() - 1;
        // The hook may delete the DC; the printer state is held meanwhile.
        std::function<void(int)> hook = pp->model.onEndPage;
        if (hook) {
            std::shared_ptr<PrinterPages> hold = FindDC(hdc)->printer;
            hook(sheet);
            if (!FindDC(hdc)) return SP_ERROR;
        }
    }
    // A zero from the abort procedure cancels the job. It is program code and may delete the DC,
    // so pp is fetched anew before it is used again.
    if (pp->abortProc && !pp->abortProc(hdc, 0)) {
        pp = jobPrinter(hdc);
        if (!pp) return SP_APPABORT;
        // From here StartPage() refuses and EndDoc() discards the job instead of delivering it.
        pp->job.aborted = true;
        if (rec) {
            // The sheet stays in the record, marked as discarded, while its image is removed.
            TestPrinterJobRecord(pp->model.name.device).sheets[sheetIndex].discarded = true;
            if (pp->pages && !pp->pages->empty()) pp->pages->pop_back();
        }
        return SP_APPABORT;
    }
    pp = jobPrinter(hdc);
    if (!pp) return SP_ERROR;
    // Counts completed pages only; EndDoc() delivers nothing without at least one.
    ++pp->job.pagesEnded;
    return 1;
}

int EndDoc(HDC hdc) {
    PrinterPages* pp = jobPrinter(hdc);
    if (!pp) return SP_ERROR;
    if (PrinterJobRecord* rec = testRecord(*pp)) ++rec->endDoc;
    if (!pp->job.active) return SP_ERROR;
    // An aborted job, or one with a page still open, is thrown away as a whole.
    if (pp->job.aborted || pp->job.inPage) {
        discard(*pp);
        return SP_ERROR;
    }
    if (pp->model.test) {
        if (activeJobs > 0) --activeJobs;
        // Only the job state is reset; images and records stay for the test to read.
        pp->job = PrinterPages::Job{};
        return 1;
    }
    const bool any = pp->job.pagesEnded > 0;
    // The PDF has to be closed before delivery, which passes on the file and not the canvas.
    bool closed = pp->pdf && Graphics().pdfClose(*pp->pdf);
    pp->pdf.reset();
    std::string temp = pp->job.tempPath;
    if (activeJobs > 0) --activeJobs;
    // The job is over before delivery begins, so a message box shown below no longer counts it as
    // running. The path and page count were saved first for that reason.
    pp->job = PrinterPages::Job{};
    int result = 1;
    if (!closed || !any) {
        // A job without pages succeeds but delivers nothing; a PDF that could not be closed is an
        // error.
        result = closed ? 1 : SP_ERROR;
    } else if (pp->model.pdf) {
        std::string folder = PdfPrintFolder();
        if (deliverToFolder(temp, folder).empty()) {
            reportFolder(folder, errno);
            result = SP_ERROR;
        }
    } else if (!deliverToCups(*pp, temp)) {
        result = SP_ERROR;
    }
    // Runs on every path. After a successful rename the temporary name no longer exists and the
    // call has no effect; otherwise it removes the leftover file.
    unlink(temp.c_str());
    return result;
}

// A test printer's record counts the call even when no job is active; only an active job is
// discarded.
int AbortDoc(HDC hdc) {
    PrinterPages* pp = jobPrinter(hdc);
    if (!pp) return SP_ERROR;
    if (PrinterJobRecord* rec = testRecord(*pp)) ++rec->abortDoc;
    if (!pp->job.active) return SP_ERROR;
    discard(*pp);
    return 1;
}
