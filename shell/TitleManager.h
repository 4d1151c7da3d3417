#pragma once
#include "platform/Component.h"

// The title screen: new game (asking first when a saved game would be lost) and continue.
class TitleManager : public engine::Component {
public:
    engine::Obj LoadBtn;
    engine::Obj New_ok;

    void PushStartButton();
    void OkButton();
    void NoButton();
    void OnLoadBtn();

    static bool SavedGameExists();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void NewGame();
};
