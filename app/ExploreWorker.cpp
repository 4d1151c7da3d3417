#include "app/ExploreWorker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <unordered_set>

#include "platform/AdService.h"
#include "platform/Animation.h"
#include "platform/AppServices.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "app/GameProbe.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace app {
using namespace engine;

// Where a worker's time goes, printed with EXPLORE_PROFILE set.
struct Profile {
    double t[6] = {};
    ~Profile() {
        if (std::getenv("EXPLORE_PROFILE"))
            std::fprintf(stderr, "relaunch %.2f apply %.2f settle %.2f fingerprint %.2f save %.2f enumerate %.2f\n", t[0], t[1],
                         t[2], t[3], t[4], t[5]);
    }
};
static Profile g_profile;
struct Timed {
    int k;
    std::chrono::steady_clock::time_point s = std::chrono::steady_clock::now();
    explicit Timed(int kind) : k(kind) {}
    ~Timed() { g_profile.t[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count(); }
};

namespace {

// The shell's screens and windows (title, settings, hints, endings): of their buttons only
// the ways into and back to the game are tried. The rest (settings, pages outside the game,
// paging and tiers of the hints) change no progress, and a new game abandons the one
// being played, so it is no way forward from a state either.
// A save code entered replaces the game, as a new game does.
const char* const kShellClasses[] = {"TitleManager.", "SystemWindow.", "SaveCodePanel.", "HintOkManager.", "HintManager.",
                                     "EndManager.",   "CameraModeController."};
const char* const kShellWays[] = {
    "TitleManager.OnLoadBtn",   "SystemWindow.OnOpen",         "SystemWindow.OnClose",    "SystemWindow.Howtobutton",
    "SystemWindow.Howto_closebutton", "SystemWindow.Titlebutton", "HintOkManager.OKCleck", "HintOkManager.BackClick",
    "HintManager.Closehintbutton",    "EndManager.End2Button",    "EndManager.Titlebutton",
};

// The ways into the shell's screens and windows over the game: what they lead to depends on
// nothing but the saved game and the memory beside it, so they are tried once per memory
// state of a visit.
const char* const kMeta[] = {"SystemWindow.OnOpen", "HintbuttonManager.Onclick_hintbutton"};

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

bool Listed(const std::string& binding, const char* const* list, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (StartsWith(binding, list[i])) return true;
    return false;
}

// The encoding of one stored value: absent, a small int, a common status, or the text.
enum : unsigned char { kAbsent = 1, kBigInt, kText, kEmpty, kGot, kUsed, kSmallBase = 16 };

void HashBytes(uint64_t& h, const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}
void HashString(uint64_t& h, const std::string& s) {
    HashBytes(h, s.data(), s.size());
    HashBytes(h, "\0", 1);
}

}  // namespace

ExploreWorker::ExploreWorker() : runner_("", "") {
    // A first launch on an empty store: the game's state is there to name its keys.
    PreferenceStore::Get().OpenInMemory();
    launched_ = Line("launch TitleScene");
    if (GameProbe* probe = GameProbe::Get()) keys_ = probe->ProgressKeys();
    for (size_t k = 0; k < keys_.size(); ++k)
        if (keys_[k].rfind("positions", 0) == 0) slotKeys_.push_back(k);
    ReadCatalog();
}

void ExploreWorker::ReadCatalog() {
    GameProbe* probe = GameProbe::Get();
    if (!probe) return;
    std::unordered_map<std::string, size_t> partNumbers;
    for (auto& lock : probe->AllLocks()) {
        Catalog::Entry e{lock.name, lock.file, lock.object, lock.field, {}, lock.problem};
        flags_.push_back(lock.flag);
        for (const auto& part : lock.clue) {
            auto it = partNumbers.find(part);
            if (it == partNumbers.end()) {
                it = partNumbers.emplace(part, catalog_.parts.size()).first;
                catalog_.parts.push_back(part);
            }
            e.clue.push_back(it->second);
        }
        lockNumbers_.emplace(e.name, catalog_.locks.size());
        catalog_.locks.push_back(std::move(e));
    }
}

void ExploreWorker::Catalog::Write(Wire& w) const {
    w.Lines(parts);
    w.Count(locks.size());
    for (const auto& e : locks) {
        w.Lines({e.name, e.file, e.object, e.field, e.problem});
        w.Count(e.clue.size());
        for (size_t p : e.clue) w.Count(p);
    }
}

bool ExploreWorker::Catalog::Read(Wire& w) {
    parts = w.Lines();
    locks.assign(w.Count(), {});
    for (auto& e : locks) {
        std::vector<std::string> f = w.Lines();
        if (f.size() != 5) return false;
        e.name = f[0], e.file = f[1], e.object = f[2], e.field = f[3], e.problem = f[4];
        e.clue.resize(w.Count());
        for (auto& p : e.clue) p = w.Count();
        if (!w.ok) return false;
    }
    return w.ok;
}

void ExploreWorker::Result::Write(Wire& w) const {
    w.Str(location);
    w.Set(got);
    w.Set(used);
    w.Count(static_cast<size_t>(held));
    w.Count(static_cast<size_t>(slots));
    w.Put((end1 ? 1 : 0) | (end2 ? 2 : 0), 1);
    for (const Bits* b : {&hintsDone, &hintsListed, &hintsReached, &hintsPermanent, &open, &seen}) w.Set(*b);
    w.Count(static_cast<size_t>(hints));
    w.Count(static_cast<size_t>(items));
    w.Put(cut ? 1 : 0, 1);
    w.Put(root, 8);
    for (long v : {screenStates, actions, restores, moves, diverged}) w.Put(static_cast<uint64_t>(v), 8);
    w.Lines(errors);
    w.Lines(lockProblems);
    w.Lines(stayedClosed);
    w.Lines(divergedLines);
    w.Count(edges.size());
    for (const auto& e : edges) {
        w.Str(e.save);
        w.Str(e.key);
        w.Lines(e.lines);
        w.Count(static_cast<size_t>(e.prefix));
        w.Put(e.after, 8);
        w.Set(e.opens);
    }
}

bool ExploreWorker::Result::Read(Wire& w) {
    location = w.Str();
    got = w.Set();
    used = w.Set();
    held = static_cast<int>(w.Count());
    slots = static_cast<int>(w.Count());
    uint64_t ends = w.Get(1);
    end1 = ends & 1;
    end2 = ends & 2;
    for (Bits* b : {&hintsDone, &hintsListed, &hintsReached, &hintsPermanent, &open, &seen}) *b = w.Set();
    hints = static_cast<int>(w.Count());
    items = static_cast<int>(w.Count());
    cut = w.Get(1) != 0;
    root = w.Get(8);
    for (long* v : {&screenStates, &actions, &restores, &moves, &diverged}) *v = static_cast<long>(w.Get(8));
    errors = w.Lines();
    lockProblems = w.Lines();
    stayedClosed = w.Lines();
    divergedLines = w.Lines();
    edges.assign(w.Count(), {});
    for (auto& e : edges) {
        if (!w.ok) break;
        e.save = w.Str();
        e.key = w.Str();
        e.lines = w.Lines();
        e.prefix = static_cast<int>(w.Count());
        e.after = w.Get(8);
        e.opens = w.Set();
    }
    return w.ok;
}

bool ExploreWorker::Line(const std::string& line) {
    std::string reason;
    return runner_.Execute(line, reason);
}

std::string ExploreWorker::EncodeSave(bool anyOrder) const {
    Timed timed(4);
    PreferenceStore& store = PreferenceStore::Get();
    // The bar's slots in the order of the items they hold, the empty ones last.
    std::vector<int> slots;
    if (anyOrder) {
        for (size_t k : slotKeys_) {
            int i;
            slots.push_back(store.FlushedInt(keys_[k], i) ? i : -1);
        }
        std::sort(slots.begin(), slots.end(), [](int a, int b) { return (a < 0) != (b < 0) ? a >= 0 : a < b; });
    }
    std::string out;
    size_t slot = 0;
    for (size_t k = 0; k < keys_.size(); ++k) {
        const std::string& key = keys_[k];
        int i;
        std::string s;
        bool isSlot = anyOrder && slot < slotKeys_.size() && slotKeys_[slot] == k;
        if (isSlot || store.FlushedInt(key, i)) {
            if (isSlot) i = slots[slot++];
            if (i >= -1 && i < 255 - kSmallBase) {
                out += static_cast<char>(i + 1 + kSmallBase);
            } else {
                out += static_cast<char>(kBigInt);
                out.append(reinterpret_cast<const char*>(&i), sizeof i);
            }
        } else if (store.FlushedString(key, s)) {
            if (s.empty()) out += static_cast<char>(kEmpty);
            else if (s == "got") out += static_cast<char>(kGot);
            else if (s == "used") out += static_cast<char>(kUsed);
            else {
                out += static_cast<char>(kText);
                uint32_t n = static_cast<uint32_t>(s.size());
                out.append(reinterpret_cast<const char*>(&n), sizeof n);
                out += s;
            }
        } else {
            out += static_cast<char>(kAbsent);
        }
    }
    return out;
}

void ExploreWorker::DecodeIntoStore(const std::string& save) const {
    PreferenceStore& store = PreferenceStore::Get();
    store.OpenInMemory();
    size_t at = 0;
    for (const std::string& key : keys_) {
        if (at >= save.size()) break;
        unsigned char tag = static_cast<unsigned char>(save[at++]);
        if (tag >= kSmallBase) {
            store.SetInt(key, static_cast<int>(tag) - kSmallBase - 1);
        } else if (tag == kBigInt) {
            int i;
            std::memcpy(&i, save.data() + at, sizeof i);
            at += sizeof i;
            store.SetInt(key, i);
        } else if (tag == kEmpty) {
            store.SetString(key, "");
        } else if (tag == kGot) {
            store.SetString(key, "got");
        } else if (tag == kUsed) {
            store.SetString(key, "used");
        } else if (tag == kText) {
            uint32_t n;
            std::memcpy(&n, save.data() + at, sizeof n);
            at += sizeof n;
            store.SetString(key, save.substr(at, n));
            at += n;
        }
    }
    // The sound switches are no part of the progress; a player's are on.
    store.SetInt("se", 1);
    store.SetInt("bgm", 1);
    store.Flush();
}

bool ExploreWorker::NewGame(const std::vector<std::string>& start, std::string& save, std::string& error) {
    PreferenceStore::Get().OpenInMemory();
    Audio::ClearRecord();
    std::string reason;
    std::vector<std::string> lines = start;
    if (lines.empty()) lines = {"launch TitleScene", "tap TitleManager.PushStartButton"};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // The worker has launched already; a script's first launch is a relaunch here.
        if (line.rfind("launch", 0) == 0 && launched_) line = "kill" + line.substr(6);
        if (!runner_.Execute(line, reason)) {
            error = "start line " + std::to_string(i + 1) + ": " + lines[i] + ": " + reason;
            return false;
        }
        launched_ = true;
    }
    Settle();
    if (World::Get().ActiveScreen() != "GameScene") {
        error = "the start does not leave the game on the game screen";
        return false;
    }
    save = EncodeSave();
    return true;
}

bool ExploreWorker::Relaunch(const std::string& save) {
    Timed timed(0);
    animations_ = true;
    DecodeIntoStore(save);
    Audio::ClearRecord();
    Log::ClearRecent();
    bool ok = Line(launched_ ? "kill TitleScene" : "launch TitleScene");
    launched_ = true;
    // Online, for the hints' advertisement, and no network lookups on every frame.
    AppServices::SetReachabilityOverride(Reachability::ViaLocalNetwork);
    AdService::OverrideOnline(true);
    return ok;
}

int ExploreWorker::Settle(int atLeast) {
    Timed timed(2);
    // Long enough for the slowest thing that ends by itself (the lift's ride).
    const int kLimit = 600;
    int frames = 0;
    Engine& engine = Engine::Get();
    auto busy = [this] {
        World& world = World::Get();
        if (world.ScreenChangePending() || GameProbe::Get()->Settling()) return true;
        if (!animations_) return false;
        for (const Obj& o : world.AllObjects()) {
            Animation* a = o.GetComponent<Animation>();
            if (a && a->Playing() && a->speed != 0 && o.ActiveInHierarchy()) return true;
        }
        return false;
    };
    while (frames < kLimit && (frames < atLeast || busy())) {
        engine.Frame();
        ++frames;
    }
    return frames;
}

bool ExploreWorker::Apply(Action& action) {
    Timed timed(1);
    bool ok = true;
    for (const std::string& line : action.lines) {
        if (StartsWith(line, "frames ")) continue;  // a replay runs them; Settle counts them here
        if (!Line(line)) {
            ok = false;
            break;
        }
    }
    // The advertisement's closing reaches the game in the frame hook after it.
    int frames = Settle(!action.lines.empty() && StartsWith(action.lines.front(), "ad ") ? 1 : 0);
    // A first run records how long the game took to come to rest.
    if (frames > 0 && (action.lines.empty() || !StartsWith(action.lines.back(), "frames ")))
        action.lines.push_back("frames " + std::to_string(frames));
    return ok;
}

int ExploreWorker::InternAction(Action action) {
    std::string key;
    for (const auto& l : action.lines) key += l + "\n";
    auto it = byLines_.find(key);
    if (it != byLines_.end()) return it->second;
    table_.push_back(std::move(action));
    int index = static_cast<int>(table_.size()) - 1;
    byLines_.emplace(key, index);
    return index;
}

uint64_t ExploreWorker::Fingerprint() const {
    Timed timed(3);
    static const char* dump = std::getenv("EXPLORE_DUMP");
    std::string text;
    uint64_t h = 1469598103934665603ull;
    auto put = [&](const std::string& s) {
        HashString(h, s);
        if (dump) text += s + "\n";
    };
    World& world = World::Get();
    put("screen " + world.ActiveScreen());
    char buf[128];
    // The kept singletons are the shell's (their state that matters comes below), and a later
    // screen's copies of them stay on as leftovers: neither is the screen's state.
    std::vector<Obj> roots = world.Roots();
    std::unordered_set<std::string> kept;
    for (const Obj& r : roots)
        if (r.Get()->kept) kept.insert(r.Name());
    std::vector<Obj> passing = GameProbe::Get()->Passing();
    std::function<void(const Obj&)> walk = [&](const Obj& o) {
        SceneObject* so = o.Get();
        if (!so || so->pendingDestroy) return;
        if (std::find(passing.begin(), passing.end(), o) != passing.end()) return;
        HashBytes(h, &so->rect, sizeof so->rect);
        HashBytes(h, &so->activeSelf, sizeof so->activeSelf);
        if (dump) {
            std::snprintf(buf, sizeof buf, " %d %g,%g,%g,%g", so->activeSelf ? 1 : 0, so->rect.x, so->rect.y, so->rect.w,
                          so->rect.h);
            put(so->name + buf);
        } else {
            put(so->name);
        }
        for (const auto& c : so->components) {
            if (auto* image = dynamic_cast<Image*>(c.get())) {
                HashBytes(h, &image->color, sizeof image->color);
                put(image->sprite.path);
            } else if (auto* text = dynamic_cast<Text*>(c.get())) {
                put(text->Shown());
            } else if (auto* button = dynamic_cast<Button*>(c.get())) {
                put(button->interactable ? "b" : "b-");
            }
        }
        for (const Obj& child : so->children) walk(child);
    };
    for (const Obj& r : roots)
        if (!kept.count(r.Name())) walk(r);
    GameProbe* probe = GameProbe::Get();
    int selected = -1;
    probe->Selected(selected);
    put("selected " + std::to_string(selected));
    put("memory " + probe->MemoryState());
    AdService::VideoState video = AdService::Video();
    if (video.showing) put(video.rewardDelivered ? "ad showing, rewarded" : "ad showing");
    if (dump) {
        std::snprintf(buf, sizeof buf, "%s/%016llx.txt", dump, static_cast<unsigned long long>(h));
        if (FILE* f = std::fopen(buf, "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }
    return h;
}

std::vector<ExploreWorker::Action> ExploreWorker::Enumerate(const Node& node) {
    Timed timed(5);
    std::vector<Action> out;
    AdService::VideoState video = AdService::Video();
    if (video.showing) {
        if (!video.rewardDelivered) out.push_back({{"ad watch"}, true});
        out.push_back({{"ad close"}, true});
        return out;
    }
    World& world = World::Get();
    GameProbe* probe = GameProbe::Get();
    locks_.Refresh();
    // Only a screen with animations can move on by itself; the others need no look each frame.
    animations_ = world.ActiveScreen() != "GameScene" || world.FindComponent<Animation>() != nullptr;
    // The runner taps the topmost shown button of a binding; others of it only by name.
    std::map<std::string, std::vector<Obj>> byBinding;
    std::vector<std::string> order;
    for (const Obj& o : world.AllObjects()) {
        Button* b = o.GetComponent<Button>();
        if (!b || b->onClick.text.empty() || !o.ActiveInHierarchy()) continue;
        const std::string& binding = b->onClick.text;
        if (Listed(binding, kShellClasses, std::size(kShellClasses)) && !Listed(binding, kShellWays, std::size(kShellWays)))
            continue;
        if (locks_.IsLockInput(binding)) continue;
        auto& list = byBinding[binding];
        if (list.empty()) order.push_back(binding);
        list.push_back(o);
    }
    for (const std::string& binding : order) {
        const auto& buttons = byBinding[binding];
        bool meta = Listed(binding, kMeta, std::size(kMeta));
        auto uncovered = [](Obj o) {
            Vec2 c = o.WorldRect().Centre();
            return Input::HitTest(c.x, c.y).control == o;
        };
        Obj top = buttons.back();
        if (uncovered(top)) {
            std::string line = "tap " + binding;
            // A slot of the bar: by the item it holds, as a player thinks of it.
            if (StartsWith(binding, "Item.OnClickIcon icon")) {
                int slot = std::atoi(binding.c_str() + std::strlen("Item.OnClickIcon icon"));
                int item = -1;
                if (probe->Slot(slot, item) && item >= 0 && probe->SlotObject(item) == top.Name())
                    line = "select " + std::to_string(item);
            }
            out.push_back({{line}, meta});
            continue;
        }
        for (const Obj& o : buttons)
            if (o != top && uncovered(o) && world.Find(o.Name()) == o) out.push_back({{"tap-object " + o.Name()}, meta});
    }
    // A lock is entered once on a path: its two entries start from the lock as a relaunch shows it.
    for (const auto& macro : locks_.Macros()) {
        bool entered = false;
        for (int a : node.path) entered = entered || table_[a].lock == macro.lock;
        if (!entered) out.push_back({macro.lines, false, macro.lock, macro.opens});
    }
    return out;
}

void ExploreWorker::Facts(Result& r) {
    GameProbe* probe = GameProbe::Get();
    probe->Location(r.location);
    r.items = probe->ItemCount();
    for (int n = 0;; ++n) {
        std::string s;
        if (!probe->Status(n, s)) break;
        if (s == "got") {
            r.got.Set(static_cast<size_t>(n));
            ++r.held;
        }
        if (s == "used") r.used.Set(static_cast<size_t>(n));
    }
    for (int i = 0;; ++i) {
        int item;
        if (!probe->Slot(i, item)) break;
        ++r.slots;
    }
    probe->Flag("from_end1", r.end1);
    probe->Flag("from_end2", r.end2);
    r.hints = probe->HintCount();
    for (int n = 1; n <= r.hints; ++n) {
        size_t bit = static_cast<size_t>(n - 1);
        if (probe->HintDone(n)) r.hintsDone.Set(bit);
        if (probe->HintPermanent(n)) r.hintsPermanent.Set(bit);
        if (probe->HintReached(n)) r.hintsReached.Set(bit);
    }
    for (int n : probe->HintsListed())
        if (n >= 1) r.hintsListed.Set(static_cast<size_t>(n - 1));
    r.open = OpenLocks();
}

Bits ExploreWorker::OpenLocks() const {
    Bits out;
    GameProbe* probe = GameProbe::Get();
    for (size_t i = 0; i < flags_.size(); ++i) {
        bool open = false;
        if (probe && probe->Flag(flags_[i], open) && open) out.Set(i);
    }
    return out;
}

void ExploreWorker::Seen(Result& r) {
    if (catalog_.parts.empty()) return;
    std::vector<char> shown = GameProbe::Get()->Shown(catalog_.parts);
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]) r.seen.Set(i);
}

bool ExploreWorker::Restore(const std::string& save, const Node& node, Result& r) {
    ++r.restores;
    if (!Relaunch(save)) return false;
    for (int a : node.path) {
        if (!Apply(table_[a])) return false;
    }
    if (Fingerprint() != node.fp) {
        if (r.diverged++ == 0)
            for (int a : node.path) r.divergedLines.insert(r.divergedLines.end(), table_[a].lines.begin(), table_[a].lines.end());
        return false;
    }
    return true;
}

ExploreWorker::Result ExploreWorker::Visit(const std::string& save) {
    Result r;
    table_.clear();
    byLines_.clear();
    auto collectErrors = [&r, this] {
        for (const auto& line : Log::Recent())
            if (line.error && r.errors.size() < 8) r.errors.push_back(line.text);
        Log::ClearRecent();
        for (const auto& p : locks_.Problems())
            if (std::find(r.lockProblems.begin(), r.lockProblems.end(), p) == r.lockProblems.end())
                r.lockProblems.push_back(p);
    };

    Relaunch(save);
    Facts(r);
    int cont = InternAction({{"tap TitleManager.OnLoadBtn"}, false, ""});
    Apply(table_[cont]);
    const int prefix = static_cast<int>(table_[cont].lines.size());
    struct Exit {
        size_t from;
        int action;
        std::string save, key;
        uint64_t after;
        Bits open;  // locks open once the save changed
    };
    std::vector<Exit> exits;
    collectErrors();
    if (EncodeSave() != save) {
        Seen(r);
        // The game moved on by itself (a ride that ends): that is the only way on.
        Edge e;
        e.save = EncodeSave();
        e.key = EncodeSave(true);
        e.lines = table_[cont].lines;
        e.prefix = prefix;
        e.after = Fingerprint();
        r.edges.push_back(std::move(e));
        return r;
    }

    // The screen states are walked rather than searched level by level: after an action the
    // game stands in some known state (a closed panel is its parent again) and goes on from
    // there, so a relaunch is needed only after the save changed or where a state's actions
    // are all tried.
    struct Walk {
        std::vector<Action> actions;
        size_t next = 0;
        bool enumerated = false;
        std::vector<std::pair<int, size_t>> out;  // action -> screen state
    };
    std::vector<Node> nodes;
    std::vector<Walk> walks;
    std::unordered_map<uint64_t, size_t> byFp;
    std::unordered_set<std::string> metaTried;  // memory states whose shell screens were tried
    Bits closedSeen;                            // locks already in r.stayedClosed
    static const bool trace = std::getenv("EXPLORE_TRACE") != nullptr;
    auto addNode = [&](uint64_t fp, std::vector<int> path) {
        nodes.push_back({fp, std::move(path), GameProbe::Get()->MemoryState()});
        Seen(r);
        walks.emplace_back();
        byFp.emplace(fp, nodes.size() - 1);
        if (trace) {
            std::fprintf(stderr, "node %zu:", nodes.size() - 1);
            for (int p : nodes.back().path)
                for (auto& l : table_[p].lines) std::fprintf(stderr, " | %s", l.c_str());
            std::fprintf(stderr, "\n");
        }
        return nodes.size() - 1;
    };
    addNode(Fingerprint(), {cont});
    r.root = nodes[0].fp;
    // A save that writes what was there already is no change: only then is the save read.
    uint64_t writes = PreferenceStore::Get().Writes();
    long current = 0;
    size_t scan = 0;  // states before this one have nothing left to try
    for (;;) {
        auto open = [&](size_t v) { return !walks[v].enumerated || walks[v].next < walks[v].actions.size(); };
        size_t at;
        if (current >= 0 && open(static_cast<size_t>(current))) {
            at = static_cast<size_t>(current);
        } else {
            // The nearest state with something left, over the moves already seen from here;
            // walking there is cheaper than a relaunch.
            long target = -1;
            std::vector<std::pair<size_t, int>> back;
            if (current >= 0) {
                back.assign(nodes.size(), {0, -2});
                back[current] = {0, -1};
                std::deque<size_t> q{static_cast<size_t>(current)};
                while (!q.empty() && target < 0) {
                    size_t v = q.front();
                    q.pop_front();
                    for (auto [act, to] : walks[v].out) {
                        if (back[to].second != -2) continue;
                        back[to] = {v, act};
                        if (open(to)) {
                            target = static_cast<long>(to);
                            break;
                        }
                        q.push_back(to);
                    }
                }
            }
            bool there = false;
            if (target >= 0) {
                std::vector<std::pair<int, size_t>> steps;
                for (size_t v = static_cast<size_t>(target); v != static_cast<size_t>(current); v = back[v].first)
                    steps.push_back({back[v].second, v});
                std::reverse(steps.begin(), steps.end());
                there = true;
                for (auto [act, to] : steps) {
                    Apply(table_[act]);
                    ++r.moves;
                    if (writes != PreferenceStore::Get().Writes() && EncodeSave() != save) {
                        there = false;
                        break;
                    }
                    if (Fingerprint() != nodes[to].fp) {
                        there = false;
                        break;
                    }
                }
                at = static_cast<size_t>(target);
            }
            if (!there) {
                while (scan < nodes.size() && !open(scan)) ++scan;
                if (scan == nodes.size()) break;
                at = scan;
                if (trace) std::fprintf(stderr, "restore %zu\n", at);
                bool back = Restore(save, nodes[at], r);
                writes = PreferenceStore::Get().Writes();
                if (!back) {
                    // Replaying its taps does not bring it back: leave it.
                    walks[at].enumerated = true;
                    walks[at].next = walks[at].actions.size();
                    current = -1;
                    continue;
                }
            }
        }
        if (nodes.size() >= screenLimit_) {
            // Something on this screen keeps making new states (a counter, a growing text):
            // a finding of its own, and the visit goes no further.
            r.cut = true;
            break;
        }
        Walk& w = walks[at];
        if (!w.enumerated) {
            w.enumerated = true;
            w.actions = Enumerate(nodes[at]);
            bool metaHere = World::Get().ActiveScreen() != "GameScene" || metaTried.insert(nodes[at].memory).second;
            if (!metaHere) {
                std::vector<Action> kept;
                for (auto& action : w.actions)
                    if (!action.meta) kept.push_back(std::move(action));
                w.actions = std::move(kept);
            }
            if (w.actions.empty()) {
                current = static_cast<long>(at);
                continue;
            }
        }
        Action action = walks[at].actions[walks[at].next++];
        ++r.actions;
        Apply(action);
        if (action.opens) {
            // A solution that leaves its lock closed is no opening; where no route opens the
            // lock, these taps show how its declaration and the game disagree.
            auto lock = lockNumbers_.find(action.lock);
            if (lock != lockNumbers_.end() && !OpenLocks().Test(lock->second) && !closedSeen.Test(lock->second)) {
                closedSeen.Set(lock->second);
                // A wheel's steps come as runs of one tap: told once with their count.
                std::string taps;
                for (size_t k = 0; k < action.lines.size();) {
                    size_t run = 1;
                    while (k + run < action.lines.size() && action.lines[k + run] == action.lines[k]) ++run;
                    taps += (taps.empty() ? "" : "; ") + action.lines[k] + (run > 1 ? " (" + std::to_string(run) + " times)" : "");
                    k += run;
                }
                r.stayedClosed.push_back(std::to_string(lock->second) + ":" + taps);
            }
        }
        int a = InternAction(std::move(action));
        current = -1;
        std::string now = writes != PreferenceStore::Get().Writes() ? EncodeSave() : save;
        if (now != save) {
            if (trace) std::fprintf(stderr, "exit from %zu: %s\n", at, table_[a].lines.front().c_str());
            exits.push_back({at, a, std::move(now), EncodeSave(true), Fingerprint(), OpenLocks()});
            continue;
        }
        uint64_t fp = Fingerprint();
        auto known = byFp.find(fp);
        size_t to;
        if (known != byFp.end()) {
            to = known->second;
        } else {
            std::vector<int> path = nodes[at].path;
            path.push_back(a);
            to = addNode(fp, std::move(path));
        }
        if (to != at) walks[at].out.push_back({a, to});
        current = static_cast<long>(to);
        collectErrors();
    }
    collectErrors();

    // The shortest taps to each screen state, over what the walk saw.
    std::vector<long> best(nodes.size(), -1);
    std::vector<std::pair<size_t, int>> via(nodes.size(), {0, -1});
    std::deque<size_t> queue{0};
    best[0] = 0;
    while (!queue.empty()) {
        size_t v = queue.front();
        queue.pop_front();
        for (auto [act, to] : walks[v].out) {
            if (best[to] >= 0) continue;
            best[to] = best[v] + 1;
            via[to] = {v, act};
            queue.push_back(to);
        }
    }
    auto pathTo = [&](size_t v) {
        std::vector<int> path;
        if (best[v] < 0) return nodes[v].path;
        while (v != 0) {
            path.push_back(via[v].second);
            v = via[v].first;
        }
        path.push_back(cont);
        std::reverse(path.begin(), path.end());
        return path;
    };
    std::unordered_map<std::string, size_t> edgeOf;  // target save -> index in r.edges
    for (const Exit& x : exits) {
        Edge e;
        e.save = x.save;
        e.key = x.key;
        std::vector<int> acts = pathTo(x.from);
        acts.push_back(x.action);
        for (int act : acts) {
            for (const auto& l : table_[act].lines) e.lines.push_back(l);
            auto lock = lockNumbers_.find(table_[act].lock);
            // Only an entry after which the lock stands open opened it: a solution the game
            // refuses, followed by some other change of the save, opens nothing.
            if (table_[act].opens && lock != lockNumbers_.end() && x.open.Test(lock->second)) e.opens.Set(lock->second);
        }
        e.prefix = prefix;
        e.after = x.after;
        auto it = edgeOf.find(e.key);
        if (it == edgeOf.end()) {
            edgeOf.emplace(e.key, r.edges.size());
            r.edges.push_back(std::move(e));
        } else if (e.lines.size() < r.edges[it->second].lines.size()) {
            r.edges[it->second] = std::move(e);
        }
    }
    r.screenStates = static_cast<long>(nodes.size());
    return r;
}

}  // namespace app
