/*
 * Turns the save in a store into a line of text and back. Make writes the version, one
 * length-prefixed entry per key and four checksum bytes, then encodes the whole as Base64. Enter
 * undoes this into a separate in-memory store and migrates that, and it touches the real store
 * only after the last possible refusal. SaveGame's entry list decides which progress keys travel,
 * while settings and album keys are recognised by name.
 */
#include "state/SaveCode.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Base64.h"
#include "platform/PreferenceStore.h"
#include "state/SaveGame.h"

using engine::PreferenceStore;
using Kind = PreferenceStore::Kind;

namespace {

// The player's settings as the store keeps them beside the save.
const char* const kSettingKeys[] = {"se", "bgm", "highlight", "textsize", "lang"};

bool IsSetting(const std::string& key) {
    for (const char* k : kSettingKeys)
        if (key == k) return true;
    return false;
}

// Needs at least one digit after the prefix and nothing else: "ScreenShot0" passes, "ScreenShot"
// and "ScreenShot1a" do not.
bool IsAlbum(const std::string& key) {
    const std::string prefix = SaveCode::kAlbumPrefix;
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < key.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
    return true;
}

// Parse refuses the whole code over a single key that fails this test.
bool IsKeyText(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

struct Value {
    Kind kind;
    int i = 0;
    std::string s;
};

// "v<version>;" then per key: 'i' or 's', the key, ':', the value's length, ':', the value.
std::string Entry(const std::string& key, const PreferenceStore& store) {
    // The length lets a value contain ':' or ';' without escaping. A number 1 under open_cafe
    // becomes "iopen_cafe:1:1", the text "abc" under status0 becomes "sstatus0:3:abc".
    const bool text = store.KindOf(key) == Kind::String;
    const std::string value = text ? store.GetString(key, "") : std::to_string(store.GetInt(key, 0));
    return (text ? "s" : "i") + key + ":" + std::to_string(value.size()) + ":" + value;
}

// Walks the payload once with the cursor `at` and stops at the first departure from the format. On
// false, `out` may already hold the entries read so far, so the caller must not use it.
bool Parse(const std::string& payload, int& version, std::map<std::string, Value>& out) {
    size_t at = 0;
    // Reads one to ten digits that `end` must follow directly, and leaves the cursor behind `end`.
    // Ten digits always fit a long long; an eleventh fails because it is not `end`.
    auto number = [&](char end, long long& n) {
        size_t start = at;
        n = 0;
        while (at < payload.size() && std::isdigit(static_cast<unsigned char>(payload[at])) && at - start < 10)
            n = n * 10 + (payload[at++] - '0');
        if (at == start || at >= payload.size() || payload[at] != end) return false;
        ++at;
        return true;
    };
    long long v = 0;
    if (payload.empty() || payload[at++] != 'v' || !number(';', v)) return false;
    version = static_cast<int>(v);
    while (at < payload.size()) {
        const char type = payload[at++];
        if (type != 'i' && type != 's') return false;
        const size_t colon = payload.find(':', at);
        if (colon == std::string::npos) return false;
        const std::string key = payload.substr(at, colon - at);
        at = colon + 1;
        long long len = 0;
        // The order of these tests matters: number() moves the cursor past the second ':' before
        // the remaining size is measured. A length beyond the end is refused, so the substr below
        // gets exactly `len` bytes.
        if (!IsKeyText(key) || !number(':', len) || static_cast<size_t>(len) > payload.size() - at) return false;
        Value value{type == 'i' ? Kind::Int : Kind::String};
        value.s = payload.substr(at, static_cast<size_t>(len));
        at += static_cast<size_t>(len);
        if (value.kind == Kind::Int) {
            const std::string& t = value.s;
            size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
            // Refuses an empty value and a lone '-'. Eleven characters are enough for the longest
            // 32-bit number, -2147483648, and keep n far from overflowing before the range test.
            if (i == t.size() || t.size() > 11) return false;
            long long n = 0;
            for (; i < t.size(); ++i) {
                if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
                n = n * 10 + (t[i] - '0');
            }
            if (t[0] == '-') n = -n;
            if (n < INT32_MIN || n > INT32_MAX) return false;
            value.i = static_cast<int>(n);
            value.s.clear();
        }
        // emplace does not replace, so a key that appears twice makes the code invalid.
        if (!out.emplace(key, std::move(value)).second) return false;
    }
    return true;
}

}  // namespace

uint32_t SaveCode::Checksum(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string SaveCode::Make(const PreferenceStore& store, Options options) {
    std::string payload = "v" + std::to_string(SaveGame::kVersion) + ";";
    // Only what differs from a new game: a new game's defaults are absent keys.
    for (const SaveGame::Entry& e : SaveGame::Entries()) {
        // A value of the wrong kind is left out, just as SaveGame::Read would ignore it.
        if (!e.progress || store.KindOf(e.key) != e.kind) continue;
        if (e.kind == Kind::String && store.GetString(e.key, "").empty()) continue;
        // An empty slot is -1, so positions3 = 0 is written (item 0 lies there) while open_cafe =
        // 0 is skipped. A new number row with another default needs its own case here.
        if (e.kind == Kind::Int && store.GetInt(e.key, 0) == (e.key.rfind("positions", 0) == 0 ? -1 : 0)) continue;
        payload += Entry(e.key, store);
    }
    for (const std::string& key : store.Keys())
        if ((options.settings && IsSetting(key)) || (options.album && IsAlbum(key))) payload += Entry(key, store);
    const uint32_t crc = Checksum(payload);
    // Appended high byte first and after the checksum was taken, so it covers the payload alone.
    // Enter rebuilds the number in the same order.
    for (int shift = 24; shift >= 0; shift -= 8) payload += static_cast<char>((crc >> shift) & 0xFF);
    return engine::Base64::Encode(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
}

SaveCode::Result SaveCode::Enter(const std::string& code, PreferenceStore& store) {
    if (code.size() > kMaxLength) return Result::Damaged;
    // Mail and chat break long lines and add spaces: those go.
    std::string text;
    for (char c : code)
        if (!std::isspace(static_cast<unsigned char>(c))) text += c;
    if (text.empty()) return Result::Empty;
    std::vector<uint8_t> bytes;
    // The size test also keeps the end() - 4 below within the buffer.
    if (!engine::Base64::Decode(text, bytes) || bytes.size() < 4) return Result::Damaged;
    std::string payload(bytes.begin(), bytes.end() - 4);
    uint32_t crc = 0;
    for (size_t i = bytes.size() - 4; i < bytes.size(); ++i) crc = (crc << 8) | bytes[i];
    if (crc != Checksum(payload)) return Result::Damaged;
    int version = 0;
    std::map<std::string, Value> values;
    if (!Parse(payload, version, values) || version < 1) return Result::Damaged;
    if (version > SaveGame::kVersion) return Result::NewerVersion;

    // The code's save on its own, brought up to this version as a stored save would be.
    PreferenceStore incoming;
    incoming.OpenInMemory();
    for (const auto& [key, v] : values) {
        if (v.kind == Kind::Int) incoming.SetInt(key, v.i);
        else incoming.SetString(key, v.s);
    }
    // Set after the entries, so the version in the code's header wins over an entry of the same
    // key. Migrate chooses its renames by this number.
    incoming.SetInt(SaveGame::kVersionKey, version);
    SaveGame::Migrate(incoming, SaveGame::Migrations(), false);
    // A code with only settings or photographs ends here, before anything is deleted.
    if (!SaveGame::Exists(incoming)) return Result::NoProgress;

    // Nothing in the code says which options it was made with; its keys tell. One key of a group
    // is enough for the whole stored group to give way.
    bool settings = false, album = false;
    for (const std::string& key : incoming.Keys()) {
        settings = settings || IsSetting(key);
        album = album || IsAlbum(key);
    }
    // The old game goes whole (a key the code leaves out is a new game's default), and so do
    // the settings and the album where the code brings its own.
    for (const SaveGame::Entry& e : SaveGame::Entries())
        if (e.progress) store.DeleteKey(e.key);
    for (const std::string& key : store.Keys())
        if ((settings && IsSetting(key)) || (album && IsAlbum(key))) store.DeleteKey(key);
    // Goes by the entry list and not by the code's keys, so a key that is neither progress, a
    // setting nor the album never reaches the store.
    for (const SaveGame::Entry& e : SaveGame::Entries()) {
        if (!e.progress || incoming.KindOf(e.key) != e.kind) continue;
        if (e.kind == Kind::Int) store.SetInt(e.key, incoming.GetInt(e.key, 0));
        else store.SetString(e.key, incoming.GetString(e.key, ""));
    }
    for (const std::string& key : incoming.Keys()) {
        if (!IsSetting(key) && !IsAlbum(key)) continue;
        if (incoming.KindOf(key) == Kind::Int) store.SetInt(key, incoming.GetInt(key, 0));
        else store.SetString(key, incoming.GetString(key, ""));
    }
    // The loop above skips the version row because it is not progress. The values are already
    // migrated, and an older number here would make the next Read run the renames on them again.
    store.SetInt(SaveGame::kVersionKey, SaveGame::kVersion);
    return Result::Entered;
}
