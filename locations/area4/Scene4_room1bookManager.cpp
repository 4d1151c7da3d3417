/*
 * Lets four books be moved in a required order and handles the button that completes the shelf.
 * The books' progress is held in plain members that OnStart resets, so it lasts for one visit.
 * Only push_bookbutton goes into Global, where Scene4_room1Manager reads it to choose between its
 * two book objects.
 */
#include "locations/area4/Scene4_room1bookManager.h"

#include "platform/Registry.h"
#include "stage/Move.h"
#include "state/Global.h"

void Scene4_room1bookManager::OnStart() {
    for (engine::Obj o : {book1_1, book2_1, book3_1, book4_1}) o.Show();
    for (engine::Obj o : {book1_2, book2_2, book3_2, book4_2}) o.Hide();
    book1_move = book2_move = book3_move = false;
    // May be null; PushButton checks before using it.
    move = Move::Find();
}

// Does not look at book 2: the first two books can be moved in either order.
void Scene4_room1bookManager::Onclick_book1_1() {
    Click();
    book1_1.Hide();
    book1_2.Show();
    book1_move = true;
}

void Scene4_room1bookManager::Onclick_book2_1() {
    Click();
    book2_1.Hide();
    book2_2.Show();
    book2_move = true;
}

void Scene4_room1bookManager::Onclick_book3_1() {
    // Held in place by the two books in front of it.
    if (!book1_move || !book2_move) {
        Ignored();
        return;
    }
    Click();
    book3_1.Hide();
    book3_2.Show();
    // Book 4 has no click handler of its own, so its objects are swapped together with book 3's.
    book4_1.Hide();
    book4_2.Show();
    book3_move = true;
}

void Scene4_room1bookManager::PushButton() {
    Success();
    // The move saves, and with it the flag.
    G().push_bookbutton = true;
    // The flag must be set before this call. Without a Move to do the saving, OnSave is called
    // directly so the flag is still kept.
    if (move) move->OnMove("scene4_room1");
    else G().OnSave();
}

namespace {
using M = Scene4_room1bookManager;
const bool registered = engine::Script<M>()
                            .Field("book1_1", &M::book1_1)
                            .Field("book1_2", &M::book1_2)
                            .Field("book2_1", &M::book2_1)
                            .Field("book2_2", &M::book2_2)
                            .Field("book3_1", &M::book3_1)
                            .Field("book3_2", &M::book3_2)
                            .Field("book4_1", &M::book4_1)
                            .Field("book4_2", &M::book4_2)
                            .Field("book1_move", &M::book1_move)
                            .Field("book2_move", &M::book2_move)
                            .Field("book3_move", &M::book3_move)
                            .Handler("Onclick_book1_1", &M::Onclick_book1_1)
                            .Handler("Onclick_book2_1", &M::Onclick_book2_1)
                            .Handler("Onclick_book3_1", &M::Onclick_book3_1)
                            .Handler("PushButton", &M::PushButton)
                            .Register();
}
