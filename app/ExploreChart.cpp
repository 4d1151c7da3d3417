/*
 * Turns an explored graph into a chart of what must come before what, and has graphviz draw it.
 * Build gives each lock, item, clue and ending a number, reads from each visited state which of
 * these facts hold, and intersects the states to find what each fact needs. Dot turns the
 * resulting nodes and edges into dot source. Write runs both, saves the source and calls the dot
 * program on it.
 */
#include "app/ExploreChart.h"

#include <cstdlib>
#include <fstream>

namespace app {

void ExploreChart::Build(const ExploreGraph& graph, const std::vector<LockNode>& locks, int itemCount,
                         std::vector<Node>& nodes, std::vector<std::pair<size_t, size_t>>& edges) {
    // Facts in a fixed order: locks, items, clues, endings. Where two facts always come
    // together (a lock that gives an item), the earlier is drawn first.
    std::vector<Node> all;
    // Locks go in first, so fact k is lock k; the bit numbers below rely on that.
    for (const auto& l : locks) all.push_back({"lock_" + std::to_string(all.size()), l.name, "lock"});
    for (int i = 0; i < itemCount; ++i) all.push_back({"item_" + std::to_string(i), "item " + std::to_string(i), "item"});
    // With 3 locks and 2 items the clues start at fact 5: the clue of lock 1 is fact 6, and the
    // endings are facts 8 and 9.
    size_t clues = all.size();
    for (const auto& l : locks) {
        std::string label;
        // A backslash and an n, not a line break: dot itself turns the pair into a new line within
        // the label.
        for (const auto& p : l.clue) label += (label.empty() ? "" : "\\n") + p;
        all.push_back({"clue_" + std::to_string(all.size()), "clue of " + l.name + "\\n" + label, "clue"});
    }
    all.push_back({"end1", "first ending", "ending"});
    all.push_back({"end2", "second ending", "ending"});
    const size_t nf = all.size();
    auto facts = [&](const ExploreGraph::State& s) {
        Bits b;
        for (size_t k = 0; k < locks.size(); ++k) {
            if (s.open.Test(k)) b.Set(k);
            bool shown = true;
            for (size_t p : locks[k].clueParts) shown = shown && s.seen.Test(p);
            // A lock without clue parts leaves shown true, so the emptiness test keeps it from
            // counting as a clue seen.
            if (shown && !locks[k].clueParts.empty()) b.Set(clues + k);
        }
        // A used item still counts as found; otherwise spending it would take the fact away again
        // in later states.
        for (int i = 0; i < itemCount; ++i)
            if (s.got.Test(static_cast<size_t>(i)) || s.used.Test(static_cast<size_t>(i))) b.Set(locks.size() + static_cast<size_t>(i));
        if (s.end1) b.Set(nf - 2);
        if (s.end2) b.Set(nf - 1);
        return b;
    };
    // For each fact, what every state that has it also has.
    std::vector<Bits> needs(nf);
    std::vector<char> arises(nf, 0);
    Bits start = graph.Size() > 0 ? facts(graph.At(0)) : Bits();
    for (size_t i = 0; i < graph.Size(); ++i) {
        const auto& s = graph.At(static_cast<uint32_t>(i));
        if (!s.visited) continue;
        Bits b = facts(s);
        for (size_t y = 0; y < nf; ++y) {
            if (!b.Test(y)) continue;
            if (!arises[y]) {
                arises[y] = 1;
                // The first state with the fact supplies the whole set, and each later one can
                // only remove from it. If one state has lock 0 and item 0 and another has lock 0
                // and clue 1, lock 0 ends up needing neither item 0 nor clue 1.
                needs[y] = b;
                continue;
            }
            auto& w = needs[y].Words();
            // The two bit sets may differ in length; words that b lacks count as zero.
            for (size_t k = 0; k < w.size(); ++k) w[k] &= k < b.Words().size() ? b.Words()[k] : 0;
        }
    }
    // Only what happens after the start is drawn, and no clue of a lock open from the start.
    std::vector<long> index(nf, -1);
    for (size_t y = 0; y < nf; ++y)
        if (arises[y] && !start.Test(y) && !(y >= clues && y < clues + locks.size() && start.Test(y - clues))) {
            // Maps a fact to its place among the drawn nodes; facts left at -1 get no edges.
            index[y] = static_cast<long>(nodes.size());
            nodes.push_back(all[y]);
        }
    auto needed = [&](size_t x, size_t y) {
        if (x == y || index[x] < 0 || index[y] < 0 || !needs[y].Test(x)) return false;
        // Two facts that always come together: the earlier in the fixed order first.
        return !needs[x].Test(y) || x < y;
    };
    for (size_t y = 0; y < nf; ++y)
        for (size_t x = 0; x < nf; ++x) {
            if (!needed(x, y)) continue;
            bool explained = false;
            // An edge is dropped when a third fact lies between its ends: with lock to item and
            // item to ending, the direct edge from lock to ending goes. The tie rule in needed
            // keeps facts that come together from explaining each other away in a circle.
            for (size_t z = 0; z < nf && !explained; ++z) explained = z != x && z != y && needed(x, z) && needed(z, y);
            if (!explained) edges.push_back({static_cast<size_t>(index[x]), static_cast<size_t>(index[y])});
        }
}

std::string ExploreChart::Dot(const std::vector<Node>& nodes, const std::vector<std::pair<size_t, size_t>>& edges) {
    std::string d = "digraph puzzles {\n  rankdir=TB;\n  node [fontname=\"sans-serif\", fontsize=11];\n";
    for (const auto& n : nodes) {
        const char* shape = n.kind == "lock" ? "box" : n.kind == "item" ? "ellipse" : n.kind == "clue" ? "note" : "doubleoctagon";
        const char* fill = n.kind == "lock" ? "#F2C230" : n.kind == "item" ? "#DDE8F7" : n.kind == "clue" ? "#E6F4E6" : "#E0463C";
        d += "  " + n.id + " [label=\"" + n.label + "\", shape=" + shape + ", style=filled, fillcolor=\"" + fill + "\"];\n";
    }
    std::string sink;
    for (const auto& n : nodes)
        if (n.kind == "ending") sink += " " + n.id + ";";
    // Puts the endings together on the bottom row; without any ending drawn the group is left out.
    if (!sink.empty()) d += "  { rank=sink;" + sink + " }\n";
    for (const auto& [a, b] : edges) d += "  " + nodes[a].id + " -> " + nodes[b].id + ";\n";
    return d + "}\n";
}

bool ExploreChart::Write(const ExploreGraph& graph, const std::vector<LockNode>& locks, int itemCount,
                         const std::string& dotFile, const std::string& svgFile, std::string& error) {
    std::vector<Node> nodes;
    std::vector<std::pair<size_t, size_t>> edges;
    Build(graph, locks, itemCount, nodes, edges);
    {
        // The inner block closes the file, so its contents are flushed before dot reads it.
        std::ofstream out(dotFile);
        out << Dot(nodes, edges);
        if (!out) {
            error = "cannot write " + dotFile;
            return false;
        }
    }
    // The file names are the explorer's own arguments; quoted for the shell all the same.
    auto quote = [](const std::string& s) {
        std::string q = "'";
        // A single quote cannot stand inside a single-quoted shell string, so it closes the
        // string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string command = "dot -Tsvg " + quote(dotFile) + " -o " + quote(svgFile) + " 2>&1";
    // A shell that cannot find dot also returns a nonzero status, so a missing program ends up
    // here too.
    if (std::system(command.c_str()) != 0) {
        error = "graphviz's dot did not draw " + dotFile + " (tools/deps.sh installs graphviz)";
        return false;
    }
    return true;
}

}  // namespace app
