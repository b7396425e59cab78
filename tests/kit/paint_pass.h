// Painting a test chart: a pane whose paint calls PaintChart as the chart panes do, a
// printer pass set up as the print job sets up a page, a metafile pass, and the chart
// settings of the layout tests.
#pragma once

#include "core/sched.h"
#include "platform/surface.h"
#include "tests/kit/chart_fixture.h"

#include <string>

namespace kit {

// Registers the test pane class once: its WM_PAINT sets the pane, the update rectangle
// and the output DC and calls PaintChart with the screen as output (a paint that comes
// while a pass runs is kept for the end of that pass).
void RegisterTestPane();
// A visible top-level pane with a client area of width x height, made the chart's main
// pane.
HWND CreateMainPane(SCHED& s, int width, int height);
// Invalidates the whole pane (or rc) and paints it now; the number of passes that ran.
int PaintPane(HWND pane, const RECT* rc = nullptr);
// How many pane paints entered PaintChart so far.
extern int nPanePaints;

// The 300-dpi printer of the tests (Letter landscape, keeping its pages as images),
// made the chosen printer with a device mode and names; its geometry and measuring
// context are read again.
void UseTestPrinter(int dpi = 300, int colours = 256);
// The same printer as a pen plotter (DT_PLOTTER) with a printing offset on both axes.
void UseTestPlotter(int dpi = 300, double offsetInches = 0.25);
// The test printer and the screen's and the printer's font lists. Tests call it before
// their chart is made: the program-wide blocks it keeps then exist before the chart's
// memory count starts (a new chart replaces the printer's blocks, one for one).
void PreparePrinterAndFonts();
// Frees the printer's device-mode and device-names blocks; tests call it once their
// chart is gone.
void ReleasePrinterBlocks();

// A chart of SetUpPlainChart with a 1056 x 816 main pane on the test printer.
class PaintTest : public ChartTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    HWND pane;
};
// The current page of the current chart printed by the print job on the kept printer
// (its own size, one copy, no Print dialog); the page drawn.
Surface PrintPage(SCHED& s);
// A kind-3 metafile pass into `path`; the metafile's bytes.
std::vector<uint8_t> PaintMetafile(SCHED& s, const std::string& path);

// The first chart of the layout tests: 11 x 8.5 inches, margins 0.5, left columns
// 1.0 and 0.5 inch, no titles, headings, caption, as-of date, column headings or legend,
// 20 lines a page, weekends worked, 1 January to 31 December 1991, 40 lines.
void SetUpPlainChart(SCHED& s);

// Writes a surface as a PNG file into KORBO_PAINT_PNG_DIR when set, else into the folder
// paint_png beside the test binary; the path written.
std::string WritePng(const Surface& surface, const std::string& name);

// The colour of a palette index as a surface pixel.
uint32_t PalettePixel(int index);

} // namespace kit
