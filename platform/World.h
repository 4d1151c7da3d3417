#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Types.h"

namespace engine {

class Obj;
class SceneObject;
class Component;
class DrawContext;

// The clock the game sees. Headless runs use a fixed step and never sleep, so a play
// script is deterministic.
struct GameClock {
    double now = 0;
    float delta = 0;
    long frame = 0;
};

// Owns every scene object of the process: the current screen's roots and the objects kept
// across screen loads. One per process; tests reset it between cases.
class World {
public:
    static World& Get();

    // --- objects
    Obj Create(const std::string& name, Obj parent);
    Obj Create(const std::string& name);
    SceneObject* Resolve(uint32_t index, uint32_t generation) const;
    bool Attach(Obj object, std::unique_ptr<Component> component);
    void Destroy(Obj object);
    // The component goes at the end of the frame, its object stays.
    void DestroyComponent(Component* component);
    void SetActive(Obj object, bool active);
    bool ActiveInHierarchy(Obj object) const;
    // Refused, with an error, where the parent is the object itself or lies below it.
    bool SetParent(Obj object, Obj parent);
    void Keep(Obj object);
    Rect WorldRect(Obj object) const;
    // Canvas units per local unit of the object's children.
    float WorldScale(Obj object) const;
    // Where an object with these layout values sits in a parent placed at `parent`, whose
    // local units are `scale` canvas units; `scale` becomes the object's own.
    static Rect Layout(const Rect& parent, float& scale, const Rect& local, bool fill, float ownScale, Vec2 pivot);

    // The first object of that name in tree order, the current screen before kept objects;
    // "a/b" names b under some a. Objects waiting to be destroyed are not found.
    Obj Find(const std::string& nameOrPath) const;
    // "a/b/c" into its names; the loader resolves references with the same rule.
    static std::vector<std::string> SplitPath(const std::string& path);
    std::vector<Obj> FindShownWithTag(const std::string& tag) const;
    // Roots in draw order: the screen's, then the kept ones.
    std::vector<Obj> Roots() const;
    // Every live object in tree order (draw order).
    std::vector<Obj> AllObjects() const;
    template <class T>
    T* FindComponent() const;

    // --- lifecycle
    // Creation hooks of the subtree's active components; starts are queued.
    void Awaken(Obj root);
    // One component added at run time: its creation hook now if its object is shown.
    void AwakenComponent(Component* component);
    void RunPendingStarts();
    void RunFrameHooks();
    void RunDrawHooks();
    void RunPause(bool paused);
    void RunQuit();
    // Destroy queue, screen change, then the starts of what was created this frame.
    void EndOfFrame();
    // Everything goes, kept objects too, without hooks beyond destruction.
    void Reset();

    // --- screens
    using ScreenLoader = std::function<bool(const std::string& name, std::string& error)>;
    void SetScreenLoader(ScreenLoader loader) { screenLoader_ = std::move(loader); }
    // Asked before the current screen is cleared: a screen that cannot be built leaves the
    // player where they were, with the reason in the error log.
    void SetScreenCheck(ScreenLoader check) { screenCheck_ = std::move(check); }
    // Deferred to the end of the frame; "in the background" completes one frame later.
    void LoadScreen(const std::string& name);
    void LoadScreenInBackground(const std::string& name);
    const std::string& ActiveScreen() const { return activeScreen_; }
    bool ScreenChangePending() const { return !pendingScreen_.empty(); }
    // Replaces the screen now (used by the loader and tests).
    bool ApplyScreen(const std::string& name, std::string& error);
    void ClearScreen();

    // --- time, routines, invokes
    GameClock& Clock() { return clock_; }
    const GameClock& Clock() const { return clock_; }
    void Advance(float delta);
    void AddRoutine(Component* owner, Routine::Handle handle);
    void DropRoutines(const Component* owner);
    void ResumeRoutines(WaitKind phase);
    void AddInvoke(Component* owner, std::string handler, float delay);
    void DropInvokes(const Component* owner);
    void RunInvokes();
    // Game seconds until a routine or invoke is due or a started component's hooks may act
    // (0: the next frame may change something); nothing pending waits on the world either.
    double StillFor() const;

    // Called for each component before it is deleted (its routines and invokes end with it).
    void ForgetComponent(const Component* component);

    size_t LiveObjectCount() const;

private:
    World() = default;
    // At exit, objects still alive go while the bookkeeping they touch still exists.
    ~World();
    struct Slot {
        uint32_t generation = 1;
        std::unique_ptr<SceneObject> object;
    };
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
    };
    struct InvokeEntry {
        Component* owner;
        std::string handler;
        double at;
    };

    Obj Alloc();
    void Free(Obj object);
    void CollectTree(Obj root, std::vector<Obj>& out) const;
    void MarkDestroyed(Obj object);
    void FlushDestroyed();
    void DeleteObject(Obj object);
    // Every routine goes, a running one once it reaches its next wait.
    void DropAllRoutines();
    Obj FindPath(const std::vector<Obj>& roots, const std::vector<std::string>& parts) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeList_;
    std::vector<Obj> screenRoots_;
    std::vector<Obj> keptRoots_;
    std::vector<Obj> destroyQueue_;
    std::vector<Component*> componentQueue_;
    std::vector<Component*> pendingStart_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    GameClock clock_;
    std::string activeScreen_;
    std::string pendingScreen_;
    long pendingScreenFrame_ = 0;
    ScreenLoader screenLoader_;
    ScreenLoader screenCheck_;
};

}  // namespace engine

#include "platform/Object.h"

namespace engine {
template <class T>
T* World::FindComponent() const {
    for (const Obj& o : AllObjects())
        if (T* t = o.GetComponent<T>()) return t;
    return nullptr;
}
}  // namespace engine
