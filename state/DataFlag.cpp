/*
 * Turns the entries of the flags file into a table of names and store keys, and checks that table
 * against the code's flags and the save's keys. All, Known and Problems work from one cached
 * table, which Current builds on demand and builds again when the data root or the registry
 * changes. Static registration at the end hooks the check into the resources and makes the key
 * readable from data.
 */
#include "state/DataFlag.h"

#include <algorithm>
#include <map>

#include "platform/Registry.h"
#include "platform/Resources.h"
#include "state/Global.h"
#include "state/SaveGame.h"

namespace {
struct Loaded {
    std::string root;
    unsigned version = 0;
    bool valid = false;
    std::vector<DataFlag::Declared> flags;
    std::vector<std::string> objects;  // each flag's object, for messages
};

// The reload assigns into the same static object, so a reference from All() stays usable, but its
// elements are replaced when the root or the registry version changes.
Loaded& Current() {
    static Loaded loaded;
    const std::string& root = engine::Resources::DataRoot();
    unsigned version = engine::Registry::Get().Version();
    if (loaded.valid && loaded.root == root && loaded.version == version) return loaded;
    // Marked valid before the file is looked for, so a root without one is remembered as an empty
    // table.
    loaded = Loaded{root, version, true, {}, {}};
    if (!engine::Resources::TemplateExists(DataFlag::kFile)) return loaded;
    std::string error;  // a file that does not parse is the loader's to report
    for (auto& c : engine::Resources::ConfiguredScripts(DataFlag::kFile, "DataFlag", error)) {
        // "a/b" gives "b". Without a slash rfind returns npos, and npos + 1 wraps to 0, which
        // keeps the whole string.
        std::string name = c.object.substr(c.object.rfind('/') + 1);
        const auto* flag = static_cast<const DataFlag*>(c.script.get());
        // Both vectors grow together: Problems pairs flags[i] with objects[i].
        loaded.flags.push_back({name, flag->key.empty() ? name : flag->key});
        loaded.objects.push_back(c.object);
    }
    return loaded;
}

bool IsName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}
}  // namespace

const std::vector<DataFlag::Declared>& DataFlag::All() { return Current().flags; }

bool DataFlag::Known(const std::string& name) {
    for (const auto& f : Global::Flags())
        if (name == f.name) return true;
    for (const auto& f : All())
        if (name == f.name) return true;
    return false;
}

std::vector<std::string> DataFlag::Problems() {
    std::vector<std::string> problems;
    const Loaded& loaded = Current();
    // How often each key of the save is written: a data key that another row writes too
    // would read back the other's value.
    std::map<std::string, int> keys;
    // Keys() already includes the data's own keys, so a key without a clash counts 1 here.
    for (const auto& k : SaveGame::Keys()) ++keys[k];
    std::map<std::string, int> names;
    for (const auto& f : Global::Flags()) ++names[f.name];
    for (size_t i = 0; i < loaded.flags.size(); ++i) {
        const Declared& f = loaded.flags[i];
        std::string where = std::string(kFile) + ".yaml: object '" + loaded.objects[i] + "': flag " + f.name + ": ";
        if (!IsName(f.name) || !IsName(f.key))
            problems.push_back(where + "a flag's name and key are letters, digits and '_'");
        // The code's names start at 1, so a data flag repeating one is reported at once; among
        // data flags the first passes and the repeats are reported.
        if (++names[f.name] > 1) problems.push_back(where + "declared twice (or already a flag of the code)");
        if (keys[f.key] > 1) problems.push_back(where + "its key \"" + f.key + "\" is another value's key in the save");
    }
    return problems;
}

namespace {
void CheckFlags(std::vector<std::string>& problems, std::vector<std::string>&) {
    for (auto& p : DataFlag::Problems()) problems.push_back(std::move(p));
}

// The comma operator runs AddCheck first and keeps the result of Register, so both happen during
// static initialisation.
const bool registered = (engine::Resources::AddCheck(CheckFlags),
                         engine::Script<DataFlag>().Field("key", &DataFlag::key).Register());
}  // namespace
