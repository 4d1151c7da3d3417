/*
 * Declares how the game answers a GameProbe caller about its state. Where an answer comes back
 * through a reference, the bool beside it tells whether there was one.
 */
#pragma once
#include "app/GameProbe.h"

// The play-script runner's window on the game state.
class GameStateProbe : public app::GameProbe {
public:
    bool Location(std::string& out) override;
    bool ShownLocation(std::string& out) override;
    bool Flag(const std::string& name, bool& out) override;
    bool Status(int item, std::string& out) override;
    bool Slot(int index, int& item) override;
    bool Selected(int& item) override;
    bool SetFlag(const std::string& name, bool value) override;
    bool SetStatus(int item, const std::string& status) override;
    // The item-use check takes an item as held only when its status is "got" and this string isn't
    // empty.
    std::string SlotObject(int item) override;
    std::vector<std::string> ViewTaps(int item) override;
    bool EffectClip(int number, std::string& clip) override;
    bool MusicClip(int number, std::string& clip) override;
    std::string MusicSource() override;
    std::string EffectSource() override;
    // The review session captures and restores progress by these keys, in this order.
    std::vector<std::string> ProgressKeys() override;
    std::string MemoryState() override;
    int ItemCount() override;
    int HintCount() override;
    bool HintDone(int number) override;
    bool HintPermanent(int number) override;
    std::vector<int> HintsListed() override;
    std::vector<LockInfo> Locks() override;
    std::vector<CatalogLock> AllLocks() override;
    std::vector<char> Shown(const std::vector<std::string>& parts) override;
    bool HintReached(int number) override;
    // While this is true, the review session keeps running frames, up to its limit.
    bool Settling() override;
    std::vector<engine::Obj> Passing() override;
};
