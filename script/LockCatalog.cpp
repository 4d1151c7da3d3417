#include "script/LockCatalog.h"

#include <algorithm>
#include <functional>
#include <map>

#include "script/LocationScript.h"
#include "platform/Button.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace LockCatalog {

namespace {
bool IsSolutionField(const std::string& name) {
    const std::string tail = "_solution";
    return name == "solution" ||
           (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
}

// Builds a template under a hidden parent and walks it; the scratch parent goes with the
// frame's destroy queue, like any other object.
void WithTemplate(const std::string& path, const std::function<void(engine::Obj)>& use) {
    engine::World& world = engine::World::Get();
    engine::Obj scratch = world.Create("lock-catalog");
    scratch.Hide();
    // A template that does not build is the loader's check to report.
    engine::Obj root = engine::Resources::Instantiate(path, scratch);
    if (root.Valid()) use(root);
    scratch.Destroy();
}

struct Undeclared {
    std::string file, object, script, field;
};
}  // namespace

namespace {
std::vector<LockEntry> Collect(std::vector<Undeclared>* undeclared) {
    std::vector<LockEntry> out;
    for (const auto& path : engine::Resources::Templates()) {
        WithTemplate(path, [&](engine::Obj root) {
            // Each button's binding by the script it reaches, as a tap finds it: the nearest of
            // its class on the button or above it, else the first in the template. A lock in one
            // close-up is not opened by the buttons of another's.
            std::map<const engine::Component*, std::vector<std::string>> bound;
            std::vector<const engine::Component*> scripts;
            engine::Walk(root, [&](engine::Obj o) {
                for (const auto& c : o.Get()->components) scripts.push_back(c.get());
            });
            engine::Walk(root, [&](engine::Obj o) {
                auto* b = o.GetComponent<engine::Button>();
                if (!b || b->onClick.text.empty() || !b->onClick.cls) return;
                const engine::Component* target = nullptr;
                for (engine::Obj up = o; up.Valid() && !target; up = up == root ? engine::Obj{} : up.Parent())
                    for (const auto& c : up.Get()->components)
                        if (!target && c->Class() == b->onClick.cls) target = c.get();
                for (size_t i = 0; i < scripts.size() && !target; ++i)
                    if (scripts[i]->Class() == b->onClick.cls) target = scripts[i];
                bound[target].push_back(b->onClick.text);
            });
            engine::Walk(root, [&](engine::Obj o) {
                for (const auto& c : o.Get()->components) {
                    const engine::ClassInfo* cls = c->Class();
                    std::string name = cls ? cls->name : "";
                    std::vector<Lock> locks;
                    std::string built;
                    if (auto* script = dynamic_cast<const LocationScript*>(c.get())) {
                        locks = script->Locks();
                        built = script->BuiltProblem();
                    }
                    if (undeclared && cls)
                        for (const auto& f : cls->fields) {
                            if (!IsSolutionField(f.name)) continue;
                            bool declared = false;
                            for (const auto& l : locks) declared = declared || l.field == f.name;
                            if (!declared) undeclared->push_back({path + ".yaml", o.Name(), name, f.name});
                        }
                    for (auto& lock : locks) out.push_back({path + ".yaml", o.Name(), name, std::move(lock), built, bound[c.get()]});
                }
            });
        });
    }
    return out;
}

// A clue part names a template that builds and, where it names one, an object in it.
std::string ClueMisfit(const std::string& part) {
    size_t colon = part.find(':');
    std::string path = part.substr(0, colon);
    if (!engine::Resources::TemplateExists(path)) return "clue \"" + part + "\": no template " + path;
    if (colon == std::string::npos) return "";
    std::string object = part.substr(colon + 1);
    bool built = false, found = false;
    WithTemplate(path, [&](engine::Obj root) {
        built = true;
        engine::Walk(root, [&](engine::Obj o) { found = found || o.Name() == object; });
    });
    // A template that does not build is the loader's to report.
    return !built || found ? "" : "clue \"" + part + "\": " + path + " has no object '" + object + "'";
}
}  // namespace

std::vector<LockEntry> All() { return Collect(nullptr); }

const LockEntry* Find(const std::vector<LockEntry>& all, const std::string& script, const std::string& field) {
    for (const auto& e : all)
        if (e.script == script && e.lock.field == field) return &e;
    return nullptr;
}

std::vector<std::string> Problems() {
    std::vector<std::string> problems;
    std::vector<Undeclared> undeclared;
    std::map<std::string, std::string> firstAt;  // each lock's name, where it was first declared
    for (const auto& e : Collect(&undeclared)) {
        std::string where = e.file + ": object '" + e.object + "': " + e.lock.Name(e.script) + ": ";
        // The store keeps its wheels and the tools know it by its name: two would be one.
        auto [first, fresh] = firstAt.emplace(e.lock.Name(e.script), e.file + ": object '" + e.object + "'");
        if (!fresh) problems.push_back(where + "another lock has this name (" + first->second + "); give it a flag of its own");
        if (!e.built.empty()) problems.push_back(where + e.built);
        std::string misfit = e.lock.Misfit();
        if (!misfit.empty()) {
            problems.push_back(where + misfit);
            continue;
        }
        // Every tap the solution takes must land on a button of the template: two inputs bound
        // to one handler leave the other's binding to no button.
        for (const auto& tap : e.lock.EntryTaps(e.script, e.lock.solution))
            if (std::find(e.bound.begin(), e.bound.end(), tap) == e.bound.end()) {
                problems.push_back(where + "the solution needs a button bound to \"" + tap + "\", the template has none");
                break;
            }
        if (e.lock.clue.empty()) problems.push_back(where + "no clue: " + e.lock.field + "_clue names nothing that shows it");
        for (const auto& part : e.lock.clue) {
            std::string bad = ClueMisfit(part);
            if (!bad.empty()) problems.push_back(where + bad);
        }
    }
    for (const auto& u : undeclared)
        problems.push_back(u.file + ": object '" + u.object + "': " + u.script + "." + u.field +
                           ": holds a solution, but the script declares no lock for it");
    return problems;
}

const std::string& RootName(const std::string& templatePath) {
    static std::map<std::string, std::string> names;
    auto it = names.find(templatePath);
    if (it != names.end()) return it->second;
    std::string name;
    if (engine::Resources::TemplateExists(templatePath))
        WithTemplate(templatePath, [&](engine::Obj root) { name = root.Name(); });
    return names.emplace(templatePath, name).first->second;
}

namespace {
void CheckLocks(std::vector<std::string>& problems, std::vector<std::string>&) {
    for (auto& p : Problems()) problems.push_back(std::move(p));
}

const bool registered = (engine::Resources::AddCheck(CheckLocks), true);
}  // namespace

}  // namespace LockCatalog
