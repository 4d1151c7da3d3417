/*
 * Numbers saved games as states, joins them by edges, and works out which states can reach a goal
 * and the cheapest route from state 0. Ids are plain indexes into states_ and scripts_, so nothing
 * is ever removed. Routes must run before RouteTo or PlayScript can give a route, and again once
 * states or edges are added, because dist_ and parent_ describe the graph as it was then. Analyse
 * leaves out the longest route while dist_ is empty.
 */
#include "app/ExploreGraph.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace app {

// A known save returns its old id with added false. A new one may make states_ reallocate, so
// references taken from At do not outlive this call.
uint32_t ExploreGraph::Add(const std::string& save, bool& added) {
    auto it = ids_.find(save);
    added = it == ids_.end();
    if (!added) return it->second;
    uint32_t id = static_cast<uint32_t>(states_.size());
    states_.emplace_back();
    ids_.emplace(save, id);
    return id;
}

uint32_t ExploreGraph::InternScript(const std::string& lines) {
    auto it = scriptIds_.find(lines);
    if (it != scriptIds_.end()) return it->second;
    uint32_t id = static_cast<uint32_t>(scripts_.size());
    scripts_.push_back(lines);
    scriptIds_.emplace(lines, id);
    return id;
}

size_t ExploreGraph::EdgeCount() const {
    size_t n = 0;
    for (const auto& s : states_) n += s.edges.size();
    return n;
}

std::vector<char> ExploreGraph::CanReach(const std::vector<char>& targets) const {
    const size_t n = states_.size();
    // Reverse adjacency, built once per call: a few million ints at most.
    std::vector<uint32_t> start(n + 1, 0);
    // Counts go one place up so that the running sum gives offsets. Edges 0 to 1, 0 to 2 and 1 to
    // 2 count as 0, 0, 1, 2 and sum to 0, 0, 1, 3, so the sources for state 2 are from[1] and
    // from[2].
    for (const auto& s : states_)
        for (const auto& e : s.edges) ++start[e.to + 1];
    for (size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<uint32_t> from(start[n]);
    // A moving write position for each state; start must stay intact for the search below.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < n; ++i)
        for (const auto& e : states_[i].edges) from[fill[e.to]++] = i;

    std::vector<char> reach(n, 0);
    std::vector<uint32_t> stack;
    for (uint32_t i = 0; i < n; ++i)
        if (targets[i] || !states_[i].visited) {
            reach[i] = 1;
            stack.push_back(i);
        }
    // States are marked when pushed, so each is pushed once and cycles come to an end.
    while (!stack.empty()) {
        uint32_t v = stack.back();
        stack.pop_back();
        for (uint32_t k = start[v]; k < start[v + 1]; ++k)
            if (!reach[from[k]]) {
                reach[from[k]] = 1;
                stack.push_back(from[k]);
            }
    }
    return reach;
}

ExploreGraph::Findings ExploreGraph::Analyse(int hintCount, uint32_t permanent, int itemCount) const {
    Findings f;
    const size_t n = states_.size();
    std::vector<char> ends(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const State& s = states_[i];
        if (!s.visited) {
            f.open = true;
            continue;
        }
        ends[i] = s.end1 || s.end2;
        if (s.held > f.maxHeld) {
            f.maxHeld = s.held;
            f.maxHeldState = static_cast<uint32_t>(i);
        }
        // A state no route reaches holds the maximum long, which would otherwise win as the
        // longest.
        if (!dist_.empty() && dist_[i] > f.longestTaps && dist_[i] != std::numeric_limits<long>::max()) {
            f.longestTaps = dist_[i];
            f.longestState = static_cast<uint32_t>(i);
        }
    }
    std::vector<char> reach = CanReach(ends);
    for (uint32_t i = 0; i < n; ++i)
        if (states_[i].visited && !reach[i]) f.deadEnds.push_back(i);

    // Hints count from 1 and bits from 0, so hint 3 tests bit value 4. The cap of 32 keeps the
    // shift inside the mask.
    for (int h = 1; h <= hintCount && h <= 32; ++h) {
        uint32_t bit = 1u << (h - 1);
        if (permanent & bit) continue;
        std::vector<char> done(n, 0);
        for (size_t i = 0; i < n; ++i) done[i] = states_[i].visited && (states_[i].hintsDone & bit);
        // A hint is stale in a visited state when no path from there leads to a state with its bit
        // set.
        std::vector<char> goes = CanReach(done);
        Findings::Stale stale;
        stale.hint = h;
        for (uint32_t i = 0; i < n; ++i)
            if (states_[i].visited && !goes[i]) stale.states.push_back(i);
        if (!stale.states.empty()) f.staleHints.push_back(std::move(stale));
    }

    for (int item = 0; item < itemCount && item < 64; ++item) {
        uint64_t bit = 1ull << item;
        bool held = false;
        std::vector<char> used(n, 0);
        for (size_t i = 0; i < n; ++i) {
            if (!states_[i].visited) continue;
            used[i] = (states_[i].used & bit) != 0;
            held = held || (states_[i].got & bit);
        }
        // An item nobody holds may still have been used. Otherwise it is reported only if no state
        // is open, since an unvisited one might hold it.
        if (!held) {
            bool spent = false;
            for (size_t i = 0; i < n && !spent; ++i) spent = used[i];
            if (!spent && !f.open) f.unreachedItems.push_back(item);
            continue;
        }
        // One holder that can reach a use, or an unvisited state, is enough to clear the item.
        std::vector<char> usable = CanReach(used);
        bool any = false;
        for (size_t i = 0; i < n && !any; ++i)
            if (states_[i].visited && (states_[i].got & bit) && usable[i]) any = true;
        if (!any) f.unusableItems.push_back(item);
    }
    return f;
}

// Dijkstra's search from state 0. Edge costs are at least 1, so distances grow along a route and
// the parent links cannot form a loop.
void ExploreGraph::Routes() {
    const size_t n = states_.size();
    const long inf = std::numeric_limits<long>::max();
    dist_.assign(n, inf);
    parent_.assign(n, {0, 0});
    if (n == 0) return;
    using Item = std::pair<long, uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    dist_[0] = 0;
    queue.push({0, 0});
    while (!queue.empty()) {
        auto [d, v] = queue.top();
        queue.pop();
        // A state is queued again whenever its distance falls; this drops the outdated entries.
        if (d != dist_[v]) continue;
        const auto& edges = states_[v].edges;
        for (uint32_t k = 0; k < edges.size(); ++k) {
            const Edge& e = edges[k];
            // A route relaunches between edges unless the game already stands where a
            // relaunch would put it; count both ways alike, by the taps of the edge.
            long nd = d + e.taps + 1;
            // From a distance of 5, an edge with 2 taps gives 8. The parent is kept as an edge
            // index, which RouteTo looks up again.
            if (nd < dist_[e.to]) {
                dist_[e.to] = nd;
                parent_[e.to] = {v, k};
                queue.push({nd, e.to});
            }
        }
    }
}

// Follows the parent links back from id to state 0, then reverses them. The returned pointers lead
// into the states' edge lists and hold only until states or edges are added.
std::vector<std::pair<uint32_t, const ExploreGraph::Edge*>> ExploreGraph::RouteTo(uint32_t id) const {
    std::vector<std::pair<uint32_t, const Edge*>> route;
    if (dist_.empty() || dist_[id] == std::numeric_limits<long>::max()) return route;
    while (id != 0) {
        auto [from, k] = parent_[id];
        route.push_back({from, &states_[from].edges[k]});
        id = from;
    }
    std::reverse(route.begin(), route.end());
    return route;
}

std::string ExploreGraph::PlayScript(uint32_t id, const std::string& title, const std::string& start) const {
    std::string out = "# " + title + "\n";
    out += "# Written by the explorer: the shortest route it found from a new game.\n";
    if (start.empty()) out += "launch TitleScene\ntap TitleManager.PushStartButton\nwait-screen GameScene\n";
    else out += start + "# --- the explorer's route from here\n";
    auto route = RouteTo(id);
    // Where the game stands after the new game: as a relaunch of state 0 would put it.
    uint64_t standing = states_.empty() || !start.empty() ? 0 : states_[0].root;
    for (const auto& [from, e] : route) {
        const State& s = states_[from];
        std::vector<std::string> lines;
        const std::string& script = scripts_[e->script];
        size_t at = 0;
        while (at < script.size()) {
            size_t nl = script.find('\n', at);
            // The last line may lack its newline; a closing newline adds no empty line.
            if (nl == std::string::npos) nl = script.size();
            lines.push_back(script.substr(at, nl - at));
            at = nl + 1;
        }
        size_t first = e->prefix;
        // When the game already stands at this state's root screen, the first prefix lines are
        // skipped: with a prefix of 2, output begins at lines[2]. Otherwise the relaunch needs the
        // whole script. A root of 0 never counts as a match.
        if (standing != s.root || s.root == 0) {
            out += "kill TitleScene\n";
            first = 0;
        }
        for (size_t i = first; i < lines.size(); ++i) out += lines[i] + "\n";
        if (!states_[e->to].location.empty()) out += "expect location " + states_[e->to].location + "\n";
        // The next edge compares this with the root of its own starting state.
        standing = e->after;
    }
    return out;
}

}  // namespace app
