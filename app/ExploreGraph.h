#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ExploreWire.h"

namespace app {

// The progress states the explorer has found (each a saved game) and the edges between
// them, with what can be concluded once they are all known. States not yet visited (a
// bounded run) count as able to reach anything, so a bounded run only reports what no
// continuation could mend.
class ExploreGraph {
public:
    struct Edge {
        uint32_t to = 0;
        uint32_t script = 0;  // interned play-script lines, from the relaunch on
        uint16_t prefix = 0;  // lines of the script that continue the saved game
        uint16_t taps = 0;    // lines after the prefix
        uint64_t after = 0;   // screen state right after the save changed
        Bits opens;           // locks whose solution it enters while they are closed
    };
    struct State {
        bool visited = false;
        std::string location;
        Bits got, used;
        int held = 0, slots = 0;
        bool end1 = false, end2 = false;
        Bits hintsDone, hintsListed, hintsReached;
        Bits open, seen;  // locks open; clue parts shown in its visit
        uint64_t root = 0;
        std::vector<Edge> edges;
    };
    // The locks, each with the clue parts it needs seen (numbers into the parts).
    struct LockClues {
        std::vector<size_t> parts;
    };
    using Route = std::vector<std::pair<uint32_t, const Edge*>>;

    // The state of a saved game, added when new.
    uint32_t Add(const std::string& save, bool& added);
    uint32_t InternScript(const std::string& lines);
    State& At(uint32_t id) { return states_[id]; }
    const State& At(uint32_t id) const { return states_[id]; }
    size_t Size() const { return states_.size(); }
    size_t EdgeCount() const;
    const std::string& Script(uint32_t id) const { return scripts_[id]; }

    struct Findings {
        std::vector<uint32_t> deadEnds;  // visited states that reach no ending
        // By ending (end1, end2): visited states from which it can no longer be reached, and
        // whether any state reaches it.
        std::vector<uint32_t> lost[2];
        bool reached[2] = {false, false};
        struct Stale {
            int hint = 0;
            std::vector<uint32_t> states;  // where it is listed and can never go, or is listed though done
            int with = 0;                  // late hints: the later card it goes with
        };
        std::vector<Stale> staleHints;  // listed, and never to go
        std::vector<Stale> keptHints;   // listed although its step is done
        std::vector<Stale> lateHints;   // done only where a later card is done: it goes with that card's step
        std::vector<int> unusableItems;  // held somewhere, and never used from any holder on
        std::vector<int> unreachedItems;  // neither held nor used anywhere (only known once nothing is left open)
        int maxHeld = 0, slots = 0;
        uint32_t maxHeldState = 0;
        uint32_t longestState = 0;  // the state whose shortest route is the longest
        long longestTaps = 0;
        bool open = false;           // some states were never visited
    };
    // hintCount hints numbered from 1; permanent: the hints that never go.
    Findings Analyse(int hintCount, const Bits& permanent, int itemCount) const;

    // Fairness of one lock: with its solution entered only once every part of its clue has
    // been seen on the way (seen facts of the explored route, not of the save).
    struct Fairness {
        std::vector<uint32_t> unfair;  // states from which the endings are lost that way, though not otherwise
        bool clueSeen = false;        // some route sees the whole clue
        bool opened = false;          // some route opens the lock
        Route toClue, toOpening;      // the shortest routes (by taps) to both
        long clueTaps = -1, openingTaps = -1;
    };
    Fairness Fair(size_t lock, const std::vector<size_t>& parts) const;

    // The shortest routes from state 0 by play-script lines: the edge into each state.
    void Routes();
    long Distance(uint32_t id) const { return dist_[id]; }
    // The edges from state 0 to id, in order; empty for state 0 or an unreached state.
    Route RouteTo(uint32_t id) const;
    // The first visited state (by shortest route) that satisfies pred, or -1.
    template <class Pred>
    long Nearest(Pred pred) const;
    // A play script from a new game (or after `start`, a play script's lines) along the route to id.
    std::string PlayScript(uint32_t id, const std::string& title, const std::string& start = "") const;
    std::string PlayScript(const Route& route, const std::string& title, const std::string& start = "") const;

    // States that can reach a state in `targets` (or an unvisited one), by reverse edges.
    std::vector<char> CanReach(const std::vector<char>& targets) const;

private:
    std::vector<State> states_;
    std::unordered_map<std::string, uint32_t> ids_;
    std::vector<std::string> scripts_;
    std::unordered_map<std::string, uint32_t> scriptIds_;
    std::vector<long> dist_;
    std::vector<std::pair<uint32_t, uint32_t>> parent_;  // state, edge index (to the state)
};

template <class Pred>
long ExploreGraph::Nearest(Pred pred) const {
    long best = -1;
    for (uint32_t i = 0; i < states_.size(); ++i) {
        if (!states_[i].visited || !pred(i)) continue;
        if (best < 0 || dist_[i] < dist_[static_cast<uint32_t>(best)]) best = i;
    }
    return best;
}

}  // namespace app
