#include "platform/Clipboard.h"

#include <SDL.h>

#include <utility>

namespace engine {
namespace {

Clipboard::Backend& Current() {
    static Clipboard::Backend backend;
    return backend;
}

}  // namespace

void Clipboard::SetBackend(Backend backend) { Current() = std::move(backend); }

bool Clipboard::Set(const std::string& text) {
    if (Current().set) return Current().set(text);
#ifdef __EMSCRIPTEN__
    // SDL keeps the text to itself in a page: only the page's own backend reaches the
    // browser's clipboard.
    (void)text;
    return false;
#else
    return SDL_SetClipboardText(text.c_str()) == 0;
#endif
}

bool Clipboard::Get(std::string& out) {
    if (Current().get) return Current().get(out);
    out.clear();
#ifdef __EMSCRIPTEN__
    return false;
#else
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    out = text;
    SDL_free(text);
    return !out.empty();
#endif
}

}  // namespace engine
