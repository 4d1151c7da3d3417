#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Slider.h"
#include "platform/TouchRules.h"

namespace engine {
namespace {
std::array<bool, static_cast<size_t>(Key::Count)> g_held{};
std::array<bool, static_cast<size_t>(Key::Count)> g_pressed{};
std::vector<PointerEvent> g_queue;
std::vector<std::pair<Key, bool>> g_keyQueue;
Obj g_pressedControl;
Obj g_pressedObject;
bool g_tapped = false;
std::function<void(Obj)> g_tapOnNothing;
std::function<bool(const PointerEvent&)> g_interceptor;

Obj ControlOf(Obj hit) {
    for (Obj cur = hit; cur.Valid(); cur = cur.Parent())
        if (cur.GetComponent<Button>() || cur.GetComponent<Slider>()) return cur;
    return {};
}
}  // namespace

bool Input::Held(Key key) { return g_held[static_cast<size_t>(key)]; }
bool Input::Pressed(Key key) { return g_pressed[static_cast<size_t>(key)]; }
bool Input::TappedThisFrame() { return g_tapped; }

bool Input::KeyFromName(const std::string& name, Key& out) {
    static const std::map<std::string, Key> names = {
        {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift}, {"LeftCtrl", Key::LeftCtrl},
        {"C", Key::C},                 {"Escape", Key::Escape},         {"Space", Key::Space},
        {"Return", Key::Return},       {"Backspace", Key::Backspace},
    };
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

void Input::Queue(const PointerEvent& event) { g_queue.push_back(event); }

void Input::SetKey(Key key, bool down) {
    size_t i = static_cast<size_t>(key);
    if (down && !g_held[i]) g_pressed[i] = true;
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
    g_pressedControl = {};
    g_pressedObject = {};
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
    return {r.x - (w - r.w) / 2, r.y - (h - r.h) / 2, w, h};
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
    int best = -1;
    float bestDistance = 0;
    for (size_t i = floor + 1; i < targets.size(); ++i) {
        const TapTarget& t = targets[i];
        if (!t.control || !t.reach.Contains(x, y)) continue;
        float d = t.rect.Contains(x, y) ? 0.0f : DistanceTo(t.rect, x, y);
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

void Input::Dispatch() {
    std::vector<PointerEvent> events;
    events.swap(g_queue);
    for (const PointerEvent& e : events) {
        if (g_interceptor && g_interceptor(e)) continue;
        if (e.kind == PointerEvent::Down) {
            Hit hit = HitTest(e.x, e.y);
            g_pressedControl = hit.control;
            g_pressedObject = hit.object;
            if (Button* b = g_pressedControl.GetComponent<Button>()) b->SetPressed(b->interactable);
            if (Slider* s = g_pressedControl.GetComponent<Slider>()) s->DragTo(e.x);
        } else if (e.kind == PointerEvent::Move) {
            if (Slider* s = g_pressedControl.GetComponent<Slider>()) s->DragTo(e.x);
        } else {
            g_tapped = true;
            Obj pressed = g_pressedControl;
            Obj pressedObject = g_pressedObject;
            g_pressedControl = {};
            g_pressedObject = {};
            Button* b = pressed.GetComponent<Button>();
            if (b) b->SetPressed(false);
            if (Slider* s = pressed.GetComponent<Slider>()) s->DragTo(e.x);
            if (b && pressed.ActiveInHierarchy() && HitTest(e.x, e.y).control == pressed) b->Click();
            if (!pressed.Valid() && pressedObject.Valid() && g_tapOnNothing) {
                Hit up = HitTest(e.x, e.y);
                if (up.object == pressedObject && !up.control.Valid()) g_tapOnNothing(pressedObject);
            }
        }
        // What this event's handler created starts before the next event can reach it: two
        // fingers or a double tap in one frame must not find a view whose start set it up.
        World::Get().RunPendingStarts();
    }
}

}  // namespace engine
