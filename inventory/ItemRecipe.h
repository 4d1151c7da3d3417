#pragma once
#include <string>

#include "script/LocationScript.h"

// What an item view makes of its item, as its template says: `Combine` (with `with`
// selected, the two become `makes`) or `TakeOut` (`makes` comes out of the item, which is
// used up). It sits on the view beside the view's own script, if it has one.
class ItemRecipe : public LocationScript {
public:
    int item = -1;  // the view's item
    int with = -1;  // the other half, for Combine
    int makes = -1;

    void Combine();
    void TakeOut();
    // "" or what is wrong with the numbers.
    std::string Check() const;
};
