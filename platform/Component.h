#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

struct ClassInfo;
class DrawContext;

// A component attached to a scene object: scripts and widgets. The world calls the hooks
// through non-virtual runners, so a subclass never has to call its parent's hook.
class Component {
public:
    virtual ~Component();

    Obj object() const { return owner_; }
    const ClassInfo* Class() const { return class_; }
    bool Started() const { return started_; }

    // Calls a no-argument handler of this script by its registered name after a delay in
    // game time. An unknown name goes to the error log.
    void Invoke(const std::string& handler, float delaySeconds);
    void CancelInvokes();
    // Runs the routine up to its first wait; it belongs to this component and ends with it.
    void StartRoutine(Routine routine);
    void StopRoutines();

    // Widgets draw themselves into the rectangle of their object and may take taps.
    virtual void Draw(DrawContext&, const Rect&) {}
    virtual bool TakesTaps() const { return false; }
    // Other words (English, Japanese) this component may put into its object's text label,
    // so the data check can lay each out in the label's box as it would the label's own.
    virtual std::vector<std::pair<std::string, std::string>> TextAlternatives() const { return {}; }

protected:
    virtual void OnCreate() {}         // creation hook: while the template is instantiated
    virtual void OnStart() {}          // start hook: once, before the object's first frame
    virtual void OnFrame() {}          // frame hook
    virtual void OnDrawGui() {}        // draw hook: once per drawn frame, after the tree
    virtual void OnPause(bool) {}      // pause hook: the application is paused or resumed
    virtual void OnQuit() {}           // quit hook
    virtual void OnDestroyed() {}      // the object is being removed
    // Game seconds for which this component's hooks change nothing unless input, an invoke
    // or a routine comes first; 0 while it moves something by the clock (a fade, a shake).
    // An idle loop sleeps on it, so a hook that acts on time alone must say so here. Hooks
    // that only poll input or game state need not.
    virtual double StillFor() const { return kStillForever; }

private:
    friend class World;
    void RunCreate();
    void RunStart();
    void RunFrame() { OnFrame(); }
    void RunDrawGui() { OnDrawGui(); }
    void RunPause(bool paused) { OnPause(paused); }
    void RunQuit() { OnQuit(); }
    void RunDestroyed() { OnDestroyed(); }

    Obj owner_;
    const ClassInfo* class_ = nullptr;
    bool created_ = false;
    bool started_ = false;
};

}  // namespace engine
