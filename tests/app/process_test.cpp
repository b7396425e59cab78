// The built korbo as users start it: a child process under the Qt host, offscreen (and
// under Xvfb where it is installed), with folders of its own, no printer system, and a
// time limit: a hang fails, and so does a busy loop at idle.
#include "files/chart_v31a.h"
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/paint_pass.h"
#include "tests/shell/program_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using childkit::ChildRun;
using childkit::KorboSandbox;

// Far more than any run takes, even under the sanitizers: reaching it means a hang.
constexpr double kTimeLimit = 60;

constexpr const char* kTitle = "Harbour Bridge Works";
constexpr const char* kHeading = "Activity";

fs::path testRoot() { return childkit::ShortSandboxRoot(); }

enum class Version { V400, V31A };

// A chart file with a title line and a column heading, in the given version.
std::string writeChart(const fs::path& file, Version version, const std::function<void(SCHED&)>& edit = {}) {
    EXPECT_TRUE(processkit::WriteChart(
        file,
        [&](SCHED& s) {
            std::snprintf(s.szTitle1, sizeof s.szTitle1, "%s", kTitle);
            std::snprintf(s.aLeftCols[0].szColHead1, sizeof s.aLeftCols[0].szColHead1, "%s", kHeading);
            if (edit) edit(s);
        },
        version == Version::V400 ? WriteChartV400 : WriteChartV31A));
    return file.string();
}

ChildRun korbo(const KorboSandbox& box, const std::vector<std::string>& args, const childkit::EnvList& extra = {}) {
    return childkit::RunChild(childkit::KorboBinary(), args, box.Env(extra), kTimeLimit, box.driveC);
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

std::string pdfText(const fs::path& pdf, int page) {
    const std::string k = std::to_string(page);
    return childkit::CommandOutput("pdftotext -layout -f " + k + " -l " + k + " '" + pdf.string() + "' - 2>/dev/null");
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// ---- /print ----

struct PrintCase {
    const char* name;
    Version version;
    std::function<void(SCHED&)> edit;
    int chartPages;
    bool tiled; // a page larger than the paper: more sheets than pages
};

class PrintProcess : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintProcess, PrintsEveryPageIntoOnePdfAndEnds) {
    const PrintCase& c = GetParam();
    KorboSandbox box(testRoot());
    const std::string chart = writeChart(box.driveC / (c.version == Version::V31A ? "plan.kq3" : "plan.kq4"),
                                         c.version, c.edit);
    const ChildRun r = korbo(box, {"/print", chart});
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(0, r.code) << describe(r);
    const auto files = box.PrintFiles();
    ASSERT_EQ(1u, files.size()) << "one PDF, no temporary file left";
    EXPECT_EQ("Korbo-0001.pdf", files[0].filename().string());
    // The printed file is the user's like any new file (not private to the job).
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<fs::perms>(0666 & ~mask), fs::status(files[0]).permissions() & fs::perms::all);
    const int sheets = pdfPages(files[0]);
    if (c.tiled) {
        EXPECT_GT(sheets, c.chartPages) << "a page larger than the paper is tiled";
        EXPECT_EQ(0, sheets % c.chartPages) << "every page on as many sheets";
    } else {
        EXPECT_EQ(c.chartPages, sheets);
    }
    std::string all;
    for (int p = 1; p <= sheets; ++p) all += pdfText(files[0], p);
    EXPECT_TRUE(contains(all, kTitle)) << all;
    EXPECT_TRUE(contains(all, kHeading)) << all;
    EXPECT_TRUE(contains(pdfText(files[0], 1), kTitle)) << "the first sheet holds the title";
}

INSTANTIATE_TEST_SUITE_P(
    Charts, PrintProcess,
    ::testing::Values(PrintCase{"OnePageKV400", Version::V400, {}, 1, false},
                      PrintCase{"ThreePagesKV400", Version::V400,
                                [](SCHED& s) {
                                    kit::ChartBuilder b;
                                    b.Lines(44).Cell(44, 0, 0, "Last task");
                                    s.nLinesPerPage = 20;
                                },
                                3, false},
                      PrintCase{"OnePageKV31A", Version::V31A, {}, 1, false},
                      PrintCase{"LargerThanThePaper", Version::V400,
                                [](SCHED& s) {
                                    s.dChartWidth = 14.0;
                                    s.dChartHeight = 8.5;
                                },
                                1, true}),
    [](const ::testing::TestParamInfo<PrintCase>& i) { return std::string(i.param.name); });

// A chart of thirty lines cut in half.
fs::path damagedChart(const KorboSandbox& box) {
    const std::string whole = writeChart(box.driveC / "whole.kq4", Version::V400, [](SCHED&) {
        kit::ChartBuilder b;
        b.Lines(30).Cell(30, 0, 0, "Last task");
    });
    const fs::path cut = box.driveC / "cut.kq4";
    const std::string bytes = processkit::ReadAll(whole);
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return cut;
}

TEST(KorboProcess, PrintOfADamagedChartSaysSoAndEnds) {
    KorboSandbox box(testRoot());
    const fs::path cut = damagedChart(box);
    const fs::path boxes = box.root / "boxes.txt";
    const ChildRun r = korbo(box, {"/print", cut.string()}, {{"KORBO_BOX_LOG", boxes.string()}});
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(0, r.code) << describe(r);
    const std::string shown = processkit::ReadAll(boxes);
    EXPECT_TRUE(contains(shown, "Problem reading file")) << shown;
}

// ---- opening charts ----

// A short run that writes its windows and boxes: what a user would see.
struct Seen {
    ChildRun run;
    std::string windows; // KORBO_WINDOW_LOG lines
    std::string boxes;   // KORBO_BOX_LOG lines
};

Seen look(const KorboSandbox& box, const std::vector<std::string>& args) {
    const fs::path windows = box.root / "windows.txt", boxes = box.root / "boxes.txt";
    fs::remove(windows);
    fs::remove(boxes);
    Seen s;
    s.run = korbo(box, args,
                  {{"KORBO_EXIT_AFTER_MS", "700"}, {"KORBO_WINDOW_LOG", windows.string()},
                   {"KORBO_BOX_LOG", boxes.string()}});
    s.windows = processkit::ReadAll(windows);
    s.boxes = processkit::ReadAll(boxes);
    return s;
}

class OpenProcess : public ::testing::TestWithParam<const char*> {};

// A chart of every version the program reads opens from the command line in its own
// maximised window named by its path, read whole (a chart may still say that it has too
// many hours for an hourly heading).
TEST_P(OpenProcess, AChartNamedOnTheCommandLineOpensMaximised) {
    KorboSandbox box(testRoot());
    const fs::path from = fs::path(KORBO_FIXTURES) / GetParam();
    // Charts open from the command line by their extension; the oldest versions are read by
    // their tag alone.
    fs::path chart = box.driveC / from.filename();
    if (chart.extension() != ".kq4" && chart.extension() != ".kq3") chart.replace_extension(".kq3");
    fs::copy_file(from, chart);
    const Seen s = look(box, {chart.string()});
    ASSERT_TRUE(s.run.exited) << describe(s.run);
    EXPECT_EQ(0, s.run.code) << describe(s.run);
    EXPECT_FALSE(contains(s.boxes, "Problem reading file")) << s.boxes;
    EXPECT_TRUE(contains(s.windows, "chart\t1\t1\t" + chart.string() + "\n")) << s.windows;
    EXPECT_TRUE(contains(s.windows, "frame\t1\t")) << s.windows;
}

INSTANTIATE_TEST_SUITE_P(Versions, OpenProcess,
                         ::testing::Values("kv400/full.kq4", "kv31a/full.kq3", "v30/chart-v30.kq3",
                                           "v30/chart-v30a.kq3", "v30/chart-v30b.kq3", "v30/chart-v30c.kq3",
                                           "chart_v2/korbo.krb", "chart_v2/korbo-kv2c.krb",
                                           "chart_v2/korbo-kv214.krb"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// A folder whose name holds a switch ("/print" in "/printouts") is part of the chart's
// path, not a switch: the chart opens and nothing is printed; the switch itself prints.
TEST(KorboProcess, ASwitchInsideAFoldersNameIsPartOfThePath) {
    KorboSandbox box(testRoot());
    fs::create_directories(box.driveC / "printouts");
    const std::string chart = writeChart(box.driveC / "printouts" / "plan.kq4", Version::V400);
    Seen s = look(box, {chart});
    ASSERT_TRUE(s.run.exited) << describe(s.run);
    EXPECT_EQ("", s.boxes);
    EXPECT_TRUE(contains(s.windows, "chart\t1\t1\t" + chart + "\n")) << s.windows;
    EXPECT_TRUE(box.PrintFiles().empty());
    s = look(box, {chart, "/PRINT"});
    ASSERT_TRUE(s.run.exited) << describe(s.run);
    EXPECT_EQ("", s.boxes);
    EXPECT_EQ(1u, box.PrintFiles().size());
}

TEST(KorboProcess, StartsWithAnEmptyChartUnlessToldNot) {
    KorboSandbox box(testRoot());
    Seen s = look(box, {});
    ASSERT_TRUE(s.run.exited) << describe(s.run);
    EXPECT_TRUE(contains(s.windows, "chart\t1\t1\tSchedule1\n")) << s.windows;
    s = look(box, {"/nonew"});
    ASSERT_TRUE(s.run.exited) << describe(s.run);
    EXPECT_FALSE(contains(s.windows, "chart\t")) << s.windows;
    EXPECT_TRUE(contains(s.windows, "frame\t1\t")) << s.windows;
    // For a container: the frame stays hidden.
    s = look(box, {"/embedding"});
    ASSERT_TRUE(s.run.exited) << describe(s.run);
    EXPECT_TRUE(contains(s.windows, "frame\t0\t")) << s.windows;
}

TEST(KorboProcess, ADamagedChartOpensWithAMessage) {
    KorboSandbox box(testRoot());
    const fs::path cut = damagedChart(box);
    const Seen s = look(box, {cut.string()});
    ASSERT_TRUE(s.run.exited) << describe(s.run);
    EXPECT_EQ(0, s.run.code) << describe(s.run);
    EXPECT_TRUE(contains(s.boxes, "Problem reading file")) << s.boxes;
}

// ---- idle ----

// A run left alone for three seconds: it ends by itself, and its processor time stays well
// under the time it ran (a loop that keeps a core busy takes all of it).
void expectIdleRun(const ChildRun& r) {
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(0, r.code) << describe(r);
    EXPECT_GE(r.wallSeconds, 3.0);
    EXPECT_LT(r.cpuSeconds, 0.5 * r.wallSeconds) << "processor time " << r.cpuSeconds << " s in " << r.wallSeconds
                                                 << " s: busy at idle";
}

TEST(KorboProcess, LeftAloneWithoutAFileItSleeps) {
    KorboSandbox box(testRoot());
    expectIdleRun(korbo(box, {}, {{"KORBO_EXIT_AFTER_MS", "3000"}}));
}

TEST(KorboProcess, LeftAloneWithAChartItSleepsAndShowsTheChart) {
    KorboSandbox box(testRoot());
    const std::string chart = writeChart(box.driveC / "plan.kq4", Version::V400);
    const fs::path shot = box.root / "frame.png";
    expectIdleRun(korbo(box, {chart}, {{"KORBO_EXIT_AFTER_MS", "3000"}, {"KORBO_SCREENSHOT", shot.string()}}));
    QImage img(QString::fromStdString(shot.string()));
    ASSERT_FALSE(img.isNull()) << "no screenshot";
    int white = 0, ink = 0, seen = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3, ++seen) {
            const QRgb p = img.pixel(x, y);
            white += qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
            ink += qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    EXPECT_GT(white, seen / 4) << "white paper";
    EXPECT_GT(ink, 50) << "dark ink";
}

// The new chart's first picture shows its date headings: between the frame's top edge and
// the first line below it, the middle of the date area holds a row separator and labels.
TEST(KorboProcess, ANewChartShowsItsDateHeadingsAtOnce) {
    KorboSandbox box(testRoot());
    const fs::path shot = box.root / "new.png";
    const ChildRun r = korbo(box, {}, {{"KORBO_EXIT_AFTER_MS", "1500"}, {"KORBO_SCREENSHOT", shot.string()}});
    ASSERT_TRUE(r.exited) << describe(r);
    QImage img(QString::fromStdString(shot.string()));
    ASSERT_FALSE(img.isNull()) << "no screenshot";
    auto dark = [&](int x, int y) {
        const QRgb p = img.pixel(x, y);
        return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
    };
    // The frame's top edge: the first dark row down the middle, below the menu and buttons.
    const int x0 = img.width() * 3 / 10, x1 = img.width() * 6 / 10;
    int top = -1;
    for (int y = img.height() / 10; y < img.height() / 2 && top < 0; ++y)
        if (dark(x0, y) && dark(x1, y)) top = y;
    ASSERT_GE(top, 0) << "no frame edge";
    int ink = 0;
    for (int y = top + 3; y < top + 40; ++y)
        for (int x = x0; x < x1; ++x) ink += dark(x, y);
    EXPECT_GT(ink, 100) << "no headings below the frame's top edge at y " << top;
}

// Under a real X server: the same idle run, and the picture of the frame shows the chart.
TEST(KorboProcess, UnderXvfbItSleepsAndShowsTheChart) {
    if (childkit::CommandOutput("command -v xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    KorboSandbox box(testRoot());
    const std::string chart = writeChart(box.driveC / "plan.kq4", Version::V400);
    const fs::path shot = box.root / "frame.png";
    childkit::EnvList env = box.Env({{"QT_QPA_PLATFORM", "xcb"},
                                     {"KORBO_EXIT_AFTER_MS", "3000"},
                                     {"KORBO_SCREENSHOT", shot.string()}});
    const ChildRun r = childkit::RunChild("/usr/bin/xvfb-run",
                                          {"-a", "-s", "-screen 0 1280x1024x24", childkit::KorboBinary(), chart}, env,
                                          kTimeLimit, box.driveC);
    expectIdleRun(r);
    QImage img(QString::fromStdString(shot.string()));
    ASSERT_FALSE(img.isNull()) << "no screenshot: " << r.out;
    int white = 0, seen = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3, ++seen) white += img.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, seen / 4);
}

// ---- metafiles ----

std::vector<uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// File > Export Graphics... with the Save dialog answered: the current page as a
// placeable metafile that libwmf reads.
TEST(KorboProcess, ExportGraphicsWritesAPlaceableMetafile) {
    KorboSandbox box(testRoot());
    const std::string chart = writeChart(box.driveC / "plan.kq4", Version::V400);
    const fs::path wmf = box.driveC / "plan.wmf", log = box.root / "boxes.log";
    const ChildRun r = korbo(box, {chart},
                             {{"KORBO_COMMANDS", "8119"},
                              {"KORBO_FILE_ANSWERS", wmf.string()},
                              {"KORBO_BOX_LOG", log.string()},
                              {"KORBO_EXIT_AFTER_MS", "3000"}});
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(0, r.code) << describe(r);
    EXPECT_EQ("file dialog\tExport Graphics Metafile\n", fileText(log));
    const std::vector<uint8_t> bytes = fileBytes(wmf);
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ((std::vector<uint8_t>{0xD7, 0xCD, 0xC6, 0x9A}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4));
    EXPECT_EQ(1, bytes[22]);
    if (childkit::CommandOutput("command -v wmf2svg").empty()) FAIL() << "wmf2svg is not installed (./dev installs libwmf-bin)";
    const fs::path svg = box.root / "plan.svg";
    childkit::CommandOutput("wmf2svg -o '" + svg.string() + "' '" + wmf.string() + "'");
    EXPECT_NE(std::string::npos, fileText(svg).find(kTitle));
}

// Edit > Copy Metafile to Clipboard under a real X server, with a second program on the
// same display: it sees "image/wmf" and "image/x-wmf" (the same placeable metafile, which
// libwmf reads), and its own later copy empties korbo's store and frees its metafile.
TEST(KorboProcess, AnotherProgramPastesTheCopiedPageFromTheXClipboard) {
    if (childkit::CommandOutput("command -v xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    KorboSandbox box(testRoot());
    const std::string chart = writeChart(box.driveC / "plan.kq4", Version::V400);
    const fs::path out = box.root / "reader", log = box.root / "boxes.log", windows = box.root / "windows.log";
    fs::create_directories(out);
    childkit::EnvList env = box.Env({{"QT_QPA_PLATFORM", "xcb"},
                                     {"KORBO_COMMANDS", "262"},
                                     {"KORBO_BOX_LOG", log.string()},
                                     {"KORBO_WINDOW_LOG", windows.string()},
                                     {"KORBO_EXIT_AFTER_MS", "9000"},
                                     {"KORBO", childkit::KorboBinary()},
                                     {"READER", childkit::ClipReaderBinary()},
                                     {"CHART", chart},
                                     {"OUT", out.string()}});
    const ChildRun r = childkit::RunChild(
        "/usr/bin/xvfb-run",
        {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "-c",
         "\"$KORBO\" \"$CHART\" & k=$!; \"$READER\" \"$OUT\"; echo reader=$?; wait $k; echo korbo=$?"},
        env, kTimeLimit, box.driveC);
    ASSERT_FALSE(r.timedOut) << describe(r);
    EXPECT_NE(std::string::npos, r.out.find("reader=0")) << describe(r);
    EXPECT_NE(std::string::npos, r.out.find("korbo=0")) << describe(r);
    const std::string targets = fileText(out / "targets.txt");
    EXPECT_NE(std::string::npos, targets.find("image/wmf\n")) << targets;
    EXPECT_NE(std::string::npos, targets.find("image/x-wmf\n")) << targets;
    const std::vector<uint8_t> wmf = fileBytes(out / "clip.wmf");
    EXPECT_EQ(wmf, fileBytes(out / "clip-x.wmf"));
    ASSERT_GT(wmf.size(), 40u);
    EXPECT_EQ((std::vector<uint8_t>{0xD7, 0xCD, 0xC6, 0x9A}), std::vector<uint8_t>(wmf.begin(), wmf.begin() + 4));
    const fs::path svg = box.root / "pasted.svg";
    childkit::CommandOutput("wmf2svg -o '" + svg.string() + "' '" + (out / "clip.wmf").string() + "'");
    EXPECT_NE(std::string::npos, fileText(svg).find(kTitle));
    EXPECT_NE(std::string::npos, fileText(log).find("Chart (metafile only) is now on the Clipboard"));
    // The other program's copy emptied the store: no format, no metafile left.
    EXPECT_NE(std::string::npos, fileText(windows).find("clipboard\t0\t0\n")) << fileText(windows);
}

} // namespace
