#include "camera/DataManager.h"

#include <algorithm>

#include "platform/Base64.h"
#include "platform/Imaging.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Registry.h"
#include "platform/Types.h"

DataManager* DataManager::instance = nullptr;

DataManager::~DataManager() {
    if (instance == this) instance = nullptr;
}

void DataManager::OnCreate() {
    if (!instance) {
        instance = this;
        object().KeepAcrossScreens();
    }
    Load();
}

void DataManager::InitSSData() {
    int n = std::max(0, itemcount);
    pictures.assign(n, nullptr);
    picbyte.assign(n, "");
    encoded_.assign(n, nullptr);
}

namespace {

// The album holds only frames this game captured, never larger than its canvas; anything
// bigger was written by someone else and is refused before it is decoded.
const engine::Imaging::Limits kAlbumLimits{engine::kCanvasWidth, engine::kCanvasHeight, 16};

// Each slot's last stored text and what it decoded to (none when refused), shared by every
// album instance: screens and camera openings reload the album, but a slot is decoded
// again only when its text has changed.
struct Decoded {
    std::string text;
    std::shared_ptr<const engine::Picture> picture;
};
std::vector<Decoded>& DecodedSlots() {
    static std::vector<Decoded> slots;
    return slots;
}

std::shared_ptr<const engine::Picture> DecodeSlot(int slot, const std::string& text) {
    std::vector<Decoded>& cache = DecodedSlots();
    if (static_cast<int>(cache.size()) <= slot) cache.resize(slot + 1);
    Decoded& entry = cache[slot];
    if (entry.text == text && !text.empty()) return entry.picture;
    std::shared_ptr<engine::Picture> picture;
    std::vector<uint8_t> bytes;
    if (engine::Base64::Decode(text, bytes)) {
        picture = std::make_shared<engine::Picture>(engine::Imaging::Decode(bytes, kAlbumLimits));
        if (picture->empty()) picture = nullptr;
    }
    // A damaged or refused value shows as an empty slot; the other photographs stay usable.
    if (!picture) engine::Log::Debug(DataManager::Key(slot) + ": the photograph cannot be read");
    entry.text = text;
    entry.picture = picture;
    return picture;
}

}  // namespace

void DataManager::Load() {
    InitSSData();
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    for (int i = 0; i < itemcount; ++i) {
        std::string text = store.GetString(Key(i), "");
        if (text.empty()) continue;
        std::shared_ptr<const engine::Picture> picture = DecodeSlot(i, text);
        if (!picture) continue;
        picbyte[i] = std::move(text);
        pictures[i] = picture;
        encoded_[i] = picture;
    }
}

void DataManager::Save() {
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    for (int i = 0; i < itemcount && i < static_cast<int>(pictures.size()); ++i) {
        if (i >= static_cast<int>(picbyte.size())) picbyte.resize(i + 1);
        if (i >= static_cast<int>(encoded_.size())) encoded_.resize(i + 1);
        const auto& picture = pictures[i];
        if (!picture) {
            picbyte[i] = "";
            encoded_[i] = nullptr;
        } else if (picture != encoded_[i] || picbyte[i].empty()) {
            picbyte[i] = engine::Base64::Encode(engine::Imaging::EncodeJpeg(*picture, kJpegQuality));
            encoded_[i] = picture;
            // The next load shows the frame itself, not its JPEG decoded again.
            if (static_cast<int>(DecodedSlots().size()) <= i) DecodedSlots().resize(i + 1);
            DecodedSlots()[i] = {picbyte[i], picture};
        }
        store.SetString(Key(i), picbyte[i]);
    }
    store.Flush();
}

void DataManager::DataReset() {
    InitSSData();
    Save();
}

namespace {
const bool registered = engine::Script<DataManager>()
                            .Field("itemcount", &DataManager::itemcount)
                            .Handler("DataReset", &DataManager::DataReset)
                            .Register();
}
