#include "core/chart_blocks.h"
#include "core/sched.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/link_graph.h"

#include <gtest/gtest.h>

namespace {

using kit::LinkEdge;
using kit::LinkSet;

struct LinkGraphTest : kit::ChartTest {};

TEST_F(LinkGraphTest, ResolvesTargetsThroughTheSymbolMapWhateverTheLineNumbers) {
    kit::ChartBuilder b;
    b.Symbols(1, 2).Symbols(4, 3); // symbols 0, 1 on line 1; 2, 3, 4 on line 4
    b.Link(1, 0, 4, 2, 3).Link(1, 0, 4, 0, 1).Link(4, 1, 1, 1, 2).Link(4, 2, 4, 2, 0);
    const LinkSet want = {{0, 1, 4, 3}, {0, 2, 2, 1}, {3, 1, 1, 2}, {4, 1, 4, 0}};
    EXPECT_EQ(want, kit::LinkGraph()) << kit::Describe(kit::LinkGraph());

    // Exchanging the two lines' contents and renaming the links to match keeps the graph.
    SCHED& s = S();
    LockChartBlocks();
    std::swap(s.lpTaskLines[1], s.lpTaskLines[4]);
    std::swap(s.lpSymMap[1], s.lpSymMap[4]);
    s.lpSym2[0].nLink1Line = s.lpSym2[0].nLink2Line = 1;
    s.lpSym2[3].nLink1Line = 4;
    s.lpSym2[4].nLink1Line = 1;
    UnlockChartBlocks();
    EXPECT_EQ(want, kit::LinkGraph(s));
    EXPECT_EQ(0, s.bBlocksLocked);
}

TEST_F(LinkGraphTest, AnUnresolvableTargetAndAMarkedLineAreShown) {
    kit::ChartBuilder b;
    b.Symbols(0, 1).Symbols(2, 1).Symbols(3, 1);
    b.Link(0, 0, 2, 5).Link(3, 0, 0, 0);
    SCHED& s = S();
    LockChartBlocks();
    s.lpTaskLines[3].nLastSym = 999; // its symbol is not placed while it is marked
    EXPECT_EQ((LinkSet{{0, 1, -1, 0}}), kit::LinkGraph());
    EXPECT_EQ(1, s.bBlocksLocked);
    s.lpTaskLines[3].nLastSym = 0;
    UnlockChartBlocks();
}

} // namespace
