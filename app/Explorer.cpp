/*
 * Walks the graph of saved games breadth-first from one start state and reports what the walk
 * found. Main turns options into a Run; Exploration forks worker processes, sends each one save at
 * a time over a pipe, and folds the replies into the graph until no state waits or the state bound
 * is reached. State ids tie the shared data together: an id indexes the graph and saves_, and
 * waits in queue_ until it is sent out. Once the walk is over the workers are stopped, and then
 * routes, findings and lock reports are worked out and printed, with a JSON report, a chart and
 * play scripts where asked for. The walk needs fork and pipes, so the web build only refuses.
 */
#include "app/Explorer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "app/ExploreChart.h"
#include "app/ExploreGraph.h"
#include "app/ExploreWire.h"
#include "app/Runner.h"

#ifndef __EMSCRIPTEN__
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ExploreWorker.h"
#include "app/Services.h"
#include "platform/Log.h"
#endif

namespace app {

// Parses the options and starts the run. A usage error returns 2, the code a failed run also
// gives, so a caller can tell both from 1, which means that the run finished and found something.
int Explorer::Main(const std::vector<std::string>& args, const engine::EngineOptions& engine, const std::string& lang) {
    ExploreOptions o;
    o.engine = engine;
    o.lang = lang;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves i onto it, so the outer loop goes
        // on behind the value. Called twice, as for --route-to, it takes two arguments in order.
        // At the end of the list it prints the message itself, so callers need only return.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v1, v2;
        if (a == "--report") {
            if (!value(o.report)) return 2;
        } else if (a == "--start") {
            if (!value(o.start)) return 2;
        } else if (a == "--exact-bar") {
            o.exactBar = true;
        } else if (a == "--jobs" || a == "--max-states" || a == "--max-screens") {
            int n = 0;
            if (!value(v1)) return 2;
            // Zero and negative counts are refused here. Loop takes a maxStates that is not above
            // zero as no bound, so that meaning can come only from the option's default and not
            // from the command line.
            if (!ParseInt(v1, n) || n < 1) {
                std::fprintf(stderr, "%s takes a positive count\n", a.c_str());
                return 2;
            }
            if (a == "--jobs") o.jobs = n;
            else if (a == "--max-states") o.maxStates = n;
            else o.maxScreens = n;
        } else if (a == "--route-to") {
            if (!value(v1) || !value(v2)) return 2;
            if (v1 != "end1" && v1 != "end2") {
                std::fprintf(stderr, "--route-to takes end1 or end2\n");
                return 2;
            }
            // Pairs pile up, so the option can be given several times, for both endings or for one
            // ending into two files. WriteRoutes handles them in this order.
            o.routes.push_back({v1, v2});
        } else {
            std::fprintf(stderr,
                         "unknown option %s\nusage: game [--data-root DIR] --explore [--jobs N] [--report FILE.json]\n"
                         "       [--route-to end1|end2 FILE.play]... [--max-states N] [--max-screens N] [--start FILE.play[:LINE]]\n"
                         "       [--exact-bar]\n",
                         a.c_str());
            return 2;
        }
    }
    return Run(o);
}

#ifdef __EMSCRIPTEN__
int Explorer::Run(const ExploreOptions&) {
    std::fprintf(stderr, "--explore runs on the desktop only\n");
    return 2;
}
#else

namespace {

// Requests of the explorer: 'N' a new game (after the start's lines), 'V' a visit.
[[noreturn]] void WorkerMain(int in, int out, const ExploreOptions& options) {
    // The body of a forked worker. It answers one request at a time, in the order they come, until
    // its request pipe ends, a request has an unknown kind, or a reply cannot be built or sent. It
    // never returns, so the child cannot fall back into the explorer's own code after the fork.
    std::string error;
    if (!Services::BootTool(options.engine, options.lang, error)) {
        std::fprintf(stderr, "explorer worker: cannot start: %s\n", error.c_str());
        // Leaves without running exit handlers, which the child inherited from the explorer along
        // with its memory. The explorer notices through the closed pipe: its next Send or Receive
        // for this worker fails.
        _exit(3);
    }
    engine::Log::SetFile("");
    ExploreWorker worker;
    worker.SetScreenLimit(static_cast<size_t>(options.maxScreens));
    std::string msg;
    while (Receive(in, msg)) {
        Wire req;
        req.buf = std::move(msg);
        char kind = static_cast<char>(req.Get(1));
        Wire rep;
        if (kind == 'N') {
            std::string save;
            bool ok = worker.NewGame(req.Lines(), save, error);
            // The reply to 'N' is a success byte, then one string that is either the save or the
            // error text, then the catalogue of locks. The catalogue is written on failure too, so
            // FirstState can read the same layout in both cases.
            rep.Put(ok ? 1 : 0, 1);
            rep.Str(ok ? save : error);
            worker.Locks().Write(rep);
        } else if (kind == 'V') {
            // The id is not used for the visit; it is echoed as the first four bytes of the reply,
            // which Take skips before it reads the result. A change to this layout must be made at
            // both ends.
            uint32_t id = static_cast<uint32_t>(req.Get(4));
            std::string save = req.Str();
            rep.Put(id, 4);
            worker.Visit(save).Write(rep);
        } else {
            break;
        }
        // A reply that could not be written in full is not sent. Leaving the loop closes the pipe
        // at exit, and the explorer then reports which state was being visited.
        if (!rep.ok || !Send(out, rep.buf)) break;
    }
    engine::Engine::Get().Shutdown();
    // exit does not unwind the stack, so the child's copy of the Exploration object is not
    // destroyed here. Its destructor would remove the temporary directory that the explorer and
    // the other workers share.
    std::exit(0);  // a worker's own figures are printed at exit
}

// The explorer's side of one child: requests go into to, replies come out of from. A descriptor of
// -1 is closed or not yet opened, which lets Shutdown run on a half-started set and run twice.
struct Worker {
    pid_t pid = -1;
    int to = -1, from = -1;
    long busyWith = -1;  // state id, or -1 when idle
};

std::string Json(const std::string& s) {
    std::string out = "\"";
    // The loop variable has to be unsigned: with a signed char, bytes of multi-byte UTF-8
    // characters would be negative, pass the test for control characters and be broken up into
    // escapes.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// One run of the explorer: its workers, the graph they find, and what it reports.
class Exploration {
public:
    explicit Exploration(const ExploreOptions& options) : opts_(options) {}
    // Covers the ways out that skip an explicit Shutdown, such as an exception. After Run has
    // already stopped the workers it finds nothing left to do.
    ~Exploration() { Shutdown(); }

    int Run() {
        // The order matters. The workers are forked while the process is still small and before
        // any graph exists, and FirstState needs both a running worker and the start lines. A step
        // that fails leaves its reason in note_ for Fail to print.
        if (!StartWorkers() || !ReadStart() || !FirstState()) return Fail();
        if (!Loop()) return Fail();
        // The workers are stopped before the clock is read and before anything is reported, so
        // what they print at exit comes ahead of the report and took_ includes their shutdown.
        // Nothing after this point can ask for another visit.
        Shutdown();
        took_ = Seconds();
        growth_.push_back({took_, visited_});
        return Report();
    }

private:
    using Clock = std::chrono::steady_clock;
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }
    int Fail() {
        if (!note_.empty()) std::fprintf(stderr, "explore: %s\n", note_.c_str());
        Shutdown();
        return 2;
    }

    bool StartWorkers();
    void Shutdown();
    bool ReadStart();
    bool FirstState();
    bool Loop();
    bool Take(uint32_t id, const std::string& reply);
    int Report();
    void PrintFindings(const ExploreGraph::Findings& f);
    // What is known of one lock. The pointer leads into catalog_.locks, so the catalogue must stay
    // as it is while reports exist; Report also subtracts the start of that vector from the
    // pointer to get the lock's number back. For a lock open at the start, fair keeps its default
    // values.
    struct LockReport {
        const ExploreWorker::Catalog::Entry* lock;
        ExploreGraph::Fairness fair;
        bool openAtStart;
        bool openedAtAll = false;  // some edge opens it, its clue seen or not
    };
    std::vector<LockReport> Fairness() const;
    std::string ReportJson(const ExploreGraph::Findings& f, const std::vector<LockReport>& locks) const;
    int WriteRoutes();
    int WriteChart(const std::vector<LockReport>& locks) const;

    std::string Where(uint32_t id) const {
        const auto& s = graph_.At(id);
        return s.location.empty() ? std::string("?") : s.location;
    }
    size_t Steps(uint32_t id) const { return graph_.RouteTo(id).size(); }
    // The state of a list nearest to a new game.
    uint32_t Nearest(const std::vector<uint32_t>& states) const {
        // Kept as a long so that -1 can mean that none was chosen yet while every 32-bit id still
        // fits. The comparison is strict, so of several equally near states the first in the list
        // wins. An empty list gives state 0, so callers that must tell the difference test for
        // emptiness first.
        long first = -1;
        for (uint32_t id : states)
            if (first < 0 || graph_.Distance(id) < graph_.Distance(static_cast<uint32_t>(first))) first = id;
        return static_cast<uint32_t>(first < 0 ? 0 : first);
    }

    ExploreOptions opts_;
    // Set when the object is made, so the times reported include starting the workers and playing
    // the start lines.
    const Clock::time_point started_ = Clock::now();
    std::string tempDir_;
    std::vector<Worker> workers_;
    std::string note_;  // why the run stopped, for a failure

    ExploreGraph graph_;
    ExploreWorker::Catalog catalog_;
    std::vector<std::string> saves_;  // by state id, until visited
    // States found but not yet sent to a worker. New ones go in at the back and work is taken from
    // the front, so states are sent out in the order they were found.
    std::deque<uint32_t> queue_;
    std::vector<std::string> startLines_;
    std::string startText_;

    // dispatched_ counts states sent out and visited_ counts replies taken in; the difference is
    // what the workers hold at the moment. The state bound is checked against the first, so
    // parallel workers cannot run past it.
    long visited_ = 0, dispatched_ = 0;
    long screenStates_ = 0, actions_ = 0, restores_ = 0, moves_ = 0, diverged_ = 0;
    Bits permanent_;
    int hintCount_ = 0, itemCount_ = 0;
    std::vector<uint32_t> cut_;  // visits that found no end of screen states
    std::vector<std::pair<uint32_t, std::string>> divergedVisits_;  // with the first replay that did not come back
    std::map<std::string, long> errors_;
    std::map<std::string, uint32_t> lockProblems_;  // "Script.field: why" -> the first state it showed in
    // By lock number: the first state where its solution, entered while closed, left it closed,
    // and the taps of that entry.
    std::map<size_t, std::pair<uint32_t, std::string>> stayedClosed_;
    // Pairs of seconds since the start and states visited by then, one for each progress line and
    // a last one at the end of the run.
    std::vector<std::pair<double, long>> growth_;
    double took_ = 0;
    // The nearest state with each ending, or -1 if there is none. PrintFindings fills them in, so
    // it must run before WriteRoutes and ReportJson, which read them.
    long end1_ = -1, end2_ = -1;
};

// Forks the workers, each with a pipe down for requests and a pipe up for replies. On failure it
// leaves the workers already started in place, for Fail to stop through Shutdown.
bool Exploration::StartWorkers() {
    // Nothing of a player's own data is touched: the store lives in memory, logs go nowhere.
    if (opts_.engine.dataDir.empty()) {
        char pattern[] = "/tmp/explore-XXXXXX";
        // mkdtemp replaces the X's in pattern with the name it made, so the pattern must be a
        // writable array. The directory is chosen before the fork because the workers get it
        // through their copy of opts_; Shutdown removes it.
        if (char* d = mkdtemp(pattern)) tempDir_ = d;
        opts_.engine.dataDir = tempDir_;
    }
    // A fork copies whatever still waits in the stdio buffers, and a worker that later exits
    // normally would print it a second time.
    std::fflush(nullptr);
    workers_.resize(static_cast<size_t>(std::max(1, opts_.jobs)));
    for (auto& w : workers_) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            note_ = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        pid_t pid = fork();
        if (pid < 0) {
            note_ = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        if (pid == 0) {
            // A worker never outlives the explorer, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(down[1]);
            close(up[0]);
            // A later child inherits the explorer's ends of the earlier workers' pipes. If it kept
            // them open, closing the explorer's own copy would not end the earlier worker's input,
            // and Shutdown would wait for that worker forever. This child's own entry still holds
            // -1 and is passed over.
            for (const auto& other : workers_) {
                if (other.to >= 0) close(other.to);
                if (other.from >= 0) close(other.from);
            }
            WorkerMain(down[0], up[1], opts_);
        }
        // The explorer gives up the child's ends. With up[1] still open here, a worker that died
        // would never show as end of input, and Loop would wait on it without end.
        close(down[0]);
        close(up[1]);
        w.pid = pid;
        w.to = down[1];
        w.from = up[0];
    }
    // Writing to a worker that has ended would otherwise kill the explorer by signal. Ignored, the
    // write fails instead, and the caller can name the reason. It is set after the forks, so the
    // workers keep the handling they inherited.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void Exploration::Shutdown() {
    // The pipes of all workers are closed before the first wait, so they wind down side by side. A
    // worker idle in Receive sees its input end and leaves its loop; one in the middle of a visit
    // finishes it first, and the wait below lasts as long.
    for (auto& w : workers_) {
        if (w.to >= 0) close(w.to);
        if (w.from >= 0) close(w.from);
        w.to = w.from = -1;
    }
    for (auto& w : workers_) {
        int status = 0;
        if (w.pid > 0) waitpid(w.pid, &status, 0);
        w.pid = -1;
    }
    if (!tempDir_.empty()) {
        std::error_code ec;
        // The error code form does not throw, which matters because this also runs from the
        // destructor. The directory goes only after the waits, when no worker can still be using
        // it.
        std::filesystem::remove_all(tempDir_, ec);
        tempDir_.clear();
    }
}

// The start: a new game, or where the lines of a play script leave it.
bool Exploration::ReadStart() {
    if (opts_.start.empty()) return true;
    std::string file = opts_.start;
    long upTo = -1;
    size_t colon = file.rfind(':');
    int line = 0;
    // The part after the last colon counts as a line number only if it parses as one:
    // "walk.play:40" plays the first 40 lines of walk.play, while "a:b.play" stays a file name as
    // a whole. Without a number, upTo stays at -1 and the file is read to its end.
    if (colon != std::string::npos && ParseInt(file.substr(colon + 1), line)) {
        upTo = line;
        file = file.substr(0, colon);
    }
    std::ifstream in(file);
    if (!in) {
        note_ = "cannot open " + file;
        return false;
    }
    std::string text;
    for (long number = 1; std::getline(in, text) && (upTo < 0 || number <= upTo); ++number) {
        // The text is kept twice. startText_ holds the lines as written, comments and blank lines
        // included, to open the play scripts the run writes; startLines_ holds only the lines that
        // split into words, for the worker to play.
        startText_ += text + "\n";
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(text, words, error) || words.empty()) continue;
        startLines_.push_back(text);
    }
    return true;
}

// Has the first worker start the game and makes the save it returns state 0, which the rest of the
// code takes as the start. It runs before Loop, while no other request is under way, so it can
// simply wait for the reply.
bool Exploration::FirstState() {
    Wire req;
    req.Put('N', 1);
    req.Lines(startLines_);
    std::string reply;
    if (!Send(workers_[0].to, req.buf) || !Receive(workers_[0].from, reply)) {
        note_ = "the first worker did not start";
        return false;
    }
    Wire rep;
    rep.buf = reply;
    bool ok = rep.Get(1) != 0;
    // On failure this string holds the error text and not a save, which is why it is moved into
    // note_ further down.
    std::string save = rep.Str();
    if (!catalog_.Read(rep)) {
        note_ = "the first worker's catalogue of locks was cut short";
        return false;
    }
    if (!ok) {
        note_ = save;
        return false;
    }
    bool added;
    graph_.Add(save, added);
    // saves_ and the graph grow in step: a save is added exactly when the graph reports a new
    // state, so that a state's id is also its index here.
    saves_.push_back(save);
    queue_.push_back(0);
    return true;
}

// Hands out waiting states and takes in replies until both run out. The queue being empty is not
// enough to stop, because a visit still under way may add new states. It returns false with note_
// set as soon as a worker fails or a reply cannot be kept.
bool Exploration::Loop() {
    double nextReport = 5;
    auto busy = [&] {
        for (const auto& w : workers_)
            if (w.busyWith >= 0) return true;
        return false;
    };
    while (!queue_.empty() || busy()) {
        for (auto& w : workers_) {
            if (w.busyWith >= 0 || queue_.empty()) continue;
            // At the bound nothing more is sent, but replies still due are awaited and taken in.
            // With a bound of 100 and 8 workers, up to 8 visits may be under way when the
            // hundredth is sent, and the walk ends with exactly 100 visited. The states left in
            // the queue stay unvisited.
            if (opts_.maxStates > 0 && dispatched_ >= opts_.maxStates) break;
            uint32_t id = queue_.front();
            queue_.pop_front();
            Wire req;
            req.Put('V', 1);
            req.Put(id, 4);
            req.Str(saves_[id]);
            if (!Send(w.to, req.buf)) {
                note_ = "a worker stopped taking work";
                return false;
            }
            w.busyWith = id;
            ++dispatched_;
        }
        if (!busy()) break;  // the bound is reached, or nothing is left
        // Only busy workers are watched, and the list is made anew each round since that set
        // changes. A call to poll with no descriptors and no time limit would never return, hence
        // the check just before.
        std::vector<pollfd> fds;
        for (const auto& w : workers_)
            if (w.busyWith >= 0) fds.push_back({w.from, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            // An interrupted wait is no failure. The busy marks are untouched, so going round
            // again waits for the same replies.
            if (errno == EINTR) continue;
            note_ = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        for (auto& w : workers_) {
            if (w.busyWith < 0) continue;
            bool ready = false;
            // A hang-up or an error counts as ready too. The read that follows then fails and the
            // run stops with a message, where otherwise a dead worker would be polled over and
            // over.
            for (const auto& p : fds)
                if (p.fd == w.from && (p.revents & (POLLIN | POLLHUP | POLLERR))) ready = true;
            if (!ready) continue;
            std::string reply;
            // The id must be saved before the mark is cleared. From here on the worker counts as
            // idle and gets new work in the next round.
            uint32_t id = static_cast<uint32_t>(w.busyWith);
            w.busyWith = -1;
            if (!Receive(w.from, reply)) {
                note_ = "a worker ended while visiting state " + std::to_string(id);
                return false;
            }
            if (!Take(id, reply)) return false;
        }
        double t = Seconds();
        // Checked only after replies have come in, so a long visit delays the progress line. The
        // next one is due five seconds after this one, not on a fixed grid: a line at 7.2 s puts
        // the next at 12.2 s or later.
        if (t >= nextReport) {
            std::fprintf(stderr, "explore: %.0f s, %ld states visited, %zu found, %zu waiting, %.0f states/s\n", t, visited_,
                         graph_.Size(), queue_.size(), visited_ / t);
            growth_.push_back({t, visited_});
            nextReport = t + 5;
        }
    }
    return true;
}

// A worker's reply for a state: its facts, and its edges to states old and new.
bool Exploration::Take(uint32_t id, const std::string& reply) {
    Wire rep;
    rep.buf = reply;
    rep.Get(4);
    ExploreWorker::Result r;
    if (!r.Read(rep)) {
        note_ = "a worker's reply for state " + std::to_string(id) + " was cut short";
        return false;
    }
    ExploreGraph::State& s = graph_.At(id);
    s.visited = true;
    s.location = std::move(r.location);
    s.got = std::move(r.got);
    s.used = std::move(r.used);
    s.held = r.held;
    s.slots = r.slots;
    s.end1 = r.end1;
    s.end2 = r.end2;
    s.hintsDone = std::move(r.hintsDone);
    s.hintsListed = std::move(r.hintsListed);
    s.hintsReached = std::move(r.hintsReached);
    s.open = std::move(r.open);
    s.seen = std::move(r.seen);
    s.root = r.root;
    // These three describe the game more than the state, so each reply simply overwrites them and
    // the last one to arrive stands for Analyse.
    permanent_ = r.hintsPermanent;
    hintCount_ = r.hints;
    itemCount_ = r.items;
    if (r.cut) cut_.push_back(id);
    screenStates_ += r.screenStates;
    actions_ += r.actions;
    restores_ += r.restores;
    moves_ += r.moves;
    diverged_ += r.diverged;
    for (const auto& e : r.errors) ++errors_[e];
    // emplace leaves an existing entry alone, so the state kept is the one whose reply came first.
    // With several workers that depends on timing and need not be the lowest id.
    for (const auto& p : r.lockProblems) lockProblems_.emplace(p, id);
    for (const auto& c : r.stayedClosed) {
        size_t colon = c.find(':');
        if (colon == std::string::npos) continue;
        // strtoul stops at the colon, so "12:tap a; tap b" gives lock 12 and the taps "tap a; tap
        // b". As above, the first reply to name a lock keeps its place.
        stayedClosed_.emplace(std::strtoul(c.c_str(), nullptr, 10), std::make_pair(id, c.substr(colon + 1)));
    }
    std::string replay;
    for (const auto& l : r.divergedLines) replay += l + "\n";
    if (!replay.empty()) divergedVisits_.push_back({id, std::move(replay)});
    std::vector<ExploreGraph::Edge> edges;
    for (auto& re : r.edges) {
        // The graph keeps an edge's lines in 16 bits: a game past that is refused, not cut.
        if (re.lines.size() > 0xffff || re.prefix > 0xffff) {
            note_ = "an edge from state " + std::to_string(id) + " has " + std::to_string(re.lines.size()) +
                    " lines, more than the 65535 the explorer keeps";
            return false;
        }
        ExploreGraph::Edge e;
        e.prefix = static_cast<uint16_t>(re.prefix);
        uint16_t total = static_cast<uint16_t>(re.lines.size());
        // The taps are the lines beyond those that continue the saved game: 12 lines with a prefix
        // of 5 make 7 taps. The min keeps a prefix longer than the script from wrapping round to a
        // huge unsigned number and gives 0 instead.
        e.taps = static_cast<uint16_t>(total - std::min(total, e.prefix));
        e.after = re.after;
        e.opens = std::move(re.opens);
        bool added;
        // The string given here decides which saves count as one state. By default it is the key
        // with the bar's slots in any order, so saves that differ only in that order meet in one
        // state; with the exact bar each order is a state of its own.
        e.to = graph_.Add(opts_.exactBar ? re.save : re.key, added);
        if (added) {
            if (graph_.Size() > 0xffffffffull - 1) {
                note_ = "more than 4294967295 states: past what the explorer numbers";
                return false;
            }
            // The real save is kept for the visit even when the key decided the identity. Of
            // several saves with one key, the first found is the one visited.
            saves_.push_back(re.save);
            queue_.push_back(e.to);
        }
        std::string lines;
        for (const auto& l : re.lines) lines += l + "\n";
        e.script = graph_.InternScript(lines);
        edges.push_back(std::move(e));
    }
    // Visited states keep no save: the graph holds it, and it is not needed again.
    std::string().swap(saves_[id]);
    // The state is looked up again, so that nothing depends on the reference s from above still
    // holding after states were added to the graph.
    graph_.At(id).edges = std::move(edges);
    ++visited_;
    return true;
}

// Joins the catalogue with what the graph knows of each lock, in catalogue order, so that index i
// in the result is lock number i. ReportJson relies on that when it looks up stayedClosed_.
std::vector<Exploration::LockReport> Exploration::Fairness() const {
    std::vector<LockReport> out;
    // Marks the locks that some edge opens, whatever the player has seen by then. The graph's own
    // answer asks for the clue as well, so a lock can be marked here and still count as not opened
    // there; Report words the two cases differently.
    std::vector<char> opened(catalog_.locks.size(), 0);
    for (size_t s = 0; s < graph_.Size(); ++s)
        for (const auto& e : graph_.At(static_cast<uint32_t>(s)).edges)
            for (size_t i = 0; i < opened.size(); ++i)
                if (e.opens.Test(i)) opened[i] = 1;
    for (size_t i = 0; i < catalog_.locks.size(); ++i) {
        bool openAtStart = graph_.Size() > 0 && graph_.At(0).open.Test(i);
        LockReport r{&catalog_.locks[i], {}, openAtStart, opened[i] != 0};
        // A lock already open in the first state needs neither a clue nor an opening, so it is not
        // searched for and the reports pass over it.
        if (!openAtStart) r.fair = graph_.Fair(i, catalog_.locks[i].clue);
        out.push_back(std::move(r));
    }
    return out;
}

void Exploration::PrintFindings(const ExploreGraph::Findings& f) {
    // The rate divides by at least a billionth of a second, so that a run too short to measure
    // does not divide by zero.
    std::printf("explored %ld progress states, %zu transitions in %.1f s with %zu jobs (%.0f states/s)%s\n", visited_,
                graph_.EdgeCount(), took_, workers_.size(), visited_ / std::max(took_, 1e-9),
                f.open ? ", bounded: some states not visited" : "");
    std::printf("  screen states %ld, actions %ld, relaunches %ld, moves back %ld, diverged replays %ld\n", screenStates_,
                actions_, restores_, moves_, diverged_);
    std::printf("dead ends: %zu\n", f.deadEnds.size());
    // At most ten states are listed, while the count above is complete. The lists of cut and
    // diverged visits below are shortened in the same way.
    for (size_t i = 0; i < f.deadEnds.size() && i < 10; ++i)
        std::printf("  state %u at %s, %zu steps from a new game\n", f.deadEnds[i], Where(f.deadEnds[i]).c_str(),
                    Steps(f.deadEnds[i]));
    for (int k = 0; k < 2; ++k) {
        const char* name = k == 0 ? "end1" : "end2";
        // In a bounded run an ending that was not reached may lie behind a state that was not
        // visited, so nothing is claimed about it.
        if (!f.reached[k] && !f.open) std::printf("ending %s: no state reaches it\n", name);
        std::printf("states that have lost %s: %zu", name, f.lost[k].size());
        if (!f.lost[k].empty()) {
            uint32_t first = Nearest(f.lost[k]);
            std::printf(", the nearest at %s, %zu steps from a new game", Where(first).c_str(), Steps(first));
        }
        std::printf("\n");
    }
    auto hints = [&](const char* what, const std::vector<ExploreGraph::Findings::Stale>& list) {
        std::printf("%s: %zu\n", what, list.size());
        for (const auto& s : list) {
            uint32_t first = Nearest(s.states);
            std::printf("  hint %d in %zu states, the nearest at %s, %zu steps from a new game\n", s.hint, s.states.size(),
                        Where(first).c_str(), Steps(first));
        }
    };
    hints("stale hints (listed, and never to go)", f.staleHints);
    hints("kept hints (listed once their step is done)", f.keptHints);
    std::printf("late hints (done only where a later card is done): %zu\n", f.lateHints.size());
    for (const auto& s : f.lateHints)
        std::printf("  hint %d goes only with hint %d's step, listed in %zu states\n", s.hint, s.with, s.states.size());
    std::printf("unusable items: %zu", f.unusableItems.size());
    for (int item : f.unusableItems) std::printf(" %d", item);
    std::printf("\nunreached items: %zu", f.unreachedItems.size());
    for (int item : f.unreachedItems) std::printf(" %d", item);
    if (f.open) std::printf(" (not known in a bounded run)");
    std::printf("\nmax held: %d of %d slots (at %s)%s\n", f.maxHeld, f.slots, Where(f.maxHeldState).c_str(),
                f.maxHeld > f.slots ? ": more items held than the bar has slots" : "");
    std::printf("longest route: %ld taps, %zu steps, to a state at %s\n", f.longestTaps, Steps(f.longestState),
                Where(f.longestState).c_str());
    // Searched for here and kept in the members, since the route files and the JSON report need
    // the same two states later. A negative result means that no state has that ending.
    end1_ = graph_.Nearest([&](uint32_t i) { return graph_.At(i).end1; });
    end2_ = graph_.Nearest([&](uint32_t i) { return graph_.At(i).end2; });
    for (auto [name, id] : {std::pair<const char*, long>{"end1", end1_}, {"end2", end2_}}) {
        if (id < 0) std::printf("route to %s: not found\n", name);
        else std::printf("route to %s: %ld taps, %zu steps\n", name, graph_.Distance(static_cast<uint32_t>(id)),
                         Steps(static_cast<uint32_t>(id)));
    }
    for (const auto& [text, count] : errors_) std::printf("game error (%ld visits): %s\n", count, text.c_str());
    std::printf("visits cut short: %zu\n", cut_.size());
    for (size_t i = 0; i < cut_.size() && i < 10; ++i)
        std::printf("  state %u at %s, %zu steps from a new game\n", cut_[i], Where(cut_[i]).c_str(), Steps(cut_[i]));
    std::printf("visits with a replay that did not come back: %zu\n", divergedVisits_.size());
    for (size_t i = 0; i < divergedVisits_.size() && i < 10; ++i) {
        uint32_t id = divergedVisits_[i].first;
        std::printf("  state %u at %s, %zu steps from a new game\n", id, Where(id).c_str(), Steps(id));
    }
    {
        // How much of the count the bar's order and the place make up.
        std::map<std::string, int> byLocation;
        // Compares the visited states with two coarser groupings. If 1000 states give 50 distinct
        // item statuses and 200 once the place is added, the other differences lie in something
        // else the save holds.
        std::set<std::pair<Bits, Bits>> items;
        std::set<std::tuple<Bits, Bits, std::string>> itemsAndPlace;
        for (size_t i = 0; i < graph_.Size(); ++i) {
            const auto& s = graph_.At(static_cast<uint32_t>(i));
            if (!s.visited) continue;
            ++byLocation[s.location];
            items.insert({s.got, s.used});
            itemsAndPlace.insert({s.got, s.used, s.location});
        }
        std::printf("  distinct item statuses %zu, with the place %zu\n", items.size(), itemsAndPlace.size());
        std::string places;
        for (const auto& [loc, n] : byLocation) places += " " + loc + ":" + std::to_string(n);
        std::printf("  states by place:%s\n", places.c_str());
    }
}

int Exploration::Report() {
    // Routes comes first: the findings, the printed distances and the written scripts below all
    // draw on the graph after this call.
    graph_.Routes();
    ExploreGraph::Findings f = graph_.Analyse(hintCount_, permanent_, itemCount_);
    PrintFindings(f);
    std::vector<LockReport> locks = Fairness();

    // Locks: those no input can make, those that can be needed before their clue is seen,
    // clues no state shows, and each lock's shortest route to its clue and its opening.
    size_t unsolvable = 0, unfair = 0, unseen = 0, unopened = 0;
    std::printf("locks: %zu\n", locks.size());
    for (const auto& l : locks) {
        const auto& e = *l.lock;
        // Counted before the check for locks open at the start, so a solution that no input can
        // make is reported even for a lock that needs no opening.
        if (!e.problem.empty()) {
            ++unsolvable;
            std::printf("  unsolvable lock %s (%s, object '%s', field %s): %s\n", e.name.c_str(), e.file.c_str(),
                        e.object.c_str(), e.field.c_str(), e.problem.c_str());
        }
        if (l.openAtStart) continue;
        const auto& fair = l.fair;
        // This and the next finding are held back in a bounded run, where a state not visited
        // could still show the clue or open the lock.
        if (!fair.clueSeen && !f.open) {
            ++unseen;
            std::string parts;
            for (size_t p : e.clue) parts += " " + catalog_.parts[p];
            std::printf("  lock %s: no state shows its clue (%s)\n", e.name.c_str(), parts.substr(1).c_str());
        }
        // Known only once every state was visited: a lock no route opens, or opens only
        // before its clue can be seen (a player who has not guessed it never opens it).
        if (!fair.opened && e.problem.empty() && !f.open && (!l.openedAtAll || fair.clueSeen)) {
            ++unopened;
            if (l.openedAtAll) {
                std::printf("  lock %s: no route opens it with its clue seen\n", e.name.c_str());
            } else {
                std::printf("  lock %s (%s, object '%s', field %s): no route opens it", e.name.c_str(), e.file.c_str(),
                            e.object.c_str(), e.field.c_str());
                // The catalogue number is recovered from the pointer's distance to the start of
                // the vector. If the solution was seen to leave the lock closed, that entry
                // explains why no route opens it.
                auto closed = stayedClosed_.find(static_cast<size_t>(l.lock - catalog_.locks.data()));
                if (closed != stayedClosed_.end())
                    std::printf("; its solution, entered as the lock declares it, leaves it closed (at %s: %s)",
                                Where(closed->second.first).c_str(), closed->second.second.c_str());
                std::printf("\n");
            }
        }
        if (!fair.unfair.empty()) {
            ++unfair;
            uint32_t first = Nearest(fair.unfair);
            std::printf("  lock %s can be needed before its clue is seen: %zu states, the nearest at %s\n", e.name.c_str(),
                        fair.unfair.size(), Where(first).c_str());
        }
        std::printf("  %s: clue %s, opening %s\n", e.name.c_str(),
                    fair.clueSeen ? (std::to_string(fair.clueTaps) + " taps, " + std::to_string(fair.toClue.size()) + " steps").c_str() : "not seen",
                    fair.opened ? (std::to_string(fair.openingTaps) + " taps, " + std::to_string(fair.toOpening.size()) + " steps").c_str() : "not found");
    }
    // These problems came up on a screen during visits and add to the same count as those the
    // catalogue names itself, so either kind turns the result to 1.
    for (const auto& [problem, id] : lockProblems_) {
        ++unsolvable;
        std::printf("  unsolvable lock %s (seen at %s)\n", problem.c_str(), Where(id).c_str());
    }

    // An ending is in order when no state has lost it and some state reaches it. The second half
    // is waived in a bounded run, for which it cannot be known.
    bool endings = f.lost[0].empty() && f.lost[1].empty() && (f.open || (f.reached[0] && f.reached[1]));
    int code = f.deadEnds.empty() && endings && f.staleHints.empty() && f.keptHints.empty() && f.lateHints.empty() &&
                       f.unusableItems.empty() && f.unreachedItems.empty() && f.maxHeld <= f.slots && unsolvable == 0 &&
                       unfair == 0 && unseen == 0 && unopened == 0 && errors_.empty() && diverged_ == 0 && cut_.empty()
                   ? 0
                   : 1;
    // The higher code wins: 0 for no findings, 1 for some, 2 for output that could not be made. A
    // run with findings whose route is also missing therefore ends with 2. The files are still
    // written when there are findings, since that is when they are needed.
    code = std::max(code, WriteRoutes());
    if (!opts_.report.empty()) {
        std::ofstream out(opts_.report);
        out << ReportJson(f, locks);
        if (!out) {
            std::fprintf(stderr, "explore: cannot write %s\n", opts_.report.c_str());
            code = 2;
        }
        code = std::max(code, WriteChart(locks));
    }
    return code;
}

// Writes a play script for each route asked for. A missing ending or a file that cannot be written
// sets the code to 2, but the remaining routes are still tried.
int Exploration::WriteRoutes() {
    int code = 0;
    for (const auto& [ending, file] : opts_.routes) {
        long id = ending == "end1" ? end1_ : end2_;
        if (id < 0) {
            std::fprintf(stderr, "explore: no route to %s was found\n", ending.c_str());
            code = 2;
            continue;
        }
        std::string script = graph_.PlayScript(static_cast<uint32_t>(id), "The shortest route to " + ending + ".", startText_);
        // The script ends by checking the ending's flag, so playing it back fails if the route no
        // longer leads there.
        script += "expect flag " + std::string(ending == "end1" ? "from_end1" : "from_end2") + " true\n";
        std::ofstream out(file);
        out << script;
        if (!out) {
            std::fprintf(stderr, "explore: cannot write %s\n", file.c_str());
            code = 2;
        }
    }
    return code;
}

// The puzzle chart beside the report: the same name with .svg (and its .dot source).
int Exploration::WriteChart(const std::vector<LockReport>& locks) const {
    std::string base = opts_.report;
    size_t dot = base.rfind('.');
    // A dot counts as the start of an extension only if no slash follows it: "out/report.json"
    // becomes "out/report", while "out.d/report" is kept whole and not cut down to "out".
    if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base = base.substr(0, dot);
    std::vector<ExploreChart::LockNode> nodes;
    for (const auto& l : locks) {
        ExploreChart::LockNode n;
        n.name = l.lock->name;
        for (size_t p : l.lock->clue) n.clue.push_back(catalog_.parts[p]);
        n.clueParts = l.lock->clue;
        nodes.push_back(std::move(n));
    }
    std::string error;
    if (!ExploreChart::Write(graph_, nodes, itemCount_, base + ".dot", base + ".svg", error)) {
        std::fprintf(stderr, "explore: the puzzle chart: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

std::string Exploration::ReportJson(const ExploreGraph::Findings& f, const std::vector<LockReport>& locks) const {
    // Writes one named list of states with a route to each, and at most 50 of them, since a route
    // carries its whole script. Like hintList it ends with a comma and a newline, so something
    // must always follow it in the object.
    auto stateList = [&](const char* key, const std::vector<uint32_t>& states, const char* title) {
        std::string j = "  \"" + std::string(key) + "\": [";
        for (size_t i = 0; i < states.size() && i < 50; ++i) {
            uint32_t id = states[i];
            j += std::string(i ? "," : "") + "\n    {\"state\": " + std::to_string(id) + ", \"location\": " + Json(Where(id)) +
                 ", \"route\": " + Json(graph_.PlayScript(id, title, startText_)) + "}";
        }
        return j + (states.empty() ? "],\n" : "\n  ],\n");
    };
    auto hintList = [&](const char* key, const std::vector<ExploreGraph::Findings::Stale>& list, const char* title) {
        std::string j = "  \"" + std::string(key) + "\": [";
        for (size_t i = 0; i < list.size(); ++i) {
            // A hint may be listed in many states; one route, to the nearest of them, stands for
            // the group, and the number of states is given beside it.
            uint32_t w = Nearest(list[i].states);
            j += std::string(i ? "," : "") + "\n    {\"hint\": " + std::to_string(list[i].hint) + ", \"states\": " +
                 std::to_string(list[i].states.size()) + ", \"location\": " + Json(Where(w)) +
                 ", \"route\": " + Json(graph_.PlayScript(w, title, startText_)) + "}";
        }
        return j + (list.empty() ? "],\n" : "\n  ],\n");
    };
    auto numbers = [](const std::vector<int>& v) {
        std::string j = "[";
        for (size_t i = 0; i < v.size(); ++i) j += (i ? ", " : "") + std::to_string(v[i]);
        return j + "]";
    };
    char buf[64];
    std::string j = "{\n";
    j += "  \"states\": " + std::to_string(visited_) + ",\n";
    j += "  \"transitions\": " + std::to_string(graph_.EdgeCount()) + ",\n";
    std::snprintf(buf, sizeof buf, "%.2f", took_);
    j += "  \"seconds\": " + std::string(buf) + ",\n";
    j += "  \"jobs\": " + std::to_string(workers_.size()) + ",\n";
    std::snprintf(buf, sizeof buf, "%.1f", visited_ / std::max(took_, 1e-9));
    j += "  \"states_per_second\": " + std::string(buf) + ",\n";
    j += "  \"complete\": " + std::string(f.open ? "false" : "true") + ",\n";
    j += "  \"screen_states\": " + std::to_string(screenStates_) + ",\n";
    j += "  \"actions\": " + std::to_string(actions_) + ",\n";
    j += "  \"relaunches\": " + std::to_string(restores_) + ",\n";
    j += "  \"moves_back\": " + std::to_string(moves_) + ",\n";
    j += "  \"diverged\": " + std::to_string(diverged_) + ",\n";
    j += stateList("dead_ends", f.deadEnds, "A dead end.");
    j += "  \"dead_end_count\": " + std::to_string(f.deadEnds.size()) + ",\n";
    for (int k = 0; k < 2; ++k) {
        std::string name = k == 0 ? "end1" : "end2";
        j += "  \"" + name + "_reached\": " + std::string(f.reached[k] ? "true" : "false") + ",\n";
        // Holds one state or none, so that the list helper can be used while only the nearest loss
        // gets a route. The count written next to it covers all of them. The emptiness check
        // matters because Nearest answers 0 for an empty list.
        std::vector<uint32_t> nearest;
        if (!f.lost[k].empty()) nearest.push_back(Nearest(f.lost[k]));
        j += "  \"" + name + "_lost_count\": " + std::to_string(f.lost[k].size()) + ",\n";
        j += stateList((name + "_lost").c_str(), nearest, ("The nearest state from which " + name + " can no longer be reached.").c_str());
    }
    j += stateList("cut_short", cut_, "A visit that found no end of screen states.");
    // The route to the state, then what was replayed from its relaunch and came out elsewhere.
    j += "  \"diverged_visits\": [";
    for (size_t i = 0; i < divergedVisits_.size() && i < 50; ++i) {
        uint32_t id = divergedVisits_[i].first;
        j += std::string(i ? "," : "") + "\n    {\"state\": " + std::to_string(id) + ", \"location\": " + Json(Where(id)) +
             ", \"route\": " + Json(graph_.PlayScript(id, "A visit where a replay did not come back.", startText_)) +
             ", \"replay\": " + Json(divergedVisits_[i].second) + "}";
    }
    j += divergedVisits_.empty() ? "],\n" : "\n  ],\n";
    j += hintList("stale_hints", f.staleHints, "A hint is listed from here and never goes.");
    j += hintList("kept_hints", f.keptHints, "A hint is listed here though its step is done.");
    j += hintList("late_hints", f.lateHints, "A hint is listed here whose step is done only with a later card's.");
    j += "  \"unusable_items\": " + numbers(f.unusableItems) + ",\n";
    j += "  \"unreached_items\": " + numbers(f.unreachedItems) + ",\n";
    j += "  \"max_held\": " + std::to_string(f.maxHeld) + ",\n";
    j += "  \"slots\": " + std::to_string(f.slots) + ",\n";
    j += "  \"overfull\": " + std::string(f.maxHeld > f.slots ? "true" : "false") + ",\n";
    j += "  \"max_held_location\": " + Json(Where(f.maxHeldState)) + ",\n";
    j += "  \"max_held_route\": " + Json(graph_.PlayScript(f.maxHeldState, "The fullest bar.", startText_)) + ",\n";
    j += "  \"locks\": [";
    for (size_t i = 0; i < locks.size(); ++i) {
        const auto& l = locks[i];
        const auto& e = *l.lock;
        j += std::string(i ? "," : "") + "\n    {\"lock\": " + Json(e.name) + ", \"file\": " + Json(e.file) +
             ", \"object\": " + Json(e.object) + ", \"field\": " + Json(e.field);
        if (!e.problem.empty()) j += ", \"unsolvable\": " + Json(e.problem);
        if (l.openAtStart) {
            // The entry is closed here and the rest skipped, so a reader of the report finds no
            // clue or opening fields for such a lock.
            j += ", \"open_at_start\": true}";
            continue;
        }
        const auto& fair = l.fair;
        j += ", \"clue_seen\": " + std::string(fair.clueSeen ? "true" : "false");
        if (fair.clueSeen)
            j += ", \"clue_taps\": " + std::to_string(fair.clueTaps) + ", \"clue_route\": " +
                 Json(graph_.PlayScript(fair.toClue, "The shortest route to " + e.name + "'s clue.", startText_));
        if (fair.opened)
            j += ", \"opening_taps\": " + std::to_string(fair.openingTaps) + ", \"opening_route\": " +
                 Json(graph_.PlayScript(fair.toOpening, "The shortest route to " + e.name + " opened, its clue seen.", startText_));
        // True when any edge opens the lock, with or without its clue seen. The opening route
        // above needs the clue as well, so this can be true while that route is absent.
        j += ", \"opened\": " + std::string(l.openedAtAll ? "true" : "false");
        auto closed = stayedClosed_.find(i);
        if (closed != stayedClosed_.end())
            j += ", \"stays_closed\": {\"location\": " + Json(Where(closed->second.first)) + ", \"entry\": " +
                 Json(closed->second.second) + ", \"route\": " +
                 Json(graph_.PlayScript(closed->second.first, "Here " + e.name + "'s solution, entered, leaves it closed.", startText_)) +
                 "}";
        j += ", \"needed_before_clue\": " + std::to_string(fair.unfair.size());
        if (!fair.unfair.empty())
            j += ", \"needed_before_clue_route\": " +
                 Json(graph_.PlayScript(Nearest(fair.unfair), e.name + " is needed from here, its clue unseen.", startText_));
        j += "}";
    }
    j += locks.empty() ? "],\n" : "\n  ],\n";
    j += "  \"unsolvable_on_screen\": [";
    bool first = true;
    for (const auto& [problem, id] : lockProblems_) {
        j += std::string(first ? "" : ", ") + "{\"problem\": " + Json(problem) + ", \"route\": " +
             Json(graph_.PlayScript(id, "A lock whose solution no button here makes.", startText_)) + "}";
        first = false;
    }
    j += "],\n";
    j += "  \"longest_route\": {\"taps\": " + std::to_string(f.longestTaps) + ", \"steps\": " +
         std::to_string(Steps(f.longestState)) + ", \"location\": " + Json(Where(f.longestState)) + "},\n";
    j += "  \"routes\": {";
    // A flag and not an index decides on the comma, because a missing ending is skipped: with only
    // end2 found, its entry is the first and must not begin with one.
    bool firstRoute = true;
    for (auto [name, id] : {std::pair<const char*, long>{"end1", end1_}, {"end2", end2_}}) {
        if (id < 0) continue;
        j += std::string(firstRoute ? "" : ", ") + "\"" + name + "\": {\"taps\": " +
             std::to_string(graph_.Distance(static_cast<uint32_t>(id))) + ", \"steps\": " +
             std::to_string(Steps(static_cast<uint32_t>(id))) + "}";
        firstRoute = false;
    }
    j += "},\n";
    j += "  \"errors\": [";
    bool firstError = true;
    for (const auto& [text, count] : errors_) {
        j += std::string(firstError ? "" : ", ") + Json(text);
        firstError = false;
    }
    j += "],\n";
    j += "  \"growth\": [";
    for (size_t i = 0; i < growth_.size(); ++i) {
        std::snprintf(buf, sizeof buf, "[%.1f, %ld]", growth_[i].first, growth_[i].second);
        j += (i ? ", " : "") + std::string(buf);
    }
    // The last member of the object, so it ends without a comma. A member added after it has to
    // bring one.
    j += "]\n}\n";
    return j;
}

}  // namespace

// The Exploration is a temporary that lives until its Run has returned, and its destructor then
// makes sure that workers and temporary directory are gone.
int Explorer::Run(const ExploreOptions& options) { return Exploration(options).Run(); }

#endif

}  // namespace app
