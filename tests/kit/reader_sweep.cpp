/*
 * Feeds damaged copies of one input to the chart readers and reports the copies that break a rule.
 * A sweep derives an input from the fixture by cutting or mutating it, and runCase writes it to
 * disk, records it for crash reports, loads it into a fresh chart under the watchdog and gathers
 * broken rules as strings. The case record has to be set before the watchdog is armed, because the
 * watching thread reads it. Loading works through program globals such as the current chart, the
 * open mode and the folder paths, so cases run one after another. A separate chart may be compared
 * afterwards to show that the load touched nothing else.
 */
#include "tests/kit/reader_sweep.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "exchange/csv_tokenizer.h"
#include "exchange/import_pipeline.h"
#include "exchange/reimport_state.h"
#include "files/codec.h"
#include "files/load_dispatcher.h"
#include "files/load_state.h"
#include "files/merge.h"
#include "files/template_search.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "platform/storage.h"
#include "shell/file_state.h"

#include <algorithm>
#include "shell/shell_enums.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/embedded_chart.h"
#include "tests/kit/embedded_storage.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/invariants.h"
#include "tests/kit/snapshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unistd.h>

// A weak symbol that no linked library defines has a null address, so the program links without a
// sanitizer and setCurrent tests the address before it calls.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace kit {
namespace {

namespace fs = std::filesystem;

// ---- Files ----

fs::path sandbox() {
    const char* dir = std::getenv("KORBO_TEST_SANDBOX");
    return dir ? fs::path(dir) : fs::temp_directory_path();
}

// An empty variable counts as unset here, so kept inputs then go to the default folder.
fs::path keepFolder() {
    const char* dir = std::getenv("KORBO_SWEEP_KEEP");
    return dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "korbo-reader-sweep";
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Path separators become underscores too, so a label cannot lead into another folder: "csv/plan
// 1-prefix-12.bin" becomes "csv_plan_1-prefix-12.bin".
std::string safeName(std::string s) {
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return s;
}

// The folder of the cases' inputs: in memory where the system has such a file system, so
// that writing one input after another costs no disk writes; else in the sandbox.
fs::path caseFolder() {
    // The lambda runs at the first call and later calls return the same path. The process id in
    // the name keeps test binaries that run side by side from overwriting each other's input.
    static const fs::path folder = [] {
        std::error_code ec;
        fs::path f;
        if (fs::is_directory("/dev/shm", ec)) {
            f = fs::path("/dev/shm") / ("korbo-reader-sweep-" + std::to_string(getpid()));
            // create_directories also returns false when the folder already exists, so
            // is_directory decides. A cleared path selects the sandbox below.
            if (!fs::create_directories(f, ec) && !fs::is_directory(f, ec)) f.clear();
        }
        if (f.empty()) {
            f = sandbox() / "c" / "sweep";
            fs::create_directories(f, ec);
        } else {
            // An atexit handler is a plain function and can capture nothing, so it builds the path
            // again from the process id. Only the in-memory folder is removed at exit.
            std::atexit([] {
                std::error_code e;
                fs::remove_all(fs::path("/dev/shm") / ("korbo-reader-sweep-" + std::to_string(getpid())), e);
            });
        }
        return f;
    }();
    return folder;
}

// Keeps a failing case's input and says where.
std::string keepCase(const std::string& bytes, const std::string& label, const std::string& caseName) {
    std::error_code ec;
    fs::create_directories(keepFolder(), ec);
    const fs::path p = keepFolder() / safeName(label + "-" + caseName + ".bin");
    writeBytes(p, bytes);
    return p.string();
}

// ---- The case running now, for the watchdog and a crash ----

struct Current {
    std::string label;
    std::string caseName;
    std::string path; // the case's input on disk
};
// Written without a lock while the watchdog is disarmed. The arm() that follows takes the mutex,
// and the watching thread reads this only under that mutex and while armed.
Current current;
// Formatted ahead of time, because a signal handler must not allocate memory or use formatted
// output. A longer text is cut to 1023 characters and stays terminated.
char crashNote[1024];

// Uses write on descriptor 2 directly, which is allowed in a signal handler. The empty branch only
// consumes the result of write, since nothing can be done when it fails.
void noteCrash() {
    const ssize_t n = static_cast<ssize_t>(std::strlen(crashNote));
    if (n > 0 && write(2, crashNote, static_cast<size_t>(n)) < 0) {
    }
}

void onSignal(int sig) {
    noteCrash();
    // With the default action restored, raising the signal again ends the process by that signal,
    // so whoever started the binary still sees the crash and not a normal exit.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void setCurrent(const std::string& label, const std::string& caseName, const std::string& path) {
    current = {label, caseName, path};
    std::snprintf(crashNote, sizeof crashNote,
                  "\nreader sweep %s: case %s crashed; its input is %s\n", label.c_str(), caseName.c_str(),
                  path.c_str());
    // Handlers are installed once, at the first case, when the note already has its text. Later
    // calls only refresh the record and the note.
    static const bool installed = [] {
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(noteCrash);
        std::signal(SIGSEGV, onSignal);
        std::signal(SIGBUS, onSignal);
        std::signal(SIGFPE, onSignal);
        return true;
    }();
    (void)installed;
}

// Ends the binary when a case runs longer than the limit. One thread watches every case
// of the program, armed before a case and disarmed after it.
class Watchdog {
  public:
    static Watchdog& instance() {
        static Watchdog* dog = new Watchdog; // never destroyed: its thread runs to the end
        return *dog;
    }
    // Notifying wakes the thread from either of its waits, so that it takes up the new deadline.
    // The steady clock keeps a change of the system time from shortening or stretching the limit.
    void arm(int seconds) {
        std::lock_guard<std::mutex> lock(m_);
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        seconds_ = seconds;
        armed_ = true;
        cv_.notify_all();
    }
    void disarm() {
        std::lock_guard<std::mutex> lock(m_);
        armed_ = false;
        cv_.notify_all();
    }

  private:
    Watchdog() { std::thread([this] { watch(); }).detach(); }
    // Holds the mutex except while waiting. Each pass looks at armed_ again, so a spurious wakeup
    // or a quick disarm and arm only leads to another wait.
    void watch() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (!armed_) {
                cv_.wait(lock);
                continue;
            }
            // A timeout alone proves nothing: before the wait gets the mutex back, the case may
            // have ended, or the next one may have been armed with a later deadline. Therefore
            // armed_ and the current deadline are both tested again.
            if (cv_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "\nreader sweep %s: case %s did not finish within %d s; its input is %s\n",
                             current.label.c_str(), current.caseName.c_str(), seconds_, current.path.c_str());
                std::fflush(stderr);
                // The hung case occupies another thread and cannot be stopped from here, so the
                // whole process ends with status 3. _Exit skips the atexit clean-up, which leaves
                // the input at the path just printed.
                std::_Exit(3);
            }
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool armed_ = false;
    int seconds_ = 0;
    std::chrono::steady_clock::time_point deadline_;
};

// Disarms the watchdog when a case ends, however it ends.
struct Watched {
    explicit Watched(int seconds) { Watchdog::instance().arm(seconds); }
    ~Watched() { Watchdog::instance().disarm(); }
};

// ---- Checks ----

std::string messageText(UINT id) { return ResString(id).value_or("?"); }

// Block indexes and heap references that the invariants of the kit do not cover.
void checkBlocks(std::vector<std::string>& out) {
    // The "last" fields are indexes, with -1 for an empty list, so they must stay below the record
    // count: a last index of 9 needs 10 records.
    SCHED& s = *lpSched;
    if (s.nLastSymbol >= SymbolRecords()) out.push_back("nLastSymbol beyond the symbol records");
    if (s.nFreeTextLast < -1 || s.nFreeTextLast >= RecordsIn(s.dwBytesFreeTexts, kFreeTextObjBytes))
        out.push_back("nFreeTextLast " + std::to_string(s.nFreeTextLast) + " outside the free-text records");
    else if (s.nFreeTextLast >= 0) {
        // Reached only when the last index lies inside the block, so a damaged count is reported
        // without the check itself reading past the records.
        LockFreeTexts();
        for (int i = 0; i <= s.nFreeTextLast; ++i) {
            const FREETEXTOBJ& t = s.lpFreeTexts[i];
            if (t.nFTLastTextLine < -1 || t.nFTLastTextLine > 39)
                out.push_back("free text " + std::to_string(i) + ": nFTLastTextLine outside -1..39");
            if (t.nFTTextLen < 0 || t.nFTTextLen > 999)
                out.push_back("free text " + std::to_string(i) + ": length outside 0..999");
            // The text may end exactly at nFreeTextChars but has to end before the heap's last
            // byte. With 100 characters, offset 90 and length 10 pass only if the heap has at
            // least 101 bytes. A negative offset or a zero length refers to no text and is passed
            // over.
            if (t.nFTTextOff >= 0 && t.nFTTextLen > 0 &&
                (t.nFTTextOff + t.nFTTextLen > s.nFreeTextChars || t.nFTTextOff + t.nFTTextLen >= s.dwBytesFreeTextHeap))
                out.push_back("free text " + std::to_string(i) + ": text outside the heap");
        }
        UnlockFreeTexts();
    }
    if (s.nFreeTextChars < 0 || s.nFreeTextChars > 19998) out.push_back("nFreeTextChars outside 0..19998");
    if (s.nPictureLast < -1 || s.nPictureLast >= RecordsIn(s.dwBytesPictures, kGraphicObjBytes))
        out.push_back("nPictureLast outside the picture records");
    else if (s.nPictureLast >= 0) {
        LockPictures();
        // strnlen returns the full field size when it finds no zero byte, which is the case
        // reported here.
        for (int i = 0; i <= s.nPictureLast; ++i)
            if (strnlen(s.lpPictures[i].szPicPath, sizeof s.lpPictures[i].szPicPath) >= sizeof s.lpPictures[i].szPicPath)
                out.push_back("picture " + std::to_string(i) + ": path without terminator");
        UnlockPictures();
    }
    // Pairs each last index with the byte size of its own block. The three lists share one record
    // size, so a single loop can test them.
    const std::pair<const char*, std::pair<int16_t, int32_t>> lists[] = {
        {"nLineObjLast", {s.nLineObjLast, s.dwBytesLineObjs}},
        {"nBoxObjLast", {s.nBoxObjLast, s.dwBytesBoxObjs}},
        {"nCircleObjLast", {s.nCircleObjLast, s.dwBytesCircleObjs}},
    };
    for (const auto& [name, v] : lists)
        if (v.first < -1 || v.first >= RecordsIn(v.second, kDrawObjBytes))
            out.push_back(std::string(name) + " outside its object records");
}

// A second chart that must not change while another is read.
class Witness {
  public:
    // Fills the chart with symbols, a link and texts, so that there is content in which a stray
    // write can show. The witness chart is left current, so a case has to make its own chart
    // current afterwards.
    Witness() : chart_(std::make_unique<ScopedChart>()) {
        chart_->MakeCurrent();
        ChartBuilder b;
        b.Lines(4);
        b.Symbols(1, 3);
        b.Symbols(3, 2);
        b.Link(1, 0, 3, 1, 2);
        char text[] = "Witness cell";
        SetCellText(0, 2, text, 0);
        SetSymbolText(lpSched->nLastSymbol, "Witness symbol");
        before_ = CaptureChart();
    }
    // The comparison is with the state at construction, so a change made by an uncompared case
    // shows at the next comparison: with compareEvery 97, damage done by case 50 is reported with
    // case 97. Leaves the witness chart current.
    void Check(std::vector<std::string>& out) {
        chart_->MakeCurrent();
        const std::string diff = FirstDifference(before_, CaptureChart());
        if (!diff.empty()) out.push_back("the other open chart changed: " + diff);
    }

  private:
    std::unique_ptr<ScopedChart> chart_;
    Snapshot before_;
};

// The parameters are references to arrays, so sizeof gives the whole buffer. With pointers it
// would give the pointer's size and copy only a few bytes.
void saveGlobals(char (&charts)[kPathBufferSize], char (&templates)[kPathBufferSize]) {
    std::memcpy(charts, szChartsFolder, sizeof charts);
    std::memcpy(templates, szTemplatesFolder, sizeof templates);
}

// Loads the case through its route into the current chart.
void loadCase(const std::string& bytes, const SweepOptions& o, const fs::path& file, HWND window) {
    SCHED& s = *lpSched;
    // These mode flags are globals that an earlier case may have left set, so they are cleared
    // before the route chooses how to load.
    bMergeChart = 0;
    bReadFromStream = 0;
    bWriteToStream = 0;
    switch (o.route) {
    case SweepRoute::ChartFile: {
        lstrcpyn(s.szFileName, file.c_str(), sizeof s.szFileName);
        nOpenMode = OPEN_CHART;
        bAskFileName = 0;
        OFSTRUCT of;
        char name[kPathBufferSize] = {};
        LoadFileIntoChart(window, &of, name);
        break;
    }
    case SweepRoute::Stream: {
        // The reader gets its bytes from memory. The copy on disk serves only the crash and
        // timeout messages on this route.
        MemoryStream stream(std::vector<BYTE>(bytes.begin(), bytes.end()));
        LoadEmbeddedChart(&stream, window);
        break;
    }
    case SweepRoute::TemplateSearch:
        // Only the bare file name is passed. The folder comes from szTemplatesFolder, which
        // runCase has pointed at the folder of the inputs.
        lstrcpyn(s.szTemplateName, file.filename().c_str(), sizeof s.szTemplateName);
        LoadChartTemplate(-1);
        break;
    case SweepRoute::TemplateMode: {
        // The answer to the dialog has to be queued before the load asks for it. runCase reports
        // an answer that is still pending afterwards.
        ExpectOpenDialog("Open Template File", file.string());
        nOpenMode = OPEN_TEMPLATE;
        OFSTRUCT of;
        char name[kPathBufferSize] = {};
        LoadFileIntoChart(window, &of, name);
        break;
    }
    case SweepRoute::Import: {
        lstrcpyn(s.szFileName, file.c_str(), sizeof s.szFileName);
        nOpenMode = OPEN_IMPORT;
        nImportKind = o.importKind;
        bAskFileName = 0;
        // Set before prepareChart runs, because that callback may read the pending file's name.
        lstrcpyn(szPendingFile, file.c_str(), sizeof szPendingFile);
        if (o.prepareChart) o.prepareChart();
        OFSTRUCT of;
        char name[kPathBufferSize] = {};
        LoadFileIntoChart(window, &of, name);
        break;
    }
    case SweepRoute::CompoundFile:
        LoadEmbeddedStorageBytes(bytes, window);
        break;
    case SweepRoute::Merge:
        // The target chart is filled first, so that the merge meets existing lines and symbols and
        // not just an empty chart.
        if (o.prepareChart) o.prepareChart();
        ExpectOpenDialog("Merge Schedule", file.string());
        MergeChartFile(window);
        break;
    }
}

// Returns true when no rule broke and the running test has no fatal failure. A null witness skips
// the comparison, and moveBlocks makes growing blocks change their address.
bool runCase(const std::string& bytes, const SweepOptions& o, const std::string& caseName, Witness* witness,
             bool moveBlocks) {
    // The input on disk: in the templates folder for a template search, else the sandbox.
    const fs::path folder = caseFolder();
    // The name is fixed for each route, so every case overwrites the one before it. Only failing
    // inputs are copied elsewhere, by keepCase.
    const fs::path file = folder / (o.route == SweepRoute::TemplateSearch ? "PLAN.KTP"
                                    : o.route == SweepRoute::Import       ? "case.csv"
                                                                          : "case.kq4");
    writeBytes(file, bytes);
    setCurrent(o.label, caseName, file.string());

    char charts[kPathBufferSize], templates[kPathBufferSize];
    saveGlobals(charts, templates);
    // Both folder globals are redirected for the case, and the saved copies go back after the
    // checks.
    lstrcpyn(szTemplatesFolder, folder.c_str(), kPathBufferSize);
    lstrcpyn(szChartsFolder, (sandbox() / "c" / "sweep-charts").c_str(), kPathBufferSize);

    std::vector<std::string> broken;
    // Taken before the chart exists, so the later difference counts only files opened during this
    // case.
    const int filesBefore = FsOpenFileCount();
    const int16_t importingBefore = bImporting;
    const char listSepBefore = ImportListSeparator();
    {
        ChartOptions chartOptions;
        chartOptions.moveOnRealloc = moveBlocks;
        ScopedChart chart(chartOptions);
        if (!chart.created) {
            ADD_FAILURE() << "reader sweep " << o.label << ": no chart for case " << caseName;
            return false;
        }
        // The log is emptied so that boxes from earlier cases are not held against this one.
        ClearMessageBoxLog();
        AcceptAllBoxes();
        {
            // Only the load is timed. The inner block ends before the checks, which disarms the
            // watchdog.
            Watched dog(o.watchdogSeconds);
            chart.MakeCurrent();
            loadCase(bytes, o, file, chart.window);
        }
        // The load may have switched charts, so this one is made current again before its fields
        // are read.
        SCHED& s = chart.MakeCurrent();

        // The log holds captions and texts, not ids, so the allowed ids are first turned into
        // texts. A box passes with the standard caption and one of these texts, or when its
        // caption, a tab and its text match an entry of allowedBoxes exactly.
        std::set<std::string> allowed;
        for (UINT id : o.allowedMessages) allowed.insert(messageText(id));
        for (const MessageBoxRecord& box : MessageBoxLog())
            if ((box.caption != "Message from Korbo" || !allowed.count(box.text)) &&
                std::find(o.allowedBoxes.begin(), o.allowedBoxes.end(), box.caption + "\t" + box.text) ==
                    o.allowedBoxes.end())
                broken.push_back("box \"" + box.caption + "\": \"" + box.text + "\"");
        if (PendingFileDialogs() != 0) broken.push_back("the Open dialog was not shown");

        for (const std::string& v : ChartInvariantViolations()) broken.push_back(v);
        checkBlocks(broken);

        // An import works with shared buffers and settings, so the route also has to leave them as
        // they were before the load, even when the data was refused.
        if (o.route == SweepRoute::Import) {
            if (s.bBlocksLocked) broken.push_back("the chart blocks are left locked");
            if (ImportBuffersAllocated()) broken.push_back("the import buffers are left allocated");
            if (bImporting != importingBefore) broken.push_back("bImporting changed");
            if (listSepBefore != ImportListSeparator()) broken.push_back("szListSep changed");
        }
        // A chart opened by path may keep its file open, which permits a difference of exactly
        // one. On the other routes, and after a refused file, the difference must be zero; a
        // negative one is reported as well.
        const bool holdsFile = o.route == SweepRoute::ChartFile && s.hChartFile > 0;
        if (o.route != SweepRoute::ChartFile && s.hChartFile != 0)
            broken.push_back("the chart holds a file handle");
        const int open = FsOpenFileCount() - filesBefore;
        if (open != (holdsFile ? 1 : 0)) broken.push_back(std::to_string(open) + " file(s) left open");
        // Closed here so that the next case starts from an even count. Zeroing the handle keeps
        // the chart from referring to a closed file.
        if (holdsFile) _lclose(s.hChartFile);
        s.hChartFile = 0;
        bMergeChart = 0;
    }
    AcceptAllBoxes();
    // Runs after the block has destroyed the case's chart, so damage done while freeing it is
    // found too.
    if (witness) witness->Check(broken);
    std::memcpy(szChartsFolder, charts, sizeof charts);
    std::memcpy(szTemplatesFolder, templates, sizeof templates);

    if (broken.empty() && !::testing::Test::HasFatalFailure()) return true;
    const std::string kept = keepCase(bytes, o.label, caseName);
    std::string all;
    for (const std::string& b : broken) all += "\n  " + b;
    // All broken rules go into one non-fatal failure, so the sweep can carry on with its next
    // case.
    ADD_FAILURE() << "reader sweep " << o.label << ": case " << caseName << " failed; its input is kept in "
                  << kept << all;
    return false;
}

// A small deterministic generator, the same on every platform.
struct Rng {
    uint64_t state;
    // The added constant gives seed 0 a nonzero state. From a zero state the shifts and
    // exclusive-ors would yield zero forever.
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // An xorshift step followed by a multiplication, of which the upper 32 bits are returned. Each
    // case depends on the order of these draws, so an added or removed draw changes the inputs
    // that the same seeds produce.
    uint32_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Gives 0 to n - 1. For n = 0 it returns 0 without drawing a number.
    size_t below(size_t n) { return n ? next() % n : 0; }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The start of a number field at or after `from` (a digit or minus sign after a blank or
// a letter), or npos.
size_t numberStart(const std::string& b, size_t from) {
    // Any byte but a digit or a minus may stand before the field. In "12,-5" a search from index 1
    // passes over the 2, which continues a number, and stops at index 3, the minus.
    for (size_t i = from; i < b.size(); ++i)
        if ((isDigit(b[i]) || b[i] == '-') && (i == 0 || !isDigit(b[i - 1])) && (i == 0 || b[i - 1] != '-'))
            return i;
    return std::string::npos;
}

} // namespace

std::string MutateBytes(const std::string& bytes, uint32_t seed, int caseNumber) {
    // Shifting the seed keeps seeds apart for case numbers below 2^20: seed 1 with case 3 gives
    // 1048579. The same pair rebuilds the same input.
    Rng rng((uint64_t(seed) << 20) ^ uint64_t(caseNumber));
    std::string b = bytes;
    const size_t n = b.size();
    switch (rng.below(6)) {
    case 0: // one random byte
        if (n) b[rng.below(n)] = static_cast<char>(rng.next() & 0xFF);
        break;
    case 1: { // a digit made '9' or '-'
        if (!n) break;
        // The search starts at a random place and wraps round, so digits before it can be reached
        // too. Input without digits stays unchanged.
        const size_t start = rng.below(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (start + k) % n;
            if (isDigit(b[i])) {
                b[i] = rng.below(2) ? '9' : '-';
                break;
            }
        }
        break;
    }
    case 2: { // a number field set to 32767 or -5
        size_t i = numberStart(b, rng.below(n ? n : 1));
        if (i == std::string::npos) i = numberStart(b, 0);
        if (i == std::string::npos) break;
        // Both texts are padded to eight characters, so an eight-byte field is replaced whole and
        // the bytes after it keep their positions. Near the end of the input the text is cut.
        const char* text = rng.below(2) ? "32767   " : "-5      ";
        for (size_t k = 0; k < 8 && i + k < n; ++k) b[i + k] = text[k];
        break;
    }
    case 3: { // a range duplicated
        if (!n) break;
        const size_t at = rng.below(n);
        // The range stays inside the input: with 300 bytes, position 100 allows lengths 1 to 200,
        // and position 20 allows 1 to 256.
        const size_t len = 1 + rng.below(std::min<size_t>(256, n - at));
        b.insert(at, b.substr(at, len));
        break;
    }
    case 4: { // a range deleted
        if (!n) break;
        const size_t at = rng.below(n);
        const size_t len = 1 + rng.below(std::min<size_t>(256, n - at));
        b.erase(at, len);
        break;
    }
    default: { // garbage appended
        const size_t len = 1 + rng.below(64);
        for (size_t k = 0; k < len; ++k) b.push_back(static_cast<char>(rng.next() & 0xFF));
        break;
    }
    }
    return b;
}

std::string MutateTextBytes(const std::string& bytes, uint32_t seed, int caseNumber) {
    // The other shift and the extra constant give this generator a different sequence from the one
    // MutateBytes builds for the same seed and case.
    Rng rng((uint64_t(seed) << 21) ^ uint64_t(caseNumber) ^ 0x5A5Au);
    if (rng.below(3) == 0) return MutateBytes(bytes, seed, caseNumber);
    std::string b = bytes;
    const size_t n = b.size();
    // One more than the last index is possible, so an insertion can also land at the very end.
    const size_t at = rng.below(n + 1);
    switch (rng.below(5)) {
    case 0: { // a separator or quote inserted or deleted
        const char c = rng.below(2) ? ',' : '"';
        if (rng.below(2)) {
            b.insert(at, 1, c);
        } else {
            // Deletes the first such character at or after the position, wrapping round. Without
            // one, the input stays as it is.
            for (size_t k = 0; k < n; ++k)
                if (b[(at + k) % n] == c) {
                    b.erase((at + k) % n, 1);
                    break;
                }
        }
        break;
    }
    case 1: { // a CR, LF or NUL inserted
        const char bytesIn[] = {'\r', '\n', '\0'};
        b.insert(at, 1, bytesIn[rng.below(3)]);
        break;
    }
    case 2: { // a digit run made 20 digits long
        size_t i = numberStart(b, at < n ? at : 0);
        if (i == std::string::npos) i = numberStart(b, 0);
        if (i == std::string::npos) break;
        // A minus sign is kept, so "-12" can become a minus followed by twenty sevens. The
        // repeated digit is never 0, so the value exceeds a signed 64-bit integer.
        if (b[i] == '-') ++i;
        size_t end = i;
        while (end < b.size() && isDigit(b[end])) ++end;
        b.replace(i, end - i, std::string(20, static_cast<char>('1' + rng.below(9))));
        break;
    }
    default: { // a count line set to 129, -1 or 40 digits
        const char* values[] = {"129", "-1", "1234567890123456789012345678901234567890"};
        const std::string value = values[rng.below(3)];
        std::vector<std::pair<size_t, size_t>> counts; // lines of digits alone
        size_t start = 0;
        while (start < b.size()) {
            size_t end = b.find('\n', start);
            if (end == std::string::npos) end = b.size();
            size_t last = end;
            // The carriage return is left out of the recorded length, so replacing the number
            // keeps the line ending. "12\r\nab\n7" yields position 0 with length 2 and position 7
            // with length 1.
            if (last > start && b[last - 1] == '\r') --last;
            bool digits = last > start;
            for (size_t k = start; k < last; ++k) digits = digits && isDigit(b[k]);
            if (digits) counts.push_back({start, last - start});
            start = end + 1;
        }
        if (counts.empty()) break;
        const auto [pos, len] = counts[rng.below(counts.size())];
        b.replace(pos, len, value);
        break;
    }
    }
    return b;
}

SweepOptions ImportSweepOptions(const std::string& label, int16_t kind) {
    SweepOptions o;
    o.label = label;
    o.route = SweepRoute::Import;
    o.importKind = kind;
    // Replaces the default list, so 47 and 74 count as failures on an import.
    o.allowedMessages = {45, 101};
    return o;
}

bool CheckReaderCase(const std::string& bytes, const SweepOptions& options, const std::string& caseName,
                     bool compareWitness) {
    std::optional<Witness> witness;
    if (compareWitness) witness.emplace();
    // Blocks are moved whenever they grow, so a replay is at least as strict about stale pointers
    // as the sweep that found the case.
    return runCase(bytes, options, caseName, witness ? &*witness : nullptr, true);
}

int SweepPrefixes(const std::string& bytes, const SweepOptions& options) {
    Witness witness;
    const size_t prefixes = bytes.size() + 1;
    size_t stride = 1;
    if (prefixes > options.maxPrefixCases) {
        // An odd stride that is no multiple of 5 meets every offset within the 8- and
        // 16-byte number fields.
        stride = (prefixes + options.maxPrefixCases - 1) / options.maxPrefixCases;
        while (stride % 2 == 0 || stride % 5 == 0) ++stride;
    }
    int cases = 0, failures = 0;
    for (size_t len = 0; len < prefixes; len += stride) {
        // Case 0 is compared first. A compareEvery of 0 turns comparisons off, whereas moveEvery
        // is used as a divisor and must not be 0.
        const bool compare = options.compareEvery > 0 && cases % options.compareEvery == 0;
        if (!runCase(bytes.substr(0, len), options, "prefix-" + std::to_string(len), compare ? &witness : nullptr,
                     cases % options.moveEvery == 0))
            ++failures;
        ++cases;
        if (failures >= 5 || ::testing::Test::HasFatalFailure()) break;
    }
    // The whole input is always among the cases.
    if (failures < 5 && (prefixes - 1) % stride != 0) {
        // Needed when the stride steps over the full length: 100000 bytes at stride 9 end the loop
        // at 99999.
        runCase(bytes, options, "prefix-" + std::to_string(bytes.size()), nullptr, true);
        ++cases;
    }
    return cases;
}

// The case count runs on across seeds, so the sampling does not restart with each one: 8 seeds of
// 40 cases make 320, compared at cases 0, 97, 194 and 291. Five failures end the sweep early.
int SweepMutations(const std::string& bytes, const SweepOptions& options) {
    Witness witness;
    int cases = 0, failures = 0;
    for (uint32_t seed : options.seeds) {
        for (int k = 0; k < options.casesPerSeed; ++k) {
            const bool compare = options.compareEvery > 0 && cases % options.compareEvery == 0;
            // The name holds the two numbers from which the mutation function rebuilds the input.
            const std::string name = "seed-" + std::to_string(seed) + "-case-" + std::to_string(k);
            const std::string input =
                options.route == SweepRoute::Import ? MutateTextBytes(bytes, seed, k) : MutateBytes(bytes, seed, k);
            if (!runCase(input, options, name, compare ? &witness : nullptr,
                         cases % options.moveEvery == 0))
                ++failures;
            ++cases;
            if (failures >= 5 || ::testing::Test::HasFatalFailure()) return cases;
        }
    }
    return cases;
}

} // namespace kit
