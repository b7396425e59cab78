// Consistency checks of the current chart's lines, symbols, links, connectors and texts.
#pragma once

#include <string>
#include <vector>

namespace kit {

struct InvariantOptions {
    // After normalising: nLastLine + 1 is a whole number of pages, or nLastLine is 7999.
    bool pageRule = false;
};

// The broken rules of the current chart (the chart blocks are locked for the check and
// left as they were); empty when the chart is consistent.
std::vector<std::string> ChartInvariantViolations(InvariantOptions options = {});

// A gtest check: fails the test with every broken rule.
void CheckChartInvariants(InvariantOptions options = {});

} // namespace kit
