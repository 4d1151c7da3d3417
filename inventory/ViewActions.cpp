/*
 * Performs the bar changes behind an item view's last tap.
 */
#include "inventory/ViewActions.h"

#include "inventory/Item.h"

namespace ViewActions {

void TakeOut(Item& item, engine::Component& view, int result, int consumed) {
    item.OnGet(result);
    // Destruction is queued for the frame's end, so the calling script outlives the OnUse that
    // follows.
    view.object().Destroy();
    item.OnUse(consumed);
}

void Combine(Item& item, engine::Component& view, int needed, int result, int a, int b) {
    if (item.selected != needed) return;
    item.OnGet(result);
    view.object().Destroy();
    item.OnUse(a);
    item.OnUse(b);
}

}  // namespace ViewActions
