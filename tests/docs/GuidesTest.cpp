// The guides for content authors hold their own example: the blocks that name a data file
// are written into a copy of the data, which must pass the checker and play as the guides'
// play-script blocks say. A guide that goes wrong fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DataCopy.h"

namespace {

struct Block {
    std::string info;  // the fence's words after ```
    std::string text;
    int line = 0;
};

std::vector<Block> Blocks(const std::string& file) {
    std::ifstream in(file);
    std::vector<Block> blocks;
    std::string line;
    bool inside = false;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.rfind("```", 0) != 0) {
            if (inside) blocks.back().text += line + "\n";
            continue;
        }
        inside = !inside;
        if (inside) blocks.push_back({line.substr(3), "", n});
    }
    return blocks;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "yaml data/GameScenes/park.yaml: children": the block's file and how it goes in.
struct Target {
    std::string file;  // under data/
    enum { None, NewFile, LastChildren, FirstChildren } how = None;
};

Target TargetOf(const Block& b) {
    Target t;
    size_t space = b.info.find(' ');
    if (space == std::string::npos) return t;
    std::string rest = b.info.substr(space + 1);
    size_t colon = rest.find(": ");
    t.file = rest.substr(0, colon);
    std::string how = colon == std::string::npos ? "" : rest.substr(colon + 2);
    if (how.empty()) t.how = Target::NewFile;
    else if (how == "children") t.how = Target::LastChildren;
    else if (how == "first children") t.how = Target::FirstChildren;
    return t;
}

// Writes the blocks of the guides into the copy; each guide's plays. Failures name the
// guide and the block's line.
void Apply(const DataCopy& data, const std::vector<std::string>& guides, std::vector<std::string>& plays) {
    for (const std::string& guide : guides) {
        const std::string path = std::string(GAME_SOURCE_ROOT) + "/docs/" + guide;
        std::vector<Block> blocks = Blocks(path);
        int written = 0;
        for (const Block& b : blocks) {
            SCOPED_TRACE(guide + ":" + std::to_string(b.line));
            if (b.info == "play") {
                plays.push_back(b.text);
                continue;
            }
            Target t = TargetOf(b);
            if (t.file.empty()) continue;  // an illustration (C++, a fragment)
            // The example is data only.
            ASSERT_EQ(t.file.rfind("data/", 0), 0u) << t.file;
            ASSERT_NE(t.how, Target::None) << b.info;
            const std::string rel = t.file.substr(5);
            if (t.how == Target::NewFile) {
                ASSERT_FALSE(std::ifstream(data.Path(rel)).good()) << rel << " already exists";
                data.Write(rel, b.text);
            } else {
                std::string text = ReadAll(data.Path(rel));
                size_t list = text.rfind("\nchildren:\n");
                ASSERT_NE(list, std::string::npos) << rel << " has no top-level children";
                if (t.how == Target::FirstChildren) text.insert(list + 11, b.text);
                else text += (text.empty() || text.back() == '\n' ? "" : "\n") + b.text;
                data.Write(rel, text);
            }
            ++written;
        }
        EXPECT_GT(written, 0) << guide << " has no data block";
    }
}

TEST(Guides, TheExampleOfTheLocationLockAndHintGuidesChecksAndPlays) {
    // In this order: the lock's blocks add to the shed, the hints quote the lock.
    const std::vector<std::string> guides = {"adding-a-location.md", "adding-a-lock.md", "adding-a-hint.md"};
    std::vector<std::string> plays;
    {
        DataCopy data;
        Apply(data, guides, plays);
        if (HasFatalFailure()) return;
        std::string checked;
        EXPECT_EQ(data.Game("--check-data", checked), 0) << checked;
        EXPECT_NE(checked.find("data check: 0 problems"), std::string::npos) << checked;
    }
    ASSERT_GE(plays.size(), 3u);
    // Each from a new game, as a player following that guide would.
    for (const std::string& script : plays) {
        DataCopy data;
        std::vector<std::string> unused;
        Apply(data, guides, unused);
        std::string played;
        EXPECT_EQ(data.Play(script, played), 0) << script << "\n" << played;
    }
}

}  // namespace
