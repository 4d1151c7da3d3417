#pragma once
#include <string>

#include "platform/DrawTarget.h"
#include "platform/Types.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

// The window (or, headless, the surface) frames are drawn into, its renderer and the
// offscreen canvas the frame is drawn to before it is letterboxed into the window.
class RenderWindow {
public:
    RenderWindow() = default;
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Notes what is asked for; in the browser, whether the page draws in software.
    void Configure(bool headless, int windowWidth, int windowHeight, bool vsync);
    // Brings up the video system, the window (none headless), its renderer and the canvas.
    bool Open(std::string& error);
    void Close();
    bool Headless() const { return headless_; }
    SDL_Renderer* Sdl() const { return renderer_; }
    // The canvas the frame is drawn to: replaced when the draw size changes.
    SDL_Texture*& Canvas() { return canvas_; }

    void SetVSync(bool vsync);
    // The size frames are drawn at: the canvas's, or a smaller window's letterbox (the size it
    // had while minimised). fullSize: a read wants the canvas's own.
    void ChooseDrawSize(bool fullSize, DrawTarget& target) const;
    // The canvas letterboxed into the window, shown.
    void Present();
    void FollowPage();
    Vec2 WindowToCanvas(float x, float y) const;
    // A point given as fractions of the window's width and height.
    Vec2 FractionToCanvas(float fx, float fy) const;

private:
    bool headless_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool pagePixels_ = false;  // a page's software frame: the window is in device pixels
    bool vsync_ = true;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* canvas_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless drawing surface
};

}  // namespace engine
