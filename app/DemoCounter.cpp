/*
 * Keeps a number and mirrors it into a text label. Handlers that change the number call Show
 * afterwards, since nothing else refreshes the label.
 */
#include "app/DemoCounter.h"

#include "platform/Registry.h"
#include "platform/Text.h"

namespace app {

void DemoCounter::OnStart() { Show(); }

void DemoCounter::Add(int amount) {
    count += amount;
    Show();
}

void DemoCounter::Reset() {
    count = 0;
    Show();
}

void DemoCounter::OpenCover() { cover.Hide(); }

void DemoCounter::Secret() {
    count = 100;
    Show();
    // Destroying the button that called us: it goes at the end of the frame.
    cover.Destroy();
}

void DemoCounter::Show() {
    // A label without a Text component is passed over: the count still changes, but nothing is
    // shown.
    if (auto* t = label.GetComponent<engine::Text>()) t->SetText(std::to_string(count));
}

namespace {
// Runs as a static initialiser, before any code asks for the script by name. The strings are the
// names the fields and handlers are known by outside this class.
const bool registered = engine::Script<DemoCounter>()
                            .Field("label", &DemoCounter::label)
                            .Field("cover", &DemoCounter::cover)
                            .Handler("Add", &DemoCounter::Add)
                            .Handler("Reset", &DemoCounter::Reset)
                            .Handler("OpenCover", &DemoCounter::OpenCover)
                            .Handler("Secret", &DemoCounter::Secret)
                            .Register();
}

}  // namespace app
