#pragma once
#include <string>
#include <vector>

// Every location the game moves to: its location script and the travel handlers that its
// template must bind. The data checker holds the templates to it.
struct TravelLocation {
    const char* name;
    const char* script;  // "" where the location has none
    std::vector<const char*> travel;
};

const std::vector<TravelLocation>& TravelMap();
