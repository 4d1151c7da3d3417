#pragma once
#include <string>

#include "platform/Engine.h"

namespace app {

// Wires the services beside the world (store, audio, advertisements, app services) into the
// engine, so that launch, restart and kill treat them as a process would.
namespace Services {
void Configure(const std::string& lang);  // before boot
void Install();                           // after boot
// The engine booted between the two: false with the reason in `error`.
bool Boot(const engine::EngineOptions& options, const std::string& lang, std::string& error);
// A tool's boot: no window and no sound, a frame drawn only when its pixels are read, and the
// log kept off the terminal (errors still go to game.log).
bool BootTool(engine::EngineOptions options, const std::string& lang, std::string& error);
}  // namespace Services

}  // namespace app
