#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Types.h"

// The settings window's save code page: copies the game as a save code (to the clipboard,
// and on the desktop into savecode.txt in the data folder) and enters one (from the
// clipboard, or that file), which replaces the game and goes to the title to continue it.
// The code also shows as a QR picture, for another phone to scan.
class SaveCodePanel : public engine::Component {
public:
    static constexpr const char* kFileName = "savecode.txt";

    engine::Obj panel;
    engine::Obj status;      // carries the Text that says how it went
    engine::Obj extras_bg;   // carries the Image of the settings-and-photos switch
    engine::Obj qr;          // the view of the code as a QR picture
    engine::Obj qr_image;    // carries its RawImage
    engine::Sprite extras_on;
    engine::Sprite extras_off;
    bool extras = false;

    void OnOpen();
    void OnClose();
    void OnExtras();
    void OnCopy();
    void OnEnter();
    void OnShowQr();
    void OnHideQr();
    // A code handed in from elsewhere (the page's own clipboard read): entered as OnEnter
    // would enter the clipboard's.
    void EnterCode(const std::string& code);

protected:
    void OnStart() override;

private:
    void Say(const char* text, const char* ja);
    void ShowExtras();
    // The save code file on the desktop; "" in a page.
    static std::string FilePath();
};
