#pragma once
#include <string>
#include <unordered_set>
#include <vector>

namespace app {

// The locks of the screen, as the explorer enters them: where trying every setting would
// be too much (a four-digit dial has ten thousand), each lock's inputs give way to two
// actions, its solution as the data holds it and one wrong entry, each a run of real taps.
class ExploreLocks {
public:
    // Reads the locks of the screen as it stands.
    void Refresh();
    bool IsLockInput(const std::string& binding) const { return inputs_.count(binding) != 0; }
    // Two actions per lock (the solution, then a wrong entry), each its runner lines.
    const std::vector<std::vector<std::string>>& Macros() const { return macros_; }

private:
    std::unordered_set<std::string> inputs_;
    std::vector<std::vector<std::string>> macros_;
};

}  // namespace app
