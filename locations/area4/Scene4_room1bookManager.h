#pragma once

#include "script/LocationScript.h"

class Move;

// The bookshelf behind the study's wall: books 1 and 2 come out first, then book 3 takes
// book 4 with it, and the button behind them swings the shelf aside.
class Scene4_room1bookManager : public LocationScript {
public:
    engine::Obj book1_1, book1_2, book2_1, book2_2, book3_1, book3_2, book4_1, book4_2;
    bool book1_move = false;
    bool book2_move = false;
    bool book3_move = false;

    void Onclick_book1_1();
    void Onclick_book2_1();
    void Onclick_book3_1();
    void PushButton();

protected:
    void OnStart() override;

private:
    Move* move = nullptr;
};
