#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawContext.h"

namespace engine {

// A frame's drawing as a list of calls, recorded from the tree, the draw hooks and the
// overlays. Two equal lists are the same picture, so a frame whose list equals the last
// drawn one needs no drawing at all; replaying a list onto the renderer draws the frame.
class DrawList : public DrawContext {
public:
    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color color) override;
    void DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) override;
    void DrawText(const std::string& text, const TextStyle& style, const Rect& rect) override;
    void DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                     Color tint) override;

    void Clear() { used_ = 0; }
    size_t Size() const { return used_; }
    void Replay(DrawContext& target) const;
    // The sprites the list draws: f(path, rect, tint).
    template <class F>
    void ForEachSprite(F f) const {
        for (size_t i = 0; i < used_; ++i)
            if (calls_[i].kind == Kind::Sprite) f(calls_[i].text, calls_[i].rect, calls_[i].color);
    }
    bool operator==(const DrawList& other) const;

private:
    enum class Kind : uint8_t { Fill, Rounded, Sprite, Text, Picture };
    struct Call {
        Kind kind;
        Rect rect;
        Color color;
        std::string text;  // the sprite's path or the text
        TextStyle style;
        std::shared_ptr<const Picture> picture;
        uint64_t version = 0;  // the picture's, or the text scale drawn at
        float radius = 0;
        bool operator==(const Call& other) const;
    };
    // Calls are reused from frame to frame, so an unchanged frame allocates nothing.
    Call& Next(Kind kind, const Rect& rect, Color color);
    std::vector<Call> calls_;
    size_t used_ = 0;
};

}  // namespace engine
