/*
 * Looks up the shared item bar through the world's object "Item".
 */
#include "script/ItemBar.h"

#include "platform/World.h"

ItemBar* ItemBar::Find() { return engine::World::Get().Find("Item").GetComponent<ItemBar>(); }
