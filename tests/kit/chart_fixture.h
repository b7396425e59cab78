// A chart for tests: a frame window and a chart window in the window table, the chart's
// record and blocks created and locked as the current chart; freed again at the end, with
// a check that no memory block is left behind.
#pragma once

#include "core/sched.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kit {

struct ChartOptions {
    bool mainPane = false;      // also create the main pane and store it in hwndMainPane
    bool moveOnRealloc = true;  // every growth moves its block (stale pointers are caught)
    bool createRecord = true;   // false: only the windows, for tests of the creation itself
    bool frameWindow = true;    // false: the chart window has no frame (hwndFrame 0)
    // Today while the new chart's defaults are set; nothing: the clock as the test set it.
    std::optional<LOCALDATE> today = LOCALDATE{2024, 6, 15, 9, 0, 0};
};

class ScopedChart {
  public:
    explicit ScopedChart(ChartOptions options = {});
    ~ScopedChart();
    ScopedChart(const ScopedChart&) = delete;
    ScopedChart& operator=(const ScopedChart&) = delete;

    // Makes this chart the current one and locks its record.
    SCHED& MakeCurrent();
    SCHED& operator*() { return MakeCurrent(); }
    SCHED* operator->() { return &MakeCurrent(); }
    SCHED& Current() { return MakeCurrent(); }

    HWND frame;
    HWND window;
    HWND mainPane;
    bool created = false; // CreateChartRecord succeeded

  private:
    void selectThisChart();
    int liveBlocksBefore_;
    int calendarsBefore_;
    bool moveBefore_;
};

// Registers the chart-pane class KorboGraph (with a brush of its own) once, so that the
// class background brush can be watched.
void RegisterPaneClass();

// Gives the current chart a new chart's defaults, with `today` as the clock when given.
void ApplyNewChartValues(const std::optional<LOCALDATE>& today = LOCALDATE{2024, 6, 15, 9, 0, 0});

// A gtest fixture holding one chart.
class ChartTest : public ::testing::Test {
  protected:
    void SetUp() override { chart_ = std::make_unique<ScopedChart>(Options()); }
    void TearDown() override { chart_.reset(); }
    virtual ChartOptions Options() const { return {}; }
    SCHED& S() { return chart_->MakeCurrent(); }
    ScopedChart& Chart() { return *chart_; }

  private:
    std::unique_ptr<ScopedChart> chart_;
};

} // namespace kit
