#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace app {

// Two reviews of every place along the walkthrough's progress states (each distinct save
// the walkthrough makes is one state):
//   --state-sheets DIR   a contact sheet per place (DIR/<place>.png and a .txt naming its
//                        rows): the main view and each close-up the player can open, one row
//                        per state in which any of them looks different;
//   --check-item-uses    every held item used on every button of the place the player is at,
//                        in its main view and each close-up; lists the uses that change
//                        nothing on screen and play no sound. Exit code 1 when any is found.
// Both take [--walkthrough FILE]; by default the checkout's tests/play/walkthrough.play. The
// sheets take [--places A,B,...] to draw only those places.
namespace StateSheets {
int Main(const std::vector<std::string>& args, const engine::EngineOptions& options, const std::string& lang,
         bool sheets);
}  // namespace StateSheets

}  // namespace app
