#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/SessionLog.h"
#include "platform/Slider.h"
#include "platform/TouchRules.h"

namespace engine {
namespace {
std::array<bool, static_cast<size_t>(Key::Count)> g_held{};
std::array<bool, static_cast<size_t>(Key::Count)> g_pressed{};
std::vector<PointerEvent> g_queue;
std::vector<std::pair<Key, bool>> g_keyQueue;
struct Press {
    Obj control, object;
    float x, y;
};
std::map<long long, Press> g_presses;  // by pointer
std::vector<std::string> g_keyLines;   // for the session log
bool g_tapped = false;
std::function<void(Obj)> g_tapOnNothing;
std::function<bool(const PointerEvent&)> g_interceptor;

Obj ControlOf(Obj hit) {
    for (Obj cur = hit; cur.Valid(); cur = cur.Parent())
        if (cur.GetComponent<Button>() || cur.GetComponent<Slider>()) return cur;
    return {};
}

const char* const kKeyNames[] = {"LeftShift", "RightShift", "LeftCtrl", "C", "Escape", "Space", "Return", "Backspace"};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == static_cast<size_t>(Key::Count));

bool Modifier(Key key) { return key == Key::LeftShift || key == Key::RightShift || key == Key::LeftCtrl; }

// Another pointer still holding the control keeps it pressed.
bool HeldByAnother(Obj control) {
    for (const auto& [pointer, press] : g_presses)
        if (press.control == control) return true;
    return false;
}

void Unpress(Obj control) {
    if (Button* b = control.GetComponent<Button>())
        if (!HeldByAnother(control)) b->SetPressed(false);
}

// What a frame's input did, for the session log: button taps by their binding where the
// runner's "tap" would reach the same button, everything else by its canvas points.
struct Act {
    enum Kind { Tap, Point, Drag } kind;
    std::string binding;  // Tap: empty when only its point replays it
    Obj button;
    float x0, y0, x, y;
};

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

void Record(const std::vector<Act>& acts) {
    if (acts.empty() || !SessionLog::Active()) return;
    if (acts.size() == 1 && acts[0].kind == Act::Tap && !acts[0].binding.empty()) {
        SessionLog::Line("tap " + acts[0].binding);
        return;
    }
    if (acts.size() == 2 && acts[0].kind == Act::Tap && acts[1].kind == Act::Tap && !acts[0].binding.empty() &&
        acts[0].button == acts[1].button && acts[0].binding == acts[1].binding) {
        SessionLog::Line("double-tap " + acts[0].binding);
        return;
    }
    std::string taps;
    for (const Act& a : acts)
        if (a.kind != Act::Drag) taps += " " + Number(a.x) + " " + Number(a.y);
    if (!taps.empty()) SessionLog::Line("taps" + taps);
    for (const Act& a : acts)
        if (a.kind == Act::Drag) SessionLog::Line("drag " + Number(a.x0) + " " + Number(a.y0) + " " + Number(a.x) + " " + Number(a.y));
}
}  // namespace

bool Input::Held(Key key) { return g_held[static_cast<size_t>(key)]; }
bool Input::Pressed(Key key) { return g_pressed[static_cast<size_t>(key)]; }
bool Input::TappedThisFrame() { return g_tapped; }

bool Input::KeyFromName(const std::string& name, Key& out) {
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k)
        if (name == kKeyNames[k]) {
            out = static_cast<Key>(k);
            return true;
        }
    return false;
}

void Input::Queue(const PointerEvent& event) { g_queue.push_back(event); }

void Input::SetKey(Key key, bool down) {
    size_t i = static_cast<size_t>(key);
    if (down && !g_held[i]) {
        g_pressed[i] = true;
        // A key with the modifiers held, as the runner's "keys" presses them; written once the
        // frame's clock has advanced, as the frame that acts on it sees it.
        if (!Modifier(key) && SessionLog::Active()) {
            std::string line = "keys";
            for (size_t k = 0; k < g_held.size(); ++k)
                if (g_held[k] && Modifier(static_cast<Key>(k))) line += std::string(" ") + kKeyNames[k];
            g_keyLines.push_back(line + " " + kKeyNames[i]);
        }
    }
    g_held[i] = down;
}

void Input::QueueKey(Key key, bool down) { g_keyQueue.emplace_back(key, down); }

void Input::BeginFrame() {
    g_pressed.fill(false);
    g_tapped = false;
    std::vector<std::pair<Key, bool>> keys;
    keys.swap(g_keyQueue);
    for (const auto& [key, down] : keys) SetKey(key, down);
}

void Input::Reset() {
    g_held.fill(false);
    g_pressed.fill(false);
    g_queue.clear();
    g_keyQueue.clear();
    g_presses.clear();
    g_keyLines.clear();
    g_tapped = false;
}

void Input::SetTapOnNothing(std::function<void(Obj)> listener) { g_tapOnNothing = std::move(listener); }

void Input::SetInterceptor(std::function<bool(const PointerEvent&)> interceptor) {
    g_interceptor = std::move(interceptor);
}

namespace {
// The touch area a control gets around its picture.
Rect Padded(const Rect& r) {
    float w = std::max(r.w, float(TouchRules::kControlPx)), h = std::max(r.h, float(TouchRules::kControlPx));
    Rect p{r.x - (w - r.w) / 2, r.y - (h - r.h) / 2, w, h};
    // At the canvas's edge the padding goes inward: no tap comes from beyond it.
    p.x = std::max(std::min(p.x, std::max(r.x + r.w, float(kCanvasWidth)) - w), std::min(r.x, 0.0f));
    p.y = std::max(std::min(p.y, std::max(r.y + r.h, float(kCanvasHeight)) - h), std::min(r.y, 0.0f));
    return p;
}

float DistanceTo(const Rect& r, float x, float y) {
    float dx = std::max({r.x - x, 0.0f, x - (r.x + r.w)}), dy = std::max({r.y - y, 0.0f, y - (r.y + r.h)});
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

std::vector<Input::TapTarget> Input::TapTargets() {
    std::vector<TapTarget> targets;
    for (const Obj& o : World::Get().AllObjects()) {
        if (!o.ActiveInHierarchy()) continue;
        bool takes = false;
        for (const auto& c : o.Get()->components)
            if (c->TakesTaps()) takes = true;
        if (!takes) continue;
        TapTarget t;
        t.object = o;
        t.rect = o.WorldRect();
        t.control = o.GetComponent<Button>() || o.GetComponent<Slider>();
        t.reach = t.control ? Padded(t.rect) : t.rect;
        t.backdrop = t.control && t.rect.w >= kCanvasWidth && t.rect.h * 2 > kCanvasHeight;
        targets.push_back(t);
    }
    return targets;
}

Input::Hit Input::HitAmong(const std::vector<TapTarget>& targets, float x, float y) {
    // Whatever lies above the topmost picture under the point may be reached; below it,
    // nothing: a panel's background hides the paddings of the scene under it.
    int floor = -1;
    for (size_t i = 0; i < targets.size(); ++i)
        if (!targets[i].control && targets[i].rect.Contains(x, y)) floor = int(i);
    int backdrop = -1;
    for (size_t i = floor + 1; i < targets.size(); ++i)
        if (targets[i].backdrop && targets[i].rect.Contains(x, y)) backdrop = int(i);
    auto inside = [](const Rect& in, const Rect& out) {
        return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
    };
    // Farther than any touch area reaches: a backdrop loses to every control that claims the tap.
    constexpr float kBackdropDistance = 1e9f;
    int best = -1;
    float bestDistance = 0;
    for (size_t i = floor + 1; i < targets.size(); ++i) {
        const TapTarget& t = targets[i];
        if (!t.control || !t.reach.Contains(x, y)) continue;
        if (backdrop >= 0 && int(i) < backdrop && inside(t.rect, targets[backdrop].rect)) continue;
        float d = t.backdrop ? kBackdropDistance : t.rect.Contains(x, y) ? 0.0f : DistanceTo(t.rect, x, y);
        if (best < 0 || d <= bestDistance) {  // the later of two as near is on top
            best = int(i);
            bestDistance = d;
        }
    }
    Hit hit;
    if (best >= 0) hit.object = targets[best].object;
    else if (floor >= 0) hit.object = targets[floor].object;
    hit.control = ControlOf(hit.object);
    return hit;
}

Input::Hit Input::HitTest(float x, float y) { return HitAmong(TapTargets(), x, y); }

Obj Input::TopmostButton(const std::function<bool(const Button&, const Obj&)>& matches, bool* anyHidden) {
    Obj target;
    for (const Obj& o : World::Get().AllObjects()) {
        Button* b = o.GetComponent<Button>();
        if (!b || !matches(*b, o)) continue;
        if (!o.ActiveInHierarchy()) {
            if (anyHidden) *anyHidden = true;
            continue;
        }
        target = o;  // the last in draw order is the topmost
    }
    return target;
}

void Input::Dispatch() {
    for (const std::string& line : g_keyLines) SessionLog::Note(line);
    g_keyLines.clear();
    std::vector<PointerEvent> events;
    events.swap(g_queue);
    std::vector<Act> acts;
    // The wait and the screen as the frame's first act found them.
    auto act = [&](Act a) {
        if (acts.empty()) SessionLog::Before();
        acts.push_back(std::move(a));
    };
    for (const PointerEvent& e : events) {
        if (g_interceptor && g_interceptor(e)) continue;
        if (e.kind == PointerEvent::Down) {
            // A finger that never lifted (its release lost) gives up its old press.
            if (auto old = g_presses.find(e.pointer); old != g_presses.end()) {
                Obj control = old->second.control;
                g_presses.erase(old);
                Unpress(control);
            }
            Hit hit = HitTest(e.x, e.y);
            g_presses[e.pointer] = {hit.control, hit.object, e.x, e.y};
            if (Button* b = hit.control.GetComponent<Button>()) b->SetPressed(b->interactable);
            if (Slider* s = hit.control.GetComponent<Slider>()) s->DragTo(e.x);
        } else if (e.kind == PointerEvent::Move) {
            auto it = g_presses.find(e.pointer);
            if (it != g_presses.end())
                if (Slider* s = it->second.control.GetComponent<Slider>()) s->DragTo(e.x);
        } else {
            g_tapped = true;
            auto it = g_presses.find(e.pointer);
            if (it == g_presses.end()) continue;
            const Press press = it->second;
            g_presses.erase(it);
            Obj pressed = press.control;
            Unpress(pressed);
            if (Slider* s = pressed.GetComponent<Slider>()) {
                s->DragTo(e.x);
                act({Act::Drag, "", {}, press.x, press.y, e.x, e.y});
            }
            Button* b = pressed.GetComponent<Button>();
            if (b && b->interactable && pressed.ActiveInHierarchy() && HitTest(e.x, e.y).control == pressed) {
                // By its binding only where the runner's "tap" finds this very button.
                std::string binding;
                const std::string& text = b->onClick.text;
                if (b->onClick.Bound() &&
                    TopmostButton([&](const Button& other, const Obj&) { return other.onClick.text == text; }) == pressed) {
                    Vec2 c = pressed.WorldRect().Centre();
                    if (HitTest(c.x, c.y).control == pressed) binding = b->onClick.text;
                }
                act({Act::Tap, binding, pressed, e.x, e.y, e.x, e.y});
                b->Click();
            }
            if (!pressed.Valid() && press.object.Valid() && g_tapOnNothing) {
                Hit up = HitTest(e.x, e.y);
                if (up.object == press.object && !up.control.Valid()) {
                    act({Act::Point, "", {}, e.x, e.y, e.x, e.y});
                    g_tapOnNothing(press.object);
                }
            }
        }
        // What this event's handler created starts before the next event can reach it: two
        // fingers or a double tap in one frame must not find a view whose start set it up.
        World::Get().RunPendingStarts();
    }
    Record(acts);
}

}  // namespace engine
