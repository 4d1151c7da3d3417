#include "app/Services.h"

#include "platform/Engine.h"
#include "platform/Text.h"

namespace app {
namespace Services {

void Configure(const std::string& lang) { engine::Text::SetJapanese(lang == "ja"); }

void Install() {}

}  // namespace Services
}  // namespace app
