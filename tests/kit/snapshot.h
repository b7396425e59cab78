// A snapshot of the current chart as a user or a later operation could observe it:
// counters, every line's fields (but its y positions), its symbols in position order with
// their fields (but their x positions), texts by content, and the block sizes.
#pragma once

#include <string>
#include <vector>

namespace kit {

struct Snapshot {
    std::vector<std::string> lines; // one "name = value" per observed item

    bool operator==(const Snapshot&) const = default;
};

Snapshot CaptureChart();
// The first difference, or "" when equal.
std::string FirstDifference(const Snapshot& a, const Snapshot& b);

// A gtest check that two snapshots are equal, printing the first difference.
#define EXPECT_SAME_CHART(a, b) EXPECT_EQ("", ::kit::FirstDifference((a), (b)))

} // namespace kit
