/*
 * Tells the player once when saving starts to fail and once when it works again. Install()
 * registers a service whose tick compares the storage status with the last one seen and sets the
 * line and its end time in g_state. Draw() and Shown() both rely on Showing() to know whether that
 * line is still due.
 */
#include "shell/SaveNotice.h"

#include "platform/Component.h"
#include "platform/DrawContext.h"
#include "platform/Engine.h"
#include "platform/StorageStatus.h"
#include "platform/Text.h"
#include "platform/World.h"

using engine::StorageStatus;

namespace {

enum class Line { None, Full, Failed, Working };

struct State {
    StorageStatus::Problem last = StorageStatus::Problem::None;
    Line line = Line::None;
    double until = 0;  // game seconds
} g_state;

std::string TextOf(Line line, bool japanese) {
    switch (line) {
        case Line::Full:
            return japanese ? "空き容量がないため、進み具合を保存できません。" : "Progress can't be saved: the device is full.";
        case Line::Failed: return japanese ? "いまは進み具合を保存できません。" : "Progress can't be saved right now.";
        case Line::Working: return japanese ? "進み具合をまた保存できるようになりました。" : "Progress is being saved again.";
        case Line::None: break;
    }
    return "";
}

double Now() { return engine::World::Get().Clock().now; }

void Tick() {
    const StorageStatus::Problem now = StorageStatus::Current();
    if (now == g_state.last) return;
    // A change from one failure to another, such as Full to Failed, gives no new line.
    const bool wasFine = g_state.last == StorageStatus::Problem::None;
    // Stored even when no line follows: stillFor returns 0 as long as this differs from the
    // current status.
    g_state.last = now;
    // Once per spell of failures, however many saves fail in it; once when it ends.
    if (wasFine) g_state.line = now == StorageStatus::Problem::Full ? Line::Full : Line::Failed;
    else if (now == StorageStatus::Problem::None) g_state.line = Line::Working;
    else return;
    g_state.until = Now() + SaveNotice::kSeconds;
}

bool Showing() { return g_state.line != Line::None && Now() < g_state.until; }

void Draw(engine::DrawContext& ctx) {
    if (!Showing()) return;
    const engine::Rect box{60, 96, 960, 150};
    ctx.FillRoundedRect(box, 28, {43, 43, 58, 235});
    engine::TextStyle style;
    style.size = 42;
    style.color = {255, 255, 255, 255};
    // Leaves 36 on either side: the text starts at 60 + 36 = 96 and is 960 - 72 = 888 wide.
    ctx.DrawText(TextOf(g_state.line, engine::Text::Japanese()), style, {box.x + 36, box.y, box.w - 72, box.h});
}

}  // namespace

void SaveNotice::Install() {
    engine::Engine::Service notice;
    notice.name = "save notice";
    notice.launch = [] {
        // Both are reset together, so a new launch does not inherit a line or a problem from the
        // one before.
        g_state = State{};
        StorageStatus::Reset();
    };
    notice.tick = Tick;
    notice.overlay = Draw;
    // Still until a report is to be read or the line is due to go.
    notice.stillFor = [] {
        // Zero lets the next tick take up the change. With a line up until 12.5 and the clock at
        // 10, the answer is 2.5 seconds.
        if (StorageStatus::Current() != g_state.last) return 0.0;
        return Showing() ? g_state.until - Now() : engine::kStillForever;
    };
    engine::Engine::Get().AddService(notice);
}

std::string SaveNotice::Shown() { return Showing() ? TextOf(g_state.line, engine::Text::Japanese()) : ""; }
