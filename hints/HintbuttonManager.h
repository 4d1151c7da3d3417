#pragma once
#include "platform/Component.h"

// The hint button of the game screen: on to the screen that offers the video.
class HintbuttonManager : public engine::Component {
public:
    void Onclick_hintbutton();
};
