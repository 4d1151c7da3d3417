#pragma once
#include <string>
#include <vector>

#include "script/Lock.h"

// Every lock the data configures, found by building each template under a hidden parent
// (nothing runs) and asking its scripts. The data checker holds each solution to its lock;
// tools that play the game read what to enter from here. Building every template takes a
// moment: read it once, before playing.
struct LockEntry {
    std::string file;    // "GameScenes/scene3.yaml"
    std::string object;  // the object carrying the script
    std::string script;  // "Scene3Manager"
    Lock lock;
};

namespace LockCatalog {
std::vector<LockEntry> All();
// The entry of one lock by its script and solution field; null when there is none.
const LockEntry* Find(const std::vector<LockEntry>& all, const std::string& script, const std::string& field);
}  // namespace LockCatalog
