#pragma once
#include <string>
#include <vector>

// The travel map as the place templates under GameScenes/ write it: nothing about travel
// is kept anywhere else, so the checker, the prefetch and the tests all read the same ways.
struct TravelWay {
    std::string object;     // the button's path in its template
    std::string to;         // its `MoveMethod.Go` argument
    std::string when;       // its Way's condition, "" for always
    std::string otherwise;  // where it leads while the condition fails, "" for nowhere
};

struct TravelPlace {
    std::string name;
    std::string file;  // "GameScenes/<name>.yaml"
    bool travels = false;  // carries a MoveMethod
    std::string onwards;
    std::vector<TravelWay> ways;
};

// One place as its template stands ("" name when there is no such template).
TravelPlace ReadPlace(const std::string& name);
// Every place, in file order.
std::vector<TravelPlace> TravelMap();
// Every place one move away (any way whatever its condition, or its moving on), each once.
std::vector<std::string> Neighbours(const std::string& location);
