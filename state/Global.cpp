/*
 * Holds the running game's progress in one kept component and moves it to and from the preference
 * store. The first instance created claims the static pointer, and later ones only fill their own
 * fields before they go. SaveGame does the reading and expects full-size status and position
 * arrays, so OnCreate sizes them before it calls OnLoad.
 */
#include "state/Global.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "state/DataFlag.h"
#include "state/Items.h"
#include "state/PlayerSettings.h"
#include "state/SaveGame.h"

using engine::PreferenceStore;

Global* Global::instance = nullptr;

const std::vector<Global::FlagInfo>& Global::Flags() {
// Each row becomes the field's name as text, its store key and a pointer to member, as in
// {"switch_on", "switchi_on", &Global::switch_on}.
#define GAME_FLAG_ROW(field, key) {#field, key, &Global::field},
    static const std::vector<FlagInfo> flags = {GAME_FLAGS(GAME_FLAG_ROW)};
#undef GAME_FLAG_ROW
    return flags;
}

bool* Global::FlagByName(const std::string& name) {
    for (const auto& f : Flags())
        if (name == f.name) return &(this->*f.field);
    // Indexing the map adds an unset entry on first use, so a declared flag has a writable address
    // before it was ever set. Adding other flags to a std::map does not move it.
    for (const auto& f : DataFlag::All())
        if (name == f.name) return &dataFlags[name];
    return nullptr;
}

bool Global::FlagValue(const std::string& name) const {
    for (const auto& f : Flags())
        if (name == f.name) return this->*f.field;
    // Adds nothing to the map, and a name nobody declared reads as unset.
    auto it = dataFlags.find(name);
    return it != dataFlags.end() && it->second;
}

Global::~Global() {
    // A later copy going away must not clear the pointer to the kept instance.
    if (instance == this) instance = nullptr;
}

void Global::OnCreate() {
    if (!instance) {
        instance = this;
        object().KeepAcrossScreens();
    } else {
        // A later screen's copy: it goes, but still reads the store into its own fields.
        object().Destroy();
    }
    ResetWheels();
    totalItems = Items::Count;
    status.assign(totalItems, "");
    positions.assign(Items::Slots, -1);
    jpn = engine::Text::Japanese();
    OnLoad();
    engine::Engine::Get().SetFramePacing(30, false);
}

void Global::ResetWheels() { wheels.clear(); }

std::vector<int>& Global::Wheels(const std::string& lock, size_t count) {
    std::vector<int>& w = wheels[lock];
    // Resizing keeps the leading values: {3, 5} asked for with a count of 3 becomes {3, 5, 0}.
    if (w.size() != count) w.resize(count, 0);
    return w;
}

void Global::OnLoad() {
    // Later screens' copies read too; only the kept instance reports what it had to mend.
    SaveGame::Read(*this, PreferenceStore::Get(), instance == this);
}

void Global::OnSave() {
    PreferenceStore& store = PreferenceStore::Get();
    SaveGame::Write(*this, store);
    PlayerSettings::Write();
    store.Flush();
}

void Global::SaveDataDelete() {
    // Flushed at once: a restart before the next save must not bring the old game back.
    PreferenceStore::Get().DeleteAll();
    PreferenceStore::Get().Flush();
    engine::Log::Debug("saved data deleted");
    // Reading the emptied store puts the saved fields back to their defaults. The wheels are not
    // in the store, so this leaves them as they are.
    OnLoad();
}

void Global::OnFrame() {
    if (engine::Input::Held(engine::Key::LeftShift) && engine::Input::Pressed(engine::Key::C)) SaveDataDelete();
}

namespace {
const bool registered = engine::Script<Global>().Register();
}
