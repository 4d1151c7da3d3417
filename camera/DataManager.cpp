#include "camera/DataManager.h"

#include <algorithm>

#include "platform/Base64.h"
#include "platform/Imaging.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Registry.h"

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

void DataManager::Load() {
    InitSSData();
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    for (int i = 0; i < itemcount; ++i) {
        std::string text = store.GetString(Key(i), "");
        if (text.empty()) continue;
        std::vector<uint8_t> bytes;
        auto picture = std::make_shared<engine::Picture>();
        if (engine::Base64::Decode(text, bytes)) *picture = engine::Imaging::Decode(bytes);
        // A damaged value shows as an empty slot; the other photographs stay usable.
        if (picture->empty()) {
            engine::Log::Debug(Key(i) + " : 写真データを読み込めません");
            continue;
        }
        picbyte[i] = text;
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
const bool registered = engine::Script<DataManager>("DataManager")
                            .Field("itemcount", &DataManager::itemcount)
                            .Handler("DataReset", &DataManager::DataReset)
                            .Register();
}
