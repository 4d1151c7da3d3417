#pragma once
#include <string>

#include "platform/Component.h"

// "EndScene": the panel of the endings seen, with continue, title and the store page.
class EndManager : public engine::Component {
public:
    engine::Obj end1;
    engine::Obj end2;
    std::string url;

    EndManager();

    void End2Button();
    void Titlebutton();
    void Onclick_link();

protected:
    void OnStart() override;
};
