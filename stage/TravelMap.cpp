/*
 * Holds the map of the game as two tables and answers questions about it. TravelMap gives for each
 * location the handlers its template must bind, and TravelWays gives for each handler the
 * locations it leads to. TravelTo serves a button press, TravelOnwards a location that is left
 * without one, and Neighbours joins both tables to find what to prepare in advance. CheckTravelMap
 * is registered at start-up; it builds the templates and reports where they differ from the first
 * table.
 */
#include "stage/TravelMap.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "platform/Button.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/World.h"

// The name is both the template's name under GameScenes/ and the name that is saved as the current
// location, so renaming one affects saved games. up_animation lists no handlers, since it is left
// through its onwards value, scene5. The table is built on the first call, so callers do not
// depend on the order in which static objects are set up.
const std::vector<TravelLocation>& TravelMap() {
    static const std::vector<TravelLocation> map = {
        {"park", "ParkManager", {"Gotoscene2", "Gotoscene1"}},
        {"scene1", "Scene1Manager", {"Gotopark", "Gotoscene1_end"}},
        {"scene1_end", "Scene1_endManager", {"Gotoscene1"}},
        {"scene2", "Scene2Manager", {"Gotopark", "Gotoscene3", "Gotoscene2_cafe1", "Gotoscene2_cafe2", "Gotoscene2_cafe3", "Gotoscene2_ice"}},
        {"scene2_cafe1", "Scene2cafe1Manager", {"Gotoscene2"}},
        {"scene2_cafe2", "Scene2_cafe2Manager", {"Gotoscene2"}},
        {"scene2_cafe3", "Scene2_cafe3Manager", {"Gotoscene2"}},
        {"scene2_ice", "Scene2_iceManager", {"Gotoscene2"}},
        {"scene2_iceend", "Scene2_iceendManager", {"Gotoscene2"}},
        {"scene3", "Scene3Manager", {"Gotoscene2", "Gotoscene3_street"}},
        {"scene3_street", "scene3_streetManager", {"Gotoscene3", "Gotoscene3_bar1", "Gotoscene4"}},
        {"scene3_bar1", "scene3_bar1Manager", {"Gotoscene3_street", "Gotoscene3_bar2"}},
        {"scene3_bar2", "Scene3_bar2Manager", {"Gotoscene3_bar1"}},
        {"scene4", "Scene4Manager", {"Gotoscene3_street", "Gotoscene4_house"}},
        {"scene4_house", "Scene4_houseManager", {"Gotoscene4", "Gotoscene4_room1", "Gotoscene4_room2"}},
        {"scene4_room1", "Scene4_room1Manager", {"Gotoscene4_house", "Gotoscene4_room2", "Gotoscene4_room1book", "Gotoscene5_EVup"}},
        {"scene4_room2", "Scene4_room2Manager", {"Gotoscene4_house", "Gotoscene4_room1"}},
        {"scene4_room1book", "Scene4_room1bookManager", {"Gotoscene4_room1"}},
        {"scene5_EVup", "Scene5_EVupManager", {"Gotoscene4_room1", "Gotoup_animation"}},
        {"up_animation", "Up_animationControl", {}, "scene5"},
        {"scene5", "Scene5Manager", {"Gotoscene5_entarnce", "Gotoscene5_EVdown"}},
        {"scene5_down", "", {"Gotoscene5_EVup"}},
        {"scene5_entrance", "Scene5_entranceManager", {"Gotoscene5", "Gotoscene5_door"}},
        {"scene5_door", "Scene5_doorManager", {"Gotoscene5_entarnce", "Gotoscene5_room1", "Gotoscene5_room2", "Gotoscene5_room3", "Gotoscene5_room4"}},
        {"scene5_room1", "Scene5_room1Manager", {"Gotoscene5_door"}},
        {"scene5_room2", "Scene5_room2Manager", {"Gotoscene5_door"}},
        {"scene5_room3", "Scene5_room3Manager", {"Gotoscene5_door"}},
        {"scene5_room4", "Scene5_room4Manager", {"Gotoscene5_door", "Gotoscene1"}},
    };
    return map;
}

// The position of a target in its row is the choice that TravelTo takes, so the order in the
// Gotoscene2_ice row matters. Keep one row for each handler: TravelTo stops at the first match.
const std::vector<TravelWay>& TravelWays() {
    static const std::vector<TravelWay> ways = {
        {"Gotopark", {"park"}},
        {"Gotoscene1", {"scene1"}},
        {"Gotoscene1_end", {"scene1_end"}},
        {"Gotoscene2", {"scene2"}},
        {"Gotoscene2_cafe1", {"scene2_cafe1"}},
        {"Gotoscene2_cafe2", {"scene2_cafe2"}},
        {"Gotoscene2_cafe3", {"scene2_cafe3"}},
        {"Gotoscene2_ice", {"scene2_ice", "scene2_iceend"}},
        {"Gotoscene3", {"scene3"}},
        {"Gotoscene3_street", {"scene3_street"}},
        {"Gotoscene3_bar1", {"scene3_bar1"}},
        {"Gotoscene3_bar2", {"scene3_bar2"}},
        {"Gotoscene4", {"scene4"}},
        {"Gotoscene4_house", {"scene4_house"}},
        {"Gotoscene4_room1", {"scene4_room1"}},
        {"Gotoscene4_room1book", {"scene4_room1book"}},
        {"Gotoscene4_room2", {"scene4_room2"}},
        {"Gotoscene5_EVup", {"scene5_EVup"}},
        {"Gotoup_animation", {"up_animation"}},
        {"Gotoscene5", {"scene5"}},
        {"Gotoscene5_EVdown", {"scene5_down"}},
        {"Gotoscene5_entarnce", {"scene5_entrance"}},
        {"Gotoscene5_door", {"scene5_door"}},
        {"Gotoscene5_room1", {"scene5_room1"}},
        {"Gotoscene5_room2", {"scene5_room2"}},
        {"Gotoscene5_room3", {"scene5_room3"}},
        {"Gotoscene5_room4", {"scene5_room4"}},
    };
    return ways;
}

const char* TravelTo(const char* handler, size_t choice) {
    // The string_view makes this a comparison of text; two plain char pointers would be compared
    // by address. The range test covers rows of different length: Gotoscene2 has one target, so
    // choice 0 gives "scene2" and choice 1 gives "".
    for (const auto& way : TravelWays())
        if (std::string_view(way.handler) == handler) return choice < way.to.size() ? way.to[choice] : "";
    return "";
}

const char* TravelOnwards(const std::string& location) {
    // A known location without an onwards value passes on to the final "", just as an unknown name
    // does.
    for (const auto& loc : TravelMap())
        if (location == loc.name && loc.onwards) return loc.onwards;
    return "";
}

// Collects targets without looking at the game state, so a place whose door is still shut is
// included. For scene2 the six handlers give seven places, because Gotoscene2_ice adds both
// scene2_ice and scene2_iceend. An unknown location gives an empty list.
std::vector<std::string> Neighbours(const std::string& location) {
    std::vector<std::string> out;
    for (const auto& loc : TravelMap()) {
        if (location != loc.name) continue;
        if (loc.onwards) out.push_back(loc.onwards);
        // Finds the row of each handler and adds its targets, in table order. The search in out
        // keeps a place from being listed twice when two ways lead to it.
        for (const char* travel : loc.travel)
            for (const auto& way : TravelWays())
                if (std::string_view(way.handler) == travel)
                    for (const char* to : way.to)
                        if (std::find(out.begin(), out.end(), to) == out.end()) out.push_back(to);
    }
    return out;
}

namespace {

// Builds each location under a scratch parent and looks at what it carries.
void CheckTravelMap(std::vector<std::string>& problems, std::vector<std::string>& notes) {
    engine::World& world = engine::World::Get();
    for (const auto& loc : TravelMap()) {
        std::string path = std::string("GameScenes/") + loc.name;
        std::string file = path + ".yaml";
        // Nothing can be built without the template, so the remaining tests are skipped for this
        // location; the loop goes on and one run reports every missing template.
        if (!engine::Resources::TemplateExists(path)) {
            problems.push_back(file + ": location template missing");
            continue;
        }
        // A hidden parent: nothing runs, only the tree is built.
        engine::Obj scratch = world.Create("travel-check");
        // Comes before Instantiate, so the tree is never built under a visible parent.
        scratch.Hide();
        std::string error;
        engine::Obj root = engine::Resources::Instantiate(path, scratch, &error);
        if (root.Valid()) {
            // Where the table has "" as the script, as for scene5_down, hasScript starts true and
            // no script is demanded.
            bool hasMove = false, hasScript = loc.script[0] == '\0';
            // Looks at the root object alone: a MoveMethod or location script on a child does not
            // count.
            for (const auto& c : root.Get()->components) {
                if (c->Class() && c->Class()->name == "MoveMethod") hasMove = true;
                if (c->Class() && c->Class()->name == loc.script) hasScript = true;
            }
            if (!hasMove) problems.push_back(file + ": object '" + loc.name + "': no MoveMethod");
            if (!hasScript) {
                std::string message = file + ": object '" + loc.name + "': location script " + loc.script;
                // A script class that is registered but absent from the root is a problem in the
                // template. One that the registry does not know is only a note, since no template
                // could carry it yet.
                if (engine::Registry::Get().Find(loc.script)) problems.push_back(message + " missing");
                else notes.push_back(message + " not written yet");
            }
            // Walks the tree depth first and gathers the text of each bound button. The named
            // std::function type is what lets the lambda call itself, through the captured
            // reference.
            std::function<void(engine::Obj, std::vector<std::string>&)> collect = [&](engine::Obj o, std::vector<std::string>& out) {
                if (auto* b = o.GetComponent<engine::Button>())
                    if (b->onClick.Bound()) out.push_back(b->onClick.text);
                for (int i = 0; i < o.ChildCount(); ++i) collect(o.Child(i), out);
            };
            std::vector<std::string> bound;
            collect(root, bound);
            for (const char* handler : loc.travel) {
                // The whole text must match, for example "MoveMethod.Gotopark". The test runs one
                // way only: a button bound to something outside the table is not reported.
                std::string want = std::string("MoveMethod.") + handler;
                bool found = false;
                for (const auto& b : bound) found = found || b == want;
                if (!found) problems.push_back(file + ": object '" + loc.name + "': no travel button " + want);
            }
        }
        scratch.Destroy();
        // Destroyed objects last until the end of the frame, so the frame is ended here to let
        // each scratch tree go before the next is built.
        world.EndOfFrame();
    }
}

// The comma expression runs AddCheck for its effect and yields true, which lets the call happen
// while static objects are set up.
const bool registered = (engine::Resources::AddCheck(CheckTravelMap), true);
}  // namespace
