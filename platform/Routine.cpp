// Routines, timed invokes and the game clock they run on.
#include <algorithm>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/World.h"

namespace engine {

namespace {
// The routine being resumed. Dropped from inside itself (its owner stops its routines, or
// goes), it runs on to its next wait and is freed then, not under its own feet.
Routine::Handle g_running;
bool g_runningDropped = false;

void DestroyRoutine(Routine::Handle h) {
    if (h && h == g_running) g_runningDropped = true;
    else if (h) h.destroy();
}
}  // namespace

void World::Advance(float delta) {
    clock_.delta = delta;
    clock_.now += delta;
    ++clock_.frame;
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    readyFrame = World::Get().Clock().frame + 1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = WaitKind::Seconds;
    resumeAt = World::Get().Clock().now + s.value;
    return {};
}

void World::AddRoutine(Component* owner, Routine::Handle handle) {
    handle.resume();  // up to its first wait, as a call would
    if (handle.done()) {
        handle.destroy();
        return;
    }
    routines_.push_back({owner, handle});
}

void World::DropRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.owner == owner && r.handle) {
            DestroyRoutine(r.handle);
            r.handle = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
}

void World::ResumeRoutines(WaitKind phase) {
    // Routines started during this pass wait for the next one; one dropped by an earlier
    // resume is skipped, without skipping the others.
    std::vector<Routine::Handle> pass;
    for (const auto& r : routines_) pass.push_back(r.handle);
    for (Routine::Handle h : pass) {
        auto it = std::find_if(routines_.begin(), routines_.end(), [h](const RoutineEntry& r) { return r.handle == h; });
        if (!h || it == routines_.end()) continue;
        RoutineEntry entry = *it;
        auto& p = entry.handle.promise();
        bool ready = false;
        if (phase == WaitKind::EndOfFrame) {
            ready = p.wait == WaitKind::EndOfFrame;
        } else {
            ready = (p.wait == WaitKind::NextFrame && clock_.frame >= p.readyFrame) ||
                    (p.wait == WaitKind::Seconds && clock_.now + 1e-9 >= p.resumeAt);
        }
        if (!ready) continue;
        Obj owner = entry.owner->object();
        if (!owner.Valid() || owner.Get()->pendingDestroy) continue;
        p.wait = WaitKind::None;
        g_running = h;
        g_runningDropped = false;
        h.resume();
        g_running = {};
        if (g_runningDropped) {
            g_runningDropped = false;
            h.destroy();  // already out of the list
        } else if (h.done()) {
            for (auto& r : routines_)
                if (r.handle == h) r.handle = {};
            h.destroy();
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
}

void World::AddInvoke(Component* owner, std::string handler, float delay) {
    invokes_.push_back({owner, std::move(handler), clock_.now + delay});
}

void World::DropInvokes(const Component* owner) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [owner](const InvokeEntry& e) { return e.owner == owner; }),
                   invokes_.end());
}

void World::RunInvokes() {
    std::vector<InvokeEntry> due;
    for (const auto& e : invokes_)
        if (clock_.now + 1e-9 >= e.at) due.push_back(e);
    for (const auto& e : due) {
        // Taken off the queue only now: an earlier handler may have cancelled it.
        auto queued = std::find_if(invokes_.begin(), invokes_.end(), [&e](const InvokeEntry& q) {
            return q.owner == e.owner && q.handler == e.handler && q.at == e.at;
        });
        if (queued == invokes_.end()) continue;
        invokes_.erase(queued);
        // An earlier invoke may have destroyed this one's owner.
        bool alive = false;
        for (const Obj& o : AllObjects())
            for (auto& c : o.Get()->components)
                if (c.get() == e.owner) alive = true;
        if (!alive) continue;
        const ClassInfo* cls = e.owner->Class();
        const HandlerInfo* h = cls ? cls->FindHandler(e.handler) : nullptr;
        if (!h || h->arg != ArgKind::None) {
            Log::Error("Invoke: no handler \"" + e.handler + "\" on " + (cls ? cls->name : std::string("component")));
            continue;
        }
        h->call(*e.owner, {});
    }
}

void World::DropAllRoutines() {
    for (auto& r : routines_) DestroyRoutine(r.handle);
    routines_.clear();
}

}  // namespace engine
