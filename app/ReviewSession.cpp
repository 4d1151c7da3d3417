/*
 * Drives the running game for the review tools: it replays a walkthrough to collect distinct
 * progress states, puts the game back into one of them, and enters places and taps there. Collect
 * has to run first, since it fills keys_, by which Capture reads the store and Relaunch writes it.
 * Actions go through the runner as play-script lines or taps, except that Enter calls Move
 * directly, and Settle then runs frames until things are still. The functions in the review
 * namespace keep no state between calls; they find buttons and measure what a tap did.
 */
#include "app/ReviewSession.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

#include "app/GameProbe.h"
#include "inventory/Item.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "stage/Move.h"

namespace app {
using namespace engine;

ReviewSession::ReviewSession(std::string walkthrough) : walkthrough_(std::move(walkthrough)), runner_("", "") {}

// Replays the walkthrough on a store opened in memory and captures after each move. It returns
// false when the file can't be opened, a line fails or no state was found; states collected before
// a failed line stay in the vector.
bool ReviewSession::Collect(std::vector<ProgressState>& states) {
    std::ifstream in(walkthrough_);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open the walkthrough\n", walkthrough_.c_str());
        return false;
    }
    PreferenceStore::Get().OpenInMemory();
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so the number matches the line in the file.
        ++number;
        // Only its moves matter here; its expectations are written in one language.
        if (line.rfind("expect ", 0) == 0) continue;
        std::string reason;
        if (!runner_.Execute(line, reason)) {
            std::fprintf(stderr, "%s:%d: %s: %s\n", walkthrough_.c_str(), number, line.c_str(), reason.c_str());
            return false;
        }
        // The probe or its keys may not be there yet on the first lines, so they are asked for
        // after each line until there are some.
        if (keys_.empty()) {
            if (GameProbe* probe = GameProbe::Get()) keys_ = probe->ProgressKeys();
        }
        if (keys_.empty() || World::Get().ActiveScreen() != "GameScene") continue;
        ProgressState s = Capture();
        s.line = number;
        if (s.location.empty() || !seen.insert(s.id).second) continue;
        states.push_back(std::move(s));
    }
    return !states.empty();
}

// Writes the state's values into a newly opened store, then restarts at the title and continues
// through its load button. Collect must have filled keys_, as the values are matched to the keys
// by index.
bool ReviewSession::Relaunch(const ProgressState& s) {
    PreferenceStore& store = PreferenceStore::Get();
    store.OpenInMemory();
    for (size_t k = 0; k < keys_.size() && k < s.values.size(); ++k) {
        const ProgressState::Stored& v = s.values[k];
        // A key that was missing stays missing, and isn't written as 0 or an empty string.
        if (!v.present) continue;
        if (v.isInt) store.SetInt(keys_[k], v.i);
        else store.SetString(keys_[k], v.s);
    }
    // Written after the state's values, so these three hold whatever the state carried.
    store.SetInt("se", 1);
    store.SetInt("bgm", 1);
    store.SetInt("textsize", textSize_);
    // Has to come before the restart below, and Capture too reads only flushed values.
    store.Flush();
    std::string reason;
    bool ok = runner_.Execute("kill TitleScene", reason) && runner_.Execute("tap TitleManager.OnLoadBtn", reason) &&
              runner_.Execute("wait-screen GameScene", reason);
    Settle();
    if (!ok) std::fprintf(stderr, "state of line %d: cannot continue: %s\n", s.line, reason.c_str());
    return ok;
}

// Goes to the place without walking a route. The item is deselected and its `about` object
// destroyed first, so they don't carry over from the step before. The result is an empty Obj when
// there is no Move.
Obj ReviewSession::Enter(const std::string& place) {
    Move* move = Move::Find();
    if (!move) return {};
    if (Item* bar = Item::Find()) {
        bar->OnDeselect();
        bar->about.Destroy();
    }
    move->OnMove(place);
    // A place's own animation is what it shows on arrival (the lift's ride ends by moving
    // on to the next place): it is drawn as it starts, not waited for.
    Settle(2, move->now);
    return move->now;
}

// Builds two strings from the flushed values: `id` covers all the keys, `progress` all but
// presentScene. Walking to another place therefore changes the id and can leave the progress as it
// was.
ProgressState ReviewSession::Capture() const {
    ProgressState s;
    PreferenceStore& store = PreferenceStore::Get();
    for (const std::string& key : keys_) {
        ProgressState::Stored v;
        if (store.FlushedInt(key, v.i)) v.isInt = v.present = true;
        else if (store.FlushedString(key, v.s)) v.present = true;
        // The number 3 becomes "i3", the string "hall" becomes "s4:hall" and a missing key "-".
        // The length keeps a string that contains ';' from reading like two parts.
        std::string part = v.present ? (v.isInt ? "i" + std::to_string(v.i) : "s" + std::to_string(v.s.size()) + ":" + v.s) : "-";
        s.id += part + ';';
        if (key == "presentScene") s.location = v.s;
        else s.progress += part + ';';
        s.values.push_back(v);
    }
    return s;
}

// Runs at least `atLeast` frames and goes on while something is busy, but stops at 600, so an
// endless animation can't hang the tool. Animations at or under `ownAnimations` aren't waited for.
void ReviewSession::Settle(int atLeast, Obj ownAnimations) {
    Engine& engine = Engine::Get();
    auto under = [&ownAnimations](Obj o) {
        // With no object given the loop ends at once, and no animation is exempt.
        for (Obj p = o; ownAnimations.Valid() && p.Valid(); p = p.Parent())
            if (p == ownAnimations) return true;
        return false;
    };
    auto busy = [&under] {
        World& world = World::Get();
        if (world.ScreenChangePending()) return true;
        if (GameProbe* probe = GameProbe::Get(); probe && probe->Settling()) return true;
        for (const Obj& o : world.AllObjects()) {
            Animation* a = o.GetComponent<Animation>();
            if (a && a->Playing() && a->speed != 0 && o.ActiveInHierarchy() && !under(o)) return true;
        }
        return false;
    };
    for (int frames = 0; frames < 600 && (frames < atLeast || busy()); ++frames) engine.Frame();
}

// Waits up to 120 frames for the feedback line to go, then returns even if it is still there.
void ReviewSession::QuietFeedback() {
    Obj line = World::Get().Find("feedback/line");
    for (int i = 0; i < 120 && line.ActiveInHierarchy(); ++i) Engine::Get().Frame();
}

bool ReviewSession::Line(const std::string& line) {
    std::string reason;
    return runner_.Execute(line, reason);
}

void ReviewSession::Tap(Vec2 at) { runner_.Taps({at}); }

// Finds the openers by trying: it taps each binding once and sees which panels, hidden on arrival,
// are active afterwards. A tap that shows two panels gives two entries with the same binding.
std::vector<Opener> ReviewSession::FindOpeners(const ProgressState& state, const std::string& place) {
    using namespace review;
    std::vector<Opener> out;
    Obj root = Enter(place);
    std::vector<Obj> buttons;
    Buttons(root, buttons);
    std::vector<std::string> bindings;
    for (Obj b : buttons) {
        std::string binding = BindingOf(b);
        Vec2 at;
        if (!IsTravel(binding) && TapPoint(b, at) &&
            std::find(bindings.begin(), bindings.end(), binding) == bindings.end())
            bindings.push_back(binding);
    }
    ProgressState before = Capture();
    for (const std::string& binding : bindings) {
        // Entering again for each binding gives the list of hidden panels a new start after the
        // tap before.
        root = Enter(place);
        std::vector<Obj> hidden = HiddenPanels(root);
        if (!Line("tap " + binding)) continue;
        Settle(1);
        for (Obj p : hidden)
            if (p.Valid() && p.ActiveSelf()) out.push_back({binding, p.Name()});
        // Later taps are compared with the same `before`, so the state must be restored first; the
        // next Enter then leads back to the place.
        if (Capture().id != before.id) Relaunch(state);  // the tap changed the game
    }
    return out;
}

namespace review {

std::string BindingOf(Obj o) {
    Button* b = o.GetComponent<Button>();
    return b ? b->onClick.text : std::string();
}

// Goes from the object up to its root, so c under b under a gives "a/b/c", the form in which the
// item-use check hands it to World::Find.
std::string PathOf(Obj o) {
    std::string path = o.Name();
    for (Obj p = o.Parent(); p.Valid(); p = p.Parent()) path = p.Name() + "/" + path;
    return path;
}

// A search from position 0 can match only at the very start, so the name further inside a binding
// doesn't count.
bool IsTravel(const std::string& binding) { return binding.rfind("MoveMethod.", 0) == 0; }

// True when a tap at the button's centre would reach this very button, so one covered by something
// else fails. `at` is set before the hit test and can hold a point even when the result is false.
bool TapPoint(Obj button, Vec2& at) {
    if (!button.ActiveInHierarchy()) return false;
    Button* b = button.GetComponent<Button>();
    if (!b || !b->interactable) return false;
    at = button.WorldRect().Centre();
    return Input::HitTest(at.x, at.y).control == button;
}

// A hidden object is skipped with all below it. The buttons are added to `out`, which isn't
// cleared first.
void Buttons(Obj root, std::vector<Obj>& out) {
    if (!root.ActiveInHierarchy()) return;
    if (root.GetComponent<Button>()) out.push_back(root);
    for (int i = 0; i < root.ChildCount(); ++i) Buttons(root.Child(i), out);
}

std::vector<Obj> HiddenPanels(Obj place) {
    std::vector<Obj> out;
    for (int i = 0; i < place.ChildCount(); ++i)
        if (!place.Child(i).ActiveSelf()) out.push_back(place.Child(i));
    return out;
}

// Hashes the names, rectangles, sprites, image colours and shown texts of the active objects in
// tree order. Two equal values are taken as the same picture; a change in anything else goes
// unnoticed.
uint64_t Fingerprint() {
    uint64_t h = 1469598103934665603ull;
    auto put = [&h](const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= c[i];
            h *= 1099511628211ull;
        }
    };
    // The closing zero is hashed too, so "ab" then "c" differs from "a" then "bc".
    auto str = [&put](const std::string& s) { put(s.data(), s.size() + 1); };
    std::function<void(Obj)> walk = [&](Obj o) {
        SceneObject* so = o.Get();
        if (!so || so->pendingDestroy || !so->activeSelf) return;
        // A root named Item is left out with all below it, so changes there don't count as an
        // answer.
        if (so->name == "Item" && !o.Parent().Valid()) return;
        str(so->name);
        Rect r = o.WorldRect();
        put(&r, sizeof r);
        for (const auto& c : so->components) {
            if (auto* image = dynamic_cast<Image*>(c.get())) {
                str(image->sprite.path);
                put(&image->color, sizeof image->color);
            } else if (auto* text = dynamic_cast<Text*>(c.get())) {
                str(text->Shown());
            }
        }
        for (int i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
    };
    for (const Obj& r : World::Get().Roots()) walk(r);
    return h;
}

// `from` is the size of the record noted before the action. Stops and entries without a clip don't
// count.
size_t Sounds(size_t from) {
    size_t n = 0;
    const auto& record = Audio::Record();
    for (size_t i = from; i < record.size(); ++i)
        if (record[i].kind != AudioEvent::Stop && !record[i].clip.empty()) ++n;
    return n;
}

// Cuts the stage out of the frame and averages blocks of `shrink` by `shrink` pixels, which must
// be at least 1. Left-over pixels are dropped: a width of 1001 at 2 gives 500. The picture is
// empty when the frame can't be read or is too low.
Picture StageCell(int shrink) {
    constexpr int kStageTop = 120;  // below the top bar
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Picture out;
    if (!Engine::Get().Render().ReadFrame(rgba, w, h) || w <= 0 || h < kStageTop + kStageHeight) return out;
    out.width = w / shrink;
    out.height = kStageHeight / shrink;
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < shrink; ++dy)
                    for (int dx = 0; dx < shrink; ++dx) {
                        // With w 800 and shrink 2, the cell x 3, y 1 at dx 1, dy 0 reads row 122,
                        // column 7: (122 * 800 + 7) * 4 = 390428. The frame has four bytes a
                        // pixel, and the fourth isn't copied.
                        size_t at = (static_cast<size_t>(kStageTop + y * shrink + dy) * w + x * shrink + dx) * 4;
                        sum += rgba[at + ch];
                    }
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + ch] = static_cast<uint8_t>(sum / (shrink * shrink));
            }
    return out;
}

}  // namespace review
}  // namespace app
