#pragma once
#include "platform/Component.h"

// The screen that offers a rewarded video before the hints.
class HintOkManager : public engine::Component {
public:
    void OKCleck();
    void BackClick();
};
