/*
 * Turns the words of each script line into queued input, engine frames, direct state changes or
 * checks, and stops a script at the first line that fails. Run and Execute split a line with
 * SplitWords and hand it to Exec, which goes on to ExecLine; that dispatches on the first word and
 * leaves checks to Expect and state changes to Set. Queued input is followed by at least one frame
 * within the same command. Two members carry over between lines: launched_, which holds back
 * commands until the game is up, and audioMark_, which tells sound checks where the last
 * frame-running command began.
 */
#include "app/Runner.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <map>
#include <set>

#include "app/RunnerHooks.h"
#include "platform/Button.h"
#include "platform/Clipboard.h"
#include "platform/Engine.h"
#include "app/GameProbe.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace app {
using namespace engine;

// Quotes and '#' have a meaning only where a word starts: a#b stays one word, while a #b gives a
// and drops the rest. A closing quote ends its word even with no space after it, so "a"b gives two
// words, and "" gives an empty one. A blank or comment line returns true with no words.
bool SplitWords(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The character after a backslash is taken as it is, so an escaped quote does not
                // end the word. A backslash at the very end of the line has nothing to escape; it
                // is kept, and the word then fails as unclosed.
                if (c == '\\' && i < line.size()) word += line[i++];
                else if (c == '"') {
                    closed = true;
                    break;
                } else word += c;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        out.push_back(word);
    }
    return true;
}

Runner::Runner(std::string file, std::string screenshotOnFail)
    : file_(std::move(file)), screenshotOnFail_(std::move(screenshotOnFail)) {}

// Blank and comment lines are counted too, so the reported number is the line's place in the file.
// A failing line returns 1 right after the optional screenshot, with the game still up; the game
// is quit only after a full pass.
int Runner::Run() {
    std::ifstream in(file_);
    if (!in) {
        std::fprintf(stderr, "%s:0: cannot open the play script\n", file_.c_str());
        return 1;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        // Empty again for each line, which the commands rely on: several put in their own message
        // only when no earlier check has left one.
        std::string reason;
        if (!SplitWords(line, words, reason)) {
            std::fprintf(stderr, "%s:%d: %s: %s\n", file_.c_str(), number, line.c_str(), reason.c_str());
            return 1;
        }
        if (words.empty()) continue;
        if (!Exec(words, reason)) {
            std::string command;
            // Put together from the split words, so quotes, extra spaces and a trailing comment do
            // not show in the report.
            for (size_t i = 0; i < words.size(); ++i) command += (i ? " " : "") + words[i];
            std::fprintf(stderr, "%s:%d: %s: %s\n", file_.c_str(), number, command.c_str(), reason.c_str());
            if (!screenshotOnFail_.empty() && Engine::Get().Booted()) Engine::Get().Render().SaveScreenshot(screenshotOnFail_);
            return 1;
        }
        if (afterLine) afterLine(number);
    }
    if (launched_) Engine::Get().Quit();
    std::printf("%s: all lines passed\n", file_.c_str());
    return 0;
}

// Keeps the launched state and the audio mark from call to call, so a test can play a script one
// line at a time. The reason must come in empty, since old text in it would take the place of some
// messages. Neither afterLine nor the final quit happens here.
bool Runner::Execute(const std::string& line, std::string& reason) {
    std::vector<std::string> words;
    if (!SplitWords(line, words, reason)) return false;
    if (words.empty()) return true;
    return Exec(words, reason);
}

void Runner::RunFrames(int count) {
    // Taken before the frames, so that a sound check after the command sees what started in any of
    // them. A count of 0 moves the mark as well.
    audioMark_ = RunnerHooks::AudioRecordSize();
    for (int i = 0; i < count; ++i) Engine::Get().Frame();
}

// stoi stops at the first character it cannot use, and comparing used with the length turns that
// into a refusal: 12 passes, 12px does not. Empty text and numbers beyond an int throw, which also
// ends as false. After 12px out holds 12 all the same, so use it only when the result is true.
bool ParseInt(const std::string& s, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(s, &used);
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

// A number, zero or more: seconds, or a canvas coordinate.
static bool ParseSeconds(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        // Negative numbers fail here, and so does nan, which stof reads as a number but which is
        // not >= 0.
        return used == s.size() && out >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The X Y pairs after the command word.
static bool CanvasPoints(const std::vector<std::string>& a, std::vector<Vec2>& points, std::string& reason) {
    // A last word without a partner is passed over in silence; the callers find it by the word
    // count. The right and lower edges lie outside the canvas, so an x equal to kCanvasWidth is
    // refused.
    for (size_t i = 1; i + 1 < a.size(); i += 2) {
        float x, y;
        if (!ParseSeconds(a[i], x) || !ParseSeconds(a[i + 1], y) || x >= kCanvasWidth || y >= kCanvasHeight) {
            reason = "'" + a[i] + " " + a[i + 1] + "' is not a point on the canvas";
            return false;
        }
        points.push_back({x, y});
    }
    return true;
}

static int FramesFor(float seconds) { return static_cast<int>(std::ceil(seconds / Engine::kFixedStep - 1e-4)); }

// Each point is released before the next is pressed, so the same point given twice makes a double
// tap.
void Runner::Taps(const std::vector<Vec2>& points) {
    for (const Vec2& p : points) {
        Input::Queue({PointerEvent::Down, p.x, p.y});
        Input::Queue({PointerEvent::Up, p.x, p.y});
    }
    RunFrames(1);
}

bool Runner::Tap(float x, float y) {
    Taps({{x, y}});
    return true;
}

// Taps the centre of the object's rectangle. Only a missing or hidden object fails: what received
// the tap is not checked, so an object lying on top goes unnoticed here, unlike in BindingPoint.
bool Runner::TapObject(const std::string& name, std::string& reason) {
    Obj o = World::Get().Find(name);
    if (!o.Valid()) {
        reason = "no object '" + name + "'";
        return false;
    }
    if (!o.ActiveInHierarchy()) {
        reason = "'" + name + "' is hidden";
        return false;
    }
    Vec2 c = o.WorldRect().Centre();
    return Tap(c.x, c.y);
}

// Scripts and session logs written before a family of handlers became one handler with an
// argument tap "Class.Name": that is the button of the class named Name (travel buttons
// are named after the way they once bound, "MoveMethod.Gotoscene2").
namespace {
// The text as written is tried first. Otherwise MoveMethod.Gotoscene2 splits at the first dot, and
// matches a button whose handler class is MoveMethod and whose object is named Gotoscene2. If that
// class does have a handler Gotoscene2, the binding means the handler and the object's name does
// not count. A binding with an argument, and so with a space, matches by its text alone.
bool Binds(const Button& b, const Obj& o, const std::string& binding) {
    if (b.onClick.text == binding) return true;
    size_t dot = binding.find('.');
    if (dot == std::string::npos || binding.find(' ') != std::string::npos || !b.onClick.cls) return false;
    const std::string cls = binding.substr(0, dot), name = binding.substr(dot + 1);
    return b.onClick.cls->name == cls && o.Name() == name && !b.onClick.cls->FindHandler(name);
}
}  // namespace

// What an older binding is now, from the data's list of renamed bindings; "" for none.
static std::string Renamed(const std::string& binding) {
    static std::string root;
    static std::map<std::string, std::string> renamed;
    // The list is read once per data root and kept; another root drops it and reads its own. When
    // the file cannot be opened the map stays empty, and no binding counts as renamed.
    if (root != Resources::DataRoot()) {
        root = Resources::DataRoot();
        renamed.clear();
        std::ifstream in(Resources::PathOf("renamed-bindings.txt"));
        std::string line;
        while (std::getline(in, line)) {
            size_t eq = line.find(" = ");
            if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
            // The 3 is the length of the separator: the line "A.Old = B.New 2" stores "B.New 2"
            // under "A.Old". A later line for the same binding replaces the earlier one.
            renamed[line.substr(0, eq)] = line.substr(eq + 3);
        }
    }
    auto it = renamed.find(binding);
    return it == renamed.end() ? "" : it->second;
}

bool Runner::BindingPoint(const std::string& binding, Vec2& at, std::string& reason) {
    // A renamed binding is looked for only where no button carries it as written.
    if (std::string now = Renamed(binding); !now.empty()) {
        // Only the exact text counts as carrying the binding; a match by object name, as Binds
        // allows, does not. When no button has it, the new name goes through this whole function,
        // so it may be renamed in turn, and a failure then speaks of the new name's buttons.
        bool carried = false;
        for (const Obj& o : World::Get().AllObjects())
            if (Button* b = o.GetComponent<Button>(); b && b->onClick.text == binding) carried = true;
        if (!carried) return BindingPoint(now, at, reason);
    }
    bool anyHidden = false;
    Obj target = Input::TopmostButton([&](const Button& b, const Obj& o) { return Binds(b, o, binding); }, &anyHidden);
    if (!target.Valid()) {
        reason = anyHidden ? "every button bound to it is hidden" : "no button bound to it";
        return false;
    }
    // TopmostButton chooses by binding, while HitTest tells what a press at that point would
    // reach. Comparing the two keeps a tap from landing on a cover while the script goes on as if
    // the button had answered. The point is handed out only on success.
    Vec2 c = target.WorldRect().Centre();
    Input::Hit hit = Input::HitTest(c.x, c.y);
    if (hit.control != target) {
        reason = "button '" + target.Name() + "' is covered by '" + (hit.object.Valid() ? hit.object.Name() : "nothing") + "'";
        return false;
    }
    at = c;
    return true;
}

bool Runner::TapBinding(const std::string& binding, int times, std::string& reason) {
    Vec2 at;
    if (!BindingPoint(binding, at, reason)) return false;
    // The point is looked up once and repeated, so both presses of a double-tap arrive in one
    // frame, before the first can move or hide the button between them.
    Taps(std::vector<Vec2>(static_cast<size_t>(times), at));
    return true;
}

bool Runner::Exec(const std::vector<std::string>& a, std::string& reason) {
#ifndef __EMSCRIPTEN__
    // The crash test reads the store right before and after each input: what it finds there
    // is a state the game may be killed in, and no half of an input's changes lies between.
    static const bool stopAtInput = std::getenv("GAME_STOP_AT_INPUT") != nullptr;
    static const std::set<std::string> inputs = {"tap", "double-tap", "taps", "tap-object", "select", "view", "keys",
                                                 "ad", "set", "pause", "resume", "restart", "kill"};
    // Each SIGSTOP halts the whole process until something outside continues it. Nothing stops
    // before the first launch, and the second stop comes whether the input passed or failed.
    if (stopAtInput && launched_ && inputs.count(a[0])) {
        raise(SIGSTOP);
        bool done = ExecLine(a, reason);
        raise(SIGSTOP);
        return done;
    }
#endif
    return ExecLine(a, reason);
}

bool Runner::ExecLine(const std::vector<std::string>& a, std::string& reason) {
    const std::string& cmd = a[0];
    // n counts the words after the command. The commands test it before they read an argument, so
    // a[1] is touched only when it exists.
    auto need = [&](size_t n) {
        if (a.size() < n + 1) {
            reason = "needs " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    Engine& engine = Engine::Get();
    // restart and kill differ only in how a running game is ended; with none running, both just
    // launch. launched_ is set only after Launch succeeds, and one frame then runs, so that the
    // next line meets a screen that has had its first frame.
    if (cmd == "launch" || cmd == "restart" || cmd == "kill") {
        if (cmd == "restart" && launched_) engine.Quit();
        if (cmd == "kill" && launched_) engine.Kill();
        // "launch NAME" starts at another screen (the engine's own demo, say).
        if (!engine.Launch(reason, a.size() > 1 ? a[1] : "")) return false;
        launched_ = true;
        RunFrames(1);
        return true;
    }
    if (!launched_) {
        reason = "the game has not been launched (use 'launch' first)";
        return false;
    }
    if (cmd == "pause" || cmd == "resume") {
        engine.Pause(cmd == "pause");
        return true;
    }
    if (cmd == "frames") {
        int n;
        if (!need(1) || !ParseInt(a[1], n) || n < 0) {
            if (reason.empty()) reason = "frames takes a count";
            return false;
        }
        RunFrames(n);
        return true;
    }
    if (cmd == "wait") {
        float s;
        if (!need(1) || !ParseSeconds(a[1], s)) {
            if (reason.empty()) reason = "wait takes seconds";
            return false;
        }
        RunFrames(FramesFor(s));
        return true;
    }
    if (cmd == "wait-screen") {
        if (!need(1)) return false;
        float limit = 30;
        if (a.size() > 2 && !ParseSeconds(a[2], limit)) {
            reason = "bad time limit";
            return false;
        }
        // Set by hand because the loop below runs its frames without RunFrames; a sound check
        // afterwards covers the whole wait.
        audioMark_ = RunnerHooks::AudioRecordSize();
        int frames = FramesFor(limit);
        // Checked before the first frame and after each; no frame beyond the limit.
        for (int i = 0;; ++i) {
            // The name alone does not pass while a screen change is pending, or the next line
            // could act on a screen about to go. With a limit of two frames the test is made three
            // times.
            if (World::Get().ActiveScreen() == a[1] && !World::Get().ScreenChangePending()) return true;
            if (i == frames) break;
            engine.Frame();
        }
        reason = "screen is \"" + World::Get().ActiveScreen() + "\" after " + (a.size() > 2 ? a[2] : std::string("30")) + " s";
        return false;
    }
    if (cmd == "tap" || cmd == "double-tap") {
        if (!need(1)) return false;
        std::string binding = a[1];
        // A binding with an argument contains a space; joining the words lets a script write it
        // without quotes.
        for (size_t i = 2; i < a.size(); ++i) binding += " " + a[i];
        return TapBinding(binding, cmd == "tap" ? 1 : 2, reason);
    }
    if (cmd == "taps") {
        // Every point's press and release in one frame, as two fingers or a quick double tap
        // on a slow frame arrive.
        std::vector<Vec2> points;
        if (!CanvasPoints(a, points, reason)) return false;
        // The command and whole pairs make an odd count: "taps 10 20" has 3 words, while "taps 10
        // 20 30" has 4 and is refused, although CanvasPoints accepted its first pair.
        if (points.empty() || a.size() % 2 == 0) {
            reason = "taps takes X Y pairs";
            return false;
        }
        Taps(points);
        return true;
    }
    if (cmd == "drag") {
        // A press at the first point, moves through the others and the release at the last,
        // in one frame: a slider's drag.
        std::vector<Vec2> points;
        if (!CanvasPoints(a, points, reason)) return false;
        if (points.size() < 2 || a.size() % 2 == 0) {
            reason = "drag takes two or more X Y pairs";
            return false;
        }
        Input::Queue({PointerEvent::Down, points.front().x, points.front().y});
        for (size_t i = 1; i < points.size(); ++i) Input::Queue({PointerEvent::Move, points[i].x, points[i].y});
        Input::Queue({PointerEvent::Up, points.back().x, points.back().y});
        RunFrames(1);
        return true;
    }
    if (cmd == "clipboard") {
        // What the clipboard holds for the next paste: the rest of the line, or nothing.
        // A clipboard of the runner's own from here on: the machine's may be unreachable
        // (headless) or hold anything.
        auto held = std::make_shared<std::string>();
        for (size_t i = 1; i < a.size(); ++i) *held += (i > 1 ? " " : "") + a[i];
        // Both callbacks share the one string and keep it alive after this command returns, so
        // text the game copies is what its next paste gets. With nothing held, reading reports
        // failure.
        Clipboard::SetBackend({[held](const std::string& text) {
                                   *held = text;
                                   return true;
                               },
                               [held](std::string& out) {
                                   out = *held;
                                   return !out.empty();
                               }});
        return true;
    }
    if (cmd == "tap-object") return need(1) && TapObject(a[1], reason);
    if (cmd == "select" || cmd == "view") {
        int item;
        if (!need(1) || !ParseInt(a[1], item)) {
            if (reason.empty()) reason = "takes an item number";
            return false;
        }
        GameProbe* probe = GameProbe::Get();
        if (!probe) {
            reason = "not available (no game state)";
            return false;
        }
        // The probe only names the slot's object. The tap goes through TapObject like any other,
        // so a hidden slot fails instead of being selected behind the screen.
        if (cmd == "select") {
            std::string slot = probe->SlotObject(item);
            if (slot.empty()) {
                reason = "item " + a[1] + " is not in the bar";
                return false;
            }
            return TapObject(slot, reason);
        }
        std::vector<std::string> taps = probe->ViewTaps(item);
        if (taps.empty()) {
            reason = "item " + a[1] + " is not in the bar";
            return false;
        }
        // Each tap runs its frame before the next name is looked up, so a later name may be
        // something an earlier tap brought up. When one fails, the taps before it stay done.
        for (const auto& t : taps)
            if (!TapObject(t, reason)) return false;
        return true;
    }
    if (cmd == "expect") return need(1) && Expect(a, reason);
    if (cmd == "set") return need(3) && Set(a, reason);
    if (cmd == "keys") {
        if (!need(1)) return false;
        std::vector<Key> keys;
        for (size_t i = 1; i < a.size(); ++i) {
            Key k;
            if (!Input::KeyFromName(a[i], k)) {
                reason = "unknown key '" + a[i] + "'";
                return false;
            }
            keys.push_back(k);
        }
        audioMark_ = RunnerHooks::AudioRecordSize();
        // The held keys go down a frame before the last one, which goes down in the next.
        for (size_t i = 0; i + 1 < keys.size(); ++i) Input::QueueKey(keys[i], true);
        // With a single key this frame brings no press. The command takes three frames for any
        // number of keys: held keys down, last key down, all up.
        engine.Frame();
        Input::QueueKey(keys.back(), true);
        engine.Frame();
        for (Key k : keys) Input::QueueKey(k, false);
        engine.Frame();
        return true;
    }
    if (cmd == "screenshot") {
        if (!need(1)) return false;
        if (!engine.Render().SaveScreenshot(a[1])) {
            reason = "cannot write " + a[1];
            return false;
        }
        return true;
    }
    if (cmd == "ads" || cmd == "ad") {
        if (!need(1)) return false;
        if (!RunnerHooks::Ads(a, reason)) return false;
        // Only ad is followed by a frame, which moves the audio mark too; ads leaves both to the
        // next command.
        if (cmd == "ad") RunFrames(1);
        return true;
    }
    reason = "unknown command";
    return false;
}

// Checks run no frames, so several in a row judge the same moment and the same stretch of sounds.
// Those down to store need no game state; the ones after it fail when there is no GameProbe.
bool Runner::Expect(const std::vector<std::string>& a, std::string& reason) {
    const std::string& what = a[1];
    auto need = [&](size_t n) {
        if (a.size() < n + 2) {
            reason = "needs " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    World& world = World::Get();
    if (what == "screen") {
        if (!need(1)) return false;
        if (world.ActiveScreen() == a[2]) return true;
        reason = "screen is \"" + world.ActiveScreen() + "\"";
        return false;
    }
    if (what == "shown" || what == "hidden" || what == "gone") {
        if (!need(1)) return false;
        Obj o = world.Find(a[2]);
        // gone passes only when no object has the name, while hidden needs the object to exist. A
        // misspelt name therefore fails under hidden but passes under gone.
        if (what == "gone") {
            if (!o.Valid()) return true;
            reason = std::string("'") + a[2] + "' exists (" + (o.ActiveInHierarchy() ? "shown" : "hidden") + ")";
            return false;
        }
        if (!o.Valid()) {
            reason = "no object '" + a[2] + "'";
            return false;
        }
        bool shown = o.ActiveInHierarchy();
        if (shown == (what == "shown")) return true;
        reason = std::string("'") + a[2] + "' is " + (shown ? "shown" : "hidden");
        return false;
    }
    if (what == "text") {
        if (!need(2)) return false;
        Obj o = world.Find(a[2]);
        Text* t = o.GetComponent<Text>();
        if (!t) {
            // Tells a wrong name from an object that has no text. Whether the object is shown is
            // not asked, so a hidden text can pass.
            reason = o.Valid() ? "'" + a[2] + "' has no text" : "no object '" + a[2] + "'";
            return false;
        }
        if (t->Shown() == a[3]) return true;
        reason = "text is \"" + t->Shown() + "\"";
        return false;
    }
    if (what == "sfx" || what == "no-sfx" || what == "music") return RunnerHooks::ExpectAudio(a, audioMark_, reason);
    if (what == "store") return need(2) && RunnerHooks::ExpectStore(a[2], a[3], reason);

    GameProbe* probe = GameProbe::Get();
    if (!probe) {
        reason = "not available (no game state)";
        return false;
    }
    if (what == "location") {
        if (!need(1)) return false;
        std::string loc;
        if (!probe->Location(loc)) {
            reason = "no location";
            return false;
        }
        // The saved place alone would pass while the place failed to build: on the game
        // screen the stage must show it too.
        std::string shown;
        // When there is no stage to ask, the saved place decides alone. With one, a saved place
        // and an empty shown fail, and the reason says that nothing was built.
        bool onStage = probe->ShownLocation(shown);
        if (loc == a[2] && (!onStage || shown == loc)) return true;
        reason = "location is \"" + loc + "\"";
        if (onStage && shown.empty()) reason += ", but no place is shown (it could not be built)";
        else if (onStage && shown != loc) reason += ", but \"" + shown + "\" is shown";
        return false;
    }
    if (what == "flag") {
        if (!need(2)) return false;
        bool v;
        // Asked before the expected value is checked, so an unknown flag is reported first, and v
        // is read only once Flag has filled it.
        if (!probe->Flag(a[2], v)) {
            reason = "no flag '" + a[2] + "'";
            return false;
        }
        if (a[3] != "true" && a[3] != "false") {
            reason = "expects true or false";
            return false;
        }
        if (v == (a[3] == "true")) return true;
        reason = std::string("flag is ") + (v ? "true" : "false");
        return false;
    }
    if (what == "status") {
        int item;
        if (!need(2) || !ParseInt(a[2], item)) {
            if (reason.empty()) reason = "takes an item number";
            return false;
        }
        std::string s;
        if (!probe->Status(item, s)) {
            reason = "no item " + a[2];
            return false;
        }
        // An item with no status gives empty text, which a script writes as none; Set turns none
        // back into empty text.
        std::string shown = s.empty() ? "none" : s;
        if (shown == a[3]) return true;
        reason = "status is " + shown;
        return false;
    }
    if (what == "slot") {
        int slot, item, expected;
        if (!need(2) || !ParseInt(a[2], slot) || !ParseInt(a[3], expected)) {
            if (reason.empty()) reason = "takes a slot and an item number";
            return false;
        }
        if (!probe->Slot(slot, item)) {
            reason = "no slot " + a[2];
            return false;
        }
        if (item == expected) return true;
        reason = "slot holds " + std::to_string(item);
        return false;
    }
    if (what == "selected") {
        int item, expected;
        if (!need(1) || !ParseInt(a[2], expected)) {
            if (reason.empty()) reason = "takes an item number";
            return false;
        }
        probe->Selected(item);
        if (item == expected) return true;
        reason = "selected is " + std::to_string(item);
        return false;
    }
    reason = "unknown expectation '" + what + "'";
    return false;
}

// Writes straight to the game's state, with no input and no frame. The value is checked before the
// probe is asked to write, so a misspelt word changes nothing. ExecLine has already made sure that
// a[2] and a[3] exist.
bool Runner::Set(const std::vector<std::string>& a, std::string& reason) {
    GameProbe* probe = GameProbe::Get();
    if (!probe) {
        reason = "not available (no game state)";
        return false;
    }
    if (a[1] == "flag") {
        if (a[3] != "true" && a[3] != "false") {
            reason = "expects true or false";
            return false;
        }
        if (!probe->SetFlag(a[2], a[3] == "true")) {
            reason = "no flag '" + a[2] + "'";
            return false;
        }
        return true;
    }
    if (a[1] == "status") {
        int item;
        if (!ParseInt(a[2], item) || (a[3] != "none" && a[3] != "got" && a[3] != "used")) {
            reason = "takes an item number and none, got or used";
            return false;
        }
        if (!probe->SetStatus(item, a[3] == "none" ? "" : a[3])) {
            reason = "no item " + a[2];
            return false;
        }
        return true;
    }
    reason = "set flag or set status";
    return false;
}

}  // namespace app
