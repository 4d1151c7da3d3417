/*
 * Plays a script through the game and, after its lines, measures what is on screen for touch area,
 * spacing, text size, fit and contrast. With one language and one text size the work happens in
 * this process; otherwise a copy of the program is started for each pair, and their exit codes and
 * JSON reports are merged. In a single run the engine boots first, an Audit is hooked to the
 * Runner's line callback, and its findings are compared with a list of known ones at the end. Each
 * distinct screen state is measured once, from tap targets and a text-free picture taken just
 * before the checks that read them.
 */
#include "app/UiAudit.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/Runner.h"
#include "app/Services.h"
#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/DrawList.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/TapHighlight.h"
#include "platform/Text.h"
#include "platform/TextLayout.h"
#include "platform/TouchRules.h"
#include "platform/World.h"
#include "shell/Screens.h"
#include "inventory/Item.h"
#include "state/Global.h"
#include "state/PlayerSettings.h"

extern char** environ;

namespace app {
using namespace engine;
namespace TR = engine::TouchRules;

namespace {

// Report prints and writes counts for these names alone, so a new kind passed to Add must be
// listed here too or its count is not shown.
const char* const kKinds[] = {"target", "gap", "small-text", "clipped-ink", "overflow", "contrast", "line-break"};

// All four are ready-made text. Kind and object identify a shortfall, both for dropping repeats
// and in the known list; screen and figure only describe where it was first met and by how much it
// falls short.
struct Shortfall {
    std::string kind, screen, object, figure;
};

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // The cast matters where char is signed: the bytes of a UTF-8 character would be negative,
        // count as below 0x20 and be escaped one by one.
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string Fixed(double v, int digits = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// A text's first 40 characters, cut between characters, not inside one.
std::string Shortened(const std::string& text) {
    size_t at = 0;
    for (int n = 0; n < 40 && at < text.size(); ++n) TextLayout::NextCodePoint(text, at);
    return at < text.size() ? text.substr(0, at) + "..." : text;
}

// An object named by its place in the tree, enough to find it in the data.
std::string PathOf(Obj o) {
    std::string path = o.Name();
    int depth = 0;
    // Takes at most three ancestors, giving up to four names such as a/b/c/button. This text is
    // the identity in the known list, so changing the depth would stop existing entries from
    // matching, and objects with the same four names count as one.
    for (Obj p = o.Parent(); p.Valid() && depth < 3; p = p.Parent(), ++depth) path = p.Name() + "/" + path;
    return path;
}

// The search starts at the object itself, so an object bearing the name counts as within it.
bool Within(Obj o, const char* name) {
    for (Obj p = o; p.Valid(); p = p.Parent())
        if (p.Name() == name) return true;
    return false;
}

// Relative luminance of an sRGB colour with channels from 0 to 255: each is made linear, then
// weighted by how bright it looks. Black gives 0 and white 1.
double Luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// The order of the arguments does not matter. The result runs from 1 for equal luminances to 21
// for black on white, (1 + 0.05) / (0 + 0.05).
double Contrast(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

// The frame's picture without its texts: what each text is read against.
class WithoutText : public DrawContext {
public:
    // Keeps only a reference, so the wrapped context must outlive this object.
    explicit WithoutText(DrawContext& to) : to_(to) {}
    void FillRect(const Rect& r, Color c) override { to_.FillRect(r, c); }
    void FillRoundedRect(const Rect& r, float radius, Color c) override { to_.FillRoundedRect(r, radius, c); }
    void DrawSprite(const Sprite& s, const Rect& r, Color t) override { to_.DrawSprite(s, r, t); }
    // Swallowing this one call is what takes the texts out; the other calls are passed on
    // unchanged and in order.
    void DrawText(const std::string&, const TextStyle&, const Rect&) override {}
    void DrawPicture(const std::shared_ptr<const Picture>& p, uint64_t v, const Rect& r, Color t) override {
        to_.DrawPicture(p, v, r, t);
    }

private:
    DrawContext& to_;
};

class Audit {
public:
    // One Audit gathers the findings of one script at one text size; the language comes in only at
    // Report.
    Audit(std::string script, int scale) : script_(std::move(script)), scale_(scale) {}

    // Called after each script line. Does nothing until the engine has booted and a screen is
    // active, and returns early for a state already measured, so waiting lines cost only the key.
    void Look(int line) {
        Engine& engine = Engine::Get();
        if (!engine.Booted() || World::Get().ActiveScreen().empty()) return;
        // Puts the audited size back if the setting has moved away from it, before the key is
        // taken, so that key and measurements belong to the same layout.
        if (PlayerSettings::TextSize() != scale_) PlayerSettings::SetTextSize(scale_);
        std::string key = StateKey();
        if (!seen_.insert(key).second) return;
        ++states_;
        std::string screen = World::Get().ActiveScreen();
        if (screen == Screens::Game && Global::instance) screen += " at " + Global::instance->presentScene;
        screen_ = screen + " (" + std::filesystem::path(script_).filename().string() + ":" + std::to_string(line) + ")";
        // One snapshot serves the whole look: both the touch checks and Covered test against it.
        // ReadBehind has to run before Texts, Outlines and SelectedSlot, which take their pixels
        // from behind_.
        targets_ = Input::TapTargets();
        Targets();
        ReadBehind();
        Texts();
        Outlines();
        SelectedSlot();
    }

    // Known shortfalls (lines "LANG SCALE KIND OBJECT") are counted but fail nothing: the
    // list is what is left to mend, and anything new fails.
    int Report(const std::string& lang, const std::string& reportFile, const std::string& knownFile) const {
        std::set<std::string> known;
        if (!knownFile.empty()) {
            std::ifstream in(knownFile);
            if (!in) {
                // An unreadable list ends the report here with 2, before any finding is printed or
                // the JSON is written; an empty name means that no list is used.
                std::fprintf(stderr, "audit: cannot read %s\n", knownFile.c_str());
                return 2;
            }
            // Lines are compared whole, so an entry must match KnownLine's text exactly, trailing
            // blanks included.
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line[0] != '#') known.insert(line);
        }
        std::map<std::string, int> counts;
        int fresh = 0, old = 0;
        for (const Shortfall& s : found_) {
            ++counts[s.kind];
            // Erasing does two jobs: it tells whether the shortfall was listed, and it leaves in
            // known just the entries that were not met in this run. Add admits each kind and
            // object once, so no entry is needed twice.
            if (known.erase(KnownLine(lang, s))) {
                ++old;
                continue;
            }
            ++fresh;
            std::printf("%s %d%%  %-11s  %s  %s: %s\n", lang.c_str(), scale_, s.kind.c_str(), s.screen.c_str(),
                        s.object.c_str(), s.figure.c_str());
        }
        std::printf("%s %d%%: %d screen states;", lang.c_str(), scale_, states_);
        // A kind without findings is created by the lookup and printed as 0.
        for (const char* k : kKinds) std::printf(" %s %d", k, counts[k]);
        if (!knownFile.empty()) std::printf("; %d known, %d new", old, fresh);
        std::printf("\n");
        if (!knownFile.empty() && fresh > 0)
            std::printf("mend what is new above, or, where it must wait, add its line (LANG SCALE KIND OBJECT) to %s\n",
                        knownFile.c_str());
        // The list may cover several languages and sizes. Only entries starting with this run's
        // own, such as "ja 125 ", can be called mended; the rest were not looked at.
        std::string prefix = lang + " " + std::to_string(scale_) + " ";
        for (const std::string& gone : known)
            if (gone.rfind(prefix, 0) == 0) std::printf("mended (take it off the list): %s\n", gone.c_str());
        // The JSON holds every finding, known or new, so its counts can be above zero although the
        // exit code is 0.
        if (!reportFile.empty()) {
            std::ofstream out(reportFile);
            out << "{\"lang\": " << Json(lang) << ", \"scale\": " << scale_ << ", \"states\": " << states_
                << ", \"counts\": {";
            bool first = true;
            for (const char* k : kKinds) {
                out << (first ? "" : ", ") << Json(k) << ": " << counts[k];
                first = false;
            }
            out << "}, \"shortfalls\": [";
            for (size_t i = 0; i < found_.size(); ++i) {
                const Shortfall& s = found_[i];
                out << (i ? ",\n  " : "\n  ") << "{\"kind\": " << Json(s.kind) << ", \"screen\": " << Json(s.screen)
                    << ", \"object\": " << Json(s.object) << ", \"figure\": " << Json(s.figure) << "}";
            }
            out << "]}\n";
        }
        return fresh == 0 ? 0 : 1;
    }

    // Builds the list's line from identity alone, for example "en 125 gap a/b/c". The figure is
    // left out, so an entry still matches when the measured amount changes.
    std::string KnownLine(const std::string& lang, const Shortfall& s) const {
        return lang + " " + std::to_string(scale_) + " " + s.kind + " " + s.object;
    }

private:
    // Screen states are told apart by what is shown and where, and the texts on show.
    static std::string StateKey() {
        std::ostringstream key;
        key << World::Get().ActiveScreen() << '|';
        // Only active objects with a text, a button or a slider enter the key; a change of
        // pictures alone does not make a new state.
        for (const Obj& o : World::Get().AllObjects()) {
            if (!o.ActiveInHierarchy()) continue;
            Text* t = o.GetComponent<Text>();
            bool control = o.GetComponent<Button>() || o.GetComponent<Slider>();
            if (!t && !control) continue;
            Rect r = o.WorldRect();
            // Positions are cut to whole pixels, so a shift from 10.2 to 10.7 keeps the state
            // while one from 10.9 to 11.0 makes a new one.
            key << o.Name() << '@' << int(r.x) << ',' << int(r.y) << ',' << int(r.w) << ',' << int(r.h);
            if (t) key << '=' << t->Shown();
            key << ';';
        }
        return key.str();
    }

    // Each shortfall once per object and kind: the same button on many screens is one fault.
    void Add(const std::string& kind, Obj o, const std::string& figure, const std::string& what = "") {
        std::string object = PathOf(o) + (what.empty() ? "" : " \"" + what + "\"");
        // The figure takes no part in the key: a control too close to two neighbours is recorded
        // with the first gap found. Callers pass a what, such as the text shown, to keep findings
        // on the same object apart.
        if (!reported_.insert(kind + '|' + object).second) return;
        found_.push_back({kind, screen_, object, figure});
    }

    // Lock inputs, item slots and hotspots in a scene may be smaller than a control.
    static bool SmallKind(Obj o) {
        // Outside the game screen, and in the game screen outside these three parts of the tree, a
        // control needs the full size.
        if (World::Get().ActiveScreen() != Screens::Game) return false;
        if (!Within(o, "stage") && !Within(o, "About") && !Within(o, "Item")) return false;
        Button* b = o.GetComponent<Button>();
        if (!b || !b->onClick.handler) return true;
        std::string handler = b->onClick.text;
        // The handler text is reduced to its method name: "A.CloseBox 2" becomes "A.CloseBox",
        // then "CloseBox". Without a dot, find gives npos, and npos + 1 wraps to 0, which keeps
        // the whole name.
        handler = handler.substr(0, handler.find(' '));
        handler = handler.substr(handler.find('.') + 1);
        std::string lower = handler;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        bool closes = lower.rfind("close", 0) == 0 || lower.rfind("onclose", 0) == 0 || lower.rfind("back", 0) == 0;
        bool moves = b->onClick.text.rfind("MoveMethod.", 0) == 0;
        // Buttons that close, go back or move the player are ordinary controls even inside a
        // scene, so they do not get the smaller limit.
        return !closes && !moves;
    }

    // Asks who would really receive a tap at the point, so a neighbour or panel lying on top
    // shortens the measured area.
    bool Reaches(Obj o, float x, float y) const { return Input::HitAmong(targets_, x, y).control == o; }

    void Targets() {
        struct Shown {
            Obj o;
            Rect rect;
            std::string name;
        };
        std::vector<Shown> shown;
        for (const Input::TapTarget& t : targets_) {
            if (!t.control) continue;
            Button* b = t.object.GetComponent<Button>();
            if (b && !b->interactable) continue;
            Vec2 c = t.rect.Centre();
            // A target whose centre goes to something else is skipped altogether, both as a
            // control to measure and as a neighbour for the gap check.
            if (t.rect.w < 1 || t.rect.h < 1 || !Reaches(t.object, c.x, c.y)) continue;  // covered
            // A tap-anywhere backdrop is what lies around the targets, not one of their neighbours.
            if (!t.backdrop) shown.push_back({t.object, t.rect, PathOf(t.object)});
            // The touch area: how far from the centre a tap still reaches it, each way.
            auto reach = [&](float dx, float dy) {
                // Walks outwards in steps of 2 px and returns the last distance that still hit. It
                // stops at the canvas's edge, and after 400 px in any case, far enough for a limit
                // below that.
                float d = 0;
                for (float step = 2; d < 400; d += step) {
                    float x = c.x + dx * (d + step), y = c.y + dy * (d + step);
                    if (x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight || !Reaches(t.object, x, y)) break;
                }
                return d;
            };
            float w = reach(-1, 0) + reach(1, 0), h = reach(0, -1) + reach(0, 1);
            int need = SmallKind(t.object) ? TR::kSmallTargetPx : TR::kControlPx;
            // The 2 px make up for the step. A 48 px wide button whose right edge is exclusive is
            // hit up to 24 px to the left and 22 to the right: 46 measured, 48 with the allowance.
            if (w + 2 < need || h + 2 < need)
                Add("target", t.object,
                    Fixed(w / TR::kPxPerDpWide) + " x " + Fixed(h / TR::kPxPerDpWide) + " dp touch area (" +
                        std::to_string(int(w)) + " x " + std::to_string(int(h)) + " px), needs " +
                        Fixed(need / TR::kPxPerDpWide, 0) + " dp");
        }
        // The banner takes taps above every screen: it is a neighbour of the controls near it,
        // last in the list so that each pair names the control.
        size_t controls = shown.size();
        Rect banner;
        // Looks for the banner in the middle of the canvas, just inside its bottom and top edges.
        // Its entry has no object, which is fine because only entries before controls are ever
        // passed to Add.
        for (float y : {float(kCanvasHeight) - 2, 2.0f})
            if (AdService::BannerAt(kCanvasWidth / 2.0f, y, banner)) shown.push_back({Obj{}, banner, "the banner"});
        for (size_t i = 0; i < controls; ++i) {
            // Starting at i + 1 compares each pair once; the outer loop stops before the banner,
            // so it appears only as the second of a pair.
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Rect &a = shown[i].rect, &b = shown[j].rect;
                // The empty space between the two along each axis, or 0 where they overlap or
                // touch. With a from 0 to 10 and b from 25 to 35, dx is max(-35, 15, 0) = 15.
                float dx = std::max({a.x - (b.x + b.w), b.x - (a.x + a.w), 0.0f});
                float dy = std::max({a.y - (b.y + b.h), b.y - (a.y + a.h), 0.0f});
                if (dx == 0 && dy == 0) {
                    auto inside = [](const Rect& in, const Rect& out) {
                        return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
                    };
                    // A target lying wholly on another is taken as placed there on purpose.
                    if (inside(a, b) || inside(b, a)) continue;
                    // Pictures that only touch are a gap of nothing; that overlap, worse, unless
                    // one is meant to sit on the other (a close button on a picture's corner:
                    // most of the smaller lies on the larger).
                    float ox = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
                    float oy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                    bool overlap = ox > 0 && oy > 0;
                    // Compares twice the shared area with the smaller target. For a 20 x 20
                    // button, 15 x 15 shared gives 450 against 400 and passes; 10 x 10 gives 200
                    // and is reported.
                    if (overlap && ox * oy * 2 >= std::min(a.w * a.h, b.w * b.h)) continue;
                    Add("gap", shown[i].o,
                        std::string(overlap ? "overlaps " : "touches ") + shown[j].name +
                            (overlap ? " by " + std::to_string(int(ox)) + " x " + std::to_string(int(oy)) + " px" : ""));
                    continue;
                }
                // Diagonal neighbours are measured corner to corner: 6 px across and 8 px down
                // make a gap of 10.
                float gap = std::sqrt(dx * dx + dy * dy);
                if (gap < TR::kGapPx)
                    Add("gap", shown[i].o,
                        Fixed(gap / TR::kPxPerDpWide) + " dp from " + shown[j].name + ", needs " +
                            Fixed(TR::kGapPx / TR::kPxPerDpWide, 0) + " dp");
            }
        }
    }

    // Whether something that takes taps is drawn above the point (a panel over the scene).
    bool Covered(size_t drawIndex, Obj o, Vec2 at) const {
        for (const Input::TapTarget& t : targets_) {
            // Targets with a control are passed over: only tap-taking objects that are not
            // controls count as panels here.
            if (t.control || !t.rect.Contains(at.x, at.y)) continue;
            // Depends on order_, which Texts fills before its first call. An object not found
            // there gets 0 and so never counts as lying above.
            size_t index = order_.count(t.object.index()) ? order_.at(t.object.index()) : 0;
            if (index <= drawIndex) continue;
            // A panel that contains the text is its background, not its cover, so the text's own
            // ancestors are excused.
            bool ancestor = false;
            for (Obj p = o; p.Valid(); p = p.Parent())
                if (p == t.object) ancestor = true;
            if (!ancestor) return true;
        }
        return false;
    }

    // The frame's tree drawn without its texts and overlays: what texts and outlines are read against.
    void ReadBehind() {
        Renderer& renderer = Engine::Get().Render();
        std::vector<uint8_t> shownFrame;
        std::vector<uint8_t>& behind = behind_;
        // Left empty when no picture is available or the frame is not the size of the canvas.
        // Readers of behind_ take that as a sign to skip their pixel checks, and clearing it keeps
        // the last state's picture from being used.
        behind.clear();
        int w = 0, h = 0;
        renderer.ReadFrame(shownFrame, w, h);  // drawn now if it was owed
        const DrawList* picture = renderer.ShownPicture();
        if (picture && w == kCanvasWidth && h == kCanvasHeight) {
            // The tree alone: a fade under way is no part of what a text is read against.
            DrawList tree;
            Engine::Get().RecordTree(tree);
            // The text-free tree is drawn on the real canvas, read back, and then replaced by the
            // shown picture. Leaving out the second drawing would leave a screen without texts on
            // the canvas.
            renderer.BeginFrame();
            WithoutText bare(renderer);
            tree.Replay(bare);
            renderer.EndFrame();
            renderer.ReadFrame(behind, w, h);
            // The canvas goes back to the picture the engine believes is on it.
            renderer.BeginFrame();
            picture->Replay(renderer);
            renderer.EndFrame();
        }
    }

    void Texts() {
        const std::vector<uint8_t>& behind = behind_;
        Renderer& renderer = Engine::Get().Render();
        order_.clear();
        std::vector<Obj> all = World::Get().AllObjects();
        // The position in AllObjects stands for drawing order: a higher index is treated as drawn
        // later, and so on top.
        for (size_t i = 0; i < all.size(); ++i) order_[all[i].index()] = i;
        for (size_t i = 0; i < all.size(); ++i) {
            Obj o = all[i];
            Text* t = o.GetComponent<Text>();
            // Texts that cannot be seen are not measured: inactive, empty or fully transparent
            // ones, and below those with hardly any box or with a panel over their centre.
            if (!t || !o.ActiveInHierarchy() || t->Shown().empty() || t->color.a == 0) continue;
            Rect rect = o.WorldRect();
            if (rect.w < 1 || rect.h < 1 || Covered(i, o, rect.Centre())) continue;
            const std::string& shown = t->Shown();
            std::string what = Shortened(shown);
            TextStyle style = t->Style();
            TextBlock block = renderer.LayOutText(shown, style, rect);
            // The size the player asked for, against which shrinking is judged. If 40 scales to 50
            // and the block is laid out at 44, that is reported unless the style has fixedBox; at
            // 38 it is reported either way.
            int chosen = TextLayout::Scaled(style.size);
            if (block.size < TR::kMinTextPx)
                Add("small-text", o,
                    Fixed(block.size / TR::kPxPerDpNarrow) + " dp (" + std::to_string(block.size) + " px), needs " +
                        Fixed(TR::kMinTextPx / TR::kPxPerDpNarrow, 0) + " dp",
                    what);
            // A box fixed by its art may take the larger size back, never below the text's own.
            else if (scale_ > 100 && block.size < chosen && !(style.fixedBox && block.size >= style.size))
                Add("small-text", o,
                    "shrunk to " + std::to_string(block.size) + " px of the " + std::to_string(chosen) + " px chosen at " +
                        std::to_string(scale_) + " %",
                    what);
            // One pixel of slack absorbs rounding between the block's whole pixels and the box's
            // fractions.
            if (!block.fits || block.width > rect.w + 1 || block.height > rect.h + 1)
                Add("overflow", o,
                    std::to_string(block.width) + " x " + std::to_string(block.height) + " px in a box of " +
                        std::to_string(int(rect.w)) + " x " + std::to_string(int(rect.h)),
                    what);
            // Where the block sits in its box, as it is drawn.
            float bx = rect.x + (style.align == Align::Center ? (rect.w - block.width) / 2
                                 : style.align == Align::Right ? rect.w - block.width
                                                               : 0);
            float by = rect.y + (style.valign == VAlign::Middle ? (rect.h - block.height) / 2
                                 : style.valign == VAlign::Bottom ? rect.h - block.height
                                                                  : 0);
            if (bx < 0 || by < 0 || bx + block.width > kCanvasWidth || by + block.height > kCanvasHeight)
                Add("clipped-ink", o, "ink reaches past the canvas's edge", what);
            if (block.baselines.size() != block.lines.size() || (!block.lines.empty() && block.height <= 0))
                Add("clipped-ink", o, "lines without room for their ink", what);
            if (Text::Japanese()) {
                std::string broken = TextLayout::RuleBroken(block);
                if (!broken.empty()) Add("line-break", o, broken, what);
            }
            // Passes the block's own rectangle rather than the label's box, so background the text
            // does not cover has no say in its contrast.
            if (!behind.empty()) ContrastOf(o, *t, block, {bx, by, float(block.width), float(block.height)}, behind, what);
        }
    }

    void ContrastOf(Obj o, const Text& t, const TextBlock& block, const Rect& ink, const std::vector<uint8_t>& behind,
                    const std::string& what) {
        // Clamped to the canvas so the sampling below cannot index outside the picture; a block
        // wholly off the canvas yields no samples.
        int x0 = std::max(0, int(ink.x)), y0 = std::max(0, int(ink.y));
        int x1 = std::min(kCanvasWidth, int(ink.x + ink.w)), y1 = std::min(kCanvasHeight, int(ink.y + ink.h));
        std::vector<double> ratios;
        double a = t.color.a / 255.0;
        for (int y = y0; y < y1; y += 3) {
            for (int x = x0; x < x1; x += 3) {
                const uint8_t* p = &behind[(size_t(y) * kCanvasWidth + x) * 4];
                // A see-through text is mixed with what lies behind it before comparing. White at
                // alpha 128 on black becomes about 128 grey and gives roughly 5.3:1 instead of
                // 21:1.
                double r = t.color.r * a + p[0] * (1 - a), g = t.color.g * a + p[1] * (1 - a), b = t.color.b * a + p[2] * (1 - a);
                ratios.push_back(Contrast(Luminance(r, g, b), Luminance(p[0], p[1], p[2])));
            }
        }
        if (ratios.empty()) return;
        // The weakest tenth of what lies behind: a text is read against all of it.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
        // With 200 samples this is index 20: twenty are no better, so a few stray pixels do not
        // decide the result, but a bad patch of a tenth or more does.
        double ratio = ratios[ratios.size() / 10];
        // Chosen by the size actually laid out, after any scaling or shrinking, not by the
        // authored one.
        double need = block.size >= TR::kLargeTextPx ? TR::kLargeTextContrast : TR::kTextContrast;
        if (ratio < need) Add("contrast", o, Fixed(ratio, 2) + ":1, needs " + Fixed(need, 1) + ":1", what);
    }

    static double LuminanceOf(const uint8_t* p) { return Luminance(p[0], p[1], p[2]); }
    // Returns null off the canvas or without a picture, so callers can sample beyond an edge and
    // drop what is not there.
    const uint8_t* Pixel(int x, int y) const {
        if (behind_.empty() || x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight) return nullptr;
        return &behind_[(size_t(y) * kCanvasWidth + x) * 4];
    }
    // The weakest tenth of the samples: a part of a control is seen against all of it.
    static double WeakestTenth(std::vector<double>& ratios) {
        // Needs at least one sample, which callers check first. The vector is reordered, so
        // anything depending on its order has to be done before.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
        return ratios[ratios.size() / 10];
    }

    // The tap-area highlight's outline, at points along each outlined button's edge: its
    // bands against the scene just outside it and just inside it, the better of them counting
    // (one band standing out is enough to see the outline).
    void Outlines() {
        if (behind_.empty()) return;
        const auto& bands = TapHighlight::Bands();
        if (bands.empty()) return;
        // The last band is taken as the innermost one, so its inner side gives the depth of the
        // whole outline.
        float depth = bands.back().inset + bands.back().width;
        for (const Obj& o : TapHighlight::Outlined()) {
            Rect r = o.WorldRect();
            // In a button this small the outline's opposite sides would meet, leaving no scene
            // inside to compare with.
            if (r.w <= 2 * depth || r.h <= 2 * depth) continue;
            std::vector<double> ratios;
            auto sample = [&](float x, float y, float nx, float ny) {
                // (nx, ny): the outward normal of the edge at (x, y).
                const uint8_t* out = Pixel(int(x + nx * 3), int(y + ny * 3));
                // Both points lie 3 px clear of the outline. On a top edge at y = 100 with a depth
                // of 6, the outer one is at 97 and the inner one at 109.
                const uint8_t* in = Pixel(int(x - nx * (depth + 3)), int(y - ny * (depth + 3)));
                double best = 0;
                for (const auto& band : bands) {
                    // Takes the pixel at the middle of the band; the band's colour is then mixed
                    // over it by its alpha, as the text check does for texts.
                    const uint8_t* under = Pixel(int(x - nx * (band.inset + band.width / 2)), int(y - ny * (band.inset + band.width / 2)));
                    if (!under) continue;
                    double a = band.color.a / 255.0;
                    double l = Luminance(band.color.r * a + under[0] * (1 - a), band.color.g * a + under[1] * (1 - a),
                                         band.color.b * a + under[2] * (1 - a));
                    for (const uint8_t* side : {out, in})
                        if (side) best = std::max(best, Contrast(l, LuminanceOf(side)));
                }
                // A contrast is at least 1, so 0 means that no usable pair of pixels was on the
                // canvas, and the point is left out.
                if (best > 0) ratios.push_back(best);
            };
            // Starts and ends one depth away from the corners, where bands of two sides meet and a
            // single normal would not describe them.
            for (float x = r.x + depth; x < r.x + r.w - depth; x += 6) {
                sample(x, r.y, 0, -1);
                sample(x, r.y + r.h - 1, 0, 1);
            }
            for (float y = r.y + depth; y < r.y + r.h - depth; y += 6) {
                sample(r.x, y, -1, 0);
                sample(r.x + r.w - 1, y, 1, 0);
            }
            if (ratios.empty()) continue;
            double ratio = WeakestTenth(ratios);
            if (ratio < TR::kControlContrast)
                Add("contrast", o, "tap-area outline " + Fixed(ratio, 2) + ":1 against the scene, needs " +
                                       Fixed(TR::kControlContrast, 1) + ":1", "outline");
        }
    }

    // The selected item slot's frame against the bar around it and against an unselected
    // slot's frame.
    void SelectedSlot() {
        Item* bar = Item::Find();
        // A negative selected means that no item is chosen, so there is no frame to judge.
        if (behind_.empty() || !bar || bar->selected < 0 || !Global::instance) return;
        const auto& positions = Global::instance->positions;
        Obj chosen, other;
        for (int i = 0; i < Items::Slots && i < int(bar->list.size()); ++i) {
            Obj slot = bar->list[i];
            // Slots holding -1 are passed over. The selection is matched by the value held in
            // positions, not by the slot's index, and the first other filled slot serves for
            // comparison.
            if (!slot.Valid() || !slot.ActiveInHierarchy() || positions[i] == -1) continue;
            if (positions[i] == bar->selected) chosen = slot;
            else if (!other.Valid()) other = slot;
        }
        if (!chosen.Valid()) return;
        // The frame's ring a few pixels inside the slot's edge, and the bar a few outside.
        auto ring = [&](const Rect& r, float in) {
            std::vector<double> l;
            // Stays 16 px away from the corners. A positive in goes inwards and a negative one
            // outwards: for a slot from y = 100 with height 80, 3 reads rows 103 and 176, and -4
            // reads rows 96 and 183.
            for (float x = r.x + 16; x < r.x + r.w - 16; x += 4)
                for (float y : {r.y + in, r.y + r.h - 1 - in})
                    if (const uint8_t* p = Pixel(int(x), int(y))) l.push_back(LuminanceOf(p));
            for (float y = r.y + 16; y < r.y + r.h - 16; y += 4)
                for (float x : {r.x + in, r.x + r.w - 1 - in})
                    if (const uint8_t* p = Pixel(int(x), int(y))) l.push_back(LuminanceOf(p));
            return l;
        };
        Rect r = chosen.WorldRect();
        std::vector<double> frame = ring(r, 3), around = ring(r, -4);
        if (frame.empty() || around.empty()) return;
        std::vector<double> ratios;
        // Both rings are walked in the same order, so equal indexes face each other across the
        // slot's edge while all samples lie on the canvas. This has to precede the medians below,
        // which reorder frame.
        for (size_t i = 0; i < frame.size() && i < around.size(); ++i) ratios.push_back(Contrast(frame[i], around[i]));
        double ratio = WeakestTenth(ratios);
        if (ratio < TR::kControlContrast)
            Add("contrast", chosen, "selected slot's frame " + Fixed(ratio, 2) + ":1 against the bar, needs " +
                                        Fixed(TR::kControlContrast, 1) + ":1", "selected");
        if (!other.Valid()) return;
        std::vector<double> plain = ring(other.WorldRect(), 3);
        if (plain.empty()) return;
        std::nth_element(frame.begin(), frame.begin() + frame.size() / 2, frame.end());
        std::nth_element(plain.begin(), plain.begin() + plain.size() / 2, plain.end());
        // Medians are compared because the two slots lie in different places and their samples
        // have no natural pairs.
        double apart = Contrast(frame[frame.size() / 2], plain[plain.size() / 2]);
        if (apart < TR::kControlContrast)
            Add("contrast", chosen, "selected slot's frame " + Fixed(apart, 2) + ":1 against an unselected one, needs " +
                                        Fixed(TR::kControlContrast, 1) + ":1", "selected");
    }

    std::vector<uint8_t> behind_;
    std::string script_;
    int scale_;
    int states_ = 0;
    std::set<std::string> seen_;
    std::set<std::string> reported_;
    std::vector<Shortfall> found_;
    std::string screen_;
    std::vector<Input::TapTarget> targets_;
    std::map<uint32_t, size_t> order_;
};

// Audits one language and size from boot to shutdown. Returns 0 when nothing new is found, 1 when
// something is, and 2 when the data folder, the start, the known list or the script fails.
int RunOne(const std::string& script, const std::string& lang, int scale, const std::string& report,
           const std::string& knownFile, EngineOptions options) {
    std::string temp;
    // Without a data folder from the caller, the run gets a fresh one, so saves and settings left
    // by other runs cannot alter the states it meets.
    if (options.dataDir.empty()) {
        char dir[] = "/tmp/ui-audit-XXXXXX";
        if (!mkdtemp(dir)) {
            std::fprintf(stderr, "audit: cannot make a data folder\n");
            return 2;
        }
        temp = options.dataDir = dir;
    }
    std::string error;
    if (!Services::BootTool(options, lang, error)) {
        std::fprintf(stderr, "audit: cannot start: %s\n", error.c_str());
        return 2;
    }
    Audit audit(script, scale);
    std::string played = script;
    if (lang != "en") {
        // The script's expected texts are English: in another language they are not checked.
        played = temp.empty() ? script + ".audit-" + lang : temp + "/script.play";
        std::ifstream in(script);
        std::ofstream out(played);
        for (std::string line; std::getline(in, line);) {
            size_t at = line.find_first_not_of(" \t");
            // Lines are commented out rather than dropped, so the numbers handed to Look still
            // point at the right lines of the original script, whose name the findings carry.
            out << (at != std::string::npos && line.compare(at, 12, "expect text ") == 0 ? "# " : "") << line << "\n";
        }
    }
    Runner runner(played, "");
    // The callback borrows audit, which is declared before the runner and therefore outlives it.
    runner.afterLine = [&](int line) { audit.Look(line); };
    int ran = runner.Run();
    int code = audit.Report(lang, report, knownFile);
    Engine::Get().Shutdown();
    // Removed only after the engine has shut down. A data folder given by the caller is left
    // alone, and then just the rewritten script is deleted.
    if (!temp.empty()) std::filesystem::remove_all(temp);
    else if (played != script) std::filesystem::remove(played);
    // A script that failed outranks the findings: its later screens may not have been looked at,
    // so a result of 0 would promise too much.
    return ran != 0 ? 2 : code;
}

}  // namespace

int UiAudit::Main(const std::vector<std::string>& args, const EngineOptions& options, const std::string& program) {
    std::string report, known, script = std::string(GAME_DATA_ROOT) + "/../tests/play/walkthrough.play";
    std::vector<std::string> langs = {"en", "ja"};
    std::vector<int> scales = {100, 125, 150};
    bool one = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it as an option. At the end of the list it ends the program with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "%s needs a value\n", args[i].c_str());
                std::exit(2);
            }
            return args[++i];
        };
        if (args[i] == "--report") report = value();
        else if (args[i] == "--known") known = value();
        else if (args[i] == "--script") script = value();
        else if (args[i] == "--lang") langs = {value()};
        else if (args[i] == "--scale") {
            int s = 0;
            if (!ParseInt(value(), s) || (s != 100 && s != 125 && s != 150)) {
                std::fprintf(stderr, "--scale is 100, 125 or 150\n");
                return 2;
            }
            scales = {s};
        } else {
            std::fprintf(stderr, "usage: game --audit-ui [--report FILE.json] [--script FILE.play] [--lang en|ja] "
                                 "[--scale 100|125|150] [--known FILE]\n");
            return 2;
        }
    }
    for (const std::string& l : langs)
        if (l != "en" && l != "ja") {
            std::fprintf(stderr, "--lang is en or ja\n");
            return 2;
        }
    // Children are started with both --lang and --scale and so end up here; this is what keeps
    // them from starting processes of their own.
    one = langs.size() == 1 && scales.size() == 1;
    if (one) return RunOne(script, langs[0], scales[0], report, known, options);
    // Each pair in its own process: the engine's language and sizes are the process's own.
    struct Child {
        // Serves twice: a process id while positive, and after waiting the negated exit code, so 0
        // or less means finished.
        pid_t pid;
        std::string report;
    };
    std::vector<Child> children;
    std::string base = report.empty() ? "" : report;
    for (const std::string& l : langs) {
        for (int s : scales) {
            // Each child writes its own file, since they run side by side: out.json gives
            // out.json.ja-125 for Japanese at 125 %.
            std::string part = base.empty() ? "" : base + "." + l + "-" + std::to_string(s);
            std::vector<std::string> argv = {program, "--audit-ui", "--script", script, "--lang", l, "--scale",
                                             std::to_string(s)};
            if (!part.empty()) argv.insert(argv.end(), {"--report", part});
            if (!known.empty()) argv.insert(argv.end(), {"--known", known});
            // Goes right after the program name, ahead of --audit-ui, so the children read the
            // same data as this process.
            if (!options.dataRoot.empty()) argv.insert(argv.begin() + 1, {"--data-root", options.dataRoot});
            std::vector<char*> raw;
            // The pointers lead into argv's strings, so argv must not change from here until the
            // process has been started; the null after them ends the list.
            for (std::string& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            pid_t pid = 0;
            if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, raw.data(), environ) != 0) {
                std::fprintf(stderr, "audit: cannot start a process for %s %d %%\n", l.c_str(), s);
                return 2;
            }
            children.push_back({pid, part});
            // Three at a time: the machine is shared.
            if (children.size() % 3 == 0) {
                // Waits for the whole group before starting the next. The default two languages
                // and three sizes make two groups; a lone --scale makes only two children, which
                // are left for the loop after the spawning.
                for (size_t k = children.size() - 3; k < children.size(); ++k) {
                    int status = 0;
                    waitpid(children[k].pid, &status, 0);
                    // A child that did not exit normally counts as 99, above the audit's own
                    // codes, so it decides the final result.
                    children[k].pid = WIFEXITED(status) ? -WEXITSTATUS(status) : -99;
                }
            }
        }
    }
    int worst = 0;
    for (Child& c : children) {
        if (c.pid > 0) {
            int status = 0;
            waitpid(c.pid, &status, 0);
            c.pid = WIFEXITED(status) ? -WEXITSTATUS(status) : -99;
        }
        // Undoes the negation: children ending with 0, 1 and 0 give 1, and one that could not run
        // raises that to 2.
        worst = std::max(worst, -c.pid);
    }
    if (!base.empty()) {
        std::ofstream out(base);
        out << "[\n";
        for (size_t i = 0; i < children.size(); ++i) {
            std::ifstream in(children[i].report);
            std::stringstream part;
            part << in.rdbuf();
            std::string text = part.str();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            // The parts are joined as one JSON array in starting order, languages outside and
            // sizes inside. A child that left no report becomes null, which keeps the array valid
            // and the other places unchanged.
            out << (i ? ",\n" : "") << (text.empty() ? "null" : text);
            std::filesystem::remove(children[i].report);
        }
        out << "\n]\n";
    }
    return worst;
}

}  // namespace app
