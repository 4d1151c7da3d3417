#include "app/RunnerHooks.h"

namespace app {
namespace RunnerHooks {

size_t AudioRecordSize() { return 0; }

bool ExpectAudio(const std::vector<std::string>&, size_t, std::string& reason) {
    reason = "not available (no audio record yet)";
    return false;
}

bool ExpectStore(const std::string&, const std::string&, std::string& reason) {
    reason = "not available (no preference store yet)";
    return false;
}

bool Ads(const std::vector<std::string>&, std::string& reason) {
    reason = "not available (no advertisement service yet)";
    return false;
}

}  // namespace RunnerHooks
}  // namespace app
