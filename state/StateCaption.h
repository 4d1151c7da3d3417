#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "state/StateCondition.h"

// A caption that follows the game state: on its own text label, the first case whose
// condition in `when` holds gives the words (`text`, `ja`); with none, the label's own.
class StateCaption : public engine::Component {
public:
    std::vector<std::string> when;
    std::vector<std::string> text;
    std::vector<std::string> ja;

    std::string Check();
    std::vector<std::pair<std::string, std::string>> TextAlternatives() const override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();
    std::vector<StateCondition> conditions_;
    std::string ownText_, ownJa_;
    int shownCase_ = -2;  // none applied yet
};
