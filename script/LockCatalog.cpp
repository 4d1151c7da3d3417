#include "script/LockCatalog.h"

#include <functional>

#include "script/LocationScript.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace LockCatalog {

std::vector<LockEntry> All() {
    std::vector<LockEntry> out;
    engine::World& world = engine::World::Get();
    for (const auto& path : engine::Resources::Templates()) {
        engine::Obj scratch = world.Create("lock-catalog");
        scratch.Hide();
        // A template that does not build is the loader's check to report.
        engine::Obj root = engine::Resources::Instantiate(path, scratch);
        std::function<void(engine::Obj)> visit = [&](engine::Obj o) {
            for (const auto& c : o.Get()->components) {
                auto* script = dynamic_cast<const LocationScript*>(c.get());
                if (!script) continue;
                for (auto& lock : script->Locks())
                    out.push_back({path + ".yaml", o.Name(), c->Class() ? c->Class()->name : "", std::move(lock)});
            }
            for (int i = 0; i < o.ChildCount(); ++i) visit(o.Child(i));
        };
        if (root.Valid()) visit(root);
        // Flushed with the frame's destroy queue, like any other object.
        scratch.Destroy();
    }
    return out;
}

const LockEntry* Find(const std::vector<LockEntry>& all, const std::string& script, const std::string& field) {
    for (const auto& e : all)
        if (e.script == script && e.lock.field == field) return &e;
    return nullptr;
}

namespace {
void CheckSolutions(std::vector<std::string>& problems, std::vector<std::string>&) {
    for (const auto& e : All()) {
        std::string misfit = e.lock.Misfit();
        if (!misfit.empty())
            problems.push_back(e.file + ": object '" + e.object + "': " + e.script + "." + e.lock.field + ": " + misfit);
    }
}

const bool registered = (engine::Resources::AddCheck(CheckSolutions), true);
}  // namespace

}  // namespace LockCatalog
