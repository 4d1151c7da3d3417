#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ExploreGraph.h"

namespace {

using app::ExploreGraph;

// A small graph: states by name, edges by pairs, each state visited unless said otherwise.
struct Fixture {
    ExploreGraph graph;
    uint32_t Add(const std::string& name, bool visited = true) {
        bool added;
        uint32_t id = graph.Add(name, added);
        graph.At(id).visited = visited;
        graph.At(id).location = name;
        return id;
    }
    void Edge(uint32_t from, uint32_t to, uint16_t taps = 1) {
        ExploreGraph::Edge e;
        e.to = to;
        e.taps = taps;
        e.script = graph.InternScript("tap Step." + std::to_string(from) + "_" + std::to_string(to) + "\n");
        graph.At(from).edges.push_back(e);
    }
};

// start -> a -> end1, start -> b (b loops on itself and reaches nothing else): b is a dead end.
TEST(ExploreGraphTest, DeadEndsAreStatesThatReachNoEnding) {
    Fixture f;
    uint32_t start = f.Add("start"), a = f.Add("a"), b = f.Add("b"), end = f.Add("end");
    f.graph.At(end).end1 = true;
    f.Edge(start, a);
    f.Edge(a, end);
    f.Edge(start, b);
    f.Edge(b, b);
    f.graph.Routes();
    auto findings = f.graph.Analyse(0, 0, 0);
    EXPECT_EQ(findings.deadEnds, std::vector<uint32_t>{b});
    EXPECT_FALSE(findings.open);
    // Its play script follows the edges from a new game.
    std::string script = f.graph.PlayScript(b, "t");
    EXPECT_NE(script.find("tap Step.0_2"), std::string::npos) << script;
    EXPECT_EQ(script.find("tap Step.0_1"), std::string::npos) << script;
}

// A state not yet visited could lead anywhere: nothing before it is a dead end, and a hint
// that might still go there is not stale.
TEST(ExploreGraphTest, UnvisitedStatesCountAsAbleToReachAnything) {
    Fixture f;
    uint32_t start = f.Add("start"), frontier = f.Add("frontier", false);
    f.Edge(start, frontier);
    f.graph.Routes();
    auto findings = f.graph.Analyse(1, 0, 0);
    EXPECT_TRUE(findings.deadEnds.empty());
    EXPECT_TRUE(findings.staleHints.empty());
    EXPECT_TRUE(findings.open);
}

// Hint 1 goes in `done`; from `stuck` that state can no longer be reached. Hint 2 never goes
// anywhere but is permanent, so it is no finding.
TEST(ExploreGraphTest, StaleHintsAreThoseThatCanNoLongerGo) {
    Fixture f;
    uint32_t start = f.Add("start"), done = f.Add("done"), stuck = f.Add("stuck"), end = f.Add("end");
    f.graph.At(done).hintsDone = 1;
    f.graph.At(end).end1 = true;
    f.graph.At(end).hintsDone = 1;
    f.Edge(start, done);
    f.Edge(done, end);
    f.Edge(start, stuck);
    f.Edge(stuck, f.Add("end2"));
    f.graph.At(4).end2 = true;
    f.graph.Routes();
    auto findings = f.graph.Analyse(2, 2u, 0);
    ASSERT_EQ(findings.staleHints.size(), 1u);
    EXPECT_EQ(findings.staleHints[0].hint, 1);
    EXPECT_EQ(findings.staleHints[0].states, (std::vector<uint32_t>{stuck, 4}));
    EXPECT_TRUE(findings.deadEnds.empty());
}

// Item 0 is held and used on; item 1 is held in a state from which no use is reachable,
// though another holder could use it: usable. Item 2 is held and never used: unusable.
TEST(ExploreGraphTest, UnusableItemsAndTheFullestBar) {
    Fixture f;
    uint32_t start = f.Add("start"), hold = f.Add("hold"), use = f.Add("use"), side = f.Add("side");
    f.graph.At(hold).got = 0b111;
    f.graph.At(hold).held = 3;
    f.graph.At(use).used = 0b011;
    f.graph.At(use).got = 0b100;
    f.graph.At(use).held = 1;
    f.graph.At(use).end1 = true;
    f.graph.At(side).got = 0b010;
    f.graph.At(side).held = 1;
    f.graph.At(side).end2 = true;
    f.Edge(start, hold);
    f.Edge(hold, use);
    f.Edge(start, side);
    f.graph.Routes();
    auto findings = f.graph.Analyse(0, 0, 3);
    EXPECT_EQ(findings.unusableItems, std::vector<int>{2});
    EXPECT_EQ(findings.maxHeld, 3);
    EXPECT_EQ(findings.maxHeldState, hold);
}

// Of four items, 0 is held, 1 only ever shows as used (given and spent in one step) and
// 2 and 3 never show: those two are unreached. While a state is still unvisited it could
// hold them, so nothing is said.
TEST(ExploreGraphTest, UnreachedItemsAreThoseNoStateHoldsOrUsed) {
    Fixture f;
    uint32_t start = f.Add("start"), end = f.Add("end");
    f.graph.At(start).got = 0b0001;
    f.graph.At(end).used = 0b0011;
    f.graph.At(end).end1 = true;
    f.Edge(start, end);
    f.graph.Routes();
    EXPECT_EQ(f.graph.Analyse(0, 0, 4).unreachedItems, (std::vector<int>{2, 3}));
    EXPECT_TRUE(f.graph.Analyse(0, 0, 4).unusableItems.empty());

    f.Edge(end, f.Add("frontier", false));
    EXPECT_TRUE(f.graph.Analyse(0, 0, 4).unreachedItems.empty());
}

// Routes go by the taps of the edges, not by their number.
TEST(ExploreGraphTest, RoutesAreShortestInTaps) {
    Fixture f;
    uint32_t start = f.Add("start"), a = f.Add("a"), b = f.Add("b"), end = f.Add("end");
    f.Edge(start, end, 20);
    f.Edge(start, a, 2);
    f.Edge(a, b, 2);
    f.Edge(b, end, 2);
    f.graph.Routes();
    auto route = f.graph.RouteTo(end);
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[0].first, start);
    EXPECT_EQ(route[2].second->to, end);
    EXPECT_EQ(f.graph.Distance(end), 9);
}

}  // namespace
