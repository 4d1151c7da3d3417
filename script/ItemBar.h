#pragma once
#include "platform/Component.h"

// What scripts ask of the item bar. The inventory's bar implements it, so the script base
// reaches the bar from below the inventory.
class ItemBar : public engine::Component {
public:
    virtual void OnGet(int itemNumber) = 0;
    virtual void OnUse(int itemNumber) = 0;
    // The selected item's number, -1 for none.
    virtual int Selection() const = 0;

    // The bar of the screen's object "Item".
    static ItemBar* Find();
};
