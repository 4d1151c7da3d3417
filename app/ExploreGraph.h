#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
    };
    struct State {
        bool visited = false;
        std::string location;
        uint64_t got = 0, used = 0;
        int held = 0;
        bool end1 = false, end2 = false;
        uint32_t hintsDone = 0;
        uint64_t root = 0;
        std::vector<Edge> edges;
    };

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
        struct Stale {
            int hint = 0;
            std::vector<uint32_t> states;  // where it shows and can never go
        };
        std::vector<Stale> staleHints;
        std::vector<int> unusableItems;  // held somewhere, and never used from any holder on
        std::vector<int> unreachedItems;  // neither held nor used anywhere (only known once nothing is left open)
        int maxHeld = 0;
        uint32_t maxHeldState = 0;
        uint32_t longestState = 0;  // the state whose shortest route is the longest
        long longestTaps = 0;
        bool open = false;           // some states were never visited
    };
    // hintCount hints numbered from 1; permanent: bit n-1 set for a hint that never goes.
    Findings Analyse(int hintCount, uint32_t permanent, int itemCount) const;

    // The shortest routes from state 0 by play-script lines: the edge into each state.
    void Routes();
    long Distance(uint32_t id) const { return dist_[id]; }
    // The edges from state 0 to id, in order; empty for state 0 or an unreached state.
    std::vector<std::pair<uint32_t, const Edge*>> RouteTo(uint32_t id) const;
    // The first visited state (by shortest route) that satisfies pred, or -1.
    template <class Pred>
    long Nearest(Pred pred) const;
    // A play script from a new game (or after `start`, a play script's lines) along the route to id.
    std::string PlayScript(uint32_t id, const std::string& title, const std::string& start = "") const;

private:
    // States that can reach a state in `targets` (or an unvisited one), by reverse edges.
    std::vector<char> CanReach(const std::vector<char>& targets) const;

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
