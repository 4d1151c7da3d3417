/*
 * Turns presses on the camera panel into reads and writes of the album and, for a shot, into a
 * routine that runs over two frames. Opening finds the widgets, builds the per-slot lists, reloads
 * the album and shows each slot as thumbnail or empty icon. Choosing a slot sets selectBoxNum,
 * which both the shutter and the bin then act on. A shot computes its rectangle first, hides the
 * controls, reads the frame back and stores the crop through DataManager. While capturing_ is up
 * the button handlers return at once, so the slot and panels stay put until the routine ends.
 */
#include "camera/CameraModeController.h"

#include <algorithm>

#include "camera/DataManager.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Imaging.h"
#include "platform/Log.h"
#include "platform/RawImage.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "audio/Sounds.h"

using engine::Obj;

// Scales canvas units to screen pixels by k, which maps the stage's width onto the whole screen
// width. With W 540, H 500, X -270, Y 30, C 960 and S 1080, k is 2: minX is 2 * (270 - 270) = 0,
// minY is 2 * (480 + 30 - 250) = 520, and the size is 1080 by 1000. The casts drop fractions.
CameraModeController::CaptureRect CameraModeController::ComputeCaptureRect(float W, float H, float X, float Y,
                                                                           float C, float S) {
    CaptureRect r;
    // A stage without width gives the all-zero rectangle and keeps the division below from
    // dividing by zero.
    if (W <= 0) return r;
    float k = S / W;
    r.minX = static_cast<int>(k * (W * 0.5f + X));
    r.minY = static_cast<int>(k * (C * 0.5f + Y - H * 0.5f));
    r.maxX = static_cast<int>(S);
    r.maxY = static_cast<int>(k * H);
    return r;
}

// X and Y describe the pivot, not a corner. For a stage at y 200, 540 by 500, pivot 0.5 and 0.5,
// on a canvas 960 high, X is -270 and Y is 480 - (200 + 250) = 30, so the pivot lies 30 above the
// centre.
CameraModeController::CaptureRect CameraModeController::CaptureRectFor(const engine::Rect& stageRect,
                                                                       engine::Vec2 pivot, float canvasHeight,
                                                                       float screenWidth) {
    // The canvas counts y down from the top; the capture counts up from the centre.
    float X = -pivot.x * stageRect.w;
    float Y = canvasHeight * 0.5f - (stageRect.y + pivot.y * stageRect.h);
    return ComputeCaptureRect(stageRect.w, stageRect.h, X, Y, canvasHeight, screenWidth);
}

// A null picture clears the widget. An object without a raw image is passed over silently.
static void SetPictureOn(Obj o, std::shared_ptr<const engine::Picture> picture) {
    if (auto* raw = o.GetComponent<engine::RawImage>()) raw->SetPicture(std::move(picture));
}

static void SetColorOn(Obj o, engine::Color color) {
    if (auto* image = o.GetComponent<engine::Image>()) image->color = color;
}

// Searches depth first: a child is tested before its own descendants, and those before the next
// sibling. The root itself is not tested, and an empty Obj means nothing was found.
static Obj FirstRawImage(Obj root) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        Obj child = root.Child(i);
        if (child.GetComponent<engine::RawImage>()) return child;
        if (Obj below = FirstRawImage(child); below.Valid()) return below;
    }
    return Obj{};
}

// The one range check for slots. It also rejects the resting value 99 of selectBoxNum as long as
// the album has fewer than 100 slots, and every slot before the first opening, when the lists are
// still empty.
bool CameraModeController::ValidSlot(int i) const {
    return i >= 0 && i < static_cast<int>(sslist.size()) && i < static_cast<int>(iconlist.size()) &&
           i < static_cast<int>(wakulist.size());
}

// Objects already set are kept; only the unset ones are looked up by name. imgpanel must be
// settled before photopanel, which is searched for inside it.
void CameraModeController::SetControlItem() {
    Obj self = object();
    if (!sspanel.Valid()) sspanel = self.Child("ScreenShot");
    if (!imgpanel.Valid()) imgpanel = self.Child("ImageSelect");
    if (!photopanel.Valid()) photopanel = FirstRawImage(imgpanel);
    Obj* slots[] = {&ss1, &ss2, &ss3, &ss4};
    for (int k = 0; k < 4; ++k)
        if (!slots[k]->Valid()) *slots[k] = self.Child("SS" + std::to_string(k + 1));
    if (!closebtn.Valid()) closebtn = self.Child("CloseButton");
}

void CameraModeController::ImageListSet() {
    // Built afresh at each opening: only the entries of slots 0 to 3 are ever used.
    sslist.clear();
    iconlist.clear();
    wakulist.clear();
    // Object names count from 1 and the lists from 0, so "SS1" lands at index 0. Each pass pushes
    // to all three lists, which keeps their indexes in step.
    for (int k = 1; k <= DataManager::instance->itemcount; ++k) {
        Obj slot = object().Child("SS" + std::to_string(k));
        sslist.push_back(slot.Child("SS"));
        iconlist.push_back(slot.Child("icon"));
        wakulist.push_back(slot.Child("waku"));
    }
}

// The bars are hidden and the panel shown only after a stage and a picture have been found, so an
// early return leaves the game screen as it was. ImageListSet has to come before BoxIconSet, which
// walks the lists it builds.
void CameraModeController::FilmingModeOn() {
    if (capturing_) return;
    SetControlItem();
    ImageListSet();
    targetimg = Obj{};
    if (!stage.Valid()) {
        engine::Log::Debug("camera: no stage to photograph");
        return;
    }
    Obj location = stage.ChildCount() > 0 ? stage.Child(0) : Obj{};
    // The location's picture: "Image", or "bg" as the location templates name it.
    for (const char* name : {"Image", "bg"}) {
        Obj picture = location.Child(name);
        if (picture.GetComponent<engine::Image>()) {
            targetimg = picture;
            break;
        }
    }
    if (!targetimg.Valid()) {
        engine::Log::Debug("camera: the place has no picture (Image or bg)");
        return;
    }
    Flash = object().Child("flash");
    BoxIconSet();
    topbar.Hide();
    itemlist.Hide();
    object().Show();
}

void CameraModeController::BoxIconSet() {
    DataManager* album = DataManager::instance;
    // Load replaces the pictures with what the store holds, so the thumbnails below match the
    // saved album.
    album->Load();
    BoxSelectClear();
    for (int i = 0; ValidSlot(i); ++i) {
        // A slot past the end of the album counts as empty. The conditional makes a temporary
        // pointer, which the const reference keeps alive for the pass.
        const auto& picture = i < static_cast<int>(album->pictures.size()) ? album->pictures[i] : nullptr;
        SetPictureOn(sslist[i], picture);
        sslist[i].SetActive(picture != nullptr);
        iconlist[i].SetActive(picture == nullptr);
    }
}

void CameraModeController::BoxSelectClear() {
    for (const Obj& waku : wakulist) SetColorOn(waku, normalColor);
    sspanel.Hide();
    imgpanel.Hide();
    // 99 stands for no slot chosen; ValidSlot turns it away in the shutter and bin handlers.
    selectBoxNum = 99;
}

void CameraModeController::BoxSelect(int i) {
    if (capturing_ || !ValidSlot(i)) return;
    // Must run before the new colour and number are set, because it resets both. It also closes
    // both panels, so just one is opened below: the shutter for an empty slot, the photograph for
    // a filled one.
    BoxSelectClear();
    SetColorOn(wakulist[i], selectColor);
    selectBoxNum = i;
    const auto& pictures = DataManager::instance->pictures;
    if (i >= static_cast<int>(pictures.size()) || !pictures[i]) {
        sspanel.Show();
        return;
    }
    SetPictureOn(photopanel, pictures[i]);
    imgpanel.Show();
}

// Empties the chosen slot but keeps it selected, so the shutter panel shown here can fill it again
// at once.
void CameraModeController::TrushBoxClick() {
    int s = selectBoxNum;
    if (capturing_ || !ValidSlot(s)) return;
    iconlist[s].Show();
    sslist[s].Hide();
    sspanel.Show();
    imgpanel.Hide();
    SetPictureOn(photopanel, nullptr);
    SetPictureOn(sslist[s], nullptr);
    DataManager* album = DataManager::instance;
    if (s < static_cast<int>(album->pictures.size())) album->pictures[s] = nullptr;
    if (s < static_cast<int>(album->picbyte.size())) album->picbyte[s] = "";
    // Save writes empty text for a null picture, so the photograph is gone from the store too.
    album->Save();
}

void CameraModeController::ClosePhoto() {
    if (capturing_) return;
    BoxSelectClear();
}

void CameraModeController::FilmingModeOff() {
    if (capturing_) return;
    topbar.Show();
    itemlist.Show();
    sspanel.Hide();
    imgpanel.Hide();
    BoxSelectClear();
    object().Hide();
}

// imgpanel is not in this list. Passing true also shows sspanel, which is why a successful shot
// hides it again at the end.
void CameraModeController::ObjectSetActive(bool b) {
    for (const Obj& o : {sspanel, ss1, ss2, ss3, ss4, closebtn}) o.SetActive(b);
}

void CameraModeController::FilmingButtonClick() {
    if (capturing_ || !ValidSlot(selectBoxNum)) return;
    StartRoutine(CreateScreenShot());
}

// Runs in three parts: up to NextFrame it prepares and shows the flash, up to EndOfFrame it lets a
// frame without flash or controls be drawn, and then it reads and stores. Each way out after the
// read lowers capturing_, without which the buttons would stay dead.
engine::Routine CameraModeController::CreateScreenShot() {
    capturing_ = true;
    const int slot = selectBoxNum;
    // The frame of the press, before it is drawn.
    Obj back = object();
    float canvasHeight = parentCanvas.Valid() ? parentCanvas.WorldRect().h : static_cast<float>(engine::kCanvasHeight);
    engine::SceneObject* stageObject = stage.Get();
    engine::Vec2 pivot = stageObject ? stageObject->pivot : engine::Vec2{0.5f, 0.5f};
    CaptureRect rect = CaptureRectFor(stage.WorldRect(), pivot, canvasHeight, static_cast<float>(engine::kCanvasWidth));
    SetColorOn(back, {0, 0, 0, 0});
    ObjectSetActive(false);
    AudioManager::instance->PlaySE(Sfx::Shutter);
    Flash.Show();
    SetColorOn(Flash, {255, 255, 255, 255});
    if (auto* flash = Flash.GetComponent<engine::Image>()) {
        // The clamp keeps a long frame from giving a negative alpha, which would not fit the byte.
        // With speed 0.2 and a delta of 0.02, alpha is 0.996 and the byte becomes 254; adding 0.5
        // rounds to the nearest value.
        float alpha = std::max(0.0f, 1.0f - speed * engine::World::Get().Clock().delta);
        flash->color.a = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
    }
    co_await engine::NextFrame{};

    // The next frame: drawn without the flash and the controls, then read back.
    Flash.Hide();
    co_await engine::EndOfFrame{};

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::shared_ptr<engine::Picture> picture;
    if (engine::Engine::Get().Render().ReadFrame(rgba, w, h)) {
        // Rows are w * 4 bytes, four per pixel. maxX and maxY go in as width and height, as
        // CaptureRect defines them.
        picture = std::make_shared<engine::Picture>(
            engine::Imaging::FromPixels(rgba.data(), w, h, w * 4, rect.minX, rect.minY, rect.maxX, rect.maxY, true));
        // A crop that yields nothing is handled like a failed read.
        if (picture->empty()) picture = nullptr;
    }
    SetColorOn(back, {255, 255, 255, 255});
    // The controls return before the result is tested, so after a failure the shutter is still
    // there for another try.
    ObjectSetActive(true);
    capturing_ = false;
    if (!picture) {
        engine::Log::Error("camera: the screen could not be read");
        co_return;
    }
    // Load gave the album itemcount entries, the count the slot lists were built with, so the slot
    // fits. The new pointer differs from the one last encoded, which makes Save encode this
    // picture.
    DataManager::instance->pictures[slot] = picture;
    DataManager::instance->Save();
    SetPictureOn(sslist[slot], picture);
    iconlist[slot].Hide();
    sslist[slot].Show();
    SetPictureOn(photopanel, picture);
    imgpanel.Show();
    sspanel.Hide();
}

namespace {
// The panels and slots left unset are found by their names under the controller.
const bool registered = engine::Script<CameraModeController>()
                            .Field("parentCanvas", &CameraModeController::parentCanvas)
                            .Field("topbar", &CameraModeController::topbar)
                            .Field("itemlist", &CameraModeController::itemlist)
                            .Field("stage", &CameraModeController::stage)
                            .Field("sspanel", &CameraModeController::sspanel).Optional()
                            .Field("imgpanel", &CameraModeController::imgpanel).Optional()
                            .Field("ss1", &CameraModeController::ss1).Optional()
                            .Field("ss2", &CameraModeController::ss2).Optional()
                            .Field("ss3", &CameraModeController::ss3).Optional()
                            .Field("ss4", &CameraModeController::ss4).Optional()
                            .Field("closebtn", &CameraModeController::closebtn).Optional()
                            .Field("speed", &CameraModeController::speed)
                            .Field("normalColor", &CameraModeController::normalColor)
                            .Field("selectColor", &CameraModeController::selectColor)
                            .Handler("FilmingModeOn", &CameraModeController::FilmingModeOn)
                            .Handler("BoxSelect", &CameraModeController::BoxSelect)
                            .Handler("ClosePhoto", &CameraModeController::ClosePhoto)
                            .Handler("FilmingButtonClick", &CameraModeController::FilmingButtonClick)
                            .Handler("TrushBoxClick", &CameraModeController::TrushBoxClick)
                            .Handler("FilmingModeOff", &CameraModeController::FilmingModeOff)
                            .Register();
}
