// Importing CSV files into the built korbo as a child process: the command-line import of
// each layout, a multi-pass expanded file printed to the PDF printer, and hostile files.
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using childkit::ChildRun;
using childkit::KorboSandbox;

constexpr double kTimeLimit = 90;

fs::path root() { return childkit::ShortSandboxRoot(); }

fs::path writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
}

std::string describe(const ChildRun& r) {
    return "timed out " + std::to_string(r.timedOut) + ", exit " + std::to_string(r.code) + ", signal " +
           std::to_string(r.signal) + ", output:\n" + r.out;
}

int pdfPages(const fs::path& pdf) {
    const std::string info = childkit::CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string pdfText(const fs::path& pdf) {
    return childkit::CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

struct Seen {
    ChildRun run;
    std::string windows, boxes;
};

Seen korbo(const KorboSandbox& box, const std::vector<std::string>& args, int exitAfterMs = 1500) {
    const fs::path windows = box.root / "windows.txt", boxes = box.root / "boxes.txt";
    fs::remove(windows);
    fs::remove(boxes);
    childkit::EnvList extra = {{"KORBO_WINDOW_LOG", windows.string()}, {"KORBO_BOX_LOG", boxes.string()}};
    if (exitAfterMs > 0) extra.push_back({"KORBO_EXIT_AFTER_MS", std::to_string(exitAfterMs)});
    Seen r;
    r.run = childkit::RunChild(childkit::KorboBinary(), args, box.Env(extra), kTimeLimit, box.driveC);
    r.windows = processkit::ReadAll(windows);
    r.boxes = processkit::ReadAll(boxes);
    return r;
}

const std::string kHeader = "Harbour Works\r\nPhase Two\r\n\r\n1/2/2024\r\n12/31/2024\r\n";

// The command line imports each layout into an untitled chart, and /print prints what was
// imported: the cells reach the printed page.
TEST(ImportProcess, TheCommandLineImportsEachLayoutIntoAnUntitledChart) {
    struct Case {
        const char* word;
        std::string bytes;
        const char* seen; // a cell text the printed page shows
    };
    const Case cases[] = {
        {"/basic", kHeader + "Foundations,Pour,1/5/2024,1/19/2024\r\n", "Foundations"},
        {"/expanded", kHeader + "Steelwork,Deck,Crane,,Notes,\r\n1\r\n1/5/2024,Lift,1,1,0,0,0,0,9,0\r\n", "Steelwork"},
        {"/expanded10", kHeader + "Cables,B,C,D,E,Anchors,G,H,I,J\r\n0\r\n", "Cables"},
        {"/projectcsv", "1,Painting,Crew,4,5,6,7,8,9,10,11,1/5/2024,2/9/2024\r\n", "Painting"},
        {"/timelinecsv", "1,Lighting,2024,1,5,9,a,b,c,d,e,f,2024,2,1,17\r\n", "Lighting"},
        {"/timelinecsvwin", "Survey,Opening,Ribbon,x,1/5/2024,1/9/2024\r\n", "Opening"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        KorboSandbox box(root());
        const fs::path csv = writeFile(box.driveC / "plan.csv", c.bytes);
        const Seen r = korbo(box, {"/print", csv.string(), c.word}, 0);
        ASSERT_TRUE(r.run.exited) << describe(r.run);
        EXPECT_EQ(0, r.run.code) << describe(r.run);
        EXPECT_EQ("", r.boxes);
        const auto files = box.PrintFiles();
        ASSERT_EQ(1u, files.size());
        EXPECT_TRUE(contains(pdfText(files[0]), c.seen)) << pdfText(files[0]);
    }
    // Without /print the chart stays open, untitled.
    KorboSandbox box(root());
    const fs::path csv = writeFile(box.driveC / "plan.csv", cases[1].bytes);
    const Seen r = korbo(box, {csv.string()});
    ASSERT_TRUE(r.run.exited) << describe(r.run);
    EXPECT_EQ("", r.boxes);
    EXPECT_TRUE(contains(r.windows, "chart\t1\t1\t(Untitled)\n")) << r.windows;
}

// An expanded file of three passes: the first two print to the PDF printer without the
// Print dialog, one PDF a pass with the pass's pages; the third stays in the chart.
TEST(ImportProcess, PrintPassesOfAnExpandedFileBecomeOnePdfEach) {
    KorboSandbox box(root());
    std::string bytes = kHeader;
    for (int n = 0; n < 3; ++n) bytes += "First" + std::to_string(n) + ",,,,,\r\n1\r\n1/5/2024,a,1,1,0,0,0,0,0,0\r\n";
    bytes += "@PRINT\r\n" + kHeader;
    for (int n = 0; n < 10; ++n) bytes += "Second" + std::to_string(n) + ",,,,,\r\n0\r\n";
    bytes += "@print\r\n" + kHeader + "Third,,,,,\r\n0\r\n";
    const fs::path csv = writeFile(box.driveC / "passes.csv", bytes);
    const Seen r = korbo(box, {csv.string()}, 2500);
    ASSERT_TRUE(r.run.exited) << describe(r.run);
    EXPECT_EQ(0, r.run.code) << describe(r.run);
    EXPECT_EQ("", r.boxes) << "no Print dialog, no message";
    const auto files = box.PrintFiles();
    ASSERT_EQ(2u, files.size());
    // Seven lines a page: 3 lines give one page, 10 lines two.
    EXPECT_EQ(1, pdfPages(files[0]));
    EXPECT_EQ(2, pdfPages(files[1]));
    EXPECT_TRUE(contains(pdfText(files[0]), "First2"));
    EXPECT_TRUE(contains(pdfText(files[1]), "Second9"));
    EXPECT_FALSE(contains(pdfText(files[1]), "First0")) << "the chart was cleared between passes";
    EXPECT_TRUE(contains(r.windows, "chart\t1\t1\t(Untitled)\n")) << r.windows;
}

// Hostile files: each import ends with a clear message or none, the program keeps
// running and ends normally.
TEST(ImportProcess, HostileFilesNeitherCrashNorHang) {
    std::string binary;
    for (int i = 0; i < 200000; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
    std::string many = kHeader;
    for (int i = 0; i < 100000; ++i) many += "T" + std::to_string(i) + ",x,1/" + std::to_string(i % 28 + 1) + "/2024\n";
    const std::string cases[] = {
        kHeader + std::string(1000000, 'x'),
        kHeader + "A," + std::string(100000, 'b') + ",1/5/2024\r\n",
        kHeader + "A,B," + std::string(1000, '1') + "/5/2024\r\n" + "A,,99/99/99999\r\n" + "A,,1/5/32767\r\n",
        binary,
        many,
        kHeader + std::string(5000, ','),
        kHeader + "\"unterminated,1/5/2024\r\n",
        // Dates at the ends of what a date can be: the chart spans them.
        "1,Far,Owner,4,5,6,7,8,9,10,11,1/5/1000,3/10/32767\r\n1,Far,2024,1,1,0,a,b,c,d,e,f,32767,12,31,24\r\n",
    };
    int k = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(k++);
        KorboSandbox box(root());
        const fs::path csv = writeFile(box.driveC / "hostile.csv", bytes);
        for (const char* word : {"/basic", "/expanded", "/projectcsv", "/timelinecsv"}) {
            SCOPED_TRACE(word);
            const Seen r = korbo(box, {csv.string(), word}, 600);
            ASSERT_TRUE(r.run.exited) << describe(r.run);
            EXPECT_EQ(0, r.run.code) << describe(r.run);
            EXPECT_TRUE(r.boxes.empty() || contains(r.boxes, "Problem allocating memory")) << r.boxes;
        }
    }
}

} // namespace
