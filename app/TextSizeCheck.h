#pragma once
#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace app {

// Authored text sizes, in canvas pixels, that the layout can take: below the lower bound a
// text is a smudge, above the upper a single glyph is over a third of the canvas (and far
// larger sizes overflow the layout's arithmetic or ask for gigabytes of glyph raster).
constexpr int kMinTextSize = 8;
constexpr int kMaxTextSize = 400;

// Every text label of the parsed data (Resources::CheckAll first) within those bounds; each
// one outside is a problem naming its file and object.
void CheckTextSizes(std::vector<std::string>& problems);

// Every text label, and every other words a component may give it (a caption's cases), laid
// out in the label's box at each of the player's text sizes: one that overflows even at its
// smallest allowed size is a problem naming its file, object and the first size that fails.
void CheckTextFit(engine::Renderer& renderer, std::vector<std::string>& problems);

}  // namespace app
