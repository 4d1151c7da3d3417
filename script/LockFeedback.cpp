/*
 * Turns the outcome of taps into short feedback: a shaken, flashed panel, a line of words and a
 * row of small copies of the presses. The static calls act through the one running instance;
 * requests for words only leave marks behind, which OnFrame settles together and resets. Shakes
 * and wrong rows wait in lists with clock times until OnFrame has finished with them. StillFor
 * reads the same state to tell how long the screen stays unchanged.
 */
#include "script/LockFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace {
// Null while no instance runs, so the static calls test it first. Rows of presses still fill then,
// only without a shake or a delay.
LockFeedback* g_feedback = nullptr;

constexpr double kPi = 3.14159265358979323846;
constexpr double kShakeTurnsPerSecond = 8;

double Now() { return engine::World::Get().Clock().now; }

bool HasClose(engine::Obj o) {
    for (int i = 0; i < o.ChildCount(); ++i) {
        engine::Obj c = o.Child(i);
        if ((c.Name() == "close" || c.Tag() == "close") && c.GetComponent<engine::Button>()) return true;
    }
    return false;
}

// Children not already on their way out at the end of the frame.
std::vector<engine::Obj> LiveChildren(engine::Obj o) {
    // A destroyed child stays in the list until the frame ends. Counting it would make a row just
    // cleared look full and put the next entry in the wrong cell.
    std::vector<engine::Obj> out;
    for (int i = 0; i < o.ChildCount(); ++i) {
        engine::Obj c = o.Child(i);
        if (c.Valid() && !c.Get()->pendingDestroy) out.push_back(c);
    }
    return out;
}

engine::Text* FirstText(engine::Obj o) {
    for (int i = 0; i < o.ChildCount(); ++i)
        if (auto* t = o.Child(i).GetComponent<engine::Text>()) return t;
    return nullptr;
}
}  // namespace

void LockFeedback::OnStart() {
    g_feedback = this;
    line.Hide();
}

void LockFeedback::OnDestroyed() {
    // Another instance may have started before this one goes, and its pointer must stay.
    if (g_feedback == this) g_feedback = nullptr;
}

engine::Obj LockFeedback::PanelOf(engine::Obj near) {
    for (engine::Obj cur = near.Parent(); cur.Valid(); cur = cur.Parent())
        if (HasClose(cur)) return cur;
    return near.Parent();
}

engine::Obj LockFeedback::RowOf(engine::Obj near) {
    for (engine::Obj cur = near.Parent(); cur.Valid(); cur = cur.Parent())
        if (engine::Obj row = cur.Child("entered")) return row;
    return {};
}

void LockFeedback::Wrong(engine::Obj near) {
    if (g_feedback && near.Valid()) g_feedback->StartShake(PanelOf(near));
}

void LockFeedback::Missed(bool held) {
    if (!g_feedback) return;
    g_feedback->missed_ = true;
    // Within one frame a wrong item outweighs no item, whatever the order of the calls.
    g_feedback->missedHeld_ = g_feedback->missedHeld_ || held;
}

void LockFeedback::Answered() {
    if (g_feedback) g_feedback->answered_ = true;
}

void LockFeedback::Exhausted() {
    if (g_feedback) g_feedback->say_ = g_feedback->emptied;
}

void LockFeedback::HowToCombine() {
    if (g_feedback) g_feedback->say_ = g_feedback->combine;
}

void LockFeedback::Say(engine::Obj words) {
    auto* from = words.GetComponent<engine::Text>();
    if (!g_feedback || !from) return;
    // The words are copied because ShowLine switches only between the line's own text objects.
    if (auto* to = g_feedback->custom.GetComponent<engine::Text>()) {
        to->text = from->text;
        to->ja = from->ja;
    }
    g_feedback->say_ = g_feedback->custom;
}

// With a length of 3, the third press fills the row; if it does not solve the lock, the panel
// shakes and the row is queued to empty. A fourth press before that empties the row itself, drops
// the queued clearing, which would otherwise wipe the new run, and becomes the first entry.
void LockFeedback::Entered(engine::Obj button, size_t length, bool solved) {
    engine::Obj row = RowOf(button);
    if (!row.Valid() || length == 0) return;
    if (g_feedback) {
        // Pressed again while a wrong row waits to empty: it empties now.
        auto& pending = g_feedback->rowsToClear_;
        for (auto it = pending.begin(); it != pending.end();)
            if (it->first == row) {
                ClearRow(row);
                it = pending.erase(it);
            } else {
                ++it;
            }
    }
    if (LiveChildren(row).size() >= length) ClearRow(row);
    AddEntry(row, button, length);
    if (solved || LiveChildren(row).size() < length) return;
    Wrong(button);
    // The wrong row stays readable while the panel shakes. Without an instance no OnFrame would
    // empty it later, so it goes at once.
    if (g_feedback) g_feedback->rowsToClear_.emplace_back(row, Now() + g_feedback->shakeSeconds);
    else ClearRow(row);
}

void LockFeedback::ShowEntries(const std::vector<engine::Obj>& presses) {
    if (presses.empty()) return;
    engine::Obj row = RowOf(presses.front());
    if (!row.Valid()) return;
    ClearRow(row);
    for (size_t i = 0; i < presses.size(); ++i) AddEntry(row, presses[i], presses.size());
}

void LockFeedback::AddEntry(engine::Obj row, engine::Obj button, size_t length) {
    engine::Rect area = row.LocalRect();
    size_t index = LiveChildren(row).size();
    // The row is cut into equal cells with a square centred in each. A row 400 wide and 80 high
    // for 4 presses gives cells of 100 and a side of 80, so the second entry starts at x 110.
    float cell = area.w / static_cast<float>(length);
    float side = std::min(area.h, cell * 0.9f);
    engine::Obj entry = engine::World::Get().Create("entry" + std::to_string(index + 1), row);
    entry.SetLocalRect({cell * static_cast<float>(index) + (cell - side) / 2, (area.h - side) / 2, side, side});
    // The press shows as the button drew it: its picture and its label, made small.
    auto* picture = button.GetComponent<engine::Image>();
    if (auto* img = entry.AddComponent<engine::Image>()) {
        if (picture) {
            img->sprite = picture->sprite;
            img->color = picture->color;
        } else {
            img->color = {43, 43, 58, 40};
        }
        img->raycast = false;
    }
    engine::Text* label = FirstText(button);
    if (!label) return;
    // A label made as small as the picture would be unreadable, and the picture behind it no
    // ground to read it on: where the game gives a look for it, the label sits on a plate of
    // its own at the foot of the press, at a readable size.
    engine::Obj look = g_feedback ? g_feedback->entryLabel : engine::Obj{};
    engine::Text* lookText = look.Valid() ? FirstText(look) : nullptr;
    engine::Obj holder = entry;
    if (lookText) {
        // A plate higher than the entry is cut to it. With a side of 80 and a look 30 high, the
        // plate starts at y 50 and its text box is 70 by 22.
        float h = std::min(side, look.LocalRect().h);
        holder = engine::World::Get().Create("plate", entry);
        holder.SetLocalRect({0, side - h, side, h});
        if (auto* img = holder.AddComponent<engine::Image>()) {
            if (auto* from = look.GetComponent<engine::Image>()) {
                img->sprite = from->sprite;
                img->color = from->color;
            }
            img->raycast = false;
        }
    }
    engine::Obj text = engine::World::Get().Create("label", holder);
    // Inside the plate's edge, whose dark line is no ground for the ink either.
    if (lookText) text.SetLocalRect({5, 4, side - 10, holder.LocalRect().h - 8});
    else if (engine::SceneObject* so = text.Get()) so->fill = true;
    if (auto* t = text.AddComponent<engine::Text>()) {
        t->text = label->text;
        t->ja = label->ja;
        if (lookText) {
            t->color = lookText->color;
            t->size = lookText->size;
            t->fixedBox = lookText->fixedBox;
        } else {
            engine::Rect b = button.LocalRect();
            // The label shrinks with the button: from a height of 160 to a side of 80, size 40
            // becomes 20, and 12 is the floor.
            float scale = b.h > 0 ? side / b.h : 1;
            t->color = label->color;
            t->size = std::max(12, static_cast<int>(static_cast<float>(label->size) * scale));
        }
    }
}

void LockFeedback::ClearRow(engine::Obj row) {
    for (engine::Obj c : LiveChildren(row)) c.Destroy();
}

void LockFeedback::StartShake(engine::Obj target) {
    if (!target.Valid()) return;
    for (Shake& s : shakes_)
        if (s.target == target) {
            s.start = Now();  // again from the start, around the same resting place
            return;
        }
    // The resting place is read before the first move and OnFrame offsets from it, so the panel
    // cannot drift.
    Shake s{target, target.LocalRect(), {}, Now()};
    // A red wash over the panel for the first half of the shake.
    s.flash = engine::World::Get().Create("wrong_flash", target);
    if (engine::SceneObject* so = s.flash.Get()) so->fill = true;
    if (auto* img = s.flash.AddComponent<engine::Image>()) {
        img->color = {224, 70, 60, 120};
        img->raycast = false;
    }
    shakes_.push_back(s);
}

void LockFeedback::ShowLine(engine::Obj words) {
    for (engine::Obj w : {wrongItem, noItem, emptied, combine, custom}) w.SetActive(w == words);
    line.Show();
    lineUntil_ = Now() + lineSeconds;
}

void LockFeedback::OnFrame() {
    // An answer silences whatever else was asked for in the same frame, and words asked for by
    // name come before the general item lines.
    if (!answered_ && say_.Valid()) ShowLine(say_);
    else if (missed_ && !answered_) ShowLine(missedHeld_ ? wrongItem : noItem);
    missed_ = missedHeld_ = answered_ = false;
    say_ = {};
    double now = Now();
    if (lineUntil_ >= 0 && now >= lineUntil_) {
        line.Hide();
        lineUntil_ = -1;
    }
    for (auto it = shakes_.begin(); it != shakes_.end();) {
        double t = now - it->start;
        bool done = t >= shakeSeconds || !it->target.Valid();
        engine::Rect r = it->rest;
        // A sine that fades out: over 0.4 seconds it makes 3.2 swings, and halfway its reach is
        // down from 22 to 11. A finished shake skips this, so the panel returns exactly to its
        // resting place.
        if (!done) r.x += static_cast<float>(22.0 * std::sin(t * kShakeTurnsPerSecond * 2 * kPi) * (1.0 - t / shakeSeconds));
        it->target.SetLocalRect(r);
        if (done || t >= shakeSeconds * 0.5) it->flash.Destroy();
        if (done) it = shakes_.erase(it);
        else ++it;
    }
    for (auto it = rowsToClear_.begin(); it != rowsToClear_.end();) {
        if (now < it->second) {
            ++it;
            continue;
        }
        ClearRow(it->first);
        it = rowsToClear_.erase(it);
    }
}

double LockFeedback::StillFor() const {
    if (missed_ || answered_ || say_.Valid() || !shakes_.empty()) return 0;
    double now = Now();
    // The nearest scheduled change counts: a line with 1.2 seconds left and a row due in 0.3 give
    // 0.3.
    double still = lineUntil_ >= 0 ? lineUntil_ - now : engine::kStillForever;
    for (const auto& row : rowsToClear_) still = std::min(still, row.second - now);
    return std::max(0.0, still);
}

namespace {
const bool registered = engine::Script<LockFeedback>()
                            .Field("line", &LockFeedback::line)
                            .Field("wrongItem", &LockFeedback::wrongItem)
                            .Field("noItem", &LockFeedback::noItem)
                            .Field("emptied", &LockFeedback::emptied)
                            .Field("combine", &LockFeedback::combine)
                            .Field("custom", &LockFeedback::custom)
                            .Field("entryLabel", &LockFeedback::entryLabel)
                            .Optional()
                            .Field("lineSeconds", &LockFeedback::lineSeconds)
                            .Field("shakeSeconds", &LockFeedback::shakeSeconds)
                            .Register();
}
