#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace app {

// `--explore`: every progress state a player can reach from a new game, found by playing
// the real game through its tap path in worker processes, with the findings (dead ends,
// hints that can never go, items that can never be used, the fullest bar, the routes).
struct ExploreOptions {
    int jobs = 1;
    std::string report;       // JSON file; "" = none
    // Play scripts of the shortest routes to endings: ("end1" or "end2", file), any number.
    std::vector<std::pair<std::string, std::string>> routes;
    long maxStates = 0;       // 0 = no bound: stop visiting after this many states
    long maxScreens = 4000;   // a visit that finds more screen states is cut short (a finding)
    // Saves that differ only in the order of the bar's icons are one state unless this is set.
    bool exactBar = false;
    // Where to start instead of a new game: a play script, up to a line ("FILE.play:LINE").
    std::string start;
    std::string lang;
    engine::EngineOptions engine;
};

class Explorer {
public:
    // Returns the exit code: 0 when nothing was found (see the README for what counts).
    static int Run(const ExploreOptions& options);
    // The program's --explore: reads the explorer's own arguments, then runs.
    static int Main(const std::vector<std::string>& args, const engine::EngineOptions& engine, const std::string& lang);
};

}  // namespace app
