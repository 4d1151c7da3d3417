#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

// The real game, headless, for tests of the game's scripts. The engine boots once per test
// program over a data root that mirrors data/ and adds small stand-ins for location
// templates and item views that data/ does not hold yet (real files always win). Each
// harness starts like a fresh install: the previous case is killed and the store is empty.
class GameHarness {
public:
    GameHarness();
    ~GameHarness();
    // Back to a fresh install, for the next case of a table.
    void Reset();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Adds a file to the test data root unless data/ already has it. Call before use.
    static void AddFixture(const std::string& relative, const std::string& text);
    static bool RealDataHas(const std::string& relative);

    // Play-script commands ("launch GameScene", "tap MoveMethod.Gotoscene2", "frames 3").
    // False with the runner's reason in Error().
    bool Run(const std::string& line);
    bool Launch(const std::string& screen) { return Run("launch " + screen); }
    bool Tap(const std::string& binding) { return Run("tap " + binding); }
    void Frames(int count);

    // Shows a location under the stage, as a travel button would, and returns its script
    // once it has started.
    template <class T>
    T* Enter(const std::string& location) {
        EnterLocation(location);
        return engine::World::Get().FindComponent<T>();
    }
    void EnterLocation(const std::string& location);
    // Frames without drawing (draw hooks still run), even where a case draws every frame:
    // for waits of seconds, where software drawing of the full canvas would dominate.
    void QuickFrames(int count);
    const std::string& Error() const { return error_; }

    // A fresh saved game at the location, with these flags and item statuses, launched on
    // the game screen. False with the reason in Error().
    bool StartAt(const std::string& location, const std::map<std::string, int>& flags = {},
                 const std::map<int, std::string>& statuses = {});

    // Kills the game and launches again on the same store, as a fresh process would.
    bool Relaunch(const std::string& screen);

    engine::PreferenceStore& Store();
    const std::string& StoreDir() const { return storeDir_; }
    // A second store on the same directory: what the next process would read.
    std::unique_ptr<engine::PreferenceStore> Reread() const;

    // Audio: a mark in the play record, the sound-effect numbers fired since it, and the
    // music number sounding now (-1 for none).
    static size_t AudioMark();
    static std::vector<int> EffectsSince(size_t mark);
    static int MusicNow();
    // Music starts and stops since the mark.
    static int MusicEventsSince(size_t mark);

    static bool Logged(bool error, const std::string& text);

private:
    static void Boot();
    std::string storeDir_;
    std::string error_;
    std::unique_ptr<app::Runner> runner_;
};
