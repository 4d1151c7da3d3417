#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The entrance hall: three shelves (the doll wired to a weight, the marked quiz sheet, the
// letter box), and the great door seen from inside, open once its dial is solved. The letter
// box's four wheels turn only once the remote's receiver is switched on.
class Scene5_entranceManager : public LocationScript {
public:
    std::vector<engine::Obj> alphabet_text;
    engine::Obj shelf1, shelf2, shelf3;
    engine::Obj weight1, weight2, item25_1, item25_2, item25;
    engine::Obj opendoor;
    engine::Obj up_box, lockkey, openbox, openbox_s, item31;

    // The word the switched-on remote spells, one letter a wheel.
    std::string solution;
    std::vector<std::string> solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    // The letter after (+1) or before (-1) `current` in `alphabet`, wrapping at both ends.
    // A text that is not in the alphabet counts as just before its first letter.
    static std::string StepLetter(const std::string& alphabet, const std::string& current, int delta);

    int Target() const { return target; }

    void UseItem24();
    void AlphabetBtnClick(int wheel);
    void AlphabetBtnClick_down(int wheel);
    void AlphabetEnter();

protected:
    void OnStart() override;

private:
    std::string alphabets = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int target = 0;

    void Step(int wheel, int delta);
};
