#pragma once
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "state/Global.h"

// The saved game's layout: one field list, read and written from the same rows, so a key
// cannot be written without being read back. Saves carry a format version; a save of an
// older version is brought up to date by the renames of the versions since, before it is
// read.
class SaveGame {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kVersionKey = "saveVersion";
    // Where a save whose place cannot be built continues: where a new game begins, so every
    // way on starts from there.
    static constexpr const char* kSafePlace = Global::kFirstPlace;

    // Into the store, unflushed: every field and the format version.
    static void Write(Global& g, engine::PreferenceStore& store);
    // From the store (migrated first); absent keys give the defaults, a value of the wrong
    // type is ignored and a place that cannot be built becomes kSafePlace, each said in one
    // log line when `report` is set.
    static void Read(Global& g, engine::PreferenceStore& store, bool report);
    // A saved game to continue: any progress key readable (a settings or album key alone is
    // none).
    static bool Exists(const engine::PreferenceStore& store);
    // Every key a save writes, in the list's order.
    static std::vector<std::string> Keys();
    // The same with each key's type, and whether it is progress (read back by the save) or
    // only written beside it (the language it was saved in, the sound switches, the version).
    struct Entry {
        std::string key;
        engine::PreferenceStore::Kind kind;
        bool progress;
    };
    static std::vector<Entry> Entries();

    // One change of name between two format versions; adding one is a row of Migrations().
    struct Rename {
        enum Kind { Place, Flag, Item } kind;
        int version;       // the format version that renamed it
        const char* from;  // the place or flag key, or the item number, as older saves hold it
        const char* to;
    };
    static const std::vector<Rename>& Migrations();
    // Brings a save of an older version up to kVersion through the renames given (the
    // game's own by default); returns the version it found (0: a save from before versions).
    // A save from a newer version is left as it is.
    static int Migrate(engine::PreferenceStore& store, const std::vector<Rename>& renames, bool report);

    // Whether the place `name` can be built: a plain template name under GameScenes/.
    static bool PlaceExists(const std::string& name);

private:
    template <class Visit>
    static void Fields(Global& g, Visit&& visit);
};
