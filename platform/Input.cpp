/*
 * Turns queued pointer and key events into per-frame key state, button clicks, slider drags and
 * taps that hit no control. BeginFrame applies the queued keys and Dispatch works through the
 * queued pointer events; BeginFrame has to come first in a frame, because it clears the tapped
 * flag that Dispatch sets. A Down records the object and control it hit, and later Move and Up
 * events act on that record rather than on whatever is under the pointer by then. The record is
 * file-wide, so all pointers share one press.
 */
#include "platform/Input.h"

#include <array>
#include <map>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Slider.h"

namespace engine {
namespace {
std::array<bool, static_cast<size_t>(Key::Count)> g_held{};
std::array<bool, static_cast<size_t>(Key::Count)> g_pressed{};
std::vector<PointerEvent> g_queue;
std::vector<std::pair<Key, bool>> g_keyQueue;
// Held as handles, so a control destroyed between press and release resolves to nothing instead of
// leaving a dangling pointer.
Obj g_pressedControl;
Obj g_pressedObject;
bool g_tapped = false;
std::function<void(Obj)> g_tapOnNothing;
std::function<bool(const PointerEvent&)> g_interceptor;

// Climbs from the hit object towards the root and stops at the nearest button or slider, so a tap
// on a label inside a button reaches the button.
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
    // An unknown name leaves out untouched; the match is exact and case-sensitive.
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

void Input::Queue(const PointerEvent& event) { g_queue.push_back(event); }

void Input::SetKey(Key key, bool down) {
    size_t i = static_cast<size_t>(key);
    // Only the change from up to down counts, so repeated downs of a held key do not set it again.
    // A down and an up applied in one frame leave Pressed true and Held false.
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

// Drops input state and pending events, but the interceptor and the tap listener stay installed.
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

Input::Hit Input::HitTest(float x, float y) {
    Hit hit;
    // Later in draw order is on top, so the last match wins.
    for (const Obj& o : World::Get().AllObjects()) {
        if (!o.ActiveInHierarchy()) continue;
        bool takes = false;
        for (const auto& c : o.Get()->components)
            if (c->TakesTaps()) takes = true;
        if (takes && o.WorldRect().Contains(x, y)) hit.object = o;
    }
    hit.control = ControlOf(hit.object);
    return hit;
}

void Input::Dispatch() {
    std::vector<PointerEvent> events;
    // Swapped out first, so an event queued by a handler waits for the next Dispatch and cannot
    // disturb this loop.
    events.swap(g_queue);
    for (const PointerEvent& e : events) {
        // A swallowed event skips the rest of the loop body, so a swallowed release does not count
        // for TappedThisFrame.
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
            // Cleared before the click or the listener runs, so handlers find no press in
            // progress.
            g_pressedControl = {};
            g_pressedObject = {};
            Button* b = pressed.GetComponent<Button>();
            if (b) b->SetPressed(false);
            if (Slider* s = pressed.GetComponent<Slider>()) s->DragTo(e.x);
            // Controls are compared, not objects: pressing a button's label and releasing on its
            // icon still clicks, while sliding off the button cancels.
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
