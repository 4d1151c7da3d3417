/*
 * Answers what the play-script runner and the explorer ask about the running game, by reading the
 * game's live objects at the moment of the call. Saved progress comes from Global, the bar from
 * Item, clips from AudioManager, hints from HintBook, and locks from the scripts on the screen or
 * from LockCatalog. The two setters write into that same Global and then save, so later questions
 * see the change. A bool result of false means the question has no answer now. The instance at the
 * end registers itself during static initialisation, and callers reach it through the GameProbe
 * interface.
 */
#include "app/GameStateProbe.h"

#include <map>

#include "hints/HintBook.h"
#include "inventory/Item.h"
#include "audio/AudioManager.h"
#include "script/LocationScript.h"
#include "script/LockCatalog.h"
#include "script/LockFeedback.h"
#include "script/ViewCue.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "stage/Move.h"
#include "state/DataFlag.h"
#include "state/Global.h"

bool GameStateProbe::Location(std::string& out) {
    if (!Global::instance) return false;
    out = Global::instance->presentScene;
    return true;
}

bool GameStateProbe::ShownLocation(std::string& out) {
    Move* move = Move::Find();
    if (!move) return false;
    // A place already marked for destruction counts as none, so a place on its way out is not
    // reported as the one shown.
    out = move->now.Valid() && !move->now.Get()->pendingDestroy ? move->now.Name() : "";
    return true;
}

bool GameStateProbe::Flag(const std::string& name, bool& out) {
    // FlagByName gives a pointer to the live flag, null for an unknown name; SetFlag writes
    // through the same kind of pointer.
    bool* f = Global::instance ? Global::instance->FlagByName(name) : nullptr;
    if (!f) return false;
    out = *f;
    return true;
}

bool GameStateProbe::Status(int item, std::string& out) {
    Global* g = Global::instance;
    if (!g || item < 0 || item >= g->totalItems) return false;
    out = g->status[item];
    return true;
}

bool GameStateProbe::Slot(int index, int& item) {
    Global* g = Global::instance;
    if (!g || index < 0 || index >= static_cast<int>(g->positions.size())) return false;
    item = g->positions[index];
    return true;
}

bool GameStateProbe::Selected(int& item) {
    Item* bar = Item::Find();
    // Written even when the result is false: without a bar the caller gets -1.
    item = bar ? bar->selected : -1;
    return bar != nullptr;
}

bool GameStateProbe::SetFlag(const std::string& name, bool value) {
    bool* f = Global::instance ? Global::instance->FlagByName(name) : nullptr;
    if (!f) return false;
    *f = value;
    Global::instance->OnSave();
    return true;
}

bool GameStateProbe::SetStatus(int item, const std::string& status) {
    Global* g = Global::instance;
    if (!g || item < 0 || item >= g->totalItems) return false;
    g->status[item] = status;
    // As a handler would leave it: a held item has a slot, any other has none.
    int slot = -1;
    // An item that already has a slot keeps it, so setting "got" twice does not fill a second one.
    for (size_t i = 0; i < g->positions.size(); ++i)
        if (g->positions[i] == item) slot = static_cast<int>(i);
    // The first free slot is taken, and a freed slot leaves a gap. With positions {4, -1, -1},
    // setting item 7 to "got" gives {4, 7, -1}; setting item 4 to "used" then gives {-1, 7, -1}.
    if (status == "got" && slot < 0) {
        for (auto& p : g->positions)
            if (p == -1) {
                p = item;
                break;
            }
    } else if (status != "got" && slot >= 0) {
        g->positions[slot] = -1;
    }
    // The bar is redrawn only if the current screen has one; the save below happens either way,
    // once status and slots agree.
    if (Item* bar = Item::Find()) bar->ShowSlots();
    g->OnSave();
    return true;
}

std::string GameStateProbe::SlotObject(int item) {
    Global* g = Global::instance;
    // Negative items must be refused here, because -1 marks an empty slot and would match one.
    // With positions {4, 7}, item 7 gives "icon1".
    if (!g || item < 0) return "";
    for (size_t i = 0; i < g->positions.size(); ++i)
        if (g->positions[i] == item) return "icon" + std::to_string(i);
    return "";
}

std::vector<std::string> GameStateProbe::ViewTaps(int item) {
    std::string slot = SlotObject(item);
    if (slot.empty()) return {};
    // A second tap on the selected slot opens the view.
    Item* bar = Item::Find();
    if (bar && bar->selected == item) return {slot};
    return {slot, slot};
}

bool GameStateProbe::EffectClip(int number, std::string& clip) {
    AudioManager* a = AudioManager::instance;
    if (!a || number < 0 || number >= static_cast<int>(a->clip.size())) return false;
    clip = a->clip[number].path;
    return true;
}

bool GameStateProbe::MusicClip(int number, std::string& clip) {
    AudioManager* a = AudioManager::instance;
    if (!a || number < 0 || number >= static_cast<int>(a->clip_bgm.size())) return false;
    clip = a->clip_bgm[number].path;
    return true;
}

std::string GameStateProbe::MusicSource() {
    return AudioManager::instance ? AudioManager::instance->AudioSource_BGM.Name() : "";
}

std::string GameStateProbe::EffectSource() {
    return AudioManager::instance ? AudioManager::instance->AudioSource_SE.Name() : "";
}

std::vector<std::string> GameStateProbe::ProgressKeys() {
    Global* g = Global::instance;
    if (!g) return {};
    // The same keys, in the same order, as Global's save writes them.
    std::vector<std::string> keys;
    // With two items and three slots the list starts status0, status1, positions0, positions1,
    // positions2, presentScene, and the flags follow. A key added to the save has to be added here
    // too, at the same place.
    for (int n = 0; n < g->totalItems; ++n) keys.push_back("status" + std::to_string(n));
    for (size_t n = 0; n < g->positions.size(); ++n) keys.push_back("positions" + std::to_string(n));
    keys.push_back("presentScene");
    for (const auto& f : Global::Flags()) keys.push_back(f.key);
    for (const auto& f : DataFlag::All()) keys.push_back(f.key);
    return keys;
}

std::string GameStateProbe::MemoryState() {
    Global* g = Global::instance;
    if (!g) return "";
    std::string out;
    // Wheels at zero are as a relaunch shows them, whether or not their place was built since.
    for (const auto& [lock, wheels] : g->wheels) {
        bool turned = false;
        for (int v : wheels) turned = turned || v != 0;
        if (!turned) continue;
        out += lock + ":";
        for (int v : wheels) out += std::to_string(v) + ",";
        out += ";";
    }
    return out;
}

// Each item a player can be given has a view to open from the bar; the last status has none.
int GameStateProbe::ItemCount() {
    // Counting stops at the first missing template, so the numbers must run without a gap: Item0,
    // Item1 and Item3 would count as 2.
    int n = 0;
    while (engine::Resources::TemplateExists("about/Item" + std::to_string(n))) ++n;
    return n;
}

int GameStateProbe::HintCount() { return HintBook::Current().Count(); }

bool GameStateProbe::HintDone(int number) { return HintBook::Current().Done(number); }

bool GameStateProbe::HintPermanent(int number) {
    const HintBook::Hint* hint = HintBook::Current().Find(number);
    // An unknown number finds no hint and reads as not permanent.
    return hint && hint->permanent;
}

std::vector<int> GameStateProbe::HintsListed() { return HintBook::Current().Listed(); }

std::vector<app::GameProbe::LockInfo> GameStateProbe::Locks() {
    std::vector<LockInfo> out;
    if (!Global::instance) return out;
    for (const engine::Obj& o : engine::World::Get().AllObjects())
        for (const auto& c : o.Get()->components) {
            auto* script = dynamic_cast<LocationScript*>(c.get());
            if (!script || !script->Class()) continue;
            for (Lock& lock : script->Locks()) {
                LockInfo info;
                info.script = script->Class()->name;
                // Looked up before the lock is moved into the result below, since the lookup needs
                // the lock intact. A lock with no flag found counts as not open.
                bool* flag = lock.FlagIn(*Global::instance);
                info.open = flag && *flag;
                info.lock = std::move(lock);
                out.push_back(std::move(info));
            }
        }
    return out;
}

std::vector<app::GameProbe::CatalogLock> GameStateProbe::AllLocks() {
    std::vector<CatalogLock> out;
    // Fetched once, before the loop, and searched again for each lock.
    std::vector<std::string> problems = LockCatalog::Problems();
    for (const LockEntry& e : LockCatalog::All()) {
        CatalogLock c;
        c.name = e.lock.Name(e.script);
        c.file = e.file;
        c.object = e.object;
        c.field = e.lock.field;
        c.flag = e.lock.flagName;
        c.clue = e.lock.clue;
        // The checker's words for this lock, if it has any.
        std::string prefix = e.file + ": object '" + e.object + "': " + c.name + ": ";
        // The prefix has to match the catalog's wording character for character, or the problem is
        // lost. What follows it is kept: "F: object 'box': S.code: too long" gives "too long".
        // Messages that mention a clue are passed over, and of several matches the last one stays.
        for (const auto& p : problems)
            if (p.compare(0, prefix.size(), prefix) == 0 && p.find("clue") == std::string::npos)
                c.problem = p.substr(prefix.size());
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<char> GameStateProbe::Shown(const std::vector<std::string>& parts) {
    std::vector<char> out(parts.size(), 0);
    // One walk of each shown template root that some part names.
    std::map<std::string, std::vector<size_t>> byRoot;
    std::vector<std::string> objects(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        size_t colon = parts[i].find(':');
        // Without a colon, find gives npos and substr takes the whole part as the template.
        const std::string& root = LockCatalog::RootName(parts[i].substr(0, colon));
        // A part whose template has no known root stays 0 in the result.
        if (root.empty()) continue;
        byRoot[root].push_back(i);
        if (colon != std::string::npos) objects[i] = parts[i].substr(colon + 1);
    }
    for (const engine::Obj& o : engine::World::Get().AllObjects()) {
        auto it = byRoot.find(o.Name());
        if (it == byRoot.end() || !o.ActiveInHierarchy()) continue;
        std::vector<engine::Obj> stack{o};
        while (!stack.empty()) {
            engine::Obj v = stack.back();
            stack.pop_back();
            // An inactive object is dropped together with its children, which are then not pushed.
            if (!v.ActiveInHierarchy()) continue;
            // A part without an object is met by the root itself. For "T:key", some active object
            // named "key" must turn up in the walk, the root included.
            for (size_t i : it->second)
                if (objects[i].empty() || objects[i] == v.Name()) out[i] = 1;
            for (int k = 0; k < v.ChildCount(); ++k) stack.push_back(v.Child(k));
        }
    }
    return out;
}

bool GameStateProbe::HintReached(int number) { return HintBook::Current().Reached(number); }

bool GameStateProbe::Settling() {
    auto* feedback = engine::World::Get().FindComponent<LockFeedback>();
    // No feedback component on the screen means nothing is settling.
    return feedback && feedback->Settling();
}

std::vector<engine::Obj> GameStateProbe::Passing() {
    std::vector<engine::Obj> out;
    auto* feedback = engine::World::Get().FindComponent<LockFeedback>();
    if (feedback) out.push_back(feedback->line);
    // A row of entered presses only echoes the last presses. Once its lock is open the
    // presses still fill it, and the rows of a four-button lock alone are over a thousand
    // screens that differ in nothing else.
    // An item view's cue only teaches; whether it was learnt is kept beside the save.
    for (const engine::Obj& o : engine::World::Get().AllObjects()) {
        // Found by object name alone, so a row renamed in its template would count as screen
        // content again.
        if (o.Name() == "entered") out.push_back(o);
        if (auto* cue = o.GetComponent<ViewCue>()) out.push_back(cue->cue);
    }
    return out;
}

namespace {
GameStateProbe g_probe;
// The comma expression calls Register and then yields true, which makes the call part of
// initialising a constant. The probe is defined above it in the same file, so it is constructed
// first.
const bool registered = (app::GameProbe::Register(&g_probe), true);
}  // namespace
