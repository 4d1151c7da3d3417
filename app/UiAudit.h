#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace app {

// Plays a play script and, at every screen state it reaches, measures what a phone player
// meets: each shown target's touch area and its gaps to its neighbours, each drawn text's
// size, its ink, its fit in its box, its contrast against what is drawn behind it, and the
// Japanese line-breaking rules. Prints each shortfall with its screen, object and figure;
// exits 1 on any. With no --lang or --scale, every language and text size is audited, each
// pair in a process of its own.
class UiAudit {
public:
    static int Main(const std::vector<std::string>& args, const engine::EngineOptions& options,
                    const std::string& program);
};

}  // namespace app
