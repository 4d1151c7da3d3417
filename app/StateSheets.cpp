#include "app/StateSheets.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/GameProbe.h"
#include "app/Runner.h"
#include "app/Services.h"
#include "inventory/Item.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Imaging.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "stage/Move.h"
#include "stage/TravelMap.h"

namespace app {
namespace {
using namespace engine;

// The place's part of the canvas, between the top bar and the item bar.
constexpr int kStageTop = 120;
constexpr int kStageHeight = 1500;
constexpr int kShrink = 5;  // a sheet's cell is the stage at a fifth of its size

struct Stored {
    bool isInt = false, present = false;
    int i = 0;
    std::string s;
};

// One progress state the walkthrough saved: the progress keys' values as stored.
struct State {
    std::vector<Stored> values;
    std::string id;        // the values as one text, to tell states apart
    std::string location;  // where the player stood
    int line = 0;          // the walkthrough's line that saved it
};

class Session {
public:
    Session(std::string walkthrough, int textSize)
        : walkthrough_(std::move(walkthrough)), textSize_(textSize), runner_("", "") {}

    bool Collect(std::vector<State>& states) {
        std::ifstream in(walkthrough_);
        if (!in) {
            std::fprintf(stderr, "%s: cannot open the walkthrough\n", walkthrough_.c_str());
            return false;
        }
        PreferenceStore::Get().OpenInMemory();
        std::set<std::string> seen;
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            // Only its moves matter here; its expectations are written in one language.
            if (line.rfind("expect ", 0) == 0) continue;
            std::string reason;
            if (!runner_.Execute(line, reason)) {
                std::fprintf(stderr, "%s:%d: %s: %s\n", walkthrough_.c_str(), number, line.c_str(), reason.c_str());
                return false;
            }
            if (keys_.empty()) {
                if (GameProbe* probe = GameProbe::Get()) keys_ = probe->ProgressKeys();
            }
            if (keys_.empty() || World::Get().ActiveScreen() != "GameScene") continue;
            State s = Capture();
            s.line = number;
            if (s.location.empty() || !seen.insert(s.id).second) continue;
            states.push_back(std::move(s));
        }
        return !states.empty();
    }

    // The game continued from a state, as a relaunched player would.
    bool Relaunch(const State& s) {
        PreferenceStore& store = PreferenceStore::Get();
        store.OpenInMemory();
        for (size_t k = 0; k < keys_.size() && k < s.values.size(); ++k) {
            const Stored& v = s.values[k];
            if (!v.present) continue;
            if (v.isInt) store.SetInt(keys_[k], v.i);
            else store.SetString(keys_[k], v.s);
        }
        store.SetInt("se", 1);
        store.SetInt("bgm", 1);
        store.SetInt("textsize", textSize_);
        store.Flush();
        std::string reason;
        bool ok = runner_.Execute("kill TitleScene", reason) && runner_.Execute("tap TitleManager.OnLoadBtn", reason) &&
                  runner_.Execute("wait-screen GameScene", reason);
        Settle();
        if (!ok) std::fprintf(stderr, "state of line %d: cannot continue: %s\n", s.line, reason.c_str());
        return ok;
    }

    // The place built afresh from the state in the store, nothing open or selected.
    Obj Enter(const std::string& place) {
        Move* move = Move::Find();
        if (!move) return {};
        if (Item* bar = Item::Find()) {
            bar->OnDeselect();
            bar->about.Destroy();
        }
        move->OnMove(place);
        // A place's own animation is what it shows on arrival (the lift's ride ends by moving
        // on to the next place): it is drawn as it starts, not waited for.
        Settle(2, move->now);
        return move->now;
    }

    State Capture() const {
        State s;
        PreferenceStore& store = PreferenceStore::Get();
        for (const std::string& key : keys_) {
            Stored v;
            if (store.FlushedInt(key, v.i)) v.isInt = v.present = true;
            else if (store.FlushedString(key, v.s)) v.present = true;
            s.id += v.present ? (v.isInt ? "i" + std::to_string(v.i) : "s" + std::to_string(v.s.size()) + ":" + v.s) : "-";
            s.id += ';';
            if (key == "presentScene") s.location = v.s;
            s.values.push_back(v);
        }
        return s;
    }

    void Settle(int atLeast = 0, Obj ownAnimations = {}) {
        Engine& engine = Engine::Get();
        auto under = [&ownAnimations](Obj o) {
            for (Obj p = o; ownAnimations.Valid() && p.Valid(); p = p.Parent())
                if (p == ownAnimations) return true;
            return false;
        };
        auto busy = [&under] {
            World& world = World::Get();
            if (world.ScreenChangePending()) return true;
            if (GameProbe* probe = GameProbe::Get(); probe && probe->Settling()) return true;
            for (const Obj& o : world.AllObjects()) {
                Animation* a = o.GetComponent<Animation>();
                if (a && a->Playing() && a->speed != 0 && o.ActiveInHierarchy() && !under(o)) return true;
            }
            return false;
        };
        for (int frames = 0; frames < 600 && (frames < atLeast || busy()); ++frames) engine.Frame();
    }

    // Frames until the short feedback line has gone, so that a tap showing it again is seen.
    void QuietFeedback() {
        Obj line = World::Get().Find("feedback/line");
        for (int i = 0; i < 120 && line.ActiveInHierarchy(); ++i) Engine::Get().Frame();
    }

    bool Line(const std::string& line) {
        std::string reason;
        return runner_.Execute(line, reason);
    }

    void Tap(Vec2 at) { runner_.Taps({at}); }

private:
    std::string walkthrough_;
    int textSize_;
    Runner runner_;
    std::vector<std::string> keys_;
};

std::string BindingOf(Obj o) {
    Button* b = o.GetComponent<Button>();
    return b ? b->onClick.text : std::string();
}

std::string PathOf(Obj o) {
    std::string path = o.Name();
    for (Obj p = o.Parent(); p.Valid(); p = p.Parent()) path = p.Name() + "/" + path;
    return path;
}

bool IsTravel(const std::string& binding) { return binding.rfind("MoveMethod.", 0) == 0; }

// Where a tap reaches this button, if it reaches it at all (shown, and not covered).
bool TapPoint(Obj button, Vec2& at) {
    if (!button.ActiveInHierarchy()) return false;
    Button* b = button.GetComponent<Button>();
    if (!b || !b->interactable) return false;
    at = button.WorldRect().Centre();
    return Input::HitTest(at.x, at.y).control == button;
}

void Buttons(Obj root, std::vector<Obj>& out) {
    if (!root.ActiveInHierarchy()) return;
    if (root.GetComponent<Button>()) out.push_back(root);
    for (int i = 0; i < root.ChildCount(); ++i) Buttons(root.Child(i), out);
}

// The close-ups of a place: its direct children that are hidden now.
std::vector<Obj> HiddenPanels(Obj place) {
    std::vector<Obj> out;
    for (int i = 0; i < place.ChildCount(); ++i)
        if (!place.Child(i).ActiveSelf()) out.push_back(place.Child(i));
    return out;
}

// What the screen shows, as the tree holds it, the bar's selection frames aside (a tap that
// only drops the selection has not answered anything).
uint64_t Fingerprint() {
    uint64_t h = 1469598103934665603ull;
    auto put = [&h](const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= c[i];
            h *= 1099511628211ull;
        }
    };
    auto str = [&put](const std::string& s) { put(s.data(), s.size() + 1); };
    std::function<void(Obj)> walk = [&](Obj o) {
        SceneObject* so = o.Get();
        if (!so || so->pendingDestroy || !so->activeSelf) return;
        if (so->name == "Item" && !o.Parent().Valid()) return;
        str(so->name);
        Rect r = o.WorldRect();
        put(&r, sizeof r);
        for (const auto& c : so->components) {
            if (auto* image = dynamic_cast<Image*>(c.get())) {
                str(image->sprite.path);
                put(&image->color, sizeof image->color);
            } else if (auto* text = dynamic_cast<Text*>(c.get())) {
                str(text->Shown());
            }
        }
        for (int i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
    };
    for (const Obj& r : World::Get().Roots()) walk(r);
    return h;
}

size_t Sounds(size_t from) {
    size_t n = 0;
    const auto& record = Audio::Record();
    for (size_t i = from; i < record.size(); ++i)
        if (record[i].kind != AudioEvent::Stop && !record[i].clip.empty()) ++n;
    return n;
}

// The stage of the frame on show, shrunk for a sheet.
Picture StageCell() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Picture out;
    if (!Engine::Get().Render().ReadFrame(rgba, w, h) || w <= 0 || h < kStageTop + kStageHeight) return out;
    out.width = w / kShrink;
    out.height = kStageHeight / kShrink;
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx) {
                        size_t at = (static_cast<size_t>(kStageTop + y * kShrink + dy) * w + x * kShrink + dx) * 4;
                        sum += rgba[at + ch];
                    }
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + ch] = static_cast<uint8_t>(sum / (kShrink * kShrink));
            }
    return out;
}

struct Opener {
    std::string binding;  // the main view's button that opens it
    std::string panel;
};

// The close-ups the player can open in this state, each by the button that opens it.
std::vector<Opener> FindOpeners(Session& session, const State& state, const std::string& place) {
    std::vector<Opener> out;
    Obj root = session.Enter(place);
    std::vector<Obj> buttons;
    Buttons(root, buttons);
    std::vector<std::string> bindings;
    for (Obj b : buttons) {
        std::string binding = BindingOf(b);
        Vec2 at;
        if (!IsTravel(binding) && TapPoint(b, at) &&
            std::find(bindings.begin(), bindings.end(), binding) == bindings.end())
            bindings.push_back(binding);
    }
    State before = session.Capture();
    for (const std::string& binding : bindings) {
        root = session.Enter(place);
        std::vector<Obj> hidden = HiddenPanels(root);
        if (!session.Line("tap " + binding)) continue;
        session.Settle(1);
        for (Obj p : hidden)
            if (p.Valid() && p.ActiveSelf()) out.push_back({binding, p.Name()});
        if (session.Capture().id != before.id) session.Relaunch(state);  // the tap changed the game
    }
    return out;
}

bool WritePng(const Picture& p, const std::string& path) { return Imaging::SavePng(p, path); }

// A sheet: a row per state, a column per view; blank where the view cannot be opened.
bool WriteSheet(const std::string& path, const std::vector<std::vector<Picture>>& rows, size_t columns) {
    const int gap = 8;
    int cw = 1080 / kShrink, ch = kStageHeight / kShrink;
    Picture sheet;
    sheet.width = static_cast<int>(columns) * (cw + gap) + gap;
    sheet.height = static_cast<int>(rows.size()) * (ch + gap) + gap;
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 58);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Picture& cell = rows[r][c];
            if (cell.empty()) continue;
            int ox = gap + static_cast<int>(c) * (cw + gap), oy = gap + static_cast<int>(r) * (ch + gap);
            for (int y = 0; y < std::min(ch, cell.height); ++y)
                std::copy_n(&cell.rgb[static_cast<size_t>(y) * cell.width * 3], std::min(cw, cell.width) * 3,
                            &sheet.rgb[(static_cast<size_t>(oy + y) * sheet.width + ox) * 3]);
        }
    return WritePng(sheet, path);
}

int Sheets(Session& session, const std::vector<State>& states, const std::string& dir,
           const std::vector<std::string>& only) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<TravelPlace> places = TravelMap();
    int written = 0;
    for (const TravelPlace& place : places) {
        if (!only.empty() && std::find(only.begin(), only.end(), place.name) == only.end()) continue;
        std::vector<std::string> views = {"main"};
        std::vector<std::vector<Picture>> rows;
        std::vector<std::vector<uint64_t>> rowKeys;
        std::vector<std::string> notes;
        for (const State& s : states) {
            if (!session.Relaunch(s)) return 1;
            std::vector<Opener> openers = FindOpeners(session, s, place.name);
            std::map<std::string, Picture> cells;
            std::map<std::string, uint64_t> keys;
            session.Relaunch(s);
            session.Enter(place.name);
            keys["main"] = Fingerprint();
            cells["main"] = StageCell();
            for (const Opener& o : openers) {
                session.Enter(place.name);
                session.Line("tap " + o.binding);
                session.Settle(1);
                if (std::find(views.begin(), views.end(), o.panel) == views.end()) views.push_back(o.panel);
                keys[o.panel] = Fingerprint();
                cells[o.panel] = StageCell();
            }
            std::vector<uint64_t> key;
            for (const std::string& v : views) key.push_back(keys.count(v) ? keys[v] : 0);
            bool same = false;
            for (const auto& k : rowKeys) {
                std::vector<uint64_t> a = k, b = key;
                a.resize(views.size());
                if (a == b) same = true;
            }
            if (same) continue;
            rowKeys.push_back(key);
            std::vector<Picture> row;
            for (const std::string& v : views) row.push_back(cells.count(v) ? cells[v] : Picture{});
            rows.push_back(row);
            notes.push_back("row " + std::to_string(rows.size()) + ": the state the walkthrough saved at line " +
                            std::to_string(s.line) + " (the player at " + s.location + ")");
        }
        std::string base = dir + "/" + place.name;
        if (!WriteSheet(base + ".png", rows, views.size())) {
            std::fprintf(stderr, "cannot write %s.png\n", base.c_str());
            return 1;
        }
        std::ofstream txt(base + ".txt");
        txt << place.name << ": columns";
        for (const std::string& v : views) txt << " " << v;
        txt << "\n";
        for (const std::string& n : notes) txt << n << "\n";
        ++written;
        std::fprintf(stderr, "%s: %zu rows, %zu views\n", place.name.c_str(), rows.size(), views.size());
    }
    std::printf("%d sheets in %s\n", written, dir.c_str());
    return 0;
}

// Every held item on every button of the place the player is at, in each view.
int CheckItemUses(Session& session, const std::vector<State>& states) {
    GameProbe* probe = GameProbe::Get();
    std::set<std::string> findings;
    long tries = 0;
    for (const State& s : states) {
        if (!session.Relaunch(s)) return 1;
        std::vector<int> held;
        for (int i = 0; i < probe->ItemCount(); ++i) {
            std::string status;
            if (probe->Status(i, status) && status == "got" && !probe->SlotObject(i).empty()) held.push_back(i);
        }
        if (held.empty()) continue;
        std::vector<Opener> openers = FindOpeners(session, s, s.location);
        std::vector<std::string> views = {""};
        for (const Opener& o : openers) views.push_back(o.binding);
        bool fresh = false;
        session.Relaunch(s);
        for (const std::string& view : views) {
            for (int item : held) {
                if (fresh) session.Relaunch(s);
                fresh = false;
                // The buttons this view offers, by their place in the tree.
                Obj root = session.Enter(s.location);
                if (!view.empty()) session.Line("tap " + view), session.Settle(1);
                std::vector<Obj> buttons;
                Obj panel;
                for (const Opener& o : openers)
                    if (o.binding == view) panel = root.Child(o.panel);
                Buttons(panel.Valid() ? panel : root, buttons);
                std::vector<std::string> paths;
                for (Obj b : buttons) {
                    Vec2 at;
                    if (!IsTravel(BindingOf(b)) && TapPoint(b, at)) paths.push_back(PathOf(b));
                    else if (std::getenv("STATE_TRACE"))
                        std::fprintf(stderr, "  skip %s %s: hit %s\n", PathOf(b).c_str(), BindingOf(b).c_str(),
                                     PathOf(Input::HitTest(at.x, at.y).control).c_str());
                }
                if (std::getenv("STATE_TRACE"))
                    std::fprintf(stderr, "line %d at %s view '%s' item %d: %zu of %zu buttons\n", s.line, s.location.c_str(),
                                 view.c_str(), item, paths.size(), buttons.size());
                for (const std::string& path : paths) {
                    if (fresh) session.Relaunch(s);
                    fresh = false;
                    root = session.Enter(s.location);
                    session.QuietFeedback();
                    if (!view.empty()) session.Line("tap " + view), session.Settle(1);
                    if (!session.Line("select " + std::to_string(item))) continue;
                    Obj b = World::Get().Find(path);
                    Vec2 at;
                    if (!TapPoint(b, at)) continue;
                    uint64_t before = Fingerprint();
                    size_t mark = Audio::Record().size();
                    std::string saved = session.Capture().id;
                    session.Tap(at);
                    Engine::Get().Frame();
                    ++tries;
                    bool changed = Fingerprint() != before || Sounds(mark) > 0;
                    if (session.Capture().id != saved) {
                        fresh = true;
                        changed = true;
                    }
                    if (!changed)
                        findings.insert(s.location + (view.empty() ? "" : " (after " + view + ")") + ": item " +
                                        std::to_string(item) + " on " + BindingOf(b) + " (" + path +
                                        "): nothing changes, nothing sounds");
                }
            }
        }
    }
    for (const std::string& f : findings) std::printf("%s\n", f.c_str());
    std::printf("item uses: %ld tried in %zu states, %zu with no answer\n", tries, states.size(), findings.size());
    return findings.empty() ? 0 : 1;
}

}  // namespace

namespace StateSheets {

int Main(const std::vector<std::string>& args, const EngineOptions& options, const std::string& lang, bool sheets) {
    std::string dir, walkthrough;
    std::vector<std::string> only;  // the places to draw, all when empty
    int textSize = 100;
    size_t i = 0;
    if (sheets) {
        if (args.empty()) {
            std::fprintf(stderr, "--state-sheets needs a folder\n");
            return 2;
        }
        dir = args[i++];
    }
    for (; i < args.size(); ++i) {
        if (args[i] == "--walkthrough" && i + 1 < args.size()) walkthrough = args[++i];
        else if (sheets && args[i] == "--scale" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            textSize = v == "100" ? 100 : v == "125" ? 125 : v == "150" ? 150 : 0;
            if (textSize == 0) {
                std::fprintf(stderr, "--scale takes 100, 125 or 150, not %s\n", v.c_str());
                return 2;
            }
        }
        else if (sheets && args[i] == "--places" && i + 1 < args.size()) {
            std::string list = args[++i];
            for (size_t at = 0; at <= list.size();) {
                size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) only.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", args[i].c_str());
            return 2;
        }
    }
    if (walkthrough.empty()) {
        std::string root = options.dataRoot.empty() ? std::string(GAME_DATA_ROOT) : options.dataRoot;
        walkthrough = root + "/../tests/play/walkthrough.play";
    }
    std::string error;
    if (!Services::BootTool(options, lang, error)) {
        std::fprintf(stderr, "cannot start: %s\n", error.c_str());
        return 1;
    }
    Session session(walkthrough, textSize);
    std::vector<State> states;
    int code = 1;
    if (session.Collect(states)) code = sheets ? Sheets(session, states, dir, only) : CheckItemUses(session, states);
    Engine::Get().Shutdown();
    return code;
}

}  // namespace StateSheets
}  // namespace app
