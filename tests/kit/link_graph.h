// The task links of a chart as a set of edges between symbol numbers, independent of
// line numbers and positions: an operation that moves lines or reorders a line's
// symbols must leave it unchanged wherever it keeps every link on its symbol.
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <string>

struct SCHED;

namespace kit {

struct LinkEdge {
    int32_t from;  // symbol number of the symbol holding the link
    int slot;      // link slot 1..5
    int32_t to;    // symbol number at the link's target line and position, -1 when none
    int16_t style; // the link's vertical-connector style

    auto operator<=>(const LinkEdge&) const = default;
};

using LinkSet = std::set<LinkEdge>;

// Every non-empty link held by a symbol placed on lines 0..nLastLine of `chart`, the
// target resolved through the target line's symbol map (-1 when the target line or
// position holds no symbol). Lines whose nLastSym lies outside -1..127 have no symbols.
// The chart's blocks need not be locked; their lock state is left as it was.
LinkSet LinkGraph(const SCHED& chart);
// The same for the current chart.
LinkSet LinkGraph();

std::string Describe(const LinkSet& links);
std::ostream& operator<<(std::ostream& os, const LinkEdge& e);

} // namespace kit
