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
//   --check-item-uses    every held item used on every button of the place the player is at
//                        (with --everywhere, of every place they can walk to), in its main
//                        view and each close-up (ItemUseCheck). Exit code 1 when a use goes
//                        unanswered.
// Both take [--walkthrough FILE]; by default the checkout's tests/play/walkthrough.play. The
// sheets take [--places A,B,...] to draw only those places and [--scale 100|125|150] for the text size.
namespace StateSheets {
int Main(const std::vector<std::string>& args, const engine::EngineOptions& options, const std::string& lang,
         bool sheets);
}  // namespace StateSheets

}  // namespace app
