/*
 * Keeps the tree of scene objects and drives their components through creation, start, frame, draw
 * and destruction. Objects live in slots reached through handles of index and generation, so a
 * handle to a freed object resolves to null instead of to its successor. Destruction is deferred:
 * Destroy marks a subtree at once, which hides it from lookups and hooks, and the memory goes when
 * the queue is flushed. EndOfFrame ties this together by flushing, swapping the screen if one is
 * due, and then running the queued starts. Screen roots go with their screen, while kept roots
 * stay until they are destroyed or the world is reset.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace engine {

// Members are destroyed in reverse order of declaration, which would leave slots_ until last;
// clearing it here deletes the objects while the other lists are still alive. No destruction hooks
// run.
World::~World() { slots_.clear(); }

World& World::Get() {
    static World world;
    return world;
}

// ---------------------------------------------------------------- objects

Obj World::Alloc() {
    // The slot freed last is reused first, with the generation that Free already raised.
    uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<SceneObject>();
    Obj handle(index, slot.generation);
    slot.object->self = handle;
    return handle;
}

void World::Free(Obj object) {
    Slot& slot = slots_[object.index()];
    slot.object.reset();
    // Raising the generation makes every handle to the old object stale. On wrapping round it
    // skips 0, which Resolve takes to mean no object.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    freeList_.push_back(object.index());
}

SceneObject* World::Resolve(uint32_t index, uint32_t generation) const {
    if (generation == 0 || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (slot.generation != generation) return nullptr;
    return slot.object.get();
}

Obj World::Create(const std::string& name) { return Create(name, Obj{}); }

Obj World::Create(const std::string& name, Obj parent) {
    Obj handle = Alloc();
    handle.Get()->name = name;
    SceneObject* p = parent.Get();
    // A null or stale parent makes the object a root of the current screen. Under a kept parent it
    // is kept too, so that whole trees share one flag.
    if (p) {
        handle.Get()->parent = parent;
        p->children.push_back(handle);
        if (p->kept) handle.Get()->kept = true;
    } else {
        screenRoots_.push_back(handle);
    }
    return handle;
}

// Only hands over ownership; the creation hook waits for Awaken or AwakenComponent. On refusal the
// component is deleted with the argument.
bool World::Attach(Obj object, std::unique_ptr<Component> component) {
    SceneObject* o = object.Get();
    if (!o || o->pendingDestroy) return false;
    component->owner_ = object;
    Component& added = *component;
    if (!added.class_) added.class_ = Registry::Get().FindByType(typeid(added));
    o->components.push_back(std::move(component));
    return true;
}

// Parents come before their children, and siblings in list order. An object marked for destruction
// is left out with everything below it.
void World::CollectTree(Obj root, std::vector<Obj>& out) const {
    SceneObject* o = root.Get();
    if (!o || o->pendingDestroy) return;
    out.push_back(root);
    for (const Obj& c : o->children) CollectTree(c, out);
}

std::vector<Obj> World::Roots() const {
    std::vector<Obj> roots;
    for (const Obj& r : screenRoots_)
        if (r.Valid() && !r.Get()->pendingDestroy) roots.push_back(r);
    for (const Obj& r : keptRoots_)
        if (r.Valid() && !r.Get()->pendingDestroy) roots.push_back(r);
    return roots;
}

std::vector<Obj> World::AllObjects() const {
    std::vector<Obj> out;
    for (const Obj& r : Roots()) CollectTree(r, out);
    return out;
}

// Counts occupied slots, so objects marked but not yet flushed are included, unlike in AllObjects.
size_t World::LiveObjectCount() const {
    size_t n = 0;
    for (const Slot& s : slots_)
        if (s.object) ++n;
    return n;
}

bool World::ActiveInHierarchy(Obj object) const {
    for (SceneObject* o = object.Get(); o; o = o->parent.Get())
        if (!o->activeSelf || o->pendingDestroy) return false;
    // A null or stale handle never enters the loop, so validity is checked here.
    return object.Valid();
}

void World::SetActive(Obj object, bool active) {
    SceneObject* o = object.Get();
    if (!o || o->pendingDestroy || o->activeSelf == active) return;
    o->activeSelf = active;
    // Scripts on objects shown for the first time get their creation hook now, as the
    // template would have given it had they been shown from the start.
    if (active && ActiveInHierarchy(object)) Awaken(object);
}

namespace {
std::string PathOf(const SceneObject* o) {
    std::string path = o->name;
    for (const SceneObject* p = o->parent.Get(); p; p = p->parent.Get()) path = p->name + "/" + path;
    return path;
}
}  // namespace

bool World::SetParent(Obj object, Obj parent) {
    SceneObject* o = object.Get();
    if (!o || o->pendingDestroy) return false;
    // Climbs from the new parent to its root; meeting the object on the way means the move would
    // close a loop. With a null parent there is nothing to climb, and the object becomes a root.
    for (SceneObject* p = parent.Get(); p; p = p->parent.Get())
        if (p == o) {
            // A cycle would cut the subtree off every root: it would neither draw nor go.
            Log::Error("SetParent refused: \"" + PathOf(parent.Get()) + "\" is \"" + PathOf(o) +
                       "\" or lies under it, so it cannot become its parent");
            return false;
        }
    // Unlinked from its old place before it is linked to the new one, so the object is in one list
    // at a time. A root may be in either root list, hence both are searched.
    if (SceneObject* old = o->parent.Get()) {
        old->children.erase(std::remove(old->children.begin(), old->children.end(), object), old->children.end());
    } else {
        screenRoots_.erase(std::remove(screenRoots_.begin(), screenRoots_.end(), object), screenRoots_.end());
        keptRoots_.erase(std::remove(keptRoots_.begin(), keptRoots_.end(), object), keptRoots_.end());
    }
    SceneObject* p = parent.Get();
    o->parent = p ? parent : Obj{};
    if (p) {
        p->children.push_back(object);
    } else {
        (o->kept ? keptRoots_ : screenRoots_).push_back(object);
    }
    std::vector<Obj> tree;
    CollectTree(object, tree);
    // The subtree takes over the new parent's flag, so moving a kept object under a screen object
    // ends its keeping. An object that becomes a root retains its own.
    bool kept = p ? p->kept : o->kept;
    for (const Obj& t : tree) t.Get()->kept = kept;
    return true;
}

void World::Keep(Obj object) {
    SceneObject* o = object.Get();
    if (!o || o->pendingDestroy) return;
    // Only whole trees survive a screen load, so a kept object becomes a root.
    if (o->parent.Valid()) SetParent(object, Obj{});
    // SetParent puts an object not yet kept among the screen roots, so it has to be taken out
    // again here. The search before adding makes a second Keep harmless.
    screenRoots_.erase(std::remove(screenRoots_.begin(), screenRoots_.end(), object), screenRoots_.end());
    if (std::find(keptRoots_.begin(), keptRoots_.end(), object) == keptRoots_.end()) keptRoots_.push_back(object);
    std::vector<Obj> tree;
    CollectTree(object, tree);
    for (const Obj& t : tree) t.Get()->kept = true;
}

namespace {
struct Placement {
    Rect rect;
    float scale;  // canvas units per local unit
};

// Recurses up to the root, whose parent area is the whole canvas at scale 1, then lays out each
// level on the way back. Layout changes parent.scale in place, so the value returned is the
// object's own.
Placement Place(const SceneObject* o) {
    Placement parent{{0, 0, static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight)}, 1.0f};
    if (const SceneObject* p = o->parent.Get()) parent = Place(p);
    Rect r = World::Layout(parent.rect, parent.scale, o->rect, o->fill, o->scale, o->pivot);
    return {r, parent.scale};
}
}  // namespace

Rect World::Layout(const Rect& parent, float& scale, const Rect& local, bool fill, float ownScale, Vec2 pivot) {
    // A filling object takes the parent's rectangle and ignores its local one.
    Rect r = fill ? parent
                  : Rect{parent.x + local.x * scale, parent.y + local.y * scale, local.w * scale, local.h * scale};
    // Scaling keeps the pivot point fixed. A 400 x 200 box at 100, 200 with scale 0.5 and pivot
    // 0.5, 0.5 becomes 200 x 100 at 200, 250.
    if (ownScale != 1.0f) {
        float w = r.w * ownScale, h = r.h * ownScale;
        r.x += (r.w - w) * pivot.x;
        r.y += (r.h - h) * pivot.y;
        r.w = w;
        r.h = h;
    }
    scale *= ownScale;
    return r;
}

float World::WorldScale(Obj object) const {
    SceneObject* o = object.Get();
    return o ? Place(o).scale : 1.0f;
}

Rect World::WorldRect(Obj object) const {
    SceneObject* o = object.Get();
    return o ? Place(o).rect : Rect{};
}

// ---------------------------------------------------------------- finding

std::vector<std::string> World::SplitPath(const std::string& path) {
    // Empty names are retained: "a//b" gives "a", "" and "b". There is at least one part even for
    // an empty path, which FindPath relies on when it reads parts[0].
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

Obj World::FindPath(const std::vector<Obj>& roots, const std::vector<std::string>& parts) const {
    std::vector<Obj> all;
    for (const Obj& r : roots) CollectTree(r, all);
    std::string rest;
    // Joins everything after the first name again, so "a/b/c" looks for an "a" anywhere in the
    // trees and asks it for "b/c".
    for (size_t i = 1; i < parts.size(); ++i) rest += (i > 1 ? "/" : "") + parts[i];
    for (const Obj& candidate : all) {
        if (candidate.Name() != parts[0]) continue;
        if (parts.size() == 1) return candidate;
        // Child() tries every sibling of a name, so "a/b/c" finds the b that has a c.
        Obj found = candidate.Child(rest);
        if (found.Valid()) return found;
    }
    return {};
}

Obj World::Find(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) return {};
    return FindPath(Roots(), SplitPath(nameOrPath));
}

std::vector<Obj> World::FindShownWithTag(const std::string& tag) const {
    std::vector<Obj> out;
    for (const Obj& o : AllObjects())
        if (o.Get()->tag == tag && ActiveInHierarchy(o)) out.push_back(o);
    return out;
}

// ---------------------------------------------------------------- lifecycle

void World::Awaken(Obj root) {
    std::vector<Obj> tree;
    CollectTree(root, tree);
    std::vector<Component*> toCreate;
    for (const Obj& o : tree) {
        if (!ActiveInHierarchy(o)) continue;
        for (auto& c : o.Get()->components)
            if (!c->created_) toCreate.push_back(c.get());
    }
    // Mark first: a creation hook that shows another object must not create twice.
    for (Component* c : toCreate) c->created_ = true;
    for (Component* c : toCreate) {
        if (!c->object().Valid()) continue;
        // Queued before the hook runs, so a component comes ahead of those its own hook creates.
        pendingStart_.push_back(c);
        c->RunCreate();
    }
}

void World::AwakenComponent(Component* c) {
    if (!c || c->created_ || !ActiveInHierarchy(c->object())) return;
    c->created_ = true;
    pendingStart_.push_back(c);
    c->RunCreate();
}

void World::RunPendingStarts() {
    // Starts may create objects whose starts must also run before the frame.
    for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        std::vector<Component*> notYet;
        for (Component* c : batch) {
            Obj o = c->object();
            if (!o.Valid() || o.Get()->pendingDestroy) continue;
            if (!ActiveInHierarchy(o)) {
                notYet.push_back(c);
                continue;
            }
            if (!c->started_) {
                // Set before the hook, so a component that is queued twice still starts once.
                c->started_ = true;
                c->RunStart();
            }
        }
        // Hidden again before its start: it starts when it is next shown.
        for (Component* c : notYet) pendingStart_.push_back(c);
        // Nothing new was queued, only hidden components put back, so another pass would change
        // nothing.
        if (pendingStart_.size() == notYet.size()) break;
    }
}

template <class F>
static void ForEachActiveComponent(const World& world, F f) {
    // A snapshot, so that handlers may create and destroy freely; each is re-checked.
    std::vector<std::pair<Obj, Component*>> list;
    for (const Obj& o : world.AllObjects()) {
        if (!world.ActiveInHierarchy(o)) continue;
        for (auto& c : o.Get()->components) list.emplace_back(o, c.get());
    }
    // An object hidden or destroyed by an earlier hook is passed over, and one shown or created
    // during the pass waits for the next.
    for (auto& [o, c] : list) {
        if (!o.Valid() || !world.ActiveInHierarchy(o)) continue;
        f(c);
    }
}

void World::RunFrameHooks() {
    ForEachActiveComponent(*this, [](Component* c) {
        // A component's start comes before its first frame hook, even if it was created in the
        // middle of a frame.
        if (c->started_) c->RunFrame();
    });
}

void World::RunDrawHooks() {
    ForEachActiveComponent(*this, [](Component* c) {
        if (c->started_) c->RunDrawGui();
    });
}

double World::StillFor() const {
    if (!destroyQueue_.empty() || !componentQueue_.empty() || !pendingScreen_.empty()) return 0;
    // A hidden object's start waits for it to be shown.
    for (const Component* c : pendingStart_)
        if (c->object().Valid() && ActiveInHierarchy(c->object())) return 0;
    double still = kStillForever;
    for (const RoutineEntry& r : routines_) {
        if (!r.handle) continue;
        const auto& p = r.handle.promise();
        // Only a wait in seconds has a known end; for any other kind the next frame may matter.
        // With resumeAt 5.0 and the clock at 3.5, the routine allows 1.5 seconds.
        if (p.wait != WaitKind::Seconds) return 0;
        still = std::min(still, p.resumeAt - clock_.now);
    }
    for (const InvokeEntry& e : invokes_) still = std::min(still, e.at - clock_.now);
    // Only hooks that run: an inactive object's frame hook waits for it to be shown.
    ForEachActiveComponent(*this, [&still](Component* c) {
        if (c->started_) still = std::min(still, c->StillFor());
    });
    // An overdue routine or invoke gives a negative difference, which counts as due now.
    return std::max(0.0, still);
}

// Hidden objects are told as well, provided that their component has had its creation hook.
void World::RunPause(bool paused) {
    std::vector<std::pair<Obj, Component*>> list;
    for (const Obj& o : AllObjects())
        for (auto& c : o.Get()->components) list.emplace_back(o, c.get());
    for (auto& [o, c] : list)
        if (o.Valid() && c->created_) c->RunPause(paused);
}

void World::RunQuit() {
    std::vector<std::pair<Obj, Component*>> list;
    for (const Obj& o : AllObjects())
        for (auto& c : o.Get()->components) list.emplace_back(o, c.get());
    for (auto& [o, c] : list)
        if (o.Valid() && c->created_) c->RunQuit();
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Obj object) {
    SceneObject* o = object.Get();
    if (!o || o->pendingDestroy) return;
    // Marks the whole subtree at once but queues only its top, since DeleteObject takes the
    // children along. A repeated call finds the mark and does nothing.
    MarkDestroyed(object);
    destroyQueue_.push_back(object);
}

void World::MarkDestroyed(Obj object) {
    SceneObject* o = object.Get();
    if (!o) return;
    o->pendingDestroy = true;
    for (const Obj& c : o->children) MarkDestroyed(c);
}

void World::DeleteObject(Obj object) {
    SceneObject* o = object.Get();
    if (!o) return;
    // Works on a copy of the child list and goes depth first, so children are gone before their
    // parent's destruction hooks run.
    std::vector<Obj> children = o->children;
    for (const Obj& c : children) DeleteObject(c);
    for (auto& c : o->components) {
        if (c->created_) c->RunDestroyed();
        // After the hook, so that routines, invokes or starts it adds for this component are
        // dropped too.
        ForgetComponent(c.get());
    }
    o->components.clear();
    Free(object);
}

void World::DestroyComponent(Component* component) {
    if (!component) return;
    // The pointer is queued once, however often it is asked for; a second entry would outlive the
    // component.
    if (std::find(componentQueue_.begin(), componentQueue_.end(), component) == componentQueue_.end())
        componentQueue_.push_back(component);
}

void World::FlushDestroyed() {
    std::vector<Component*> components;
    components.swap(componentQueue_);
    // The pointer is only compared until an owner is found, because the component may already be
    // deleted. Those on objects marked for destruction are not found here and go with their object
    // below.
    for (Component* c : components) {
        SceneObject* o = nullptr;
        // Only if it still exists: its object may have gone before it.
        for (const Obj& obj : AllObjects())
            for (auto& owned : obj.Get()->components)
                if (owned.get() == c) o = obj.Get();
        if (!o) continue;
        if (c->created_) c->RunDestroyed();
        auto& list = o->components;
        list.erase(std::remove_if(list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                   list.end());
    }
    // Destruction hooks may destroy further objects, so this repeats until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<Obj> queue;
        queue.swap(destroyQueue_);
        for (const Obj& object : queue) {
            SceneObject* o = object.Get();
            if (!o) continue;
            if (SceneObject* p = o->parent.Get()) {
                p->children.erase(std::remove(p->children.begin(), p->children.end(), object), p->children.end());
            } else {
                screenRoots_.erase(std::remove(screenRoots_.begin(), screenRoots_.end(), object), screenRoots_.end());
                keptRoots_.erase(std::remove(keptRoots_.begin(), keptRoots_.end(), object), keptRoots_.end());
            }
            DeleteObject(object);
        }
    }
}

void World::ForgetComponent(const Component* component) {
    DropRoutines(component);
    DropInvokes(component);
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), component), pendingStart_.end());
}

void World::EndOfFrame() {
    FlushDestroyed();
    if (!pendingScreen_.empty() && clock_.frame >= pendingScreenFrame_) {
        // Copied and cleared first, so a screen requested while this one loads is not lost but
        // waits for a later EndOfFrame.
        std::string name = pendingScreen_;
        pendingScreen_.clear();
        std::string error;
        if (!ApplyScreen(name, error)) Log::Error(error);
        FlushDestroyed();
    }
    RunPendingStarts();
}

void World::Reset() {
    // Hooks run during the flush and may leave new entries behind, so the lists are cleared only
    // afterwards. Slots and their generations stay, which keeps old handles stale; the screen
    // loader and check stay as well.
    std::vector<Obj> roots = screenRoots_;
    roots.insert(roots.end(), keptRoots_.begin(), keptRoots_.end());
    for (const Obj& r : roots) Destroy(r);
    FlushDestroyed();
    screenRoots_.clear();
    keptRoots_.clear();
    DropAllRoutines();
    componentQueue_.clear();
    invokes_.clear();
    pendingStart_.clear();
    activeScreen_.clear();
    pendingScreen_.clear();
    clock_ = {};
}

// ---------------------------------------------------------------- screens

void World::LoadScreen(const std::string& name) {
    // The latest request replaces an earlier one.
    pendingScreen_ = name;
    pendingScreenFrame_ = clock_.frame;
}

void World::LoadScreenInBackground(const std::string& name) {
    pendingScreen_ = name;
    // Asked for in frame 10, the change waits until an EndOfFrame in which the clock has reached
    // frame 11.
    pendingScreenFrame_ = clock_.frame + 1;
}

// Flushes at once, so the old screen's destruction hooks have run before the loader builds
// anything. Kept objects stay.
void World::ClearScreen() {
    for (const Obj& r : std::vector<Obj>(screenRoots_)) Destroy(r);
    FlushDestroyed();
}

bool World::ApplyScreen(const std::string& name, std::string& error) {
    if (!screenLoader_) {
        error = "no screen loader for \"" + name + "\"";
        return false;
    }
    // A missing loader or a failed check returns before anything is cleared. A failure of the
    // loader itself comes after the old screen is gone and the new name is set.
    if (screenCheck_ && !screenCheck_(name, error)) return false;
    ClearScreen();
    activeScreen_ = name;
    return screenLoader_(name, error);
}

}  // namespace engine
