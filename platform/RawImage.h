#pragma once
#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/Types.h"

namespace engine {

struct Picture;

// Shows a picture made at run time (a photograph); nothing while it has none.
class RawImage : public Component {
public:
    Color color{255, 255, 255, 255};
    bool raycast = true;

    void SetPicture(std::shared_ptr<const Picture> picture);
    const std::shared_ptr<const Picture>& GetPicture() const { return picture_; }

    void Draw(DrawContext& ctx, const Rect& rect) override;
    bool TakesTaps() const override { return raycast; }

private:
    std::shared_ptr<const Picture> picture_;
    uint64_t version_ = 0;
};

}  // namespace engine
