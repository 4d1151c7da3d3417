#include "state/Global.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "shell/AudioManager.h"
#include "shell/PlayerSettings.h"

using engine::PreferenceStore;

Global* Global::instance = nullptr;

const std::vector<Global::FlagInfo>& Global::Flags() {
    static const std::vector<FlagInfo> flags = {
        {"bgm_kumori", "bgm_kumori", &Global::bgm_kumori},
        {"put_item0", "put_item0", &Global::put_item0},
        {"open_cafe", "open_cafe", &Global::open_cafe},
        {"open_table", "open_table", &Global::open_table},
        {"eat_ice", "eat_ice", &Global::eat_ice},
        {"open_scene3gate", "open_scene3gate", &Global::open_scene3gate},
        {"open_bardoor", "open_bardoor", &Global::open_bardoor},
        {"catcom_ok", "catcom_ok", &Global::catcom_ok},
        {"beer_ok", "beer_ok", &Global::beer_ok},
        {"open_barchair", "open_barchair", &Global::open_barchair},
        {"stairs_ok", "stairs_ok", &Global::stairs_ok},
        {"open_beer", "open_beer", &Global::open_beer},
        {"open_s4floor", "open_s4floor", &Global::open_s4floor},
        {"pcnum_ok", "pcnum_ok", &Global::pcnum_ok},
        {"hanamaru", "hanamaru", &Global::hanamaru},
        {"open_greenbox", "open_greenbox", &Global::open_greenbox},
        {"lever_ok", "lever_ok", &Global::lever_ok},
        {"push_bookbutton", "push_bookbutton", &Global::push_bookbutton},
        {"open_blackbox", "open_blackbox", &Global::open_blackbox},
        {"cut_weight", "cut_weight", &Global::cut_weight},
        {"open_scene5door", "open_scene5door", &Global::open_scene5door},
        {"open_s5shelf", "open_s5shelf", &Global::open_s5shelf},
        // The one flag whose key differs from its name; saved games depend on it.
        {"switch_on", "switchi_on", &Global::switch_on},
        {"open_s5shelfbox", "open_s5shelfbox", &Global::open_s5shelfbox},
        {"bell_ok", "bell_ok", &Global::bell_ok},
        {"quovacom_ok", "quovacom_ok", &Global::quovacom_ok},
        {"quovacom_go", "quovacom_go", &Global::quovacom_go},
        {"from_end1", "from_end1", &Global::from_end1},
        {"from_end2", "from_end2", &Global::from_end2},
    };
    return flags;
}

bool* Global::FlagByName(const std::string& name) {
    for (const auto& f : Flags())
        if (name == f.name) return &(this->*f.field);
    return nullptr;
}

Global::~Global() {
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
    totalItems = 36;
    status.assign(totalItems, "");
    positions.assign(10, -1);
    jpn = engine::Text::Japanese();
    OnLoad();
    engine::Engine::Get().SetFramePacing(30, false);
}

void Global::ResetWheels() {
    num_answer.assign(4, 0);
    num2_answer.assign(3, 0);
    num3_answer.assign(4, 0);
}

void Global::OnLoad() {
    PreferenceStore& store = PreferenceStore::Get();
    for (int n = 0; n < totalItems; ++n) status[n] = store.GetString("status" + std::to_string(n), "");
    for (int n = 0; n < 10; ++n) positions[n] = store.GetInt("positions" + std::to_string(n), -1);
    presentScene = store.GetString("presentScene", "park");
    for (const auto& f : Flags()) this->*f.field = store.GetInt(f.key, 0) != 0;
}

void Global::OnSave() {
    PreferenceStore& store = PreferenceStore::Get();
    for (int n = 0; n < totalItems; ++n) store.SetString("status" + std::to_string(n), status[n]);
    for (int n = 0; n < 10; ++n) store.SetInt("positions" + std::to_string(n), positions[n]);
    store.SetString("presentScene", presentScene);
    AudioManager* audio = AudioManager::instance;
    store.SetInt("se", !audio || audio->se ? 1 : 0);
    store.SetInt("bgm", !audio || audio->bgm ? 1 : 0);
    for (const auto& f : Flags()) store.SetInt(f.key, this->*f.field ? 1 : 0);
    PlayerSettings::Write();
    store.Flush();
}

void Global::SaveDataDelete() {
    // Flushed at once: a restart before the next save must not bring the old game back.
    PreferenceStore::Get().DeleteAll();
    PreferenceStore::Get().Flush();
    engine::Log::Debug("保存データ消去");
    OnLoad();
}

void Global::OnFrame() {
    if (engine::Input::Held(engine::Key::LeftShift) && engine::Input::Pressed(engine::Key::C)) SaveDataDelete();
}

namespace {
const bool registered = engine::Script<Global>("Global").Register();
}
