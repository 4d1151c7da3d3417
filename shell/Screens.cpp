#include "shell/Screens.h"

#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/Settings.h"

namespace {

// A screen the code moves to that is not there would leave the player stuck on the screen
// before it; the first screen comes from the settings.
void CheckScreens(std::vector<std::string>& problems, std::vector<std::string>&) {
    std::vector<std::string> names(std::begin(Screens::All), std::end(Screens::All));
    const std::string first = engine::Settings::GetString("firstScreen");
    if (first.empty()) problems.push_back("settings.yaml: no firstScreen");
    else names.push_back(first);
    for (const std::string& name : names)
        if (!engine::Resources::ScreenExists(name))
            problems.push_back("screens/" + name + ".yaml: missing (the game moves to screen \"" + name + "\")");
}

const bool registered = (engine::Resources::AddCheck(CheckScreens), true);

}  // namespace
