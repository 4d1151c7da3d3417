#pragma once
#include <string>

namespace app {

// Wires the services beside the world (store, audio, advertisements, app services) into the
// engine, so that launch, restart and kill treat them as a process would.
namespace Services {
void Configure(const std::string& lang);  // before boot
void Install();                           // after boot
}  // namespace Services

}  // namespace app
