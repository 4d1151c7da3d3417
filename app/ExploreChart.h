#pragma once
#include <string>
#include <vector>

#include "app/ExploreGraph.h"

namespace app {

// The puzzle chart of an explored game: each lock, item and clue a node, an edge where one
// is needed for the other, the two endings at the bottom. "Needed" is read from the states:
// X is needed for Y when no explored state has Y without X (a lock open, an item found, a
// clue shown in the state's visit, an ending reached); of those, only the edges no third
// node explains are drawn. Drawn by graphviz's dot.
class ExploreChart {
public:
    struct LockNode {
        std::string name;                // "Script.field"
        std::vector<std::string> clue;   // its parts, for the label
        std::vector<size_t> clueParts;   // numbers of the parts in the states' seen facts
    };
    struct Node {
        std::string id, label, kind;  // kind: lock, item, clue, ending
    };
    // The nodes that arise after the start, and the edges (from, to) between them.
    static void Build(const ExploreGraph& graph, const std::vector<LockNode>& locks, int itemCount,
                      std::vector<Node>& nodes, std::vector<std::pair<size_t, size_t>>& edges);
    static std::string Dot(const std::vector<Node>& nodes, const std::vector<std::pair<size_t, size_t>>& edges);
    // Writes the dot source and the SVG dot makes of it; false with the reason.
    static bool Write(const ExploreGraph& graph, const std::vector<LockNode>& locks, int itemCount,
                      const std::string& dotFile, const std::string& svgFile, std::string& error);
};

}  // namespace app
