#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The bar counter: the cat with its tray, the biscuit jars, and the bar chair whose biscuit
// board counts up only while a coin is held; solving it lifts the board off the fuse.
class scene3_bar1Manager : public LocationScript {
public:
    engine::Obj cat, catcom, item9, up_chair, board, lid, item15;
    engine::Obj plate_hollows;  // what the plates say to a tap without a coin
    engine::Obj bis_a1, bis_a2, bis_a3, bis_a4, coin_a1, coin_a2, coin_a3, coin_a4;
    engine::Obj bis_b1, bis_b2, bis_b3, bis_b4, coin_b1, coin_b2, coin_b3, coin_b4;
    engine::Obj bis_c1, bis_c2, bis_c3, bis_c4, coin_c1, coin_c2, coin_c3, coin_c4;
    engine::Obj bis_d1, bis_d2, bis_d3, bis_d4, coin_d1, coin_d2, coin_d3, coin_d4;
    int a_answer = 1, b_answer = 1, c_answer = 1, d_answer = 1;

    // Biscuits per plate a to d: fish, mouse, paw, bird as the jars count them.
    std::vector<int> solution;
    std::vector<std::string> solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void Onclick_cat();
    void Turn(const std::string& which);
    void OkButton();

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    std::vector<engine::Obj> Biscuits(int group) const;
    std::vector<engine::Obj> Coins(int group) const;
    int& Counter(int group);
    bool HoldingCoin() const;
    void Step(int group);
};
