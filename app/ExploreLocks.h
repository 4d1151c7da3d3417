#pragma once
#include <string>
#include <unordered_set>
#include <vector>

namespace app {

// The locks of the screen, as the explorer enters them. Trying every setting would be too
// much (a four-digit dial has ten thousand), so each lock's inputs give way to two actions:
// its solution as the data holds it, and one wrong entry (the solution with its last entry
// changed), each a run of real taps from the lock as a relaunch shows it, as each lock's
// declaration says its buttons enter. An open lock is entered the same way: its inputs go on turning wheels and filling rows, which opens nothing more but
// would make every setting a screen of its own (four letter wheels have half a million).
class ExploreLocks {
public:
    struct Macro {
        std::string lock;                // "Script.field"
        std::vector<std::string> lines;  // runner lines
        bool opens = false;              // the solution, while the lock is closed
    };
    // Reads the locks of the screen as it stands. A lock whose solution no input can make
    // is a problem, reported once.
    void Refresh();
    bool IsLockInput(const std::string& binding) const { return inputs_.count(binding) != 0; }
    const std::vector<Macro>& Macros() const { return macros_; }
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::unordered_set<std::string> inputs_;
    std::vector<Macro> macros_;
    std::vector<std::string> problems_;
    std::unordered_set<std::string> reported_;
};

}  // namespace app
