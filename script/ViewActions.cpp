/*
 * Swaps items in the bar for an item view; both functions call Destroy() on the view's object, so
 * callers should be finished with it.
 */
#include "script/ViewActions.h"

#include "script/ItemBar.h"

namespace ViewActions {

void TakeOut(ItemBar& item, engine::Component& view, int result, int consumed) {
    item.OnGet(result);
    view.object().Destroy();
    item.OnUse(consumed);
}

void Combine(ItemBar& item, engine::Component& view, int needed, int result, int a, int b) {
    if (item.Selection() != needed) return;
    item.OnGet(result);
    view.object().Destroy();
    item.OnUse(a);
    item.OnUse(b);
}

}  // namespace ViewActions
