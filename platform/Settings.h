#pragma once
#include <string>

namespace engine {

// Settings of the game (addresses, ad-unit identifiers, durations) from data/settings.yaml.
class Settings {
public:
    static bool Load(const std::string& file, std::string& error);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static float GetFloat(const std::string& key, float fallback = 0);
    static void Set(const std::string& key, const std::string& value);  // tests and options
    static void Clear();
};

}  // namespace engine
