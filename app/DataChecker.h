#pragma once
#include <string>

namespace app {

// Loads every screen and template under the data root, resolves every binding and reference,
// rasterises every sprite, and prints every problem at once. Returns the exit code.
int CheckData(const std::string& dataRoot);

}  // namespace app
