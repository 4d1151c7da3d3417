#pragma once
#include <string>

// The player's reading and tapping aids: tap-area highlight, text size and language. Like
// the sound switches they live in memory from the launch on, so a new game's wiping of
// the store does not lose them; every save writes them back.
class PlayerSettings {
public:
    enum class Language { System, English, Japanese };
    static constexpr int kTextSizes[] = {100, 125, 150};

    // At launch: from the store, defaults for what is not there; applied at once.
    static void Restore();
    // Into the store, unflushed (the save that follows flushes).
    static void Write();

    static bool Highlight() { return highlight_; }
    static void SetHighlight(bool on);
    static int TextSize() { return textSize_; }
    // One of kTextSizes; anything else is the nearest of them.
    static void SetTextSize(int percent);
    static Language Lang() { return lang_; }
    static void SetLang(Language lang);

    // The store's spelling of a language, and back (unknown reads as System).
    static const char* LangKey(Language lang);
    static Language LangFromKey(const std::string& key);

private:
    static bool highlight_;
    static int textSize_;
    static Language lang_;
};
