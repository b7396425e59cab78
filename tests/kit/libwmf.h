// Readers of metafiles we did not write (libwmf's wmf2svg and wmf2gd), run on files the
// program wrote.
#pragma once

#include <string>

namespace kit {

struct ToolRun {
    bool missing = false; // the tool is not installed (./dev installs libwmf-bin)
    int status = -1;      // exit status
    std::string out;      // standard output
    std::string err;      // standard error
};

// Runs a command line through the shell, standard output and error kept apart.
ToolRun RunTool(const std::string& command);
// wmf2svg of `wmf` into `svg`.
ToolRun Wmf2Svg(const std::string& wmf, const std::string& svg);
// wmf2svg --wmf-diagnostics: one "New Record: NAME [0x...]" line per record on
// standard error.
ToolRun Wmf2SvgDiagnostics(const std::string& wmf, const std::string& svg);
// wmf2gd -t png of `wmf` into `png`.
ToolRun Wmf2Png(const std::string& wmf, const std::string& png);

} // namespace kit
