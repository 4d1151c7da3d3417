#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"
#include "script/ItemBar.h"
#include "state/Items.h"

// The inventory bar: ten slots, the selection, the item view on screen, and the two
// operations through which every script changes the inventory.
class Item : public ItemBar {
public:
    engine::Sprite notSelectedImage;
    engine::Sprite selectedImage;
    int totalItems = Items::Count;
    int selected = -1;
    int totalIcons = Items::Slots;
    std::vector<engine::Obj> list;
    std::vector<engine::Obj> images;  // the "Image" child of each slot
    engine::Obj about;
    bool getFlag = false;
    int getCounter = 1;

    void OnGet(int itemNumber) override;
    void OnUse(int itemNumber) override;
    int Selection() const override { return selected; }
    void OnClickIcon(engine::Obj selectIcon);
    void OnDeselect();
    void OnView(int itemNumber);
    void OnChangeIconImage(int itemNumber, const std::string& imageName);
    void CreateItemlist();
    // The slots as Global holds them: icons set, empty slots hidden, held ones shown.
    void ShowSlots();

    // The bar of the screen's object "Item".
    static Item* Find();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void SetFrame(engine::Obj slot, const engine::Sprite& frame);
    void SetIcon(int slot, const engine::Sprite& icon);
};
