#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The study: the computer's keypad, the wall's tile board, the lever socket, and the wall that
// hides the bookshelf (before and after its button) until the lever is pulled.
class Scene4_room1Manager : public LocationScript {
public:
    void Turn(const std::string& which);
    // The display once the number is right.
    static constexpr const char* kOpenText = "Open";
    static constexpr const char* kOpenJa = "ひらいた";
    engine::Obj numText;  // the computer's display
    std::string keypad_solution;  // what the whole display must read
    std::vector<std::string> keypad_solution_clue;  // what shows it
    // Per visit: the position the next digit writes, and the display's text as the template gives it.
    int num_counter = 0;
    std::string default_string;
    engine::Obj pc, open_pc, open_file, maru, up_lever;
    engine::Obj lever1, lever2, lever1_s, lever2_s, book1, book2, wall;
    engine::Obj a_ka, a_ta, a_hi, b_ka, b_ta, b_hi, c_ka, c_ta, c_hi, d_ka, d_ta, d_hi, e_ka, e_ta, e_hi;
    std::string a_answer, b_answer, c_answer, d_answer, e_answer;

    // The tile board's solution, one syllable per tile a to e.
    std::vector<std::string> tiles_solution;
    std::vector<std::string> tiles_solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void numBtn(const std::string& num);
    void btnC();
    void btnE();
    void FileButton();
    void OkButton();
    void UseItem21();
    void Onclick_lever1();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    SelectorRow Row();
    void Step(int tile, size_t clicked);
    // What the display reads: digits (the same in both languages), or the word of success.
    std::string Display() const;
    void SetDisplay(const std::string& text, const std::string& ja = "");
};
