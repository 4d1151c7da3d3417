#pragma once
#include "platform/Component.h"

namespace app {

// The engine's demo screen: a counter, and a panel that covers a button until it is opened.
class DemoCounter : public engine::Component {
public:
    engine::Obj label;
    engine::Obj cover;
    int count = 0;

    void Add(int amount);
    void Reset();
    void OpenCover();
    void Secret();

protected:
    void OnStart() override;

private:
    void Show();
};

}  // namespace app
