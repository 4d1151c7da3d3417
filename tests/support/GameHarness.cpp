/*
 * Runs the real game inside the test program and gives tests handles on its store, frames, audio
 * record and log. Boot prepares a mirrored data root and starts the engine once; Reset then kills
 * the game and gives the next case a new store folder, cleared records and a new runner. Launch
 * and Tap go through Run to that runner, while Frames drives the engine directly. The data root,
 * the temporary folder and the store counter are shared by all harnesses in the process.
 */
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Services.h"
#include "platform/Audio.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "stage/Move.h"

namespace fs = std::filesystem;

namespace {

std::string g_root;   // the test data root
std::string g_temp;   // everything this program writes
// Raised on each Reset and never set back, so a store folder is not reused within a run.
int g_storeCount = 0;

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "gametest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

// Runs at program exit. remove_all deletes the links in the mirror without following them, so the
// real data stays.
void RemoveTemp() {
    std::error_code ec;
    if (!g_temp.empty()) fs::remove_all(g_temp, ec);
}

// Directories the tests add files to are real directories of links; the rest is one link.
void Mirror(const fs::path& real, const fs::path& into, int depth) {
    fs::create_directories(into);
    for (const auto& e : fs::directory_iterator(real)) {
        std::string name = e.path().filename().string();
        // A directory that tests add files to must be in this list: a write through a directory
        // link would land in the real data. The depth test limits this to the top level, so the
        // contents of screens are linked one by one.
        bool open = depth == 0 && (name == "screens" || name == "GameScenes" || name == "about");
        if (open && e.is_directory()) Mirror(e.path(), into / name, depth + 1);
        else fs::create_directory_symlink(e.path(), into / name);
    }
    // Creates the three even when the real data lacks them.
    if (depth == 0)
        for (const char* d : {"screens", "GameScenes", "about"}) fs::create_directories(into / d);
}

// The stream would follow a link and overwrite the real file behind it, so callers check
// RealDataHas first.
void WriteFile(const std::string& relative, const std::string& text) {
    fs::path p = fs::path(g_root) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The end of the game, shown under the stage like a place: nothing to tap.
const char* kStandInEnding = "name: ending\nsize: [1080, 1500]\nMoveMethod: {}\nchildren:\n  - name: car\n    rect: [0, 1200, 100, 100]\n";

// An item view: a close button, and for the two halves of item 13 the combining picture.
std::string StandInView(int n) {
    std::string y = "name: Item" + std::to_string(n) + "\nsize: [1080, 1500]\nAbout: {}\n";
    // Each half names the other, so the combination can be started from either item's view.
    if (n == 11) y += "ItemRecipe: {item: 11, with: 12, makes: 13}\n";
    if (n == 12) y += "ItemRecipe: {item: 12, with: 11, makes: 13}\n";
    y += "children:\n  - name: close\n    rect: [900, 40, 140, 140]\n    button: About.OnClose\n";
    if (n == 11 || n == 12) y += "  - name: picture\n    rect: [240, 400, 600, 600]\n    button: ItemRecipe.Combine\n";
    return y;
}

}  // namespace

bool GameHarness::RealDataHas(const std::string& relative) { return fs::exists(fs::path(GAME_DATA_ROOT) / relative); }

void GameHarness::AddFixture(const std::string& relative, const std::string& text) {
    // g_root is set by Boot, so the path cannot be built before it.
    Boot();
    if (RealDataHas(relative)) return;
    WriteFile(relative, text);
    // Without this, resources cached before the file was added could still be served.
    engine::Resources::ClearCache();
}

void GameHarness::Boot() {
    if (engine::Engine::Get().Booted()) return;
    g_temp = MakeTempDir();
    ASSERT_FALSE(g_temp.empty()) << "no temporary directory";
    // Registered after g_temp was constructed, so the handler runs before that string is
    // destroyed.
    std::atexit(RemoveTemp);
    g_root = g_temp + "/data";
    Mirror(GAME_DATA_ROOT, g_root, 0);
    if (!RealDataHas("GameScenes/ending.yaml")) WriteFile("GameScenes/ending.yaml", kStandInEnding);
    // Covers items 0 to 34, writing a view only where the real data has none.
    for (int n = 0; n < 35; ++n) {
        std::string path = "about/Item" + std::to_string(n) + ".yaml";
        if (!RealDataHas(path)) WriteFile(path, StandInView(n));
    }

    engine::EngineOptions options;
    options.headless = true;
    options.dataRoot = g_root;
    options.dataDir = g_temp + "/engine";
    // Small and quick to draw: taps and tests work in canvas coordinates.
    options.windowWidth = 135;
    options.windowHeight = 240;
    // Most of a test's time would be software drawing: frames are drawn when read.
    options.drawOnDemand = true;
    std::string error;
    ASSERT_TRUE(engine::Engine::Get().Boot(options, error)) << error;
    app::Services::Install();
}

GameHarness::GameHarness() { Reset(); }

void GameHarness::Reset() {
    Boot();
    // The old game ends before the store is pointed elsewhere, so the two cases do not share a
    // store.
    engine::Engine::Get().Kill();
    storeDir_ = g_temp + "/store" + std::to_string(++g_storeCount);
    fs::create_directories(storeDir_);
    engine::PreferenceStore& store = Store();
    // The store is one object for the whole process; closing and reopening it moves it to the new,
    // empty folder.
    store.Close();
    store.Open(storeDir_);
    engine::Audio::ClearRecord();
    engine::Log::ClearRecent();
    runner_ = std::make_unique<app::Runner>("test", "");
}

GameHarness::~GameHarness() { engine::Engine::Get().Kill(); }

bool GameHarness::Run(const std::string& line) {
    error_.clear();
    if (runner_->Execute(line, error_)) return true;
    // Puts the command in front of the reason, so a failed Launch reads "launch TitleScene: " and
    // then the runner's text.
    error_ = line + ": " + error_;
    return false;
}

void GameHarness::Frames(int count) {
    for (int i = 0; i < count; ++i) engine::Engine::Get().Frame();
}

void GameHarness::QuickFrames(int count) {
    engine::Engine& engine = engine::Engine::Get();
    // Remembered and put back afterwards, so a case that draws every frame goes on doing so.
    bool onDemand = engine.Options().drawOnDemand;
    engine.SetDrawOnDemand(true);
    Frames(count);
    engine.SetDrawOnDemand(onDemand);
}

void GameHarness::EnterLocation(const std::string& location) {
    // With no Move in the world the location stays as it is and only the frame runs. That frame
    // lets the new location's script start.
    if (Move* move = Move::Find()) move->OnMove(location);
    Frames(1);
}

bool GameHarness::Relaunch(const std::string& screen) {
    // Unlike Reset, this keeps the store folder and does not clear the audio record or the log, so
    // earlier marks still count from the same start.
    engine::Engine::Get().Kill();
    return Launch(screen);
}

bool GameHarness::StartAt(const std::string& location, const std::map<std::string, int>& flags,
                          const std::map<int, std::string>& statuses) {
    // Reset must come first because it switches stores. The values are then flushed before the
    // launch that reads them; statuses {8: "got"} becomes the key "status8", while flag keys are
    // used unchanged.
    Reset();
    Store().SetString("presentScene", location);
    for (const auto& [key, value] : flags) Store().SetInt(key, value);
    for (const auto& [item, status] : statuses) Store().SetString("status" + std::to_string(item), status);
    if (!Store().Flush()) {
        error_ = "the store did not flush";
        return false;
    }
    return Launch("GameScene");
}

engine::PreferenceStore& GameHarness::Store() { return engine::PreferenceStore::Get(); }

std::unique_ptr<engine::PreferenceStore> GameHarness::Reread() const {
    auto store = std::make_unique<engine::PreferenceStore>();
    store->Open(storeDir_);
    return store;
}

// A mark is the record's length at that moment, so it is an index to the next event. Reset clears
// the record, which makes older marks meaningless.
size_t GameHarness::AudioMark() { return engine::Audio::Record().size(); }

std::vector<int> GameHarness::EffectsSince(size_t mark) {
    std::vector<int> out;
    AudioManager* audio = AudioManager::instance;
    if (!audio) return out;
    const auto& record = engine::Audio::Record();
    for (size_t i = mark; i < record.size(); ++i) {
        if (record[i].kind != engine::AudioEvent::OneShot || record[i].source != audio->AudioSource_SE.Name()) continue;
        // An effect whose clip is not in the list is still reported, as -1. The search does not
        // stop at a match, so if slots 3 and 7 shared a path the answer would be 7.
        int number = -1;
        for (size_t n = 0; n < audio->clip.size(); ++n)
            if (audio->clip[n].path == record[i].clip) number = static_cast<int>(n);
        out.push_back(number);
    }
    return out;
}

int GameHarness::MusicNow() {
    AudioManager* audio = AudioManager::instance;
    engine::AudioSource* source = audio ? audio->MusicSource() : nullptr;
    if (!source) return -1;
    std::string clip = source->CurrentClip();
    // The empty check keeps a source with no clip from matching a slot with an empty path. Here
    // the first matching slot wins.
    for (size_t n = 0; n < audio->clip_bgm.size(); ++n)
        if (!clip.empty() && audio->clip_bgm[n].path == clip) return static_cast<int>(n);
    return -1;
}

int GameHarness::MusicEventsSince(size_t mark) {
    AudioManager* audio = AudioManager::instance;
    if (!audio) return 0;
    int count = 0;
    const auto& record = engine::Audio::Record();
    // One-shots on the music source are left out. Without an AudioManager the count is 0, the same
    // as for no events.
    for (size_t i = mark; i < record.size(); ++i)
        if (record[i].source == audio->AudioSource_BGM.Name() && record[i].kind != engine::AudioEvent::OneShot) ++count;
    return count;
}

bool GameHarness::Logged(bool error, const std::string& text) {
    // The whole text and the error mark must both match; part of a line is not enough.
    for (const auto& line : engine::Log::Recent())
        if (line.error == error && line.text == text) return true;
    return false;
}
