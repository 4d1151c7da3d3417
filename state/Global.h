#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

// The single store of game progress: item statuses, inventory slots, the current location,
// the progress flags and the dial wheels. Kept across screens; reached through `instance`.
class Global : public engine::Component {
public:
    static Global* instance;

    bool jpn = false;
    std::vector<int> num_answer;
    std::vector<int> num2_answer;
    std::vector<int> num3_answer;
    std::string presentScene;
    bool load = false;
    std::vector<std::string> status;
    std::vector<int> positions;
    int totalItems = 36;

    bool bgm_kumori = false;
    bool put_item0 = false;
    bool open_cafe = false;
    bool open_table = false;
    bool eat_ice = false;
    bool open_scene3gate = false;
    bool open_bardoor = false;
    bool catcom_ok = false;
    bool beer_ok = false;
    bool open_barchair = false;
    bool stairs_ok = false;
    bool open_beer = false;
    bool open_s4floor = false;
    bool pcnum_ok = false;
    bool hanamaru = false;
    bool open_greenbox = false;
    bool lever_ok = false;
    bool push_bookbutton = false;
    bool open_blackbox = false;
    bool cut_weight = false;
    bool open_scene5door = false;
    bool open_s5shelf = false;
    bool switch_on = false;
    bool open_s5shelfbox = false;
    bool bell_ok = false;
    bool quovacom_ok = false;
    bool quovacom_go = false;
    bool from_end1 = false;
    bool from_end2 = false;

    struct FlagInfo {
        const char* name;  // field name
        const char* key;   // store key
        bool Global::*field;
    };
    // The 29 flags in declaration order, with their store keys.
    static const std::vector<FlagInfo>& Flags();
    bool* FlagByName(const std::string& name);

    void OnSave();
    void OnLoad();
    void SaveDataDelete();
    // Fresh zero wheels, as a new game has them.
    void ResetWheels();

    ~Global() override;

protected:
    void OnCreate() override;
    void OnFrame() override;
};
