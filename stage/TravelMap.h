#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Every location the game moves to: its location script and the travel handlers that its
// template must bind. The data checker holds the templates to it.
struct TravelLocation {
    const char* name;
    const char* script;  // "" where the location has none
    std::vector<const char*> travel;
    const char* onwards = nullptr;  // where it moves on by itself (the lift's ride)
};

const std::vector<TravelLocation>& TravelMap();

// Where a travel handler leads: one location, or for the ice-cream shop's door one of two,
// by the endings.
struct TravelWay {
    const char* handler;
    std::vector<const char*> to;
};
const std::vector<TravelWay>& TravelWays();
// The location the handler leads to (its `choice`-th), "" for none.
const char* TravelTo(const char* handler, size_t choice = 0);
// Where the location moves on by itself, "" for none.
const char* TravelOnwards(const std::string& location);
// Every location one move away from the location (a travel button, or its moving on).
std::vector<std::string> Neighbours(const std::string& location);
