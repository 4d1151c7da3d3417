#pragma once
#include <functional>
#include <string>

namespace engine {

// The system clipboard, for text the player carries elsewhere (a save code). SDL's on the
// desktop; a page hands in its own way to the browser's clipboard.
class Clipboard {
public:
    struct Backend {
        std::function<bool(const std::string&)> set;
        std::function<bool(std::string&)> get;  // false: nothing readable there
    };
    // Replaces the desktop's; an empty backend puts it back.
    static void SetBackend(Backend backend);
    static bool Set(const std::string& text);
    static bool Get(std::string& out);
};

}  // namespace engine
