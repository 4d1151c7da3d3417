#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ExploreLocks.h"
#include "app/ExploreWire.h"
#include "app/Runner.h"

namespace app {

// Plays one progress state the way a relaunched player would: from the saved game it
// continues, then tries every shown, uncovered button of the screen through the runner's
// tap path, and every state the screen reaches without a save, until each branch either
// changes the save (an edge to another progress state) or comes back to a screen state
// already seen. A screen state is restored by relaunching from the save and replaying the
// taps that led to it; the store lives in memory.
class ExploreWorker {
public:
    struct Edge {
        std::string save;                // the saved game it leads to
        std::string key;                 // the same with the bar's slots in any order
        std::vector<std::string> lines;  // play-script lines from the relaunch on
        int prefix = 0;                  // how many of them continue the saved game
        uint64_t after = 0;              // the screen state right after the save changed
        Bits opens;                      // locks (by catalogue number) whose solution the lines enter while closed
    };
    // The game's locks as the worker's catalogue numbers them, with the parts of their clues.
    struct Catalog {
        struct Entry {
            std::string name, file, object, field;
            std::vector<size_t> clue;  // numbers into parts
            std::string problem;       // "" unless no input can make its solution
        };
        std::vector<Entry> locks;
        std::vector<std::string> parts;  // "template" or "template:object"
        void Write(Wire& w) const;
        bool Read(Wire& w);
    };
    // What one visit found; it travels from a worker to the explorer as it is.
    struct Result {
        std::string location;
        Bits got, used;              // items by status
        int held = 0;                // items whose status is held
        int slots = 0;               // the bar's slots
        bool end1 = false, end2 = false;
        Bits hintsDone, hintsListed, hintsReached, hintsPermanent;
        int hints = 0;
        int items = 0;                // items the game can give
        Bits open;                    // locks open in the saved game
        Bits seen;                    // clue parts some screen state of the visit shows
        uint64_t root = 0;            // the screen state after continuing
        std::vector<Edge> edges;
        // Figures of the visit.
        long screenStates = 0, actions = 0, restores = 0, moves = 0, diverged = 0;
        std::vector<std::string> errors;  // error-log lines of the game during the visit
        std::vector<std::string> lockProblems;  // "Script.field: why" for locks the screen cannot enter
        // "N:taps": lock N's solution entered while it was closed left it closed (the first
        // entry of the visit, its taps joined by "; ").
        std::vector<std::string> stayedClosed;
        bool cut = false;                 // the screen states ran past any sensible number
        std::vector<std::string> divergedLines;  // the first replay that did not come back, from the relaunch on
        void Write(Wire& w) const;
        bool Read(Wire& w);
    };
    ExploreWorker();
    // Starts a new game on an empty store and returns its first save; with start lines,
    // plays them first (a play script from a new game) and returns where they leave it.
    bool NewGame(const std::vector<std::string>& start, std::string& save, std::string& error);
    const Catalog& Locks() const { return catalog_; }
    Result Visit(const std::string& save);
    // A visit that finds more screen states than this is cut short: something on the screen
    // keeps making new ones.
    void SetScreenLimit(size_t limit) { screenLimit_ = limit; }

    // Saves are the progress keys' values, in the probe's order, compactly encoded.
    // anyOrder: the bar's slots sorted, so that saves differing only in the order of the
    // bar's icons are one state (no script reads a slot's place, only the items held).
    std::string EncodeSave(bool anyOrder = false) const;
    void DecodeIntoStore(const std::string& save) const;

private:
    struct Node {
        uint64_t fp = 0;
        std::vector<int> path;  // actions from the root
        std::string memory;     // the game's memory beside the save
    };
    struct Action {
        std::vector<std::string> lines;
        bool meta = false;  // a screen of the shell: tried once per memory state
        std::string lock;   // the lock an entry is for: one entry per lock on a path
        bool opens = false; // the solution of a lock still closed
    };

    bool Line(const std::string& line);
    bool Relaunch(const std::string& save);
    // Runs the lines, then frames until no screen change or animation is under way; the
    // frames run are added to the lines so that a replay does the same.
    bool Apply(Action& action);
    int Settle(int atLeast = 0);
    bool Restore(const std::string& save, const Node& node, Result& r);
    std::vector<Action> Enumerate(const Node& node);
    uint64_t Fingerprint() const;
    void Facts(Result& r);
    int InternAction(Action action);

    Runner runner_;
    ExploreLocks locks_;
    std::vector<Action> table_;                     // this visit's actions
    std::unordered_map<std::string, int> byLines_;  // joined lines -> table index
    bool launched_ = false;
    size_t screenLimit_ = 4000;  // far more than any place has (a few hundred with a full bar)
    bool animations_ = true;
    std::vector<std::string> keys_;
    std::vector<size_t> slotKeys_;  // indices of the slots' keys in keys_
    Catalog catalog_;
    std::unordered_map<std::string, size_t> lockNumbers_;  // "Script.field" -> catalogue number
    std::vector<std::string> flags_;                       // by catalogue number: the flag of its opening
    void ReadCatalog();
    void Seen(Result& r);
    Bits OpenLocks() const;  // by catalogue number, as the game holds them now
};

}  // namespace app
