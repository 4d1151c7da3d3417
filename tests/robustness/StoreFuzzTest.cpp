/*
 * Writes damaged values into the saved store one case at a time, launches the game on them and
 * plays far enough to show that it still works. A table pairs a name with a function that fills
 * the store, and a single test walks it with one harness, so the order is reset, write, flush,
 * launch. Play goes from the title to the game screen, through the album and the item bar, and
 * ends with a move to another location that has to reach the store. The helpers find buttons by
 * the text of their binding.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "camera/DataManager.h"
#include "platform/Base64.h"
#include "platform/Button.h"
#include "platform/Imaging.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "stage/Move.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Obj;
using engine::PreferenceStore;

// The generator is seeded by the caller and mt19937 has a fixed sequence, so a failing case gets
// the same bytes on the next run. One draw gives one byte, its lowest eight bits, and zero bytes
// can occur in the middle.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// A flat grey picture of 64 by 48 pixels, 9216 bytes before encoding, turned into the Base64 text
// of a JPEG. Cases use it whole as a good album entry, or cut it to make a bad one.
std::string Photo() {
    engine::Picture p;
    p.width = 64;
    p.height = 48;
    p.rgb.assign(static_cast<size_t>(p.width) * p.height * 3, 0x80);
    return engine::Base64::Encode(engine::Imaging::EncodeJpeg(p, DataManager::kJpegQuality));
}

std::string Encoded(const std::string& bytes) {
    return engine::Base64::Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A PNG signature and header that promise a large picture, and nothing after them.
std::string PngHeaderOnly() {
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0,    0,   0x3F, 0xFF, 0, 0, 0x0B, 0xB8, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    // The length is passed because the header contains zero bytes; a string built from the pointer
    // alone would end at the first of them.
    return std::string(reinterpret_cast<const char*>(header), sizeof header);
}

struct Hostile {
    const char* name;
    std::function<void(PreferenceStore&)> write;
    bool locationShown;  // false: the saved location cannot be shown, so the stage stays empty
};

// Built on the first call and kept, so the reference stays valid for the whole run.
const std::vector<Hostile>& Cases() {
    static const std::vector<Hostile> cases = {
        {"statuses of garbage",
         [](PreferenceStore& s) {
             // Near misses of "got" and "used" come first, differing by case or one trailing
             // character. With n % 6, items 0 and 6 both get "GOT" and item 7 gets "got " with its
             // space.
             const std::string garbage[] = {"GOT", "got ", "used\n", std::string(5000, 'x'), RandomBytes(40, 1), "-1"};
             for (int n = 0; n < Items::Count; ++n) s.SetString("status" + std::to_string(n), garbage[n % 6]);
         },
         true},
        {"statuses stored as ints",
         [](PreferenceStore& s) {
             for (int n = 0; n < Items::Count; ++n) s.SetInt("status" + std::to_string(n), n);
         },
         true},
        {"every item got, no slot",
         [](PreferenceStore& s) {
             // No position is written, so the statuses claim more items than the ten slots could
             // hold and no slot names one of them.
             for (int n = 0; n < Items::Count; ++n) s.SetString("status" + std::to_string(n), "got");
         },
         true},
        {"slots of 999",
         [](PreferenceStore& s) {
             for (int i = 0; i < Items::Slots; ++i) s.SetInt("positions" + std::to_string(i), 999);
         },
         true},
        {"slots of -5",
         [](PreferenceStore& s) {
             for (int i = 0; i < Items::Slots; ++i) s.SetInt("positions" + std::to_string(i), -5);
         },
         true},
        {"slots of the never-given item 35",
         [](PreferenceStore& s) {
             // Unlike 999 or -5, 35 is a real item number, the last one, and its status agrees
             // with the slots, so a range check alone lets it through.
             for (int i = 0; i < Items::Slots; ++i) s.SetInt("positions" + std::to_string(i), 35);
             s.SetString("status35", "got");
         },
         true},
        {"slots of INT_MIN and INT_MAX",
         [](PreferenceStore& s) {
             // Slot 0 gets INT_MIN, slot 1 INT_MAX and so on, the values at which subtracting or
             // adding one overflows.
             for (int i = 0; i < Items::Slots; ++i) s.SetInt("positions" + std::to_string(i), i % 2 ? INT_MAX : INT_MIN);
         },
         true},
        {"ten copies of one item",
         [](PreferenceStore& s) {
             for (int i = 0; i < Items::Slots; ++i) s.SetInt("positions" + std::to_string(i), 3);
             s.SetString("status3", "got");
         },
         true},
        {"slots stored as strings",
         [](PreferenceStore& s) {
             for (int i = 0; i < Items::Slots; ++i) s.SetString("positions" + std::to_string(i), "7");
         },
         true},
        {"location climbing out of the data", [](PreferenceStore& s) { s.SetString("presentScene", "../../etc"); }, true},
        {"location naming a screen", [](PreferenceStore& s) { s.SetString("presentScene", "../screens/TitleScene"); }, true},
        {"location naming an item view", [](PreferenceStore& s) { s.SetString("presentScene", "../about/Item3"); }, true},
        {"location empty", [](PreferenceStore& s) { s.SetString("presentScene", ""); }, true},
        {"location of 10 KB", [](PreferenceStore& s) { s.SetString("presentScene", std::string(10240, 'p')); }, true},
        {"location that does not exist", [](PreferenceStore& s) { s.SetString("presentScene", "scene9_attic"); }, true},
        {"location stored as an int", [](PreferenceStore& s) { s.SetInt("presentScene", 4); }, true},
        {"flags of huge ints",
         [](PreferenceStore& s) {
             int i = 0;
             // The counter is raised before the test, so the first flag gets INT_MAX and the
             // second INT_MIN.
             for (const auto& f : Global::Flags()) s.SetInt(f.key, ++i % 2 ? INT_MAX : INT_MIN);
         },
         true},
        {"flags stored as strings",
         [](PreferenceStore& s) {
             for (const auto& f : Global::Flags()) s.SetString(f.key, "true");
         },
         true},
        {"sound switches as strings",
         [](PreferenceStore& s) {
             s.SetString("se", "on");
             s.SetString("bgm", "");
         },
         true},
        {"album of random bytes",
         [](PreferenceStore& s) {
             for (int i = 0; i < 4; ++i) s.SetString(DataManager::Key(i), RandomBytes(300, 10 + i));
         },
         true},
        {"album of truncated Base64",
         [](PreferenceStore& s) {
             std::string photo = Photo();
             // The cuts leave a half, a third, a quarter and a fifth, plus i characters. A text of
             // 1000 characters is cut to 500, 334, 252 and 203, so some cuts end inside a Base64
             // group of four and some on its edge.
             for (int i = 0; i < 4; ++i) s.SetString(DataManager::Key(i), photo.substr(0, photo.size() / (i + 2) + i));
         },
         true},
        {"album of Base64 of truncated pictures",
         [](PreferenceStore& s) {
             std::vector<uint8_t> bytes;
             // The picture is decoded before it is cut, so the Base64 stays well formed and the
             // damage is met by the picture decoder. A failed ASSERT here leaves this lambda, not
             // the test that called it.
             ASSERT_TRUE(engine::Base64::Decode(Photo(), bytes));
             std::string jpeg(bytes.begin(), bytes.end());
             s.SetString(DataManager::Key(0), Encoded(jpeg.substr(0, jpeg.size() / 2)));
             s.SetString(DataManager::Key(1), Encoded(jpeg.substr(0, 12)));
             s.SetString(DataManager::Key(2), Encoded(PngHeaderOnly()));
             // One good photo beside three broken ones, so good and bad entries are loaded
             // together.
             s.SetString(DataManager::Key(3), Photo());
         },
         true},
        {"album of Base64 of other bytes",
         [](PreferenceStore& s) {
             s.SetString(DataManager::Key(0), Encoded("not a picture at all"));
             s.SetString(DataManager::Key(1), Encoded(RandomBytes(4096, 7)));
             s.SetString(DataManager::Key(2), Encoded(std::string(1, '\xFF')));
             s.SetString(DataManager::Key(3), "====");
         },
         true},
        {"album of huge strings",
         [](PreferenceStore& s) {
             // 4 << 20 is 4194304 characters. 'A' belongs to the Base64 alphabet, so the first
             // string decodes to 3 MB of zero bytes, while '!' is outside it and the second cannot
             // be decoded. The third key holds an int where the album keeps text.
             s.SetString(DataManager::Key(0), std::string(4 << 20, 'A'));
             s.SetString(DataManager::Key(1), std::string(4 << 20, '!'));
             s.SetInt(DataManager::Key(2), 12);
         },
         true},
    };
    return cases;
}

class StoreFuzzTest : public ::testing::Test {
protected:
    GameHarness game;

    // Taps the topmost shown button with this binding, if a tap at its centre reaches it.
    bool TapIfReachable(const std::string& binding) {
        // A button that is inactive or covered at its centre is passed over and the search goes
        // on, since another object may carry the same binding. False means that none could be
        // reached, which most callers accept as a step that does not apply.
        for (const Obj& o : engine::World::Get().AllObjects()) {
            auto* b = o.GetComponent<engine::Button>();
            if (!b || b->onClick.text != binding || !o.ActiveInHierarchy()) continue;
            engine::Vec2 c = o.WorldRect().Centre();
            if (engine::Input::HitTest(c.x, c.y).control != o) continue;
            return game.Tap(binding);
        }
        return false;
    }

    // The travel buttons of the shown location.
    static std::vector<std::string> TravelButtons() {
        std::vector<std::string> out;
        Move* move = Move::Find();
        if (!move || !move->now.Valid()) return out;
        for (const Obj& o : engine::World::Get().AllObjects()) {
            auto* b = o.GetComponent<engine::Button>();
            // rfind with position 0 matches at the start of the text only, so this is a prefix
            // test. No hit test is made: a button under a panel still counts.
            if (b && b->onClick.text.rfind("MoveMethod.Go", 0) == 0 && o.ActiveInHierarchy()) out.push_back(b->onClick.text);
        }
        return out;
    }

    // A new game from the title, through the confirmation when a saved game is there.
    void NewGame() {
        // A failed ASSERT ends this helper but not its caller, which therefore looks at the travel
        // buttons again afterwards.
        ASSERT_TRUE(game.Tap("SystemWindow.OnOpen")) << game.Error();
        ASSERT_TRUE(game.Tap("SystemWindow.Titlebutton")) << game.Error();
        ASSERT_TRUE(game.Run("wait-screen TitleScene 2")) << game.Error();
        ASSERT_TRUE(game.Tap("TitleManager.PushStartButton")) << game.Error();
        TapIfReachable("TitleManager.OkButton");
        ASSERT_TRUE(game.Run("wait-screen GameScene 2")) << game.Error();
    }
};

TEST_F(StoreFuzzTest, HostileStoredValuesLeaveTheGamePlayable) {
    for (const Hostile& h : Cases()) {
        SCOPED_TRACE(h.name);
        game.Reset();
        h.write(game.Store());
        ASSERT_TRUE(game.Store().Flush());
        ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
        // Whether the title offers to load depends on what the case stored, so a new game is the
        // fallback.
        if (!TapIfReachable("TitleManager.OnLoadBtn")) {
            ASSERT_TRUE(game.Tap("TitleManager.PushStartButton")) << game.Error();
        }
        ASSERT_TRUE(game.Run("wait-screen GameScene 2")) << game.Error();
        game.Frames(5);

        // The album: every slot opened, a thumbnail or the capture panel each.
        // Without a location there is no picture to take, and the panel stays closed.
        if (TapIfReachable("CameraModeController.FilmingModeOn") && engine::World::Get().Find("CameraMode").ActiveInHierarchy()) {
            for (int i = 0; i < 4; ++i) TapIfReachable("CameraModeController.BoxSelect " + std::to_string(i));
            EXPECT_TRUE(TapIfReachable("CameraModeController.FilmingModeOff"));
        }
        // The bar: each shown slot selected, then tapped again to open its view, which closes.
        for (int i = 0; i < 10; ++i) {
            std::string slot = "Item.OnClickIcon icon" + std::to_string(i);
            // An empty slot has nothing to tap and is skipped. The taps after the first are not
            // checked, because a damaged slot may open no view.
            if (!TapIfReachable(slot)) continue;
            TapIfReachable(slot);
            game.Frames(2);
            TapIfReachable("About.OnClose");
        }
        game.Frames(5);
        ASSERT_EQ(engine::World::Get().ActiveScreen(), "GameScene");

        std::vector<std::string> travel = TravelButtons();
        if (h.locationShown) {
            ASSERT_FALSE(travel.empty()) << "no location to leave";
        } else {
            NewGame();
            travel = TravelButtons();
            ASSERT_FALSE(travel.empty()) << "a new game shows no location";
        }
        // A new game's premise takes the first tap on the place.
        TapIfReachable("PremisePanel.OnDismiss");
        // Taken before the tap, as the move overwrites it. The last check rereads the store, so a
        // move kept in memory alone would fail.
        std::string before = Global::instance->presentScene;
        ASSERT_TRUE(game.Tap(travel.front())) << game.Error();
        game.Frames(2);
        EXPECT_NE(Global::instance->presentScene, before) << travel.front() << " did not move";
        EXPECT_EQ(game.Reread()->GetString("presentScene", ""), Global::instance->presentScene);
    }
}

}  // namespace
