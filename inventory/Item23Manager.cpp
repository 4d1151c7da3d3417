#include "inventory/Item23Manager.h"

#include "inventory/Item.h"
#include "platform/Registry.h"
#include "shell/AudioManager.h"
#include "state/Global.h"

void Item23Manager::OnStart() {
    if (Global::instance->open_blackbox) closelid.Destroy();
    else closelid.Show();
    if (!Global::instance->status[24].empty()) item24.Destroy();
    item = Item::Find();
}

void Item23Manager::Onclick_ba() {
    AudioManager::instance->PlaySE(Sfx::Click);
    black_answer += "ba";
}

void Item23Manager::Onclick_ma() {
    AudioManager::instance->PlaySE(Sfx::Click);
    black_answer += "ma";
    // Everything pressed since the view opened is searched, so wrong presses first do no harm.
    if (black_answer.find(kSolution) != std::string::npos) {
        AudioManager::instance->PlaySE(Sfx::Success);
        closelid.Destroy();
        Global::instance->open_blackbox = true;
        Global::instance->OnSave();
    }
}

void Item23Manager::OnGetItem24() {
    if (!Global::instance->open_blackbox) return;
    item->OnGet(24);
    item->OnUse(23);
    object().Destroy();
}

namespace {
const bool registered = engine::Script<Item23Manager>("Item23Manager")
                            .Field("closelid", &Item23Manager::closelid)
                            .Field("item24", &Item23Manager::item24)
                            .Handler("Onclick_ma", &Item23Manager::Onclick_ma)
                            .Handler("Onclick_ba", &Item23Manager::Onclick_ba)
                            .Handler("OnGetItem24", &Item23Manager::OnGetItem24)
                            .Register();
}
