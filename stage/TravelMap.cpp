/*
 * Reads the travel map out of the place templates and checks it. ReadPlace joins a template's
 * MoveMethod, its Go calls and the Way scripts on the same objects into one TravelPlace; TravelMap
 * does so for the whole folder, and Neighbours flattens one place into names. CheckTravel,
 * registered with the resource checks, looks for targets that do not exist, travel scripts in the
 * wrong spot and places a new game cannot reach. No result is kept here, so each call asks
 * Resources for the facts anew.
 */
#include "stage/TravelMap.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <typeindex>

#include "platform/Resources.h"
#include "stage/MoveMethod.h"
#include "stage/Way.h"
#include "state/Global.h"

namespace {

const std::string kPlaces = "GameScenes/";

// A place is named by its file, which holds no path of its own.
bool PlainName(const std::string& name) { return !name.empty() && name.find_first_of("/\\") == std::string::npos; }

// Compares the exact type, so a script of a derived class gives null too. The result borrows from
// use.made and must not outlive it.
template <class T>
T* MadeAs(const engine::Resources::ScriptUse& use) {
    return use.cls && use.cls->type == std::type_index(typeid(T)) ? static_cast<T*>(use.made.get()) : nullptr;
}

}  // namespace

TravelPlace ReadPlace(const std::string& name) {
    TravelPlace place;
    // An unusable or unknown name gives the empty place, with no ways, rather than an error.
    if (!PlainName(name) || !engine::Resources::TemplateExists(kPlaces + name)) return place;
    place.name = name;
    place.file = kPlaces + name + ".yaml";
    const auto facts = engine::Resources::Facts(place.file, false);
    // Points into facts.scripts, so it is good only while facts lives; the strings are copied into
    // the place below.
    std::map<std::string, const Way*> ways;  // by object
    for (const auto& use : facts.scripts) {
        // An object path with no slash is taken as the template's top; a MoveMethod deeper down
        // does not count as the place's own.
        if (auto* travel = MadeAs<MoveMethod>(use); travel && use.object.find('/') == std::string::npos) {
            place.travels = true;
            place.onwards = travel->onwards;
        }
        if (auto* way = MadeAs<Way>(use)) ways[use.object] = way;
    }
    // Runs after the scripts so that a button's Way is known when its call is met. A Go call
    // without a Way keeps both texts empty: open always, with no other target.
    for (const auto& call : facts.calls) {
        if (!call.cls || call.cls->name != "MoveMethod" || !call.handler || call.handler->name != "Go") continue;
        TravelWay way{call.object, call.arg.s, "", ""};
        if (auto it = ways.find(call.object); it != ways.end()) {
            way.when = it->second->when;
            way.otherwise = it->second->otherwise;
        }
        place.ways.push_back(std::move(way));
    }
    return place;
}

std::vector<TravelPlace> TravelMap() {
    std::vector<TravelPlace> places;
    // rfind from position 0 matches only a prefix: "GameScenes/hall" becomes "hall", and templates
    // of other folders are passed over.
    for (const std::string& t : engine::Resources::Templates())
        if (t.rfind(kPlaces, 0) == 0) places.push_back(ReadPlace(t.substr(kPlaces.size())));
    return places;
}

// The onwards place comes first. Names are not checked for existence, so CheckTravel filters them
// itself.
std::vector<std::string> Neighbours(const std::string& location) {
    std::vector<std::string> out;
    auto add = [&](const std::string& to) {
        if (!to.empty() && std::find(out.begin(), out.end(), to) == out.end()) out.push_back(to);
    };
    TravelPlace place = ReadPlace(location);
    add(place.onwards);
    for (const auto& way : place.ways) {
        add(way.to);
        add(way.otherwise);
    }
    return out;
}

namespace {

// Counts the single-letter insertions, deletions and replacements that turn a into b, keeping one
// row of the table. After round i, row[j] is the cost from the first i letters of a to the first j
// of b. A swap costs two: "hlal" to "hall" is 2.
size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, since the next column needs it as
            // its diagonal.
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// Names no place: says so, and which place a slip of the keyboard probably meant.
std::string NoPlace(const std::string& name, const std::set<std::string>& places) {
    std::string message = "no place \"" + name + "\" (" + kPlaces + name + ".yaml)";
    std::string best;
    // With the strict comparison, only names at most 2 edits away are suggested; on a tie the
    // first in the set's order stays.
    size_t bestDistance = 3;
    for (const auto& p : places)
        if (size_t d = Distance(name, p); d < bestDistance) bestDistance = d, best = p;
    if (!best.empty()) message += "; did you mean \"" + best + "\"?";
    return message;
}

void CheckTravel(std::vector<std::string>& problems, std::vector<std::string>&) {
    const std::vector<TravelPlace> places = TravelMap();
    std::set<std::string> names;
    for (const auto& p : places) names.insert(p.name);
    auto problem = [&](const std::string& file, const std::string& object, const std::string& what) {
        problems.push_back(file + ": object '" + object + "': " + what);
    };
    for (const auto& p : places) {
        if (!p.travels) problem(p.file, p.name, "a place carries MoveMethod (its travel)");
        // An empty onwards means nowhere and passes, as an empty otherwise does below.
        if (!p.onwards.empty() && !names.count(p.onwards)) problem(p.file, p.name, "onwards: " + NoPlace(p.onwards, names));
        for (const auto& way : p.ways) {
            if (!names.count(way.to)) problem(p.file, way.object, "way to " + NoPlace(way.to, names));
            if (!way.otherwise.empty() && !names.count(way.otherwise))
                problem(p.file, way.object, "otherwise: " + NoPlace(way.otherwise, names));
        }
    }
    // A Way says when a travel button leads somewhere; anywhere else it says nothing.
    for (const std::string& file : engine::Resources::Files()) {
        bool screen = file.rfind("screens/", 0) == 0;
        bool isPlace = file.rfind(kPlaces, 0) == 0;
        const auto facts = engine::Resources::Facts(file, screen);
        // Filled completely before the scripts are looked at, so a Way is judged against all the
        // Go buttons of its file.
        std::set<std::string> goes;
        for (const auto& call : facts.calls)
            if (call.cls && call.cls->name == "MoveMethod" && call.handler && call.handler->name == "Go") {
                goes.insert(call.object);
                if (!isPlace) problem(file, call.object, "a way outside a place (" + kPlaces + ")");
            }
        for (const auto& use : facts.scripts)
            if (MadeAs<Way>(use) && !goes.count(use.object)) problem(file, use.object, "a Way without a MoveMethod.Go button");
    }
    // Every place is reached from where a new game begins, whatever the conditions.
    if (!names.count(Global::kFirstPlace)) {
        problems.push_back(kPlaces + Global::kFirstPlace + ".yaml: the place a new game begins at is missing");
        // Without a start, the search below would report the other places as unreachable, so the
        // check ends here.
        return;
    }
    // Breadth-first search. insert tells whether a name is new, so places that lead back to each
    // other are queued once and the loop ends. Missing targets are skipped, having been reported
    // above.
    std::set<std::string> reached = {Global::kFirstPlace};
    std::deque<std::string> open = {Global::kFirstPlace};
    while (!open.empty()) {
        std::string here = open.front();
        open.pop_front();
        for (const auto& next : Neighbours(here))
            if (names.count(next) && reached.insert(next).second) open.push_back(next);
    }
    for (const auto& p : places)
        if (!reached.count(p.name))
            problem(p.file, p.name, std::string("no way leads here from ") + Global::kFirstPlace);
}

// The comma expression runs AddCheck during static initialisation and leaves true as the value.
const bool registered = (engine::Resources::AddCheck(CheckTravel), true);
}  // namespace
