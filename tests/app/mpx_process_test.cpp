// MPX import and export in the built korbo under its Qt host (offscreen), chosen through
// the menu bar with the Open and Save dialogs answered: an exchange file with weekday
// dates and its own delimiter comes in, and the MPX file written passes the independent
// MPX reader.
#include "tests/app/process_charts.h"
#include "tests/kit/child/child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using childkit::KorboSandbox;

// The first record names the semicolon as delimiter, and the records after it use it, so the
// quoted "Gate; double" must stay one field. Record 60 gives the column order of the 70 rows: in
// the Fence row, 1 and 1 are ID and outline level.
const std::string kReal = "MPX;Exchange;4.0;ANSI\r\n10;$;1;2;.;,\r\n12;1;1;480;/;:;;;9\r\n"
                          "20;Standard;0;1;1;1;1;1;0\r\n30;Site works;;;Standard;Fri 17/10/14;Mon 03/11/14;0\r\n"
                          "40;Name;ID\r\n50;Ann;1\r\n60;Name;ID;Outline Level;Start;Finish;Predecessors\r\n"
                          "61;1;90;3;50;51;70\r\n70;Fence;1;1;Fri 17/10/14;Tue 21/10/14;\r\n"
                          "70;\"Gate; double\";2;2;Wed 22/10/14;NA;\"1FS+1d\"\r\n";

// Import and export run in one child that starts without a file, so what reaches out.mpx has
// passed through the chart that the import filled.
TEST(MpxProcess, ImportThenExportThroughTheMenuBar) {
    KorboSandbox box(childkit::ShortSandboxRoot());
    // Day-first dates, as the exchange file writes them.
    fs::create_directories(box.config / "korbo");
    // Without this setting 03/11/14 could pass for 11 March instead of 3 November. The temporary
    // stream closes at the end of the statement, so the file is complete before the child starts.
    std::ofstream(box.config / "korbo" / "win.ini", std::ios::binary) << "[intl]\r\niDate=1\r\nsDate=/\r\n";
    const fs::path in = box.driveC / "real.mpx", out = box.driveC / "out.mpx";
    std::ofstream(in, std::ios::binary) << kReal;
    const fs::path boxes = box.root / "boxes.txt", shot = box.root / "shot.png";
    // The bar separates steps in both lists and their order must match: the first answer goes to
    // the Open dialog, the second to the Save dialog.
    const childkit::ChildRun r = childkit::RunChild(
        childkit::KorboBinary(), {},
        box.Env({{"KORBO_MENU", "File>Import Data>Project MPX>MPX Import...|File>Export Data>MPX>MPX Export..."},
                 {"KORBO_FILE_ANSWERS", in.string() + "|" + out.string()},
                 {"KORBO_BOX_LOG", boxes.string()},
                 {"KORBO_SCREENSHOT", shot.string()},
                 {"KORBO_EXIT_AFTER_MS", "2500"}}),
        90, box.driveC);
    ASSERT_TRUE(r.exited) << "timed out " << r.timedOut << ", signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(0, r.code) << r.out;
    const std::string log = processkit::ReadAll(boxes);
    EXPECT_NE(std::string::npos, log.find("file dialog\tImport MPX\n")) << log;
    EXPECT_NE(std::string::npos, log.find("file dialog\tExport MPX File\n")) << log;
    const std::string bytes = processkit::ReadAll(out);
    // The duration counts calendar days with both ends: Friday 17 to Tuesday 21 October is 5d,
    // weekend included.
    EXPECT_NE(std::string::npos, bytes.find("\r\n70,1,\"Fence\",no,17/10/2014,Must Start On,5d,\r\n")) << bytes;
    // Outline level 2 comes out as four leading spaces in the name, and the finish of NA as a
    // duration of 1d.
    EXPECT_NE(std::string::npos, bytes.find("\r\n70,2,\"    Gate; double\",yes,22/10/2014,Must Start On,1d,\r\n"))
        << bytes;
    // The date order matches iDate=1 above, and 2>&1 brings the reader's error text into the
    // summary that a failed check prints.
    const std::string command = std::string(KORBO_PYTHON3) + " " + KORBO_MPXREAD + " '" + out.string() +
                                "' --date-order 1 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, p);
    std::string summary;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) summary.append(buffer, n);
    // pclose returns a wait status, not an exit code, hence the two macros; the loop has read to
    // the end of the output first.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << summary;
    EXPECT_NE(std::string::npos, summary.find("\"name\": \"    Gate; double\"")) << summary;
    EXPECT_TRUE(fs::exists(shot));
    if (const char* keep = std::getenv("KORBO_KEEP_SHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
}

} // namespace
