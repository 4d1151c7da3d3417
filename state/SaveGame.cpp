/*
 * Names the save's rows once, in Fields, and gets the rest by visiting that list: Write stores the
 * rows, Read fills a Global from them and Entries records their keys and kinds. Read first lets
 * Migrate bring an older store up to date in place, then uses defaults for values of the wrong
 * kind and for a place that cannot be built. A visitor has to offer Text, Number, Flag and
 * Written, and a row added to Fields reaches all of them.
 */
#include "state/SaveGame.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "state/DataFlag.h"
#include "state/Global.h"
#include "state/Items.h"

using engine::PreferenceStore;
using Kind = PreferenceStore::Kind;

namespace {

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Renames carry item numbers as text. One to four digits pass, so "34" gives 34, while null, "",
// "-1" and "12345" fail and leave `out` alone. The length limit keeps stoi within range.
bool ParseItem(const char* text, int& out) {
    std::string s = text ? text : "";
    if (s.empty() || s.size() > 4 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out = std::stoi(s);
    return true;
}

}  // namespace

// The one list. Text, Number and Flag rows go both ways; Written rows only out (what they
// hold is the settings' or the audio manager's, not the save's).
template <class Visit>
void SaveGame::Fields(Global& g, Visit&& visit) {
    // Indexes without checking: the Global must already have Items::Count statuses and
    // Items::Slots positions.
    for (int n = 0; n < Items::Count; ++n) visit.Text(Numbered("status", n), g.status[n], "");
    for (int n = 0; n < Items::Slots; ++n) visit.Number(Numbered("positions", n), g.positions[n], -1);
    visit.Text("presentScene", g.presentScene, kSafePlace);
    visit.Text("hintTiers", g.hintTiers, "");
    const AudioManager* audio = AudioManager::instance;
    // Without an audio manager both sound switches are written as on.
    visit.Written("se", !audio || audio->se ? 1 : 0);
    visit.Written("bgm", !audio || audio->bgm ? 1 : 0);
    for (const auto& f : Global::Flags()) visit.Flag(f.key, g.*f.field);
    // Indexing adds the entries that are missing, so after any visit dataFlags has one for each
    // declared flag.
    for (const auto& f : DataFlag::All()) visit.Flag(f.key, g.dataFlags[f.name]);
    visit.Written("jpn", g.jpn ? 1 : 0);
    visit.Written(kVersionKey, kVersion);
}

// Defaults are stored as well, so an emptied slot replaces its old item number with -1. Nothing is
// flushed here; Global::OnSave does that once the settings are written too.
void SaveGame::Write(Global& g, PreferenceStore& store) {
    struct Writer {
        PreferenceStore& store;
        void Text(const std::string& key, const std::string& v, const char*) { store.SetString(key, v); }
        void Number(const std::string& key, int v, int) { store.SetInt(key, v); }
        void Flag(const std::string& key, bool v) { store.SetInt(key, v ? 1 : 0); }
        void Written(const std::string& key, int v) { store.SetInt(key, v); }
    };
    Fields(g, Writer{store});
}

void SaveGame::Read(Global& g, PreferenceStore& store, bool report) {
    // Must come first: the reader below knows only the current keys, and a value under an old name
    // would read as absent.
    Migrate(store, Migrations(), report);
    struct Reader {
        const PreferenceStore& store;
        std::vector<std::string> wrong;
        // An absent key is normal, as in a new game, and is not reported. Only a value of another
        // kind is listed, and in both cases the caller falls back to its default.
        bool Usable(const std::string& key, Kind kind) {
            Kind has = store.KindOf(key);
            if (has != Kind::Absent && has != kind) wrong.push_back(key);
            return has == kind;
        }
        void Text(const std::string& key, std::string& v, const char* def) {
            v = Usable(key, Kind::String) ? store.GetString(key, def) : def;
        }
        void Number(const std::string& key, int& v, int def) { v = Usable(key, Kind::Int) ? store.GetInt(key, def) : def; }
        void Flag(const std::string& key, bool& v) { v = Usable(key, Kind::Int) && store.GetInt(key, 0) != 0; }
        // Reading a save leaves the sound switches, jpn and the version alone.
        void Written(const std::string&, int) {}
    } reader{store, {}};
    Fields(g, reader);
    if (report && !reader.wrong.empty()) {
        std::string keys;
        for (const auto& k : reader.wrong) keys += (keys.empty() ? "" : ", ") + k;
        engine::Log::Error("save: ignored values of the wrong type (defaults used): " + keys);
    }
    if (!PlaceExists(g.presentScene)) {
        if (report)
            engine::Log::Error("save: the place \"" + g.presentScene.substr(0, 64) + "\" cannot be built; continuing at " +
                               kSafePlace);
        // Only the field changes here; the store keeps the old name until the next Write.
        g.presentScene = kSafePlace;
    }
}

// One progress row of the right kind makes a save. Sound switches, jpn and the version number do
// not count, so a store holding just those is treated as having no game.
bool SaveGame::Exists(const PreferenceStore& store) {
    for (const Entry& e : Entries())
        if (e.progress && store.KindOf(e.key) == e.kind) return true;
    return false;
}

std::vector<SaveGame::Entry> SaveGame::Entries() {
    struct Lister {
        std::vector<Entry> entries;
        void Text(const std::string& key, std::string&, const char*) { entries.push_back({key, Kind::String, true}); }
        void Number(const std::string& key, int&, int) { entries.push_back({key, Kind::Int, true}); }
        void Flag(const std::string& key, bool&) { entries.push_back({key, Kind::Int, true}); }
        void Written(const std::string& key, int) { entries.push_back({key, Kind::Int, false}); }
    } lister;
    // Exists only to give Fields something to refer to. OnCreate does not run on it, so it never
    // becomes Global::instance, and the arrays OnCreate would size are sized by hand here.
    Global scratch;
    scratch.status.assign(Items::Count, "");
    scratch.positions.assign(Items::Slots, -1);
    Fields(scratch, lister);
    return lister.entries;
}

std::vector<std::string> SaveGame::Keys() {
    std::vector<std::string> keys;
    for (const Entry& e : Entries()) keys.push_back(e.key);
    return keys;
}

const std::vector<SaveGame::Rename>& SaveGame::Migrations() {
    // Version 1 only added the version key, version 2 the hints' revealed tiers (absent: none). A later rename is one row here, e.g.
    // {Rename::Place, 2, "scene3_bar1", "scene3_bar"}.
    static const std::vector<Rename> renames = {};
    return renames;
}

// Returns the version found, not the one reached, and 0 when the version key is absent or not a
// number. A store already at kVersion or above is left unchanged.
int SaveGame::Migrate(PreferenceStore& store, const std::vector<Rename>& renames, bool report) {
    int found = 0;
    switch (store.KindOf(kVersionKey)) {
        case Kind::Int: found = store.GetInt(kVersionKey, 0); break;
        case Kind::String:
            if (report) engine::Log::Error("save: the format version is not a number; read as a save from before versions");
            break;
        case Kind::Absent: break;
    }
    if (found >= kVersion) {
        if (found > kVersion && report)
            engine::Log::Error("save: made by a newer version (format " + std::to_string(found) + ", this game reads " +
                               std::to_string(kVersion) + "); read as far as it goes");
        return found;
    }
    // Only a saved game is migrated (every save writes all its keys): an empty store stays empty.
    if (!Exists(store)) return found;
    int changed = 0;
    for (const Rename& r : renames) {
        // A row's version is the format that brought the rename: for a save of format 1, a row
        // marked 2 runs and one marked 1 is skipped. Rows run in table order, so a name changed
        // twice needs its older rename first.
        if (r.version <= found) continue;
        switch (r.kind) {
            case Rename::Place:
                if (store.KindOf("presentScene") == Kind::String && store.GetString("presentScene", "") == r.from) {
                    store.SetString("presentScene", r.to);
                    ++changed;
                }
                break;
            case Rename::Flag:
                if (store.KindOf(r.from) == Kind::Int) {
                    // A value already under the new key wins; the old key is deleted either way.
                    if (!store.HasKey(r.to)) store.SetInt(r.to, store.GetInt(r.from, 0));
                    store.DeleteKey(r.from);
                    ++changed;
                }
                break;
            case Rename::Item: {
                int from = 0, to = 0;
                // The old number may lie at or above Items::Count, but the new one needs a status
                // row to land in.
                if (!ParseItem(r.from, from) || !ParseItem(r.to, to) || to >= Items::Count) break;
                const std::string oldKey = Numbered("status", from), newKey = Numbered("status", to);
                if (store.KindOf(oldKey) == Kind::String) {
                    store.SetString(newKey, store.GetString(oldKey, ""));
                    // With a Count of 36, old item 40 has no row any more and its key goes, while
                    // old item 12 still has one and is only emptied.
                    if (from >= Items::Count) store.DeleteKey(oldKey);
                    else store.SetString(oldKey, "");
                    ++changed;
                }
                // Slots hold item numbers and have to follow the status: after 40 becomes 12, a
                // slot with 40 holds 12. This runs even when the old status was absent.
                for (int n = 0; n < Items::Slots; ++n) {
                    const std::string slot = Numbered("positions", n);
                    if (store.KindOf(slot) == Kind::Int && store.GetInt(slot, -1) == from) store.SetInt(slot, to);
                }
                break;
            }
        }
    }
    // Set even when no row applied, so the next load returns early.
    store.SetInt(kVersionKey, kVersion);
    if (report)
        engine::Log::Debug("save: format " + std::to_string(found) + " brought to " + std::to_string(kVersion) + " (" +
                          std::to_string(changed) + " renamed)");
    return found;
}

// The name can come from a stored save or an entered code and may be any text. The tests run left
// to right, so the resources are asked only about a non-empty name without slashes.
bool SaveGame::PlaceExists(const std::string& name) {
    // Places lie directly under GameScenes/; a name with a path in it names none.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           engine::Resources::TemplateExists("GameScenes/" + name);
}
