/*
 * Stores the explored states and the edges between them, and answers questions about them by graph
 * search. States and scripts are numbered in order of arrival, so state 0 is the first save added,
 * and routes start from it. CanReach searches backwards along the edges and carries the findings
 * of Analyse. Routes fills the distances and parents that RouteTo, Distance and Nearest read, so
 * it has to run before them and again once the graph has grown. Fair does its own search, because
 * it must also remember which clue parts were seen on the way.
 */
#include "app/ExploreGraph.h"

#include <algorithm>
#include <limits>
#include <map>
#include <queue>

namespace app {

// Two equal save texts are the same state. A new state starts blank and unvisited, for the caller
// to fill through At. Adding may move the whole vector, so a reference taken from At must not be
// kept across this call.
uint32_t ExploreGraph::Add(const std::string& save, bool& added) {
    auto it = ids_.find(save);
    added = it == ids_.end();
    if (!added) return it->second;
    uint32_t id = static_cast<uint32_t>(states_.size());
    states_.emplace_back();
    ids_.emplace(save, id);
    return id;
}

// Equal scripts share one entry, so an edge holds a small number instead of its own copy of the
// text.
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

// Needs one entry in targets for each state. Unvisited states are starting points of the search
// too, and the result has a 1 for each state with a path to any starting point, including those
// points themselves.
std::vector<char> ExploreGraph::CanReach(const std::vector<char>& targets) const {
    const size_t n = states_.size();
    // Reverse adjacency, built once per call: a few million ints at most.
    std::vector<uint32_t> start(n + 1, 0);
    // Counts the incoming edges of each state one place further on, so that the running sum below
    // turns counts into starting positions.
    for (const auto& s : states_)
        for (const auto& e : s.edges) ++start[e.to + 1];
    // For the edges 0 to 2, 1 to 2 and 2 to 0, start becomes 0, 1, 1, 3: the sources for state 0
    // are at position 0, state 1 has none, and those for state 2 are at positions 1 and 2.
    for (size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<uint32_t> from(start[n]);
    // A moving write position for each state, kept apart so that start still marks the slices
    // afterwards.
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
    while (!stack.empty()) {
        uint32_t v = stack.back();
        stack.pop_back();
        for (uint32_t k = start[v]; k < start[v + 1]; ++k)
            if (!reach[from[k]]) {
                // Marked when pushed, not when popped, so a state enters the stack at most once
                // and cycles come to an end.
                reach[from[k]] = 1;
                stack.push_back(from[k]);
            }
    }
    return reach;
}

ExploreGraph::Findings ExploreGraph::Analyse(int hintCount, const Bits& permanent, int itemCount) const {
    Findings f;
    const size_t n = states_.size();
    std::vector<char> ends(n, 0), end[2] = {std::vector<char>(n, 0), std::vector<char>(n, 0)};
    for (size_t i = 0; i < n; ++i) {
        const State& s = states_[i];
        if (!s.visited) {
            f.open = true;
            continue;
        }
        ends[i] = s.end1 || s.end2;
        end[0][i] = s.end1;
        end[1][i] = s.end2;
        f.reached[0] = f.reached[0] || s.end1;
        f.reached[1] = f.reached[1] || s.end2;
        f.slots = std::max(f.slots, s.slots);
        // A strict comparison, so the first state with the highest number is the one reported.
        if (s.held > f.maxHeld) {
            f.maxHeld = s.held;
            f.maxHeldState = static_cast<uint32_t>(i);
        }
        // Without an earlier call to Routes the longest route stays at 0. Unreached states hold
        // the maximum value and would otherwise win.
        if (!dist_.empty() && dist_[i] > f.longestTaps && dist_[i] != std::numeric_limits<long>::max()) {
            f.longestTaps = dist_[i];
            f.longestState = static_cast<uint32_t>(i);
        }
    }
    std::vector<char> reach = CanReach(ends);
    for (uint32_t i = 0; i < n; ++i)
        if (states_[i].visited && !reach[i]) f.deadEnds.push_back(i);
    // Each ending on its own: the second comes after the first, so a state after the first
    // that has lost the second is a finding even though an ending was reached.
    for (int k = 0; k < 2; ++k) {
        std::vector<char> can = CanReach(end[k]);
        // If no state has this ending and all are visited, every state lands in this list; reached
        // tells that case from a real loss along the way.
        for (uint32_t i = 0; i < n; ++i)
            if (states_[i].visited && !can[i]) f.lost[k].push_back(i);
    }

    // Hints as the hint screen lists them.
    for (int h = 1; h <= hintCount; ++h) {
        size_t bit = static_cast<size_t>(h - 1);
        if (permanent.Test(bit)) continue;
        std::vector<char> gone(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const State& s = states_[i];
            // States where the hint has come up and is no longer listed: the places a listed hint
            // should be able to get to.
            gone[i] = s.visited && s.hintsReached.Test(bit) && !s.hintsListed.Test(bit);
        }
        std::vector<char> goes = CanReach(gone);
        Findings::Stale stale, kept;
        stale.hint = kept.hint = h;
        for (uint32_t i = 0; i < n; ++i) {
            const State& s = states_[i];
            if (!s.visited || !s.hintsListed.Test(bit)) continue;
            // No path leads on to a state where the hint is gone, nor to an unvisited one. The
            // same state may also go into the list below.
            if (!goes[i]) stale.states.push_back(i);
            if (s.hintsDone.Test(bit)) kept.states.push_back(i);
        }
        if (!stale.states.empty()) f.staleHints.push_back(std::move(stale));
        if (!kept.states.empty()) f.keptHints.push_back(std::move(kept));
    }
    // Each card is one step: a card done in exactly the states where a later card is done
    // goes only with that card's step, not with its own (it goes a step late).
    // Unvisited states could tell two such cards apart: known only once nothing is left open.
    std::map<std::vector<char>, int> byDone;
    // Counts down so that the later card is in the map first: if cards 3 and 5 are done in exactly
    // the same states, 5 is stored and 3 is then found late, with 5. With states still open the
    // loop starts at 0 and does not run.
    for (int h = f.open ? 0 : hintCount; h >= 1; --h) {
        size_t bit = static_cast<size_t>(h - 1);
        if (permanent.Test(bit)) continue;
        std::vector<char> done(n, 0);
        bool ever = false, notYet = false;
        for (size_t i = 0; i < n; ++i) {
            done[i] = states_[i].visited && states_[i].hintsDone.Test(bit);
            ever = ever || done[i];
            notYet = notYet || (states_[i].visited && !done[i]);
        }
        // Only cards whose step is done within what was explored say anything.
        if (!ever || !notYet) continue;
        auto it = byDone.find(done);
        if (it != byDone.end()) {
            Findings::Stale late;
            late.hint = h;
            late.with = it->second;
            for (uint32_t i = 0; i < n; ++i)
                if (states_[i].visited && states_[i].hintsListed.Test(bit)) late.states.push_back(i);
            // Put in front because the cards come in falling order; the list ends up rising by
            // hint number.
            f.lateHints.insert(f.lateHints.begin(), std::move(late));
        }
        // Replaces the later card, so a still earlier one with the same states is paired with its
        // nearest follower, not with the last.
        byDone[done] = h;
    }

    for (int item = 0; item < itemCount; ++item) {
        size_t bit = static_cast<size_t>(item);
        bool held = false;
        std::vector<char> used(n, 0);
        for (size_t i = 0; i < n; ++i) {
            if (!states_[i].visited) continue;
            used[i] = states_[i].used.Test(bit);
            held = held || states_[i].got.Test(bit);
        }
        // An item can be used without ever being seen held in a saved state, so it is unreached
        // only if no state shows it used either.
        if (!held) {
            bool spent = false;
            for (size_t i = 0; i < n && !spent; ++i) spent = used[i];
            if (!spent && !f.open) f.unreachedItems.push_back(item);
            continue;
        }
        std::vector<char> usable = CanReach(used);
        bool any = false;
        // One holder that can get to a use, or to an unvisited state, is enough to clear the item.
        for (size_t i = 0; i < n && !any; ++i)
            if (states_[i].visited && states_[i].got.Test(bit) && usable[i]) any = true;
        if (!any) f.unusableItems.push_back(item);
    }
    return f;
}

// Searches pairs of a state and a mask of clue parts seen so far, since the same save may be
// reached with or without the clue. Edges that open the lock are closed until the mask is full. An
// empty graph or more than 8 parts returns the defaults: nothing seen, nothing opened and both tap
// counts at -1. With 8 parts there are already 256 masks for each state.
ExploreGraph::Fairness ExploreGraph::Fair(size_t lock, const std::vector<size_t>& parts) const {
    Fairness out;
    const size_t n = states_.size();
    if (n == 0 || parts.size() > 8) return out;
    const uint32_t width = 1u << parts.size();
    const uint32_t full = width - 1;
    auto maskOf = [&](uint32_t s) {
        uint32_t m = 0;
        for (size_t k = 0; k < parts.size(); ++k)
            if (states_[s].seen.Test(parts[k])) m |= 1u << k;
        return m;
    };
    // With no parts, width is 1 and full is 0, so each mask is full and no edge is held back.
    auto allowed = [&](const Edge& e, uint32_t m) { return m == full || !e.opens.Test(lock); };
    // The explored state with what of the clue has been seen: (state, mask), by taps from the start.
    const long inf = std::numeric_limits<long>::max();
    // A pair is stored at state * width + mask: with two parts, width is 4, and state 5 with only
    // the second part seen (mask 2) is at 22. Dividing by width gives the state back and the
    // remainder gives the mask.
    std::vector<long> dist(n * width, inf);
    std::vector<std::pair<size_t, const Edge*>> via(n * width, {0, nullptr});
    using Item = std::pair<long, size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    size_t first = static_cast<size_t>(maskOf(0));
    dist[first] = 0;
    queue.push({0, first});
    while (!queue.empty()) {
        auto [d, v] = queue.top();
        queue.pop();
        // A pair is queued again when a shorter way is found, so older entries with a longer
        // distance are skipped here.
        if (d != dist[v]) continue;
        uint32_t s = static_cast<uint32_t>(v / width), m = static_cast<uint32_t>(v % width);
        if (!states_[s].visited) continue;
        for (const Edge& e : states_[s].edges) {
            if (!allowed(e, m)) continue;
            // Parts seen are carried along and those shown in the next state are added; a mask
            // never loses a bit on the way.
            size_t w = static_cast<size_t>(e.to) * width + (m | maskOf(e.to));
            long nd = d + e.taps + 1;
            if (nd < dist[w]) {
                dist[w] = nd;
                via[w] = {v, &e};
                queue.push({nd, w});
            }
        }
    }
    // Follows the predecessors back to the first pair and reverses them. The route points at edges
    // inside the states, so it holds only as long as their edge lists are not changed.
    auto routeTo = [&](size_t v) {
        Route r;
        while (v != first && via[v].second) {
            r.push_back({static_cast<uint32_t>(via[v].first / width), via[v].second});
            v = via[v].first;
        }
        std::reverse(r.begin(), r.end());
        return r;
    };
    // The nearest whole clue, and the nearest opening with it.
    size_t clueAt = 0, openAt = 0;
    const Edge* opening = nullptr;
    for (size_t v = 0; v < n * width; ++v) {
        if (dist[v] == inf) continue;
        uint32_t s = static_cast<uint32_t>(v / width), m = static_cast<uint32_t>(v % width);
        if (m == full && (out.clueTaps < 0 || dist[v] < out.clueTaps)) {
            out.clueTaps = dist[v];
            clueAt = v;
        }
        if (m != full || !states_[s].visited) continue;
        // The cost of the opening includes the edge itself, and only pairs with a full mask may
        // start it. So the nearest opening need not leave from the nearest place where the clue is
        // whole.
        for (const Edge& e : states_[s].edges)
            if (e.opens.Test(lock) && (out.openingTaps < 0 || dist[v] + e.taps + 1 < out.openingTaps)) {
                out.openingTaps = dist[v] + e.taps + 1;
                openAt = v;
                opening = &e;
            }
    }
    out.clueSeen = out.clueTaps >= 0;
    if (out.clueSeen) out.toClue = routeTo(clueAt);
    if (opening) {
        out.opened = true;
        out.toOpening = routeTo(openAt);
        // The opening edge is added by hand, since the walk back only covers the way to the pair
        // it leaves from.
        out.toOpening.push_back({static_cast<uint32_t>(openAt / width), opening});
    }
    // Which of those can still reach an ending, by reverse edges among the reached ones.
    std::vector<std::vector<size_t>> from(n * width);
    std::vector<char> reach(n * width, 0);
    std::vector<size_t> stack;
    for (size_t v = 0; v < n * width; ++v) {
        if (dist[v] == inf) continue;
        uint32_t s = static_cast<uint32_t>(v / width), m = static_cast<uint32_t>(v % width);
        const State& st = states_[s];
        // Unvisited states count as good here as in CanReach, so that both answers can be
        // compared.
        if (!st.visited || st.end1 || st.end2) {
            reach[v] = 1;
            stack.push_back(v);
        }
        if (!st.visited) continue;
        for (const Edge& e : st.edges)
            if (allowed(e, m)) from[static_cast<size_t>(e.to) * width + (m | maskOf(e.to))].push_back(v);
    }
    while (!stack.empty()) {
        size_t v = stack.back();
        stack.pop_back();
        for (size_t u : from[v])
            if (!reach[u]) {
                reach[u] = 1;
                stack.push_back(u);
            }
    }
    std::vector<char> ends(n, 0);
    for (size_t i = 0; i < n; ++i) ends[i] = states_[i].visited && (states_[i].end1 || states_[i].end2);
    std::vector<char> plain = CanReach(ends);
    std::vector<char> listed(n, 0);
    for (size_t v = 0; v < n * width; ++v) {
        uint32_t s = static_cast<uint32_t>(v / width);
        // Unfair means stuck under the clue rule though the plain graph still has a way to an
        // ending. One stuck mask is enough to list a state, and a state stuck with several masks
        // is listed once.
        if (dist[v] != inf && !reach[v] && plain[s] && !listed[s]) {
            listed[s] = 1;
            out.unfair.push_back(s);
        }
    }
    return out;
}

// Dijkstra's search from state 0. Each edge costs at least 1, so a state's distance is final when
// its current entry is taken from the queue.
void ExploreGraph::Routes() {
    const size_t n = states_.size();
    const long inf = std::numeric_limits<long>::max();
    // Both tables are rebuilt from nothing, so a later call also covers states and edges added
    // since.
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
        if (d != dist_[v]) continue;
        const auto& edges = states_[v].edges;
        for (uint32_t k = 0; k < edges.size(); ++k) {
            const Edge& e = edges[k];
            // A route relaunches between edges unless the game already stands where a
            // relaunch would put it; count both ways alike, by the taps of the edge.
            long nd = d + e.taps + 1;
            // An edge of 3 taps costs 4, the same as two edges of 1 tap each; on such a tie the
            // route found first stays.
            if (nd < dist_[e.to]) {
                dist_[e.to] = nd;
                parent_[e.to] = {v, k};
                queue.push({nd, e.to});
            }
        }
    }
}

// After Routes, id must be a state that existed when it ran. Each parent is strictly nearer to
// state 0, so the walk back ends there.
ExploreGraph::Route ExploreGraph::RouteTo(uint32_t id) const {
    Route route;
    if (dist_.empty() || dist_[id] == std::numeric_limits<long>::max()) return route;
    while (id != 0) {
        auto [from, k] = parent_[id];
        route.push_back({from, &states_[from].edges[k]});
        id = from;
    }
    std::reverse(route.begin(), route.end());
    return route;
}

// For a state without a route this gives just the title and the opening lines, as the route is
// empty.
std::string ExploreGraph::PlayScript(uint32_t id, const std::string& title, const std::string& start) const {
    return PlayScript(RouteTo(id), title, start);
}

std::string ExploreGraph::PlayScript(const Route& route, const std::string& title, const std::string& start) const {
    std::string out = "# " + title + "\n";
    out += "# Written by the explorer: the shortest route it found from a new game.\n";
    // A new game opens on the premise, which takes the first tap; the explorer's states are
    // relaunches, which never show it, so the route says the dismissal itself.
    if (start.empty())
        out += "launch TitleScene\ntap TitleManager.PushStartButton\nwait-screen GameScene\ntap PremisePanel.OnDismiss\n";
    else out += start + "# --- the explorer's route from here\n";
    // Where the game stands after the new game: as a relaunch of state 0 would put it.
    uint64_t standing = states_.empty() || !start.empty() ? 0 : states_[0].root;
    for (const auto& [from, e] : route) {
        const State& s = states_[from];
        std::vector<std::string> lines;
        const std::string& script = scripts_[e->script];
        size_t at = 0;
        // The last line is kept even without a line break at its end, and a final line break adds
        // no empty line.
        while (at < script.size()) {
            size_t nl = script.find('\n', at);
            if (nl == std::string::npos) nl = script.size();
            lines.push_back(script.substr(at, nl - at));
            at = nl + 1;
        }
        size_t first = e->prefix;
        // If the game already stands where this edge begins, the prefix lines are skipped: with a
        // prefix of 3, output starts at the fourth line. Otherwise the game is killed and the
        // script runs from its first line.
        if (standing != s.root || s.root == 0) {
            out += "kill TitleScene\n";
            first = 0;
        }
        for (size_t i = first; i < lines.size(); ++i) out += lines[i] + "\n";
        if (!states_[e->to].location.empty()) out += "expect location " + states_[e->to].location + "\n";
        // Compared with the root of the next edge's state on the next round, which decides whether
        // play can simply go on.
        standing = e->after;
    }
    return out;
}

}  // namespace app
