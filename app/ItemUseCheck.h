#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/ReviewSession.h"

namespace app {

// `--check-item-uses`: in progress states of the walkthrough, every held item used on every
// button of a place, in its main view and each close-up; lists the uses that change nothing on
// screen and play no sound. By default at the place where the walkthrough stood; with
// `everywhere`, at every place the player can walk to from there without changing the progress
// (each distinct progress once), as a player who wanders off with the same bar would.
class ItemUseCheck {
public:
    // The exit code: 1 when some use goes unanswered.
    static int Run(ReviewSession& session, const std::vector<ProgressState>& states, bool everywhere);

private:
    explicit ItemUseCheck(ReviewSession& session) : session_(session) {}
    // The game continued from the state and walked to the place by its route, nothing open;
    // the progress then ("" when the walk no longer gets there).
    std::string Stand(const ProgressState& s, const std::string& place);
    // The places reachable through travel buttons, the state's own first, each with its route.
    std::vector<std::string> Reachable(const ProgressState& s);
    void TryAt(const ProgressState& s, const std::string& place, const std::vector<int>& held);

    struct Step {
        std::string view;  // the opener of the close-up the way is in, "" for the main view
        std::string way;   // the travel button's path
    };
    ReviewSession& session_;
    std::map<std::string, std::vector<Step>> routes_;  // by place, from where the state stands
    std::map<std::string, int> findings_;  // what went unanswered -> the walkthrough line of its state
    long tries_ = 0, placesTried_ = 0;
};

}  // namespace app
