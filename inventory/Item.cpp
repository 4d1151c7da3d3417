/*
 * Keeps the inventory bar in step with Global, which owns the real inventory: a status for each
 * item and the item number held in each slot, -1 for none. OnGet and OnUse change that data,
 * repaint the slot concerned and save. Taps on the slots drive the selection, which is an item
 * number and not a slot, and a second tap on the same item opens its view. OnCreate must have
 * filled the slot lists before anything paints.
 */
#include "inventory/Item.h"

#include <algorithm>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "script/LockFeedback.h"
#include "audio/AudioManager.h"
#include "stage/Move.h"
#include "state/Global.h"

using engine::Obj;

Item* Item::Find() { return engine::World::Get().Find("Item").GetComponent<Item>(); }

void Item::OnCreate() {
    totalItems = Global::instance->totalItems;
    selected = -1;
    totalIcons = Items::Slots;
    // Slots are matched by name, not by the order found: "icon3" goes to list[3]. The lookup is
    // for shown objects, so it has to run before CreateItemlist hides the empty slots.
    std::vector<Obj> icons = engine::World::Get().FindShownWithTag("icon");
    list.assign(Items::Slots, Obj{});
    for (int i = 0; i < Items::Slots; ++i)
        for (size_t k = 0; k < icons.size() && k < Items::Slots; ++k)
            if (icons[k].Name() == "icon" + std::to_string(i)) list[i] = icons[k];
    images.assign(list.size(), Obj{});
    for (size_t i = 0; i < list.size(); ++i) images[i] = list[i].Child("Image");
}

void Item::OnStart() {
    CreateItemlist();
    if (Global::instance->load) Global::instance->load = false;
}

void Item::SetFrame(Obj slot, const engine::Sprite& frame) {
    if (auto* img = slot.GetComponent<engine::Image>()) img->sprite = frame;
}

void Item::SetIcon(int slot, const engine::Sprite& icon) {
    if (auto* img = images[slot].GetComponent<engine::Image>()) img->sprite = icon;
}

void Item::CreateItemlist() {
    const auto& positions = Global::instance->positions;
    for (int i = 0; i < Items::Slots; ++i) {
        // Hides empty slots but does not show held ones, which is enough on a fresh screen;
        // ShowSlots sets both ways.
        if (positions[i] == -1) list[i].Hide();
        else SetIcon(i, {"icons/icon" + std::to_string(positions[i])});
    }
    if (Move* move = Move::Find()) move->OnMove(Global::instance->presentScene);
}

void Item::ShowSlots() {
    const auto& positions = Global::instance->positions;
    for (int i = 0; i < Items::Slots; ++i) {
        list[i].SetActive(positions[i] != -1);
        if (positions[i] != -1) SetIcon(i, {"icons/icon" + std::to_string(positions[i])});
    }
}

// A first tap selects, a tap on the selected item opens its view and clears the selection, and a
// tap on another slot moves the selection there. The slot is read from the object's name, and a
// name that yields no valid slot is ignored.
void Item::OnClickIcon(Obj selectIcon) {
    const std::string& name = selectIcon.Name();
    if (name.size() < 5) return;
    // "icon" then the slot number: one digit for a five-letter name, else two.
    std::string digits = name.substr(4, name.size() == 5 ? 1 : 2);
    int slot = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return;
        // "icon7" gives 7; "icon12" gives 1 * 10 + 2 = 12, which the range check below turns away.
        slot = slot * 10 + (c - '0');
    }
    if (slot < 0 || slot >= Items::Slots) return;
    if (selected != -1) {
        if (selected == Global::instance->positions[slot]) {
            OnView(selected);
            OnDeselect();
            return;
        }
        // Has to run before `selected` is overwritten, as it finds the framed slot through the old
        // item number.
        OnDeselect();
        // Tapping a second item looks like an attempt to combine the two: say how, unless a
        // view is open and the player is already doing it.
        if (!about.Valid() && Global::instance->positions[slot] != -1) LockFeedback::HowToCombine();
    }
    SetFrame(selectIcon, selectedImage);
    selected = Global::instance->positions[slot];
}

// The slot is looked up by item number, so the selected item must still be in positions when this
// is called.
void Item::OnDeselect() {
    if (selected == -1) return;
    const auto& positions = Global::instance->positions;
    for (int i = 0; i < Items::Slots; ++i)
        if (positions[i] == selected) {
            SetFrame(list[i], notSelectedImage);
            selected = -1;
            return;
        }
}

void Item::OnView(int itemNumber) {
    // getFlag holds for one call: a view opened by OnGet leaves the earlier view standing, while
    // one opened by a tap replaces it. In both cases `about` then refers to the new view.
    if (getFlag) getFlag = false;
    else about.Destroy();
    std::string error;
    about = engine::Resources::Instantiate("about/Item" + std::to_string(itemNumber), engine::World::Get().Find("About"), &error);
    if (!about.Valid()) engine::Log::Error(error);
}

void Item::OnGet(int itemNumber) {
    if (itemNumber < 0 || itemNumber >= totalItems) {
        engine::Log::Error("no item " + std::to_string(itemNumber) + " to get (items are 0 to " + std::to_string(totalItems - 1) + ")");
        return;
    }
    Global* g = Global::instance;
    // Getting a held item twice would give it two slots, so the second call changes nothing. An
    // item marked "used" can be got again.
    if (g->status[itemNumber] == "got") {
        engine::Log::Debug("item " + std::to_string(itemNumber) + " is already held");
        return;
    }
    g->status[itemNumber] = "got";
    // Takes the first free slot. With the bar full no slot matches and the item is held by its
    // status alone until OnUse frees one.
    for (int i = 0; i < Items::Slots; ++i)
        if (g->positions[i] == -1) {
            g->positions[i] = itemNumber;
            SetIcon(i, {"icons/icon" + std::to_string(itemNumber)});
            list[i].Show();
            break;
        }
    // A counter above 1 keeps that many gets less one silent: from 3, two make no sound and the
    // third plays it. It then stays at 1, so later gets sound too.
    if (getCounter == 1) AudioManager::instance->PlaySE(Sfx::Success);
    else --getCounter;
    OnDeselect();
    getFlag = true;
    OnView(itemNumber);
    // Saved last, once status and slot agree.
    g->OnSave();
}

void Item::OnUse(int itemNumber) {
    if (itemNumber < 0 || itemNumber >= totalItems) {
        engine::Log::Error("no item " + std::to_string(itemNumber) + " to use (items are 0 to " + std::to_string(totalItems - 1) + ")");
        return;
    }
    Global* g = Global::instance;
    g->status[itemNumber] = "used";
    // Comes before the slot is emptied, because OnDeselect finds the frame to reset through
    // positions.
    OnDeselect();
    for (int i = 0; i < Items::Slots; ++i)
        if (g->positions[i] == itemNumber) {
            g->positions[i] = -1;
            list[i].Hide();
            // An item got while the bar was full had no slot: it takes the one freed.
            for (int n = 0; n < totalItems; ++n) {
                // Looks for the lowest-numbered item that is "got" but in no slot. If slot 4 is
                // freed while item 12 waits, positions[4] becomes 12 and the slot is shown again
                // with its icon.
                if (g->status[n] != "got" || std::count(g->positions.begin(), g->positions.end(), n)) continue;
                g->positions[i] = n;
                SetIcon(i, {"icons/icon" + std::to_string(n)});
                list[i].Show();
                break;
            }
            break;
        }
    g->OnSave();
}

// Changes only the picture on screen. Nothing is stored, so ShowSlots or a new bar goes back to
// the item's numbered icon.
void Item::OnChangeIconImage(int itemNumber, const std::string& imageName) {
    const auto& positions = Global::instance->positions;
    for (int i = 0; i < Items::Slots; ++i)
        if (positions[i] == itemNumber) {
            SetIcon(i, {"icons/" + imageName});
            return;
        }
}

// A phone may end a paused game without a word: what is held is saved as it goes.
void Item::OnPause(bool paused) {
    if (paused) Global::instance->OnSave();
}

void Item::OnQuit() { Global::instance->OnSave(); }

namespace {
const bool registered = engine::Script<Item>()
                            .Field("notSelectedImage", &Item::notSelectedImage)
                            .Field("selectedImage", &Item::selectedImage)
                            .Field("getCounter", &Item::getCounter)
                            .Handler("OnClickIcon", &Item::OnClickIcon)
                            .Handler("OnDeselect", &Item::OnDeselect)
                            .Handler("OnGet", &Item::OnGet)
                            .Handler("OnUse", &Item::OnUse)
                            .Handler("OnView", &Item::OnView)
                            .Register();
}
