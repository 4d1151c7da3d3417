#pragma once
#include "platform/Component.h"

// The close button of every item view.
class About : public engine::Component {
public:
    void OnClose();
};
