/*
 * Turns files into parsed trees or sprite verdicts, checking cost before doing the costly work.
 * Both entry points read through one bounded reader, which refuses by kind and size before loading
 * the bytes. YAML is then parsed and its tree walked once against the depth and value limits;
 * sprites that are SVG get a rough element count. Failures come back as text, including exceptions
 * thrown while parsing or walking.
 */
#include "platform/DataFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace DataFile {
namespace fs = std::filesystem;

namespace {

std::string Line(const YAML::Node& node) { return " (line " + std::to_string(node.Mark().line + 1) + ")"; }

// Every value once per path that reaches it, as a reader of the tree would meet it: an alias
// is the node it names, so one that contains itself, or doubles at every level, shows here
// with a bounded cost instead of in whoever walks the tree next.
bool WithinBounds(const YAML::Node& node, int depth, std::size_t& values, std::string& problem) {
    // The count is shared by the whole walk through the reference, so siblings add up and a tree
    // wide at every level stops here.
    if (++values > kMaxValues) {
        problem = "more than " + std::to_string(kMaxValues) + " values once its aliases are expanded" + Line(node);
        return false;
    }
    // The root is depth 0: a value at depth 64 passes, one at 65 is refused. This also ends the
    // recursion for an alias inside itself.
    if (depth > kMaxNesting) {
        problem = "nested deeper than " + std::to_string(kMaxNesting) + " levels (an alias inside itself?)" + Line(node);
        return false;
    }
    if (node.IsSequence()) {
        for (const auto& child : node)
            if (!WithinBounds(child, depth + 1, values, problem)) return false;
    } else if (node.IsMap()) {
        // Keys are values too, and may themselves be nested: {a: 1} counts three, the map, its key
        // and its value.
        for (const auto& kv : node)
            if (!WithinBounds(kv.first, depth + 1, values, problem) || !WithinBounds(kv.second, depth + 1, values, problem))
                return false;
    }
    return true;
}

bool ReadBounded(const std::string& path, std::uintmax_t limit, std::string& text, std::string& problem) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        problem = "not found";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        problem = "not a file";
        return false;
    }
    // The size is checked before the read, so an oversized file is never pulled into memory.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        problem = "cannot be read: " + ec.message();
        return false;
    }
    if (size > limit) {
        problem = "too large (" + std::to_string(size) + " bytes, at most " + std::to_string(limit) + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        problem = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace

bool LoadYaml(const std::string& path, YAML::Node& out, std::string& problem) {
    std::string text;
    if (!ReadBounded(path, kMaxYamlBytes, text, problem)) return false;
    try {
        out = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        problem = "line " + std::to_string(e.mark.line + 1) + ": " + e.msg;
        return false;
    } catch (const std::exception& e) {
        problem = e.what();
        return false;
    }
    // From here `out` already holds the parsed tree, even if the walk refuses it; callers must go
    // by the result.
    std::size_t values = 0;
    try {
        return WithinBounds(out, 0, values, problem);
    } catch (const std::exception& e) {
        problem = e.what();
        return false;
    }
}

std::string SpriteProblem(const std::string& path) {
    std::string text, problem;
    if (!ReadBounded(path, kMaxSpriteBytes, text, problem)) return problem;
    const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    if (!svg) return "";
    // Each '<' counts, closing tags and comments included, so <g></g> counts two: a cheap estimate
    // that needs no XML parser.
    const std::size_t elements = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
    if (elements > kMaxSvgElements)
        return "too complex to draw (" + std::to_string(elements) + " elements, at most " +
               std::to_string(kMaxSvgElements) + ")";
    return "";
}

}  // namespace DataFile
}  // namespace engine
