/*
 * Moves a game in and out as a text code. OnCopy and OnShowQr build the code from the preference
 * store and the extras switch; OnEnter reads one from the clipboard or the file and passes it to
 * EnterCode(), which is also open to other callers. A refused code leaves just a message, while an
 * accepted one is flushed to the store, loaded into memory and followed by the title screen. Say()
 * puts the outcome in the status text.
 */
#include "shell/SaveCodePanel.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Browser.h"
#include "platform/Clipboard.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/QrCode.h"
#include "platform/RawImage.h"
#include "platform/Registry.h"
#include "platform/SessionLog.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "shell/Screens.h"
#include "state/Global.h"
#include "state/PlayerSettings.h"
#include "state/SaveCode.h"

void SaveCodePanel::OnStart() {
    panel.Hide();
    qr.Hide();
    ShowExtras();
}

void SaveCodePanel::OnOpen() {
    // Clears the message of the last visit; extras, however, keeps its value between openings.
    Say("", "");
    ShowExtras();
    panel.Show();
}

void SaveCodePanel::OnClose() {
    // Hides the QR view along with the page, so that reopening the page does not bring back an old
    // picture.
    OnHideQr();
    panel.Hide();
}

void SaveCodePanel::OnShowQr() {
    // The one switch sets both options, so settings and photos go in or stay out together.
    const std::string code = SaveCode::Make(engine::PreferenceStore::Get(), {extras, extras});
    const engine::QrCode symbol = engine::QrCode::Encode(code);
    auto* raw = qr_image.GetComponent<engine::RawImage>();
    if (!symbol.Valid() || !raw) {
        // Photographs make a code far past the largest symbol.
        Say(extras ? "This save code is too long for a QR code: turn off the settings and photos, or copy it."
                   : "This save code is too long for a QR code: copy it instead.",
            extras ? "このセーブコードは長すぎてQRコードにできません。設定と写真をふくめないか、コピーしてください。"
                   : "このセーブコードは長すぎてQRコードにできません。コピーしてください。");
        return;
    }
    // Drawn at its own size, so each module is whole pixels.
    const int side = static_cast<int>(qr_image.WorldRect().w);
    raw->SetPicture(std::make_shared<const engine::Picture>(symbol.ToPicture(side)));
    qr.Show();
}

void SaveCodePanel::OnHideQr() {
    // Lets go of the picture; the next OnShowQr makes a new one from the store as it is then.
    if (auto* raw = qr_image.GetComponent<engine::RawImage>()) raw->SetPicture(nullptr);
    qr.Hide();
}

void SaveCodePanel::OnExtras() {
    extras = !extras;
    ShowExtras();
}

void SaveCodePanel::ShowExtras() {
    if (auto* img = extras_bg.GetComponent<engine::Image>()) img->sprite = extras ? extras_on : extras_off;
}

void SaveCodePanel::Say(const char* text, const char* ja) {
    // Both languages are set each time, so neither keeps the text of an earlier message.
    if (auto* t = status.GetComponent<engine::Text>()) {
        t->text = text;
        t->ja = ja;
    }
}

std::string SaveCodePanel::FilePath() {
    // The empty path tells OnCopy and OnEnter to leave the file out and use the clipboard alone.
    if (engine::Browser::Active()) return "";
    // Beside the store: the data folder the player was told about.
    const std::string& store = engine::PreferenceStore::Get().Path();
    // A store at /data/prefs puts the code at /data/savecode.txt; a store without a path falls
    // back to the engine's data folder.
    const std::filesystem::path dir =
        store.empty() ? std::filesystem::path(engine::Engine::Get().DataDir()) : std::filesystem::path(store).parent_path();
    return (dir / kFileName).string();
}

void SaveCodePanel::OnCopy() {
    const std::string code = SaveCode::Make(engine::PreferenceStore::Get(), {extras, extras});
    // Clipboard and file are tried independently, so one can still succeed when the other fails.
    const bool copied = engine::Clipboard::Set(code);
    bool filed = false;
    if (const std::string path = FilePath(); !path.empty()) {
        // Truncating matters when the new code is shorter: no tail of the old one may remain.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << code << "\n";
        // Flushing brings a write error out here rather than in the destructor, where it would go
        // unnoticed. A file that could not be opened fails this test as well.
        filed = static_cast<bool>(out.flush());
        if (!filed) engine::Log::Error("save code: cannot write " + path);
    }
    if (copied && filed)
        Say("Copied. It is also in savecode.txt in the game's data folder.",
            "コピーしました。ゲームのデータフォルダの savecode.txt にも書きました。");
    else if (copied) Say("Copied. Paste it where you will enter it.", "コピーしました。入力する場所に貼りつけてください。");
    else if (filed) Say("Written to savecode.txt in the game's data folder.", "ゲームのデータフォルダの savecode.txt に書きました。");
    else Say("The save code could not be copied.", "セーブコードをコピーできませんでした。");
}

void SaveCodePanel::OnEnter() {
    std::string code;
    engine::Clipboard::Get(code);
    // The clipboard first; where it holds no code, the file on the desktop.
    if (const std::string path = FilePath(); !path.empty() && code.find_first_not_of(" \t\r\n") == std::string::npos) {
        // Reached only when the clipboard is blank; other text goes to EnterCode() as it is. The
        // error_code forms do not throw on a missing file, they make the test below fail.
        std::error_code ec;
        // The size is checked before reading, so an oversized file is never pulled into memory. If
        // file_size fails it returns the largest possible value, which is over the limit too.
        if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) <= SaveCode::kMaxLength) {
            std::ifstream in(path, std::ios::binary);
            code.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    EnterCode(code);
}

// What was read is outside input: the session log holds a code that was entered (game data
// only, never whatever else the clipboard held) for its replay to enter too.
static void RecordEntered(const std::string& code, SaveCode::Result result) {
    const bool blank = code.find_first_not_of(" \t\r\n") == std::string::npos;
    // An accepted code is noted in full up to kMaxCodeLine bytes; a longer one leaves its size
    // only.
    if (result != SaveCode::Result::Entered) engine::SessionLog::Note(blank ? "clipboard" : "clipboard refused");
    else if (code.size() <= engine::SessionLog::kMaxCodeLine) engine::SessionLog::Note("clipboard " + code);
    else engine::SessionLog::Note("# a save code of " + std::to_string(code.size()) + " bytes was entered: too long to keep");
}

void SaveCodePanel::EnterCode(const std::string& code) {
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    // Each refusal below returns from the switch, so the steps after it run for Entered alone.
    const SaveCode::Result result = SaveCode::Enter(code, store);
    RecordEntered(code, result);
    switch (result) {
        case SaveCode::Result::Empty:
            Say("Copy a save code first, then tap here.", "先にセーブコードをコピーしてから、ここをタップしてください。");
            return;
        case SaveCode::Result::Damaged:
            Say("That is not a whole save code: nothing was changed.", "セーブコードが欠けているか、こわれています。何も変えていません。");
            return;
        case SaveCode::Result::NewerVersion:
            Say("That save code is from a newer version of the game: nothing was changed.",
                "新しいバージョンのゲームのセーブコードです。何も変えていません。");
            return;
        case SaveCode::Result::NoProgress:
            Say("That save code holds no game: nothing was changed.", "ゲームの進み具合が入っていないセーブコードです。何も変えていません。");
            return;
        case SaveCode::Result::Entered: break;
    }
    // Puts the entered game into storage before the state in memory is rebuilt.
    store.Flush();
    engine::Log::Debug("save code entered");
    // The game in memory is the code's from here, as a relaunch would read it.
    Global* g = Global::instance;
    g->OnLoad();
    g->ResetWheels();
    // EndManager sets this flag to continue straight into the game screen; this route goes to the
    // title, so it is cleared.
    g->load = false;
    PlayerSettings::Restore();
    if (AudioManager* audio = AudioManager::instance) {
        // The audio manager holds its own copies of these switches, so they are read again here. A
        // missing key counts as on.
        audio->se = store.GetInt("se", 1) != 0;
        audio->bgm = store.GetInt("bgm", 1) != 0;
        audio->StopSE();
        audio->StopBGM();
    }
    engine::World::Get().LoadScreen(Screens::Title);
}

namespace {
const bool registered = engine::Script<SaveCodePanel>()
                            .Field("panel", &SaveCodePanel::panel)
                            .Field("status", &SaveCodePanel::status)
                            .Field("extras_bg", &SaveCodePanel::extras_bg)
                            .Field("extras_on", &SaveCodePanel::extras_on)
                            .Field("extras_off", &SaveCodePanel::extras_off)
                            .Field("qr", &SaveCodePanel::qr)
                            .Field("qr_image", &SaveCodePanel::qr_image)
                            .Handler("OnOpen", &SaveCodePanel::OnOpen)
                            .Handler("OnClose", &SaveCodePanel::OnClose)
                            .Handler("OnExtras", &SaveCodePanel::OnExtras)
                            .Handler("OnCopy", &SaveCodePanel::OnCopy)
                            .Handler("OnEnter", &SaveCodePanel::OnEnter)
                            .Handler("OnShowQr", &SaveCodePanel::OnShowQr)
                            .Handler("OnHideQr", &SaveCodePanel::OnHideQr)
                            .Register();
}
