// The handle's operations; the objects themselves live in the world.
#include "platform/Object.h"

#include <algorithm>

#include "platform/World.h"

namespace engine {

// Looked up afresh on each call, since the handle keeps only its two numbers. The accessors below
// answer a null result with an empty value, so callers need no check of their own first.
SceneObject* Obj::Get() const { return World::Get().Resolve(index_, generation_); }

const std::string& Obj::Name() const {
    // Static, so that the reference returned for a dead handle outlives the call.
    static const std::string empty;
    SceneObject* o = Get();
    return o ? o->name : empty;
}
const std::string& Obj::Tag() const {
    static const std::string empty;
    SceneObject* o = Get();
    return o ? o->tag : empty;
}
void Obj::SetActive(bool active) const { World::Get().SetActive(*this, active); }
bool Obj::ActiveSelf() const {
    SceneObject* o = Get();
    return o && o->activeSelf;
}
bool Obj::ActiveInHierarchy() const { return World::Get().ActiveInHierarchy(*this); }
void Obj::Destroy() const { World::Get().Destroy(*this); }
Obj Obj::Parent() const {
    SceneObject* o = Get();
    return o ? o->parent : Obj{};
}
int Obj::ChildCount() const {
    SceneObject* o = Get();
    return o ? static_cast<int>(o->children.size()) : 0;
}
Obj Obj::Child(int index) const {
    SceneObject* o = Get();
    if (!o || index < 0 || index >= static_cast<int>(o->children.size())) return {};
    return o->children[index];
}
// For "a/b" the head is "a" and the rest, "b", is looked up below it by recursion. When the first
// "a" has no "b", the loop goes on to the next sibling named "a". Children marked for destruction
// are passed over, so a replacement of the same name is found.
Obj Obj::Child(const std::string& nameOrPath) const {
    SceneObject* o = Get();
    if (!o) return {};
    size_t slash = nameOrPath.find('/');
    std::string head = nameOrPath.substr(0, slash);
    for (const Obj& c : o->children) {
        SceneObject* co = c.Get();
        if (!co || co->pendingDestroy || co->name != head) continue;
        if (slash == std::string::npos) return c;
        Obj deeper = c.Child(nameOrPath.substr(slash + 1));
        if (deeper.Valid()) return deeper;
    }
    return {};
}
// Depth first: a child's whole subtree is searched before its next sibling. This object's own name
// is not tested.
Obj Obj::FindInChildren(const std::string& name) const {
    SceneObject* o = Get();
    if (!o) return {};
    for (const Obj& c : o->children) {
        SceneObject* co = c.Get();
        if (!co || co->pendingDestroy) continue;
        if (co->name == name) return c;
        Obj deeper = c.FindInChildren(name);
        if (deeper.Valid()) return deeper;
    }
    return {};
}
bool Obj::SetParent(Obj parent) const { return World::Get().SetParent(*this, parent); }
void Obj::MoveToFront() const {
    SceneObject* o = Get();
    if (!o) return;
    if (SceneObject* p = o->parent.Get()) {
        auto& ch = p->children;
        // The order of the children is the draw order, so the last place is the topmost. An object
        // without a parent stays as it is.
        ch.erase(std::remove(ch.begin(), ch.end(), *this), ch.end());
        ch.push_back(*this);
    }
}
Rect Obj::LocalRect() const {
    SceneObject* o = Get();
    return o ? o->rect : Rect{};
}
void Obj::SetLocalRect(const Rect& rect) const {
    if (SceneObject* o = Get()) o->rect = rect;
}
void Obj::SetPosition(float x, float y) const {
    if (SceneObject* o = Get()) {
        o->rect.x = x;
        o->rect.y = y;
    }
}
Rect Obj::WorldRect() const { return World::Get().WorldRect(*this); }
void Obj::KeepAcrossScreens() const { World::Get().Keep(*this); }

// The count is read again on each pass, so children that a visit appends are walked too. A visit
// must not reorder siblings: with A, B, C, moving A to the end while visiting it makes the next
// index land on C, and B is missed.
void Walk(Obj root, const std::function<void(Obj)>& visit) {
    visit(root);
    for (int i = 0; i < root.ChildCount(); ++i) Walk(root.Child(i), visit);
}

}  // namespace engine
