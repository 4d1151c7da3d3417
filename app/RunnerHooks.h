#pragma once
#include <string>
#include <vector>

namespace app {

// The runner's view of the services beside the world: the audio record, the preference
// store as a fresh process would read it, and the local advertisement service.
namespace RunnerHooks {
size_t AudioRecordSize();
bool ExpectAudio(const std::vector<std::string>& args, size_t mark, std::string& reason);
bool ExpectStore(const std::string& key, const std::string& value, std::string& reason);
bool Ads(const std::vector<std::string>& args, std::string& reason);
}  // namespace RunnerHooks

}  // namespace app
