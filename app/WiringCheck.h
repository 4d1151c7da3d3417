#pragma once
#include <string>
#include <vector>

namespace app {

// Checks of how data and scripts are wired together, beyond what loading a file can see:
// references a template forgot to set, a script name two classes registered, a button whose
// script is nowhere it could be found. Each problem names the file, the object and the name.
// Call after the data has been parsed (Resources::CheckAll).
void CheckWiring(std::vector<std::string>& problems);

}  // namespace app
