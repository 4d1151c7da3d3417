#pragma once
#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Reading the game's data files within bounds. The data is ours, but a broken or hostile
// file must cost a clear message that names it, never a crash, a hang or minutes of work.
namespace DataFile {

constexpr std::uintmax_t kMaxYamlBytes = 1 << 20;  // the largest screen is about 25 KB
constexpr int kMaxNesting = 64;                    // objects within objects; ours go 6 deep
constexpr std::size_t kMaxValues = 100000;         // every value, aliases expanded
constexpr std::uintmax_t kMaxSpriteBytes = 1 << 20;  // the largest picture is about 25 KB
constexpr std::size_t kMaxSvgElements = 5000;        // the busiest picture has about 320

// Parses a YAML file. False, with the reason (and line where there is one) in `problem`,
// when it is not a regular file, is too large, does not parse, nests too deep or expands
// (through aliases) to too many values.
bool LoadYaml(const std::string& path, YAML::Node& out, std::string& problem);

// "" when the picture at `path` may be drawn, else why not: too large a file, or an SVG
// with too many elements to rasterise in reasonable time.
std::string SpriteProblem(const std::string& path);

}  // namespace DataFile
}  // namespace engine
