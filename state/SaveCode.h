#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class PreferenceStore;
}

// A saved game as one line of text, to carry it to another device or browser: the save's
// format version, every progress key that differs from a new game's and, if the player
// chooses, the settings and the album; all of it checksummed and Base64-encoded. A code of an
// older version loads through the save's migrations; a damaged code, or one from a newer
// version, is refused and changes nothing.
class SaveCode {
public:
    struct Options {
        bool settings = false;  // text size, language, highlight, sound switches
        bool album = false;     // the four photographs (large)
    };
    // The album's keys: this and the slot number.
    static constexpr const char* kAlbumPrefix = "ScreenShot";
    // Longest code accepted: far above any real save with its album.
    static constexpr size_t kMaxLength = 8u << 20;

    // CRC-32 (the common one, of zip and PNG), the code's check.
    static uint32_t Checksum(const std::string& bytes);

    static std::string Make(const engine::PreferenceStore& store, Options options);

    enum class Result { Entered, Empty, Damaged, NewerVersion, NoProgress };
    // Replaces the saved game in the store with the code's (and the settings or the album if
    // the code carries them; else those stay), unflushed. Anything but Entered leaves the
    // store untouched.
    static Result Enter(const std::string& code, engine::PreferenceStore& store);
};
