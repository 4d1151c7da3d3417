#pragma once
#include <string>
#include <vector>

#include "script/Lock.h"

// Every lock the data configures, found by building each template under a hidden parent
// (nothing runs) and asking its scripts. The data checker holds each lock's solution to its
// inputs and clue; tools that play the game read what to enter from here. Building every
// template takes a moment: read it once, before playing.
struct LockEntry {
    std::string file;    // "GameScenes/scene3.yaml"
    std::string object;  // the object carrying the script
    std::string script;  // "Scene3Manager"
    Lock lock;
    std::string built;               // the script's BuiltProblem()
    std::vector<std::string> bound;  // the bindings of the template's buttons that reach its script
};

namespace LockCatalog {
std::vector<LockEntry> All();
// The entry of one lock by its script and solution field; null when there is none.
const LockEntry* Find(const std::vector<LockEntry>& all, const std::string& script, const std::string& field);
// What is wrong with each lock and with each solution field no lock declares, one line
// each naming the file and the object.
std::vector<std::string> Problems();
// The name of a template's root object ("" when the template does not build); read once.
const std::string& RootName(const std::string& templatePath);
}  // namespace LockCatalog
