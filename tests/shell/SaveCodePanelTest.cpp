/*
 * Drives the save code page inside a running game, with a string member standing in for the system
 * clipboard. OnCopy puts the code in that string and in a file, and each test keeps its own copy
 * to compare with. One test feeds broken codes and then none to OnEnter; the other scans the code
 * back from a screenshot of the QR view. The page is reached through the system window, so OnOpen
 * is tapped on both before anything else.
 */
#include "shell/SaveCodePanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Clipboard.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"
#include "tests/support/QrScan.h"

namespace {

class SaveCodePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Writing lands in the fixture's string and reading reports failure when that string is
        // empty, so clearing the member is all it takes to play an empty clipboard.
        engine::Clipboard::SetBackend({[this](const std::string& t) {
                                           clipboard = t;
                                           return true;
                                       },
                                       [this](std::string& out) {
                                           out = clipboard;
                                           return !out.empty();
                                       }});
    }
    // The backend's lambdas capture this fixture, so they must be dropped before it is destroyed;
    // otherwise a later clipboard call would reach a dead object.
    void TearDown() override { engine::Clipboard::SetBackend({}); }
    std::string Status() const {
        return engine::World::Get().Find("savecode/panel/status").GetComponent<engine::Text>()->Shown();
    }
    GameHarness game;
    std::string clipboard;
};

// A code that does not enter says why in the panel and leaves the game as it was; where the
// clipboard holds nothing, the desktop's file is read.
TEST_F(SaveCodePanelTest, ARefusedCodeSaysWhyAndTheFileStandsInForAnEmptyClipboard) {
    ASSERT_TRUE(game.StartAt("scene2", {{"open_cafe", 1}}, {{0, "got"}})) << game.Error();
    ASSERT_TRUE(game.Tap("SystemWindow.OnOpen")) << game.Error();
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnOpen")) << game.Error();
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnCopy")) << game.Error();
    const std::string code = clipboard;
    ASSERT_FALSE(code.empty());
    std::ifstream file(std::filesystem::path(game.StoreDir()) / SaveCodePanel::kFileName);
    std::string filed;
    // Only the first line is compared, so a line break after the code in the file would not count
    // as a difference.
    std::getline(file, filed);
    EXPECT_EQ(filed, code);

    const auto before = game.Reread()->Keys();
    struct Case {
        std::string clipboard;
        const char* says;
    } cases[] = {
        {code.substr(0, code.size() / 2), "That is not a whole save code: nothing was changed."},
        {"hello", "That is not a whole save code: nothing was changed."},
    };
    // The first case is the front half of a good code, the second never was one. The file still
    // holds the whole code from OnCopy, so a refusal here also shows that a filled clipboard is
    // not passed over for the file.
    for (const auto& c : cases) {
        clipboard = c.clipboard;
        ASSERT_TRUE(game.Tap("SaveCodePanel.OnEnter")) << game.Error();
        EXPECT_EQ(Status(), c.says);
        EXPECT_EQ(engine::World::Get().ActiveScreen(), "GameScene");
        EXPECT_EQ(Global::instance->status[0], "got");
        EXPECT_EQ(game.Reread()->Keys(), before);
    }

    // Nothing on the clipboard: the file's code enters, over a game that changed since.
    clipboard.clear();
    // Memory and store are both moved away from the copied state. The "got" and open_cafe expected
    // below can then come only from the code in the file, not from leftovers.
    Global::instance->status[0] = "used";
    Global::instance->open_cafe = false;
    Global::instance->OnSave();
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnEnter")) << game.Error();
    // A code that enters leads to the title, so the state is read only once that screen is up. The
    // refused codes above stayed on GameScene.
    ASSERT_TRUE(game.Run("wait-screen TitleScene 2")) << game.Error();
    EXPECT_EQ(Global::instance->status[0], "got");
    EXPECT_TRUE(Global::instance->open_cafe);
    EXPECT_EQ(game.Reread()->GetString("status0", ""), "got");
}

// The QR view's picture as the frame shows it reads back as the very code the page copies;
// a code past the largest symbol (with photographs) says so and shows no picture.
TEST_F(SaveCodePanelTest, TheQrCodeOnScreenScansToTheSaveCode) {
    // An assertion, not a skip: without the scanner the test fails, so the QR check cannot drop
    // out unnoticed.
    ASSERT_TRUE(HaveQrScanner()) << "zbarimg (zbar-tools) is needed";
    ASSERT_TRUE(game.StartAt("scene2", {{"open_cafe", 1}}, {{0, "got"}, {3, "used"}})) << game.Error();
    ASSERT_TRUE(game.Tap("SystemWindow.OnOpen")) << game.Error();
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnOpen")) << game.Error();
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnCopy")) << game.Error();
    const std::string code = clipboard;
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnShowQr")) << game.Error();
    ASSERT_TRUE(game.Run("expect shown savecode/panel/qr")) << game.Error();
    const std::filesystem::path shot = std::filesystem::path(game.StoreDir()) / "qr.png";
    ASSERT_TRUE(game.Run("screenshot " + shot.string())) << game.Error();
    EXPECT_EQ(ScanQrFile(shot.string()), code);
    // Escape closes the view first, then the page.
    ASSERT_TRUE(game.Run("keys Escape")) << game.Error();
    ASSERT_TRUE(game.Run("expect hidden savecode/panel/qr")) << game.Error();
    ASSERT_TRUE(game.Run("expect shown savecode")) << game.Error();

    // The 4000-character picture is in the store before the extras are switched and the QR view is
    // asked for again. The view must then stay hidden, with the reason in the status line.
    game.Store().SetString("ScreenShot0", std::string(4000, 'A'));
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnExtras")) << game.Error();
    ASSERT_TRUE(game.Tap("SaveCodePanel.OnShowQr")) << game.Error();
    ASSERT_TRUE(game.Run("expect hidden savecode/panel/qr")) << game.Error();
    EXPECT_EQ(Status(), "This save code is too long for a QR code: turn off the settings and photos, or copy it.");
}

}  // namespace
