/*
 * Holds the settings as strings in one map shared by the whole process, and converts them only
 * when they are read. Load adds to the map without clearing it, so a later Load or Set overrides
 * the same key and leaves the others; Clear empties it.
 */
#include "platform/Settings.h"

#include "platform/DataFile.h"

#include <cstdlib>
#include <map>

namespace engine {
namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> values;
    return values;
}
}  // namespace

bool Settings::Load(const std::string& file, std::string& error) {
    YAML::Node root;
    std::string problem;
    if (!DataFile::LoadYaml(file, root, problem)) {
        error = file + ": " + problem;
        return false;
    }
    try {
        if (!root.IsMap()) {
            error = file + ": settings must be a map of keys to values";
            return false;
        }
        for (const auto& kv : root) {
            if (!kv.first.IsScalar() || !kv.second.IsScalar()) {
                // The parser counts lines from 0, people from 1.
                error = file + ": line " + std::to_string(kv.first.Mark().line + 1) + ": a setting is a name and a single value";
                return false;
            }
            // Stored as they are read: if a later entry is refused, those before it stay set.
            Values()[kv.first.as<std::string>()] = kv.second.as<std::string>();
        }
        return true;
    } catch (const YAML::Exception& e) {
        error = file + ": " + e.what();
        return false;
    }
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    auto it = Values().find(key);
    return it == Values().end() ? fallback : it->second;
}

float Settings::GetFloat(const std::string& key, float fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    // The whole text must be a number: "30" gives 30, while "30s" stops at the "s" and gives the
    // fallback.
    return (end && *end == '\0') ? v : fallback;
}

void Settings::Set(const std::string& key, const std::string& value) { Values()[key] = value; }
void Settings::Clear() { Values().clear(); }

}  // namespace engine
