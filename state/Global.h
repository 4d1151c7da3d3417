#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "state/Flags.h"
#include "state/Items.h"

// The single store of game progress: item statuses, inventory slots, the current location,
// the progress flags and the dial wheels. Kept across screens; reached through `instance`.
class Global : public engine::Component {
public:
    static Global* instance;
    // The place a new game begins at.
    static constexpr const char* kFirstPlace = "park";

    bool jpn = false;
    // The dial wheels by lock ("Script.field"), in memory only: a relaunch shows them at zero.
    std::map<std::string, std::vector<int>> wheels;
    std::string presentScene;
    bool load = false;
    std::vector<std::string> status;
    std::vector<int> positions;
    // Hint tiers the player revealed past the first, "card:tier ..." by the cards' names.
    std::string hintTiers;
    int totalItems = Items::Count;

#define GAME_FLAG_FIELD(field, key) bool field = false;
    GAME_FLAGS(GAME_FLAG_FIELD)
#undef GAME_FLAG_FIELD
    // The flags the data declares (DataFlag), by name; one absent is unset.
    std::map<std::string, bool> dataFlags;

    struct FlagInfo {
        const char* name;  // field name
        const char* key;   // store key
        bool Global::*field;
    };
    // The flags of GAME_FLAGS, in its order.
    static const std::vector<FlagInfo>& Flags();
    // A flag of either list by its name; null when neither declares it.
    bool* FlagByName(const std::string& name);
    bool FlagValue(const std::string& name) const;

    void OnSave();
    void OnLoad();
    void SaveDataDelete();
    // The wheels of a lock, `count` of them at zero the first time they are asked for.
    std::vector<int>& Wheels(const std::string& lock, size_t count);
    // Fresh zero wheels, as a new game has them.
    void ResetWheels();

    ~Global() override;

protected:
    void OnCreate() override;
    void OnFrame() override;
};
