#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

namespace engine {

// A script for engine tests, registered as "Probe": every hook and handler is logged as
// "what:id" ("create:a", "Take:a 5"), and a test may give a hook or handler an action,
// by the same "what:id" key, that runs after it is logged.
class TestProbe : public Component {
public:
    std::string id;
    int value = 0;
    Obj target;
    std::vector<Obj> targets;
    Sprite sprite;

    void Ping();
    void Take(int n);
    void Scale(float f);
    void Say(const std::string& s);
    void Point(Obj o);

    static void Register();
    // Clears the log and the actions.
    static void Clear();
    static std::vector<std::string>& Events();
    static std::map<std::string, std::function<void(TestProbe&)>>& Actions();
    // The log as one line, only the entries starting with one of the prefixes (all if none).
    static std::string Joined(const std::vector<std::string>& prefixes = {});
    static int Count(const std::string& event);

protected:
    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { Note("frame"); }
    void OnDestroyed() override { Note("destroyed"); }

private:
    void Note(const std::string& what, const std::string& detail = "");
};

}  // namespace engine
