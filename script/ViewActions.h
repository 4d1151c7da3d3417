#pragma once
#include "platform/Component.h"

class ItemBar;

// What item views do with the bar, once: a new item taken out of the view's item, and two
// halves combined. The new item comes first, so it takes a free slot before the old ones
// free theirs; then the view removes itself (its object carries the script).
namespace ViewActions {
void TakeOut(ItemBar& item, engine::Component& view, int result, int consumed);
// Only with `needed` selected; nothing at all otherwise.
void Combine(ItemBar& item, engine::Component& view, int needed, int result, int a, int b);
}  // namespace ViewActions
