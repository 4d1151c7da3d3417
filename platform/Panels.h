#pragma once
#include "platform/Component.h"

namespace engine {

// Opens and closes a close-up named by the button's argument (`Panels.Open up_sign`,
// `Panels.Close up_sign`), so a panel that only shows and hides needs no handler of its own
// place. One instance serves a screen: the binding finds it wherever it sits.
class Panels : public Component {
public:
    void Open(Obj panel);
    void Close(Obj panel);
};

}  // namespace engine
