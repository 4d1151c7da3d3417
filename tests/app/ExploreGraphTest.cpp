#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ExploreGraph.h"

namespace {

using app::Bits;
using app::ExploreGraph;

Bits B(uint64_t mask) {
    Bits b;
    for (size_t i = 0; i < 64; ++i)
        if (mask >> i & 1) b.Set(i);
    return b;
}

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
    auto findings = f.graph.Analyse(0, Bits(), 0);
    EXPECT_EQ(findings.deadEnds, std::vector<uint32_t>{b});
    EXPECT_FALSE(findings.open);
    // Its play script follows the edges from a new game, past the premise that opens it.
    std::string script = f.graph.PlayScript(b, "t");
    EXPECT_LT(script.find("tap PremisePanel.OnDismiss"), script.find("tap Step.0_2")) << script;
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
    auto findings = f.graph.Analyse(1, Bits(), 0);
    EXPECT_TRUE(findings.deadEnds.empty());
    EXPECT_TRUE(findings.staleHints.empty());
    EXPECT_TRUE(findings.open);
}

// Hint 1 is listed until `done` (reached, no longer listed); from `stuck` that can no longer
// come. Hint 2 is listed everywhere but is permanent, so it is no finding.
TEST(ExploreGraphTest, StaleHintsAreThoseListedThatCanNoLongerGo) {
    Fixture f;
    uint32_t start = f.Add("start"), done = f.Add("done"), stuck = f.Add("stuck"), end = f.Add("end");
    uint32_t end2 = f.Add("end2");
    for (uint32_t s : {start, done, stuck, end, end2}) {
        f.graph.At(s).hintsReached = B(0b11);
        f.graph.At(s).hintsListed = B(0b10);
    }
    for (uint32_t s : {start, stuck, end2}) f.graph.At(s).hintsListed = B(0b11);
    f.graph.At(end).end1 = true;
    f.graph.At(end2).end2 = true;
    f.Edge(start, done);
    f.Edge(done, end);
    f.Edge(start, stuck);
    f.Edge(stuck, end2);
    f.graph.Routes();
    auto findings = f.graph.Analyse(2, B(0b10), 0);
    ASSERT_EQ(findings.staleHints.size(), 1u);
    EXPECT_EQ(findings.staleHints[0].hint, 1);
    EXPECT_EQ(findings.staleHints[0].states, (std::vector<uint32_t>{stuck, end2}));
    EXPECT_TRUE(findings.deadEnds.empty());
}

// What the hint screen lists against the cards' own steps: card 1 listed once its step is
// done; card 2 done in exactly the states card 3 is done, so it goes with card 3's step.
TEST(ExploreGraphTest, HintsListedPastTheirStep) {
    Fixture f;
    uint32_t start = f.Add("start"), later = f.Add("later"), end = f.Add("end");
    f.graph.At(start).hintsReached = B(0b0001);
    f.graph.At(start).hintsListed = B(0b0001);
    f.graph.At(later).hintsDone = B(0b0001);
    f.graph.At(later).hintsReached = B(0b0111);
    f.graph.At(later).hintsListed = B(0b0111);
    f.graph.At(end).hintsDone = B(0b0111);
    f.graph.At(end).hintsReached = B(0b0111);
    f.graph.At(end).end1 = f.graph.At(end).end2 = true;
    f.Edge(start, later);
    f.Edge(later, end);
    f.graph.Routes();
    auto findings = f.graph.Analyse(4, B(0b1000), 0);
    ASSERT_EQ(findings.keptHints.size(), 1u);
    EXPECT_EQ(findings.keptHints[0].hint, 1);
    EXPECT_EQ(findings.keptHints[0].states, std::vector<uint32_t>{later});
    ASSERT_EQ(findings.lateHints.size(), 1u);
    EXPECT_EQ(findings.lateHints[0].hint, 2);
    EXPECT_EQ(findings.lateHints[0].with, 3);
    EXPECT_TRUE(findings.staleHints.empty());
}

// The second ending comes after the first: a state past the first that can no longer reach
// the second is a finding of its own, though it is no dead end (an ending was reached).
TEST(ExploreGraphTest, EachEndingOnItsOwn) {
    Fixture f;
    uint32_t start = f.Add("start"), first = f.Add("first"), second = f.Add("second"), lost = f.Add("lost");
    f.graph.At(first).end1 = true;
    f.graph.At(second).end1 = f.graph.At(second).end2 = true;
    f.graph.At(lost).end1 = true;
    f.Edge(start, first);
    f.Edge(first, second);
    f.Edge(first, lost);
    f.graph.Routes();
    auto findings = f.graph.Analyse(0, Bits(), 0);
    EXPECT_TRUE(findings.deadEnds.empty());
    EXPECT_TRUE(findings.lost[0].empty());
    EXPECT_EQ(findings.lost[1], std::vector<uint32_t>{lost});
    EXPECT_TRUE(findings.reached[0] && findings.reached[1]);

    Fixture g;
    uint32_t s = g.Add("start"), e = g.Add("end1");
    g.graph.At(e).end1 = true;
    g.Edge(s, e);
    g.graph.Routes();
    auto none = g.graph.Analyse(0, Bits(), 0);
    EXPECT_FALSE(none.reached[1]);
    EXPECT_EQ(none.lost[1], (std::vector<uint32_t>{s, e}));
}

// Lock 0's clue (part 0) shows only in `sign`. From `start` the lock opens straight away
// (its solution is known to the explorer) into `open`, the only way on: without the clue
// that is no way, so `start` is unfair and the clue's route goes by the sign. With a second
// way through the sign first, only states that skip it are past the clue.
TEST(ExploreGraphTest, ALockIsNeededBeforeItsClueIsSeen) {
    Fixture f;
    uint32_t start = f.Add("start"), open = f.Add("open"), end = f.Add("end");
    f.graph.At(end).end1 = f.graph.At(end).end2 = true;
    ExploreGraph::Edge e;
    e.to = open;
    e.taps = 1;
    e.opens = B(1);
    f.graph.At(start).edges.push_back(e);
    f.Edge(open, end);
    f.graph.Routes();
    auto unfair = f.graph.Fair(0, {0});
    EXPECT_EQ(unfair.unfair, std::vector<uint32_t>{start});
    EXPECT_FALSE(unfair.clueSeen);
    EXPECT_FALSE(unfair.opened);

    uint32_t sign = f.Add("sign");
    f.graph.At(sign).seen = B(1);
    f.Edge(start, sign, 3);
    e.taps = 2;
    f.graph.At(sign).edges.push_back(e);
    f.graph.Routes();
    auto fair = f.graph.Fair(0, {0});
    EXPECT_TRUE(fair.unfair.empty());
    EXPECT_TRUE(fair.clueSeen);
    EXPECT_EQ(fair.clueTaps, 4);
    ASSERT_TRUE(fair.opened);
    EXPECT_EQ(fair.openingTaps, 7);
    ASSERT_EQ(fair.toOpening.size(), 2u);
    EXPECT_EQ(fair.toOpening[0].first, start);
    EXPECT_EQ(fair.toOpening[1].first, sign);
}

// Item 0 is held and used on; item 1 is held in a state from which no use is reachable,
// though another holder could use it: usable. Item 2 is held and never used: unusable.
TEST(ExploreGraphTest, UnusableItemsAndTheFullestBar) {
    Fixture f;
    uint32_t start = f.Add("start"), hold = f.Add("hold"), use = f.Add("use"), side = f.Add("side");
    f.graph.At(hold).got = B(0b111);
    f.graph.At(hold).held = 3;
    f.graph.At(hold).slots = 2;
    f.graph.At(use).used = B(0b011);
    f.graph.At(use).got = B(0b100);
    f.graph.At(use).held = 1;
    f.graph.At(use).end1 = true;
    f.graph.At(side).got = B(0b010);
    f.graph.At(side).held = 1;
    f.graph.At(side).end2 = true;
    f.Edge(start, hold);
    f.Edge(hold, use);
    f.Edge(start, side);
    f.graph.Routes();
    auto findings = f.graph.Analyse(0, Bits(), 3);
    EXPECT_EQ(findings.unusableItems, std::vector<int>{2});
    // Held items, not filled slots: three held in a bar of two is more than it has.
    EXPECT_EQ(findings.maxHeld, 3);
    EXPECT_EQ(findings.slots, 2);
    EXPECT_EQ(findings.maxHeldState, hold);
}

// Of four items, 0 is held, 1 only ever shows as used (given and spent in one step) and
// 2 and 3 never show: those two are unreached. While a state is still unvisited it could
// hold them, so nothing is said.
TEST(ExploreGraphTest, UnreachedItemsAreThoseNoStateHoldsOrUsed) {
    Fixture f;
    uint32_t start = f.Add("start"), end = f.Add("end");
    f.graph.At(start).got = B(0b0001);
    f.graph.At(end).used = B(0b0011);
    f.graph.At(end).end1 = true;
    f.Edge(start, end);
    f.graph.Routes();
    EXPECT_EQ(f.graph.Analyse(0, Bits(), 4).unreachedItems, (std::vector<int>{2, 3}));
    EXPECT_TRUE(f.graph.Analyse(0, Bits(), 4).unusableItems.empty());

    f.Edge(end, f.Add("frontier", false));
    EXPECT_TRUE(f.graph.Analyse(0, Bits(), 4).unreachedItems.empty());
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
