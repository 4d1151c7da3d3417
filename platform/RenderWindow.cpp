#include "platform/RenderWindow.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/StartupTrace.h"

namespace engine {

#ifdef __EMSCRIPTEN__
// Whether the page draws in software: its WebGL is drawn by the CPU (no usable GPU, so the
// browser emulates one), or it has no WebGL at all (then SDL's GL path would stop the start).
EM_JS(int, PageDrawsInSoftware, (), {
    try {
        if (typeof WebGLRenderingContext === 'undefined') return 1;
        var gl = document.createElement('canvas').getContext('webgl');
        if (!gl) return 1;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        return /SwiftShader|llvmpipe|softpipe|Software|Basic Render/i.test(name) ? 1 : 0;
    } catch (e) {
        return 1;
    }
});

static bool PagePixels(int& w, int& h) {
    double cw = 0, ch = 0;
    if (emscripten_get_element_css_size("#canvas", &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw < 1 || ch < 1)
        return false;
    double ratio = emscripten_get_device_pixel_ratio();
    // Never more pixels than the canvas's own across the letterboxed picture: past that a
    // frame costs more and shows nothing new, and the browser scales the rest.
    double scale = std::min(cw * ratio / kCanvasWidth, ch * ratio / kCanvasHeight);
    if (scale > 1) ratio /= scale;
    w = std::max(1, static_cast<int>(std::lround(cw * ratio)));
    h = std::max(1, static_cast<int>(std::lround(ch * ratio)));
    return true;
}
#endif

void RenderWindow::Configure(bool headless, int windowWidth, int windowHeight, bool vsync) {
    headless_ = headless;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
#ifdef __EMSCRIPTEN__
    // Emulated WebGL costs several times our own culled software frame (a splash fade took
    // 1.3-1.5 cores against 0.4-0.5), so there the page draws in software and sends one
    // picture per drawn frame. A GPU keeps WebGL: it draws a frame for almost no CPU.
    pagePixels_ = !headless && PageDrawsInSoftware();
    // SDL's software framebuffer on a page is the window's size, so that window is sized in
    // device pixels (and follows the page itself, FollowPage) to stay as sharp. Before the
    // page is laid out it keeps the size it was given.
    if (pagePixels_) PagePixels(windowWidth_, windowHeight_);
#endif
    vsync_ = vsync;
}

bool RenderWindow::Open(std::string& error) {
    if (renderer_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return false;
    }
    StartupTrace::Mark("video");
    if (headless_) {
        // No window at all: a software renderer on a surface the size of the canvas.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            error = std::string("surface: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (pagePixels_) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
#ifdef __EMSCRIPTEN__
        // No title: SDL would put it in place of the page's, the game's name in the player's
        // language.
        const char* title = nullptr;
#else
        const char* title = "Escape";
#endif
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth_, windowHeight_,
                                   pagePixels_ ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("window: ") + SDL_GetError();
            return false;
        }
        StartupTrace::Mark("window");
        // The software renderer draws into the window's surface, which SDL would otherwise back
        // with an OpenGL texture: that loads the whole GL stack (some 50 ms at start) only to
        // copy one finished picture. The window system shows the surface as it is.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if !defined(__EMSCRIPTEN__)
        // Our own culled frame at the window's size costs a few milliseconds and only when the
        // picture changes, while an OpenGL renderer costs 100 ms or more to bring up and, where
        // it is drawn by the CPU (no GPU driver), several times our frame per fade frame.
        // SDL_RENDER_DRIVER in the environment still chooses another.
        const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
        if (!chosen || !*chosen) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
#endif
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("renderer: ") + SDL_GetError();
        return false;
    }
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kCanvasWidth, kCanvasHeight);
    if (!canvas_) {
        error = std::string("canvas: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    StartupTrace::Mark("renderer");
    return true;
}

void RenderWindow::Close() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void RenderWindow::SetVSync(bool vsync) {
    vsync_ = vsync;
    if (renderer_ && !headless_) SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
}

static SDL_Rect Letterbox(int ww, int wh) {
    float scale = std::min(static_cast<float>(ww) / kCanvasWidth, static_cast<float>(wh) / kCanvasHeight);
    int w = static_cast<int>(kCanvasWidth * scale), h = static_cast<int>(kCanvasHeight * scale);
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void RenderWindow::ChooseDrawSize(bool fullSize, DrawTarget& target) const {
    if (headless_ || fullSize) {
        target.w = kCanvasWidth;
        target.h = kCanvasHeight;
        return;
    }
    // Before the window opens, the size asked for (rasters made ahead are made at it).
    int ow = windowWidth_, oh = windowHeight_;
    if (renderer_) {
        // The software renderer gives the size of the target being drawn, not the window's.
        SDL_Texture* drawn = SDL_GetRenderTarget(renderer_);
        if (drawn) SDL_SetRenderTarget(renderer_, nullptr);
        int rc = SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (drawn) SDL_SetRenderTarget(renderer_, drawn);
        if (rc != 0) return;
    }
    SDL_Rect box = Letterbox(ow, oh);
    if (box.w <= 0 || box.h <= 0) return;  // minimised: the size it had
    // A window larger than the canvas gets the canvas scaled up, as before.
    bool smaller = box.w < kCanvasWidth;
    target.w = smaller ? box.w : kCanvasWidth;
    target.h = smaller ? box.h : kCanvasHeight;
}

void RenderWindow::Present() {
    SDL_SetRenderTarget(renderer_, nullptr);
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect dst = Letterbox(ow, oh);
    if (dst.w != ow || dst.h != oh) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // Unscaled unless the window changed size since the frame began (it is redrawn then).
    SDL_RenderCopy(renderer_, canvas_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void RenderWindow::FollowPage() {
#ifdef __EMSCRIPTEN__
    int w = 0, h = 0, ww = 0, wh = 0;
    if (!pagePixels_ || !window_ || !PagePixels(w, h)) return;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (w != ww || h != wh) SDL_SetWindowSize(window_, w, h);
#endif
}

Vec2 RenderWindow::WindowToCanvas(float x, float y) const {
    if (!window_) return {x, y};
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Rect box = Letterbox(ww, wh);
    if (box.w <= 0 || box.h <= 0) return {-1, -1};
    return {(x - box.x) * kCanvasWidth / box.w, (y - box.y) * kCanvasHeight / box.h};
}

Vec2 RenderWindow::FractionToCanvas(float fx, float fy) const {
    if (!window_) return {fx * kCanvasWidth, fy * kCanvasHeight};
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    return WindowToCanvas(fx * static_cast<float>(ww), fy * static_cast<float>(wh));
}

}  // namespace engine
