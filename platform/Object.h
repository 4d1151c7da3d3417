#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace engine {

class Component;
class SceneObject;

// A handle to a scene object. Handles stay safe after the object is destroyed: they resolve
// to nothing, and show, hide and destroy on them do nothing (generational ids).
class Obj {
public:
    Obj() = default;
    Obj(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

    SceneObject* Get() const;
    bool Valid() const { return Get() != nullptr; }
    explicit operator bool() const { return Valid(); }
    bool operator==(const Obj& other) const = default;

    const std::string& Name() const;
    const std::string& Tag() const;
    void SetActive(bool active) const;
    void Show() const { SetActive(true); }
    void Hide() const { SetActive(false); }
    bool ActiveSelf() const;
    bool ActiveInHierarchy() const;
    // Marks the object and its subtree; it goes at the end of the frame.
    void Destroy() const;

    Obj Parent() const;
    int ChildCount() const;
    Obj Child(int index) const;
    // A direct child by name, or a path "a/b" below this object.
    Obj Child(const std::string& nameOrPath) const;
    // The first object of that name anywhere below this one, in tree order.
    Obj FindInChildren(const std::string& name) const;
    // False (and an error logged) for a parent that is this object or lies below it.
    bool SetParent(Obj parent) const;
    // Later siblings are drawn above earlier ones.
    void MoveToFront() const;

    Rect LocalRect() const;
    void SetLocalRect(const Rect& rect) const;
    void SetPosition(float x, float y) const;
    Rect WorldRect() const;

    void KeepAcrossScreens() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* AddComponent() const;

    uint32_t index() const { return index_; }
    uint32_t generation() const { return generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live object
};

class SceneObject {
public:
    std::string name;
    std::string tag;
    bool activeSelf = true;
    Rect rect;            // local: offset of the top-left from the parent's top-left, and size
    bool fill = false;    // stretch to the parent's rectangle
    float scale = 1.0f;
    Vec2 pivot{0.5f, 0.5f};
    std::string source;   // data file it came from, for messages

    Obj self;
    Obj parent;
    std::vector<Obj> children;
    std::vector<std::unique_ptr<Component>> components;
    bool pendingDestroy = false;
    bool kept = false;

    template <class T>
    T* Find() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
};

template <class T>
T* Obj::GetComponent() const {
    SceneObject* o = Get();
    return o ? o->Find<T>() : nullptr;
}

template <class T>
T* Obj::GetComponentInParent() const {
    for (Obj cur = *this; cur.Valid(); cur = cur.Parent())
        if (T* t = cur.GetComponent<T>()) return t;
    return nullptr;
}

// Visits `root` and everything below it, parents before their children, shown or not.
void Walk(Obj root, const std::function<void(Obj)>& visit);

}  // namespace engine

#include "platform/World.h"

namespace engine {
template <class T>
T* Obj::AddComponent() const {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    if (!World::Get().Attach(*this, std::move(c))) return nullptr;
    // Added to a shown object at run time: hooks as if it had come with its template.
    World::Get().AwakenComponent(raw);
    return raw;
}
}  // namespace engine
