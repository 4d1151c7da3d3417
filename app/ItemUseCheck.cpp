/*
 * Uses the held items on the buttons that can be tapped and aren't travel, and reports the uses
 * after which the picture, the sound record and the saved progress all stay as they were. Run
 * picks the states and works out the held items, Reachable finds the places by walking, and TryAt
 * makes the tries at one place. Stand puts the game back to a state and replays the route stored
 * in routes_, so a place other than the state's own needs Reachable to have run for that state
 * first.
 */
#include "app/ItemUseCheck.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>

#include "app/GameProbe.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace app {
using namespace engine;
using namespace review;

// Relaunches, then for each step opens the close-up it names, if any, and taps the way's button. A
// failed relaunch also gives "". For the state's own place the route is empty, so the relaunch
// alone has to bring the game there.
std::string ItemUseCheck::Stand(const ProgressState& s, const std::string& place) {
    if (!session_.Relaunch(s)) return "";
    // Indexing adds an empty route for an unknown place, which lets the default mode stand at the
    // state's location without calling Reachable.
    for (const Step& step : routes_[place]) {
        if (!step.view.empty()) session_.Line("tap " + step.view), session_.Settle(1);
        Vec2 at;
        // The point is worked out anew on each walk, so a way that is now hidden or covered ends
        // the walk instead of the tap landing on something else.
        if (!TapPoint(World::Get().Find(step.way), at)) return "";
        session_.Tap(at);
        session_.Settle(2);
    }
    ProgressState now = session_.Capture();
    return now.location == place ? now.progress : "";
}

// A breadth-first search in which routes_ is also the visited set: a place gets its route when it
// is first seen and keeps it. The routes hold for one state, so they are cleared at the start.
std::vector<std::string> ItemUseCheck::Reachable(const ProgressState& s) {
    std::vector<std::string> out;
    routes_.clear();
    routes_[s.location] = {};
    std::deque<std::string> queue = {s.location};
    while (!queue.empty()) {
        std::string place = queue.front();
        queue.pop_front();
        std::string progress = Stand(s, place);
        if (progress.empty()) continue;
        out.push_back(place);
        std::vector<std::string> views = {""};
        for (const Opener& o : session_.FindOpeners(s, place)) views.push_back(o.binding);
        for (const std::string& view : views) {
            auto open = [&] {
                Stand(s, place);
                if (!view.empty()) session_.Line("tap " + view), session_.Settle(1);
            };
            open();
            std::vector<Obj> buttons;
            Buttons(World::Get().Find("stage/" + place), buttons);
            std::vector<std::string> ways;
            for (Obj b : buttons) {
                Vec2 at;
                // Paths are kept, not objects, because the game is relaunched before each way is
                // walked.
                if (IsTravel(BindingOf(b)) && TapPoint(b, at)) ways.push_back(PathOf(b));
            }
            for (const std::string& way : ways) {
                open();
                Vec2 at;
                if (!TapPoint(World::Get().Find(way), at)) continue;
                session_.Tap(at);
                session_.Settle(2);
                ProgressState walked = session_.Capture();
                // A walk may change the progress (the music chosen, a ride's gift): the place is
                // stood in by walking there again, so it is tried as the player finds it.
                if (walked.location.empty() || routes_.count(walked.location)) continue;
                std::vector<Step> route = routes_[place];
                // A place found through a close-up of a place two steps away gets three steps:
                // those two, then this view and way.
                route.push_back({view, way});
                routes_[walked.location] = route;
                queue.push_back(walked.location);
            }
        }
    }
    return out;
}

// For each view and item it first lists the buttons that take a tap, then tries them one by one.
// The relaunch is done only when `fresh` is set, so uses that leave the save alone share one run
// of the game.
void ItemUseCheck::TryAt(const ProgressState& s, const std::string& place, const std::vector<int>& held) {
    ++placesTried_;
    std::vector<Opener> openers = session_.FindOpeners(s, place);
    std::vector<std::string> views = {""};
    for (const Opener& o : openers) views.push_back(o.binding);
    bool fresh = true;  // the game must be brought back to the state before the next try
    const bool trace = std::getenv("STATE_TRACE") != nullptr;
    for (const std::string& view : views) {
        for (int item : held) {
            if (fresh) Stand(s, place);
            fresh = false;
            // The buttons this view offers, by their place in the tree.
            Obj root = session_.Enter(place);
            if (!view.empty()) session_.Line("tap " + view), session_.Settle(1);
            std::vector<Obj> buttons;
            Obj panel;
            // With a close-up open, only the buttons of its panel are listed. In the main view the
            // panel stays invalid and the whole place is searched.
            for (const Opener& o : openers)
                if (o.binding == view) panel = root.Child(o.panel);
            Buttons(panel.Valid() ? panel : root, buttons);
            std::vector<std::string> paths;
            for (Obj b : buttons) {
                Vec2 at;
                if (!IsTravel(BindingOf(b)) && TapPoint(b, at)) paths.push_back(PathOf(b));
                else if (trace)
                    std::fprintf(stderr, "  skip %s %s: hit %s\n", PathOf(b).c_str(), BindingOf(b).c_str(),
                                 PathOf(Input::HitTest(at.x, at.y).control).c_str());
            }
            if (trace)
                std::fprintf(stderr, "line %d at %s view '%s' item %d: %zu of %zu buttons\n", s.line, place.c_str(),
                             view.c_str(), item, paths.size(), buttons.size());
            for (const std::string& path : paths) {
                if (fresh) Stand(s, place);
                fresh = false;
                session_.Enter(place);
                // A message left from the try before could vanish during this one and pass for an
                // answer.
                session_.QuietFeedback();
                if (!view.empty()) session_.Line("tap " + view), session_.Settle(1);
                if (!session_.Line("select " + std::to_string(item))) continue;
                Obj b = World::Get().Find(path);
                Vec2 at;
                if (!TapPoint(b, at)) continue;
                // Measured after the item is selected, so that the selection itself doesn't count
                // as a change.
                uint64_t before = Fingerprint();
                size_t mark = Audio::Record().size();
                std::string saved = session_.Capture().id;
                session_.Tap(at);
                Engine::Get().Frame();
                ++tries_;
                bool changed = Fingerprint() != before || Sounds(mark) > 0;
                if (session_.Capture().id != saved) {
                    fresh = true;
                    changed = true;
                }
                // The map keeps the first entry for a text, so a use that goes unanswered in ten
                // states is listed once, with the line of the first.
                if (!changed)
                    findings_.emplace(place + (view.empty() ? "" : " (after " + view + ")") + ": item " +
                                          std::to_string(item) + " on " + BindingOf(b) + " (" + path +
                                          "): nothing changes, nothing sounds",
                                      s.line);
            }
        }
    }
}

// Expects a GameProbe to be in place. A state that can't be relaunched ends the run with 1 before
// the findings are printed.
int ItemUseCheck::Run(ReviewSession& session, const std::vector<ProgressState>& states, bool everywhere) {
    GameProbe* probe = GameProbe::Get();
    ItemUseCheck check(session);
    std::set<std::string> progress;  // everywhere: each progress once, wherever the player stood
    size_t visited = 0;
    for (const ProgressState& s : states) {
        // The progress string leaves out the location, so two states that differ only in where the
        // player stood count as one here.
        if (everywhere && !progress.insert(s.progress).second) continue;
        if (!session.Relaunch(s)) return 1;
        std::vector<int> held;
        for (int i = 0; i < probe->ItemCount(); ++i) {
            std::string status;
            if (probe->Status(i, status) && status == "got" && !probe->SlotObject(i).empty()) held.push_back(i);
        }
        if (held.empty()) continue;
        ++visited;
        std::vector<std::string> places = everywhere ? check.Reachable(s) : std::vector<std::string>{s.location};
        for (const std::string& place : places) check.TryAt(s, place, held);
    }
    for (const auto& [what, line] : check.findings_)
        std::printf("%s (the state of walkthrough line %d)\n", what.c_str(), line);
    // Two items on five buttons of one view make ten tries. A place counts again for each state it
    // is tried in.
    std::printf("item uses: %ld tried at %ld places in %zu states, %zu with no answer\n", check.tries_,
                check.placesTried_, visited, check.findings_.size());
    return check.findings_.empty() ? 0 : 1;
}

}  // namespace app
