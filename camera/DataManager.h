#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Picture.h"
#include "state/SaveCode.h"

// The photograph album: `itemcount` slots, each a picture or none, kept in the preference
// store as Base64 text of a JPEG under "ScreenShot" + slot. The first instance is kept
// across screens and is the one the camera mode uses.
class DataManager : public engine::Component {
public:
    static DataManager* instance;

    std::vector<std::shared_ptr<const engine::Picture>> pictures;
    std::vector<std::string> picbyte;
    int itemcount = 4;

    static constexpr int kJpegQuality = 75;

    static std::string Key(int slot) { return SaveCode::kAlbumPrefix + std::to_string(slot); }

    void Load();
    void Save();
    void DataReset();

    ~DataManager() override;

protected:
    void OnCreate() override;

private:
    void InitSSData();
    // The picture each slot's text was made from: a picture that comes back unchanged keeps
    // its text instead of being encoded again (and losing a little more at every save).
    std::vector<std::shared_ptr<const engine::Picture>> encoded_;
};
