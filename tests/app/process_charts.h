// Chart files made in-process for the runs of the built korbo, and reading back what a run
// wrote.
#pragma once

#include "core/sched.h"
#include "files/chart_v400.h"
#include "platform/fs.h"
#include "shell/program_state.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace processkit {

// The whole file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A plain chart, current while `build` fills it (the kit's builders work on it), written to
// `file` by `write` (a KV400 chart unless told); the program's state is reset afterwards.
// False when the file could not be made.
inline bool WriteChart(const std::filesystem::path& file, const std::function<void(SCHED&)>& build = {},
                       int16_t (*write)(HFILE) = WriteChartV400) {
    kit::PreparePrinterAndFonts();
    bool made = false;
    {
        kit::ScopedChart c;
        kit::SetUpPlainChart(*c);
        if (build) build(*c);
        OFSTRUCT of;
        const HFILE h = OpenFile(file.string().c_str(), &of, OF_CREATE | OF_WRITE);
        if (h != HFILE_ERROR) {
            write(h);
            _lclose(h);
            made = true;
        }
    }
    kit::ReleasePrinterBlocks();
    ResetProgramState();
    return made;
}

} // namespace processkit
