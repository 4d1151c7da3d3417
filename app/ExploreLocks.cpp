#include "app/ExploreLocks.h"

#include "platform/GameProbe.h"

namespace app {

void ExploreLocks::Refresh() {
    inputs_.clear();
    macros_.clear();
    engine::GameProbe* probe = engine::GameProbe::Get();
    if (!probe) return;
    for (auto& lock : probe->Locks()) {
        for (auto& b : lock.inputs) inputs_.insert(b);
        if (!lock.solve.empty()) macros_.push_back(lock.solve);
        if (!lock.wrong.empty()) macros_.push_back(lock.wrong);
    }
}

}  // namespace app
