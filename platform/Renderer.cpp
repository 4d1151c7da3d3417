#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/Resources.h"
#include "platform/TextLayout.h"

namespace engine {

Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init(bool headless, int windowWidth, int windowHeight, bool vsync, std::string& error) {
    headless_ = headless;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return false;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("fonts: ") + TTF_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (headless) {
        // No window at all: a software renderer on a surface the size of the canvas.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            error = std::string("surface: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window_ = SDL_CreateWindow("Escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("window: ") + SDL_GetError();
            return false;
        }
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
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
    return true;
}

void Renderer::ClearCaches() {
    for (auto& [_, t] : sprites_)
        if (t) SDL_DestroyTexture(t);
    sprites_.clear();
    for (auto& [_, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
    for (auto& p : pictures_) SDL_DestroyTexture(p.texture);
    pictures_.clear();
}

void Renderer::Shutdown() {
    ClearCaches();
    for (auto& [_, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (measureFont_) TTF_CloseFont(measureFont_);
    measureFont_ = nullptr;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Renderer::SetVSync(bool vsync) {
    if (renderer_ && !headless_) SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
}

void Renderer::BeginFrame() {
    ++frame_;
    SDL_SetRenderTarget(renderer_, canvas_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    DrawContext::SetCurrent(this);
}

static SDL_Rect Letterbox(int ww, int wh) {
    float scale = std::min(static_cast<float>(ww) / kCanvasWidth, static_cast<float>(wh) / kCanvasHeight);
    int w = static_cast<int>(kCanvasWidth * scale), h = static_cast<int>(kCanvasHeight * scale);
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void Renderer::EndFrame() {
    DrawContext::SetCurrent(nullptr);
    // Text textures not drawn for a while go, so a changing label cannot grow the cache.
    if (frame_ % 120 == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastUsed > 120) {
                SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
        pictures_.erase(std::remove_if(pictures_.begin(), pictures_.end(),
                                       [this](const PictureTexture& p) {
                                           if (frame_ - p.lastUsed <= 120) return false;
                                           SDL_DestroyTexture(p.texture);
                                           return true;
                                       }),
                        pictures_.end());
    }
    if (headless_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect dst = Letterbox(ow, oh);
    SDL_RenderCopy(renderer_, canvas_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

Vec2 Renderer::WindowToCanvas(float x, float y) const {
    if (!window_) return {x, y};
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Rect box = Letterbox(ww, wh);
    if (box.w <= 0 || box.h <= 0) return {-1, -1};
    return {(x - box.x) * kCanvasWidth / box.w, (y - box.y) * kCanvasHeight / box.h};
}

bool Renderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!renderer_) return false;
    if (beforeRead_) beforeRead_();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, canvas_);
    width = kCanvasWidth;
    height = kCanvasHeight;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    SDL_SetRenderTarget(renderer_, previous);
    return rc == 0;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w, h;
    if (!ReadFrame(rgba, w, h)) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

static SDL_Rect ToPixels(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::floor(r.x + r.w + 0.5f)), y1 = static_cast<int>(std::floor(r.y + r.h + 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Renderer::FillRect(const Rect& rect, Color color) {
    if (!renderer_ || color.a == 0) return;
    SDL_Rect r = ToPixels(rect);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &r);
}

SDL_Texture* Renderer::SpriteTexture(const std::string& path, int w, int h) {
    auto key = std::make_tuple(path, w, h);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    std::string error;
    SDL_Texture* texture = nullptr;
    std::string resolved = Resources::ResolveSprite(path);
    std::string file = Resources::PathOf(resolved);
    SDL_Surface* surface = nullptr;
    bool svg = resolved.size() > 4 && resolved.compare(resolved.size() - 4, 4, ".svg") == 0;
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        surface = svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (surface) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    } else if (!reportedMissing_[path]) {
        reportedMissing_[path] = true;
        Log::Error("sprite \"" + path + "\" cannot be loaded: " + IMG_GetError());
    }
    sprites_[key] = texture;
    return texture;
}

bool Renderer::LoadSprite(const std::string& path, int w, int h, std::string& error) {
    std::string file = Resources::PathOf(path);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = "sprite \"" + path + "\" not found";
        return false;
    }
    bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    SDL_Surface* surface = svg ? IMG_LoadSizedSVG_RW(rw, std::max(1, w), std::max(1, h)) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surface) {
        error = "sprite \"" + path + "\" cannot be read: " + IMG_GetError();
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

void Renderer::DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) {
    if (!renderer_ || sprite.empty() || tint.a == 0) return;
    SDL_Rect r = ToPixels(rect);
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Texture* t = SpriteTexture(sprite.path, r.w, r.h);
    if (!t) return;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_RenderCopy(renderer_, t, nullptr, &r);
}

TTF_Font* Renderer::Font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    if (!f) Log::Error("font \"" + fontPath_ + "\" cannot be opened: " + TTF_GetError());
    fonts_[size] = f;
    return f;
}

namespace {
// The layout's view of the renderer's fonts.
class TtfMeasure : public FontMeasure {
public:
    explicit TtfMeasure(std::function<TTF_Font*(int)> font) : font_(std::move(font)) {}
    int Width(const std::string& utf8, int size) override {
        TTF_Font* f = font_(size);
        int w = 0, h = 0;
        if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    int Height(int size) override {
        TTF_Font* f = font_(size);
        return f ? TTF_FontHeight(f) : size;
    }
    int LineSkip(int size) override {
        TTF_Font* f = font_(size);
        return f ? TTF_FontLineSkip(f) : size;
    }

private:
    std::function<TTF_Font*(int)> font_;
};
}  // namespace

TextBlock Renderer::LayOutText(const std::string& text, const TextStyle& style, const Rect& rect) {
    SDL_Rect box = ToPixels(rect);
    // One font, resized, measures every size tried: shrinking must not open a font per size.
    TtfMeasure measure([this](int size) -> TTF_Font* {
        if (!measureFont_) {
            measureFont_ = TTF_OpenFont(fontPath_.c_str(), size);
            measureSize_ = size;
        }
        if (measureFont_ && measureSize_ != size && TTF_SetFontSize(measureFont_, size) == 0) measureSize_ = size;
        return measureFont_;
    });
    return TextLayout::LayOut(text, TextLayout::Scaled(style.size), box.w, box.h, style.wrap, measure);
}

void Renderer::DrawText(const std::string& text, const TextStyle& style, const Rect& rect) {
    if (!renderer_ || text.empty() || style.color.a == 0) return;
    SDL_Rect box = ToPixels(rect);
    uint32_t packed = (uint32_t(style.color.r) << 24) | (uint32_t(style.color.g) << 16) | (uint32_t(style.color.b) << 8) |
                      style.color.a;
    int size = TextLayout::Scaled(style.size);
    int shape = (style.wrap ? 1 : 0) | static_cast<int>(style.align) << 1;
    TextKey key{text, size, box.w, box.h, shape, packed};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextBlock block = LayOutText(text, style, rect);
        TTF_Font* font = Font(block.size);
        if (!font) return;
        SDL_Color c{style.color.r, style.color.g, style.color.b, 255};
        int skip = TTF_FontLineSkip(font);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, block.width), std::max(1, block.height), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        SDL_FillRect(s, nullptr, 0);
        for (size_t i = 0; i < block.lines.size(); ++i) {
            if (block.lines[i].empty()) continue;
            SDL_Surface* line = TTF_RenderUTF8_Blended(font, block.lines[i].c_str(), c);
            if (!line) continue;
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_Rect at{0, static_cast<int>(i) * skip, line->w, line->h};
            if (style.align == Align::Center) at.x = (s->w - line->w) / 2;
            else if (style.align == Align::Right) at.x = s->w - line->w;
            SDL_BlitSurface(line, nullptr, s, &at);
            SDL_FreeSurface(line);
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        TextTexture entry{t, s->w, s->h, frame_};
        SDL_FreeSurface(s);
        if (!t) return;
        it = texts_.emplace(key, entry).first;
    }
    TextTexture& tt = it->second;
    tt.lastUsed = frame_;
    SDL_Rect dst{box.x, box.y, tt.w, tt.h};
    if (style.align == Align::Center) dst.x = box.x + (box.w - tt.w) / 2;
    else if (style.align == Align::Right) dst.x = box.x + box.w - tt.w;
    if (style.valign == VAlign::Middle) dst.y = box.y + (box.h - tt.h) / 2;
    else if (style.valign == VAlign::Bottom) dst.y = box.y + box.h - tt.h;
    SDL_SetTextureAlphaMod(tt.texture, style.color.a);
    SDL_RenderCopy(renderer_, tt.texture, nullptr, &dst);
}

void Renderer::DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                           Color tint) {
    if (!renderer_ || !picture || picture->empty()) return;
    PictureTexture* found = nullptr;
    for (auto& p : pictures_)
        if (p.picture == picture.get()) found = &p;
    if (found && found->version != version) {
        SDL_DestroyTexture(found->texture);
        found->texture = nullptr;
    }
    if (!found) {
        pictures_.push_back({picture.get(), version, nullptr, frame_});
        found = &pictures_.back();
    }
    if (!found->texture) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC, picture->width,
                                           picture->height);
        if (!t) return;
        SDL_UpdateTexture(t, nullptr, picture->rgb.data(), picture->width * 3);
        found->texture = t;
        found->version = version;
    }
    found->lastUsed = frame_;
    SDL_Rect r = ToPixels(rect);
    SDL_SetTextureColorMod(found->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(found->texture, tint.a);
    SDL_RenderCopy(renderer_, found->texture, nullptr, &r);
}

}  // namespace engine
