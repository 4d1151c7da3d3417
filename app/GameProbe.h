#pragma once
#include <string>
#include <vector>

#include "script/Lock.h"
#include "platform/Object.h"

namespace app {

// What the play-script runner may ask of the game and set in it. The game registers one;
// without it, the game-specific commands report "not available".
class GameProbe {
public:
    virtual ~GameProbe() = default;

    virtual bool Location(std::string& out) = 0;                  // the saved place
    // The place on the stage, "" for none; false on a screen without a stage.
    virtual bool ShownLocation(std::string& out) = 0;
    virtual bool Flag(const std::string& name, bool& out) = 0;  // false: no such flag
    virtual bool Status(int item, std::string& out) = 0;        // "", "got" or "used"
    virtual bool Slot(int index, int& item) = 0;                // -1 for an empty slot
    virtual bool Selected(int& item) = 0;                        // -1 for none
    // Test fixtures: write the state and save it, as a handler would.
    virtual bool SetFlag(const std::string& name, bool value) = 0;
    virtual bool SetStatus(int item, const std::string& status) = 0;
    // The object to tap to select the item in the bar; "" when it is not in the bar.
    virtual std::string SlotObject(int item) = 0;
    // The objects to tap, in order, to open the item's view through the bar.
    virtual std::vector<std::string> ViewTaps(int item) = 0;
    // The clips of sound effect and music numbers.
    virtual bool EffectClip(int number, std::string& clip) = 0;
    virtual bool MusicClip(int number, std::string& clip) = 0;
    virtual std::string MusicSource() = 0;   // name of the music source's object
    virtual std::string EffectSource() = 0;  // name of the effect source's object

    // For the explorer. The store keys of the progress that a save writes (the sound
    // switches aside), in a fixed order.
    virtual std::vector<std::string> ProgressKeys() = 0;
    // What the game keeps in memory beside the save across screen loads (the dial wheels).
    virtual std::string MemoryState() = 0;
    // The items a player can be given, numbered from 0.
    virtual int ItemCount() = 0;
    // The hints, numbered from 1, and whether hint n's step is done in the current state.
    virtual int HintCount() = 0;
    virtual bool HintDone(int number) = 0;
    virtual bool HintPermanent(int number) = 0;  // never goes, whatever the state
    // The hints the hint screen lists in the current state (reached, not done), in order.
    virtual std::vector<int> HintsListed() = 0;
    // The locks of the scripts on the screen, as their scripts declare them.
    struct LockInfo {
        std::string script;  // the script's class
        Lock lock;
        bool open = false;   // solved already
    };
    virtual std::vector<LockInfo> Locks() = 0;
    // Every lock of the data (each template built once: a moment), in a fixed order.
    struct CatalogLock {
        std::string name;  // "Script.field"
        std::string file, object, field;
        std::string flag;                // the flag its opening sets
        std::vector<std::string> clue;   // what shows its clue, every part needed
        std::string problem;             // "" unless no input of its template can make the solution
    };
    virtual std::vector<CatalogLock> AllLocks() = 0;
    // For each part of a clue ("template" or "template:object"), whether the screen shows it.
    virtual std::vector<char> Shown(const std::vector<std::string>& parts) = 0;
    // Whether hint n's step has been reached (the screen lists it until it is done).
    virtual bool HintReached(int number) = 0;
    // A passing effect (a wrong entry's shake) still changes the screen by itself.
    virtual bool Settling() = 0;
    // Objects that only show a passing message or echo the last presses, and take no taps: no
    // part of what a screen holds.
    virtual std::vector<engine::Obj> Passing() = 0;

    static void Register(GameProbe* probe);
    static GameProbe* Get();
};

}  // namespace app
