/*
 * Runs command-line converters and returns their output and exit status to the test. The Wmf2
 * functions build a command with quoted paths and pass it to RunTool, which reads standard output
 * through a pipe and standard error through a temporary file.
 */
#include "tests/kit/libwmf.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kit {

namespace {

// Inside single quotes the shell takes each character literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

ToolRun RunTool(const std::string& command) {
    ToolRun run;
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string errPath =
        (std::filesystem::temp_directory_path() / ("korbo-tool-" + std::to_string(getpid()) + ".err")).string();
    FILE* p = popen((command + " 2>" + quoted(errPath)).c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    // The pipe has been read to its end by now, so the tool cannot block on a full pipe while
    // pclose waits for it.
    const int rc = pclose(p);
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    // The shell exits with 127 when it cannot find the command.
    run.missing = run.status == 127;
    std::ifstream in(errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    run.err = ss.str();
    std::filesystem::remove(errPath);
    return run;
}

ToolRun Wmf2Svg(const std::string& wmf, const std::string& svg) {
    return RunTool("wmf2svg -o " + quoted(svg) + " " + quoted(wmf));
}

ToolRun Wmf2SvgDiagnostics(const std::string& wmf, const std::string& svg) {
    return RunTool("wmf2svg --wmf-diagnostics -o " + quoted(svg) + " " + quoted(wmf));
}

ToolRun Wmf2Png(const std::string& wmf, const std::string& png) {
    return RunTool("wmf2gd -t png -o " + quoted(png) + " " + quoted(wmf));
}

} // namespace kit
