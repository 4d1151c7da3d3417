/*
 * Turns Escape and taps on a scrim into clicks on a close button. Escape searches the whole
 * screen, a scrim tap its parent's subtree; both go through TopClose() and Press(). The static tap
 * callback works only while g_active is set.
 */
#include "shell/PanelCloser.h"

#include <vector>

#include "platform/Button.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/World.h"

namespace {
PanelCloser* g_active = nullptr;

// A hidden or disabled button does not count, so one beneath it can still be chosen.
bool IsClose(const engine::Obj& o) {
    if (o.Name() != "close" && o.Tag() != "close") return false;
    engine::Button* b = o.GetComponent<engine::Button>();
    return b && b->interactable && o.ActiveInHierarchy();
}

// Parents go before their children, and children in order, because TopClose() keeps the last
// match.
void CollectSubtree(engine::Obj o, std::vector<engine::Obj>& out) {
    out.push_back(o);
    for (int i = 0; i < o.ChildCount(); ++i) CollectSubtree(o.Child(i), out);
}

void Press(engine::Obj close) {
    if (engine::Button* b = close.GetComponent<engine::Button>()) b->Click();
}
}  // namespace

engine::Obj PanelCloser::TopClose(engine::Obj within) {
    std::vector<engine::Obj> objects;
    if (within.Valid()) CollectSubtree(within, objects);
    else objects = engine::World::Get().AllObjects();
    engine::Obj top;
    // Draw order: the last shown one is on top.
    for (const engine::Obj& o : objects)
        if (IsClose(o)) top = o;
    return top;
}

void PanelCloser::OnStart() {
    g_active = this;
    engine::Input::SetTapOnNothing(&PanelCloser::TapOnNothing);
}

void PanelCloser::OnDestroyed() {
    // If a newer instance has taken over, its callback must stay in place.
    if (g_active != this) return;
    g_active = nullptr;
    engine::Input::SetTapOnNothing({});
}

void PanelCloser::OnFrame() {
    if (!engine::Input::Pressed(engine::Key::Escape)) return;
    if (engine::Obj close = TopClose()) Press(close);
}

void PanelCloser::TapOnNothing(engine::Obj hit) {
    if (!g_active || hit.Name() != "scrim") return;
    if (engine::Obj close = TopClose(hit.Parent())) Press(close);
}

namespace {
const bool registered = engine::Script<PanelCloser>().Register();
}
