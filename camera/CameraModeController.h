#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

// Camera mode: photographs the stage into one of the album's slots, shows a chosen slot's
// photograph and throws one away. A panel of the game screen; the top bar and the
// inventory bar are hidden while it is open.
class CameraModeController : public engine::Component {
public:
    // Where the capture reads, in screen pixels from the lower-left corner.
    struct CaptureRect {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;  // corner, then width and height
        bool operator==(const CaptureRect&) const = default;
    };
    // W, H: the stage's size; X: its left edge relative to its pivot; Y: its vertical
    // position, up from the canvas centre; C: the canvas height; S: the screen width in pixels.
    static CaptureRect ComputeCaptureRect(float W, float H, float X, float Y, float C, float S);
    // The same for a stage rectangle in canvas coordinates (top-left origin, y down).
    static CaptureRect CaptureRectFor(const engine::Rect& stageRect, engine::Vec2 pivot, float canvasHeight,
                                      float screenWidth);

    engine::Obj parentCanvas;
    engine::Obj topbar;
    engine::Obj itemlist;
    engine::Obj stage;
    engine::Obj sspanel;
    engine::Obj imgpanel;
    engine::Obj ss1, ss2, ss3, ss4;
    engine::Obj closebtn;
    float speed = 0.2f;
    engine::Color normalColor{75, 75, 75, 255};
    engine::Color selectColor{124, 233, 222, 255};

    void FilmingModeOn();
    void BoxSelect(int i);
    void FilmingButtonClick();
    void TrushBoxClick();
    // Puts the open photograph (or the empty slot's shutter) away, camera mode stays.
    void ClosePhoto();
    void FilmingModeOff();

    int SelectBoxNum() const { return selectBoxNum; }
    bool Capturing() const { return capturing_; }

private:
    void SetControlItem();
    void ImageListSet();
    void BoxIconSet();
    void BoxSelectClear();
    void ObjectSetActive(bool b);
    engine::Routine CreateScreenShot();
    bool ValidSlot(int i) const;

    // Widgets are held by their objects and looked up when used.
    engine::Obj targetimg;   // the current location's picture
    engine::Obj photopanel;  // the raw image inside "ImageSelect"
    engine::Obj Flash;
    int selectBoxNum = 99;
    std::vector<engine::Obj> sslist;    // per slot, the thumbnail (raw image)
    std::vector<engine::Obj> iconlist;  // per slot, the empty-slot icon
    std::vector<engine::Obj> wakulist;  // per slot, the frame (image)
    bool capturing_ = false;
};
