/*
 * Maps the game's progress states with a pool of forked worker processes and reports what the map
 * shows. Main turns the command line into options and calls Run. Run forks the workers, has the
 * first one make the starting save, then hands out saves over pipes and adds the replies to a
 * graph, queueing each state the graph did not know. Only the parent process keeps the graph and
 * the queue. Requests and replies carry no field names, so both ends must use the same order and
 * widths. Once the workers have ended, the graph is analysed, printed and, if asked, written out
 * as play scripts and JSON.
 */
#include "app/Explorer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "app/ExploreGraph.h"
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

// Parses left to right and stops at the first bad option with 2, before any worker is forked.
// Otherwise the result is Run's: 0 for a clean map, 1 when something was found, 2 when the run
// itself failed.
int Explorer::Main(const std::vector<std::string>& args, const engine::EngineOptions& engine, const std::string& lang) {
    ExploreOptions o;
    o.engine = engine;
    o.lang = lang;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value, whatever it looks like, and moves i onto
        // it so that the loop goes on behind it. With "--jobs 4", i ends on "4" and the loop's own
        // step reaches the next option.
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
            // The three counts share one check. Zero is refused here, though Run reads a maxStates
            // of zero as no bound; leaving the option out is the way to keep the default.
            int n = 0;
            if (!value(v1)) return 2;
            if (!ParseInt(v1, n) || n < 1) {
                std::fprintf(stderr, "%s takes a positive count\n", a.c_str());
                return 2;
            }
            if (a == "--jobs") o.jobs = n;
            else if (a == "--max-states") o.maxStates = n;
            else o.maxScreens = n;
        } else if (a == "--route-to") {
            // Two values are taken in order, the ending and then the file. The option may be
            // repeated, and every pair is kept.
            if (!value(v1) || !value(v2)) return 2;
            if (v1 != "end1" && v1 != "end2") {
                std::fprintf(stderr, "--route-to takes end1 or end2\n");
                return 2;
            }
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
// The web build leaves out the process and pipe headers and all the worker code below, so Main
// still parses the options there but ends here with the failure code.
int Explorer::Run(const ExploreOptions&) {
    std::fprintf(stderr, "--explore runs on the desktop only\n");
    return 2;
}
#else

namespace {

// Messages between the explorer and its workers: a 32-bit length, then the payload.
class Wire {
public:
    // One object serves for writing or for reading: Put and Str(s) append to buf, Get and Str()
    // walk through it with at. Nothing sets ok back to true, so a reader can take many fields and
    // check once at the end.
    std::string buf;
    size_t at = 0;
    bool ok = true;

    // Low byte first, and only the lowest bytes of v are kept, so the width must fit the value.
    // Put(300, 2) appends 0x2c, 0x01, and Get(2) makes 44 + 256 = 300 of them again.
    void Put(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) buf += static_cast<char>((v >> (8 * i)) & 0xff);
    }
    void Str(const std::string& s) {
        Put(s.size(), 4);
        buf += s;
    }
    // A read past the end gives 0 and clears ok without moving at. Counts read this way therefore
    // need ok tested in the loop they drive.
    uint64_t Get(int bytes) {
        if (at + bytes > buf.size()) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(buf[at + i])) << (8 * i);
        at += bytes;
        return v;
    }
    // The length is checked against what is left of buf before anything is copied, so a cut
    // message gives an empty string and a cleared ok.
    std::string Str() {
        size_t n = Get(4);
        if (!ok || at + n > buf.size()) {
            ok = false;
            return "";
        }
        std::string s = buf.substr(at, n);
        at += n;
        return s;
    }
};

// A pipe may take only part of a large message, so the rest is offered again until it is all
// written. An interrupted call is repeated; any other failure gives false with part of the message
// possibly sent.
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A pipe hands over whatever has arrived, often less than n, hence the loop. The other end closing
// counts as failure too, even halfway through a message; that is how a worker learns there is no
// more work and the parent learns that a worker is gone.
bool ReadAll(int fd, char* p, size_t n) {
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// The length goes first, low byte first, because a pipe has no message borders of its own. It is
// 32 bits wide, so a payload must stay below 4 GiB.
bool Send(int fd, const std::string& payload) {
    uint32_t n = static_cast<uint32_t>(payload.size());
    char head[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff), static_cast<char>((n >> 16) & 0xff),
                    static_cast<char>((n >> 24) & 0xff)};
    return WriteAll(fd, head, 4) && WriteAll(fd, payload.data(), payload.size());
}

// The header bytes are unsigned so that one above 0x7f does not spread its sign over the others,
// and the last is widened before the shift by 24, which could overflow an int. An empty payload is
// valid: ReadAll returns true at once for zero bytes.
bool Receive(int fd, std::string& payload) {
    unsigned char head[4];
    if (!ReadAll(fd, reinterpret_cast<char*>(head), 4)) return false;
    uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
    payload.resize(n);
    return ReadAll(fd, payload.data(), n);
}

// The whole life of a worker process: boot an engine, then answer one request at a time until the
// pipe closes. It never returns, so a forked child cannot fall back into Run's loop and fork
// workers of its own. Run forks before booting anything, so each worker has an engine to itself.
[[noreturn]] void WorkerMain(int in, int out, const ExploreOptions& options) {
    engine::EngineOptions eo = options.engine;
    eo.headless = true;
    eo.drawOnDemand = true;
    Services::Configure(options.lang);
    engine::Engine& engine = engine::Engine::Get();
    std::string error;
    if (!engine.Boot(eo, error)) {
        std::fprintf(stderr, "explorer worker: cannot start: %s\n", error.c_str());
        // Leaves without exit handlers or stdio flushing. The parent sees the closed pipe as a
        // failed Send or Receive.
        _exit(3);
    }
    Services::Install();
    engine::Log::SetFile("");
    engine::Log::SetQuiet(true);
    ExploreWorker worker;
    worker.SetScreenLimit(static_cast<size_t>(options.maxScreens));
    std::string msg;
    // Strictly one reply per request. The parent sends only to an idle worker, so the two never
    // both block on writing to full pipes.
    while (Receive(in, msg)) {
        Wire req;
        req.buf = std::move(msg);
        char kind = static_cast<char>(req.Get(1));
        Wire rep;
        if (kind == 'N') {
            std::string save;
            std::vector<std::string> start;
            // Testing ok as well keeps a broken count from driving the loop past the end of the
            // message.
            size_t n = req.Get(4);
            for (size_t i = 0; i < n && req.ok; ++i) start.push_back(req.Str());
            bool ok = worker.NewGame(start, save, error);
            rep.Put(ok ? 1 : 0, 1);
            // One string field serves both outcomes: the save when the byte before it is 1,
            // otherwise the text of the error.
            rep.Str(ok ? save : error);
        } else if (kind == 'V') {
            uint32_t id = static_cast<uint32_t>(req.Get(4));
            std::string save = req.Str();
            ExploreWorker::Result r = worker.Visit(save);
            // From here to the end of the edges, the fields mirror the reads in Run one for one. A
            // field added, dropped or resized on one side only shifts everything after it, and the
            // parent would take wrong values without noticing unless the message also ran short.
            rep.Put(id, 4);
            rep.Str(r.location);
            rep.Put(r.got, 8);
            rep.Put(r.used, 8);
            rep.Put(static_cast<uint64_t>(r.held), 2);
            // Both endings in one byte: 1 for end1, 2 for end2, 3 for both.
            rep.Put((r.end1 ? 1 : 0) | (r.end2 ? 2 : 0), 1);
            rep.Put(r.hintsDone, 4);
            rep.Put(r.hintsPermanent, 4);
            rep.Put(static_cast<uint64_t>(r.hints), 1);
            rep.Put(static_cast<uint64_t>(r.items), 1);
            rep.Put(r.cut ? 1 : 0, 1);
            rep.Put(r.root, 8);
            for (long v : {r.screenStates, r.actions, r.restores, r.moves, r.diverged}) rep.Put(static_cast<uint64_t>(v), 8);
            rep.Put(r.errors.size(), 4);
            for (const auto& e : r.errors) rep.Str(e);
            // The lines travel as one text, each ended by a newline. An empty text tells the
            // parent that this visit has no diverged replay to show.
            std::string replay;
            for (const auto& l : r.divergedLines) replay += l + "\n";
            rep.Str(replay);
            rep.Put(r.edges.size(), 4);
            for (const auto& e : r.edges) {
                rep.Str(e.save);
                rep.Str(e.key);
                std::string lines;
                for (const auto& l : e.lines) lines += l + "\n";
                rep.Str(lines);
                rep.Put(static_cast<uint64_t>(e.prefix), 2);
                // The number of lines is sent beside the joined text so that the parent can work
                // out the edge's length without splitting it. Two bytes hold up to 65535.
                rep.Put(static_cast<uint64_t>(e.lines.size()), 2);
                rep.Put(e.after, 8);
            }
        } else {
            // An unknown request ends the worker; the parent then finds the pipe closed.
            break;
        }
        if (!Send(out, rep.buf)) break;
    }
    engine.Shutdown();
    std::exit(0);  // a worker's own figures are printed at exit
}

// The parent's view of one child: to is the write end of its request pipe, from the read end of
// its reply pipe. The -1 values matter, since both a fresh child and shutdown skip descriptors
// that were never opened.
struct Worker {
    pid_t pid = -1;
    int to = -1, from = -1;
    long busyWith = -1;  // state id, or -1 when idle
};

std::string Json(const std::string& s) {
    std::string out = "\"";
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

}  // namespace

// Runs in three stages: fork the workers and get the starting save, visit until the queue is empty
// or the bound is reached, then analyse and write. Any failure before the last stage ends the run
// with 2 and no findings, since an incomplete graph would show false dead ends.
int Explorer::Run(const ExploreOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };

    ExploreOptions opts = options;
    // Nothing of a player's own data is touched: the store lives in memory, logs go nowhere.
    std::string tempDir;
    if (opts.engine.dataDir.empty()) {
        char pattern[] = "/tmp/explore-XXXXXX";
        // tempDir is set only when the directory was made here, so shutdown never deletes a data
        // directory the caller chose.
        if (char* d = mkdtemp(pattern)) tempDir = d;
        opts.engine.dataDir = tempDir;
    }
    // Text still in the stdio buffers would be copied into each child by fork and printed again
    // when the child exits.
    std::fflush(nullptr);
    // At least one worker must exist, because workers[0] makes the starting save.
    const int jobs = std::max(1, opts.jobs);
    std::vector<Worker> workers(jobs);
    for (auto& w : workers) {
        // Two one-way pipes per worker: down carries requests, up carries replies.
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            std::perror("explore: pipe");
            return 2;
        }
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("explore: fork");
            return 2;
        }
        if (pid == 0) {
            // A worker never outlives the explorer, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(down[1]);
            close(up[0]);
            // The child inherits the parent's ends of all the pipes opened before its own. If it
            // kept them, an earlier worker would not see its request pipe close while this one
            // lives, and shutdown could wait for it forever.
            for (const auto& other : workers) {
                if (other.to >= 0) close(other.to);
                if (other.from >= 0) close(other.from);
            }
            WorkerMain(down[0], up[1], opts);
        }
        // The parent must drop the child's ends. While it held a write end of the reply pipe
        // itself, a dead worker would never show up as end of file.
        close(down[0]);
        close(up[1]);
        w.pid = pid;
        w.to = down[1];
        w.from = up[0];
    }
    // Writing to a dead worker would otherwise kill the explorer; now write fails and Send returns
    // false. It is set after the forks, so the children keep the default.
    signal(SIGPIPE, SIG_IGN);

    // All pipes are closed before the first wait: that ends each worker's Receive, and waiting
    // first would hang. The temporary directory goes last, when no worker can still be using it.
    // Every way out after this point must call it.
    auto shutdown = [&] {
        for (auto& w : workers) {
            if (w.to >= 0) close(w.to);
            if (w.from >= 0) close(w.from);
            w.to = w.from = -1;
        }
        for (auto& w : workers) {
            int status = 0;
            if (w.pid > 0) waitpid(w.pid, &status, 0);
        }
        if (!tempDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tempDir, ec);
        }
    };

    ExploreGraph graph;
    std::vector<std::string> saves;  // by state id, until visited
    std::deque<uint32_t> queue;
    // The start: a new game, or where the lines of a play script leave it.
    std::vector<std::string> startLines;
    std::string startText;
    if (!opts.start.empty()) {
        std::string file = opts.start;
        long upTo = -1;
        // The last colon splits off a line number only if a number follows it, so a file name may
        // contain colons itself: "a:b.play:12" reads the first 12 lines of "a:b.play". With upTo
        // at -1 the whole file is read.
        size_t colon = file.rfind(':');
        int line = 0;
        if (colon != std::string::npos && ParseInt(file.substr(colon + 1), line)) {
            upTo = line;
            file = file.substr(0, colon);
        }
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "explore: cannot open %s\n", file.c_str());
            shutdown();
            return 2;
        }
        std::string text;
        // startText keeps every line as it stands, to be placed in the scripts written later.
        // startLines, which the worker plays, leaves out lines without words.
        for (long number = 1; std::getline(in, text) && (upTo < 0 || number <= upTo); ++number) {
            startText += text + "\n";
            std::vector<std::string> words;
            std::string error;
            if (!SplitWords(text, words, error) || words.empty()) continue;
            startLines.push_back(text);
        }
    }
    {
        Wire req;
        req.Put('N', 1);
        req.Put(startLines.size(), 4);
        for (const auto& l : startLines) req.Str(l);
        std::string reply;
        // A plain blocking exchange, as no other work is under way. Only this worker ever starts a
        // new game; the others get complete saves.
        if (!Send(workers[0].to, req.buf) || !Receive(workers[0].from, reply)) {
            std::fprintf(stderr, "explore: the first worker did not start\n");
            shutdown();
            return 2;
        }
        Wire rep;
        rep.buf = reply;
        bool ok = rep.Get(1) != 0;
        std::string save = rep.Str();
        if (!ok) {
            std::fprintf(stderr, "explore: %s\n", save.c_str());
            shutdown();
            return 2;
        }
        // The starting state is the graph's first and has id 0, which is what goes on the queue.
        // Its save must be at index 0 of saves to match.
        bool added;
        graph.Add(save, added);
        saves.push_back(save);
        queue.push_back(0);
    }

    // dispatched counts visits handed out, visited those whose reply came back. They differ by the
    // visits still running.
    long visited = 0, dispatched = 0;
    long screenStates = 0, actions = 0, restores = 0, moves = 0, diverged = 0;
    uint32_t permanent = 0;
    int hintCount = 0, itemCount = 0;
    std::vector<uint32_t> cut;  // visits that found no end of screen states
    std::vector<std::pair<uint32_t, std::string>> divergedVisits;  // with the first replay that did not come back
    std::map<std::string, long> errors;
    std::vector<std::pair<double, long>> growth;
    double nextReport = 5;
    bool crashed = false;
    std::string crashNote;
    auto busy = [&] {
        for (const auto& w : workers)
            if (w.busyWith >= 0) return true;
        return false;
    };

    // Each pass gives work to idle workers, sleeps until a reply arrives and takes in all replies
    // that are ready. An empty queue is not the end while a worker is busy, since its reply may
    // bring new states.
    while (!crashed && (!queue.empty() || busy())) {
        for (auto& w : workers) {
            if (w.busyWith >= 0 || queue.empty()) continue;
            // The bound is on visits handed out, so running ones count and several workers cannot
            // overshoot it. With a bound of 10, the tenth dispatch stops the handing out, the
            // running visits are still collected, and the loop ends below with the rest left in
            // the queue.
            if (opts.maxStates > 0 && dispatched >= opts.maxStates) break;
            uint32_t id = queue.front();
            queue.pop_front();
            Wire req;
            req.Put('V', 1);
            req.Put(id, 4);
            req.Str(saves[id]);
            if (!Send(w.to, req.buf)) {
                crashed = true;
                crashNote = "a worker stopped taking work";
                break;
            }
            w.busyWith = id;
            ++dispatched;
        }
        if (!busy()) break;  // the bound is reached, or nothing is left
        // Only busy workers are polled. An idle one has nothing to say, and the wait has no time
        // limit.
        std::vector<pollfd> fds;
        for (const auto& w : workers)
            if (w.busyWith >= 0) fds.push_back({w.from, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (auto& w : workers) {
            if (w.busyWith < 0) continue;
            bool ready = false;
            // A hang-up counts as ready, so that Receive runs, fails and ends the exploration. If
            // only POLLIN counted, poll would return at once for a dead worker again and again.
            for (const auto& p : fds)
                if (p.fd == w.from && (p.revents & (POLLIN | POLLHUP | POLLERR))) ready = true;
            if (!ready) continue;
            std::string reply;
            uint32_t id = static_cast<uint32_t>(w.busyWith);
            // Cleared before the reply is read, so the worker is idle whether or not Receive
            // succeeds.
            w.busyWith = -1;
            if (!Receive(w.from, reply)) {
                crashed = true;
                crashNote = "a worker ended while visiting state " + std::to_string(id);
                continue;
            }
            Wire rep;
            rep.buf = std::move(reply);
            // The echoed id is skipped; busyWith already told which state this is.
            rep.Get(4);
            ExploreGraph::State& s = graph.At(id);
            s.visited = true;
            s.location = rep.Str();
            s.got = rep.Get(8);
            s.used = rep.Get(8);
            s.held = static_cast<int>(rep.Get(2));
            uint64_t ends = rep.Get(1);
            s.end1 = ends & 1;
            s.end2 = ends & 2;
            s.hintsDone = static_cast<uint32_t>(rep.Get(4));
            // These three describe the game rather than the state, so each reply overwrites them
            // and the last one is what Analyse gets.
            permanent = static_cast<uint32_t>(rep.Get(4));
            hintCount = static_cast<int>(rep.Get(1));
            itemCount = static_cast<int>(rep.Get(1));
            if (rep.Get(1)) cut.push_back(id);
            s.root = rep.Get(8);
            screenStates += static_cast<long>(rep.Get(8));
            actions += static_cast<long>(rep.Get(8));
            restores += static_cast<long>(rep.Get(8));
            moves += static_cast<long>(rep.Get(8));
            diverged += static_cast<long>(rep.Get(8));
            // Here and for the edges below, a count is only followed while ok holds, so a cut
            // message cannot spin through a huge number of empty entries.
            size_t nerr = rep.Get(4);
            for (size_t i = 0; i < nerr && rep.ok; ++i) ++errors[rep.Str()];
            std::string replay = rep.Str();
            if (!replay.empty()) divergedVisits.push_back({id, std::move(replay)});
            size_t nedges = rep.Get(4);
            std::vector<ExploreGraph::Edge> edges;
            for (size_t i = 0; i < nedges && rep.ok; ++i) {
                std::string save = rep.Str();
                std::string key = rep.Str();
                std::string lines = rep.Str();
                ExploreGraph::Edge e;
                e.prefix = static_cast<uint16_t>(rep.Get(2));
                uint16_t total = static_cast<uint16_t>(rep.Get(2));
                // The lines that merely continue the saved game are not counted: 9 lines with a
                // prefix of 3 give 6. Taking the smaller of the two first keeps a prefix longer
                // than the total from wrapping round; it gives 0.
                e.taps = static_cast<uint16_t>(total - std::min(total, e.prefix));
                e.after = rep.Get(8);
                bool added;
                // The first argument decides what counts as the same state. By default it is the
                // key, so two saves that differ only in the order of the bar's slots meet in one
                // state; with exactBar each order is a state of its own.
                e.to = graph.Add(opts.exactBar ? save : key, added);
                // saves is indexed by state id, so it must grow exactly when the graph does. Of
                // several saves with the same key, the first to arrive is the one that gets
                // visited.
                if (added) {
                    saves.push_back(save);
                    queue.push_back(e.to);
                }
                e.script = graph.InternScript(lines);
                edges.push_back(e);
            }
            // Visited states keep no save: the graph holds it, and it is not needed again.
            std::string().swap(saves[id]);
            // Looked up again by id rather than through s, which was taken before the Add calls
            // that can grow the graph.
            graph.At(id).edges = std::move(edges);
            // One check covers the whole reply because ok stays false after the first short read.
            // Edges already added do no harm: the run ends without using the graph.
            if (!rep.ok) {
                crashed = true;
                crashNote = "a worker's reply for state " + std::to_string(id) + " was cut short";
            }
            ++visited;
        }
        // Looked at once per pass, so lines come at least five seconds apart and later still while
        // all workers are deep in long visits. The same samples become the report's growth list.
        double t = seconds();
        if (t >= nextReport) {
            std::fprintf(stderr, "explore: %.0f s, %ld states visited, %zu found, %zu waiting, %.0f states/s\n", t, visited,
                         graph.Size(), queue.size(), visited / t);
            growth.push_back({t, visited});
            nextReport = t + 5;
        }
    }
    shutdown();
    const double took = seconds();
    growth.push_back({took, visited});
    if (crashed) {
        std::fprintf(stderr, "explore: %s\n", crashNote.c_str());
        return 2;
    }

    // Both calls wait until the loop is over, when the edges of every collected reply are in the
    // graph.
    graph.Routes();
    ExploreGraph::Findings f = graph.Analyse(hintCount, permanent, itemCount);
    // A location arrives only with a visit's reply, so a state that was found but not visited in a
    // bounded run shows as "?".
    auto where = [&](uint32_t id) {
        const auto& s = graph.At(id);
        return s.location.empty() ? std::string("?") : s.location;
    };
    auto steps = [&](uint32_t id) { return graph.RouteTo(id).size(); };

    std::printf("explored %ld progress states, %zu transitions in %.1f s with %d jobs (%.0f states/s)%s\n", visited,
                graph.EdgeCount(), took, jobs, visited / std::max(took, 1e-9), f.open ? ", bounded: some states not visited" : "");
    std::printf("  screen states %ld, actions %ld, relaunches %ld, moves back %ld, diverged replays %ld\n", screenStates,
                actions, restores, moves, diverged);
    std::printf("dead ends: %zu\n", f.deadEnds.size());
    // Only the first ten are listed here; the line above has the full number.
    for (size_t i = 0; i < f.deadEnds.size() && i < 10; ++i)
        std::printf("  state %u at %s, %zu steps from a new game\n", f.deadEnds[i], where(f.deadEnds[i]).c_str(),
                    steps(f.deadEnds[i]));
    std::printf("stale hints: %zu\n", f.staleHints.size());
    for (const auto& s : f.staleHints) {
        // Picks the state with the smallest distance as the example to show, with -1 meaning none
        // yet. On a tie the earlier one stays: distances 7, 4, 4 give the second state.
        long first = -1;
        for (uint32_t id : s.states)
            if (first < 0 || graph.Distance(id) < graph.Distance(static_cast<uint32_t>(first))) first = id;
        std::printf("  hint %d stays for good in %zu states, the nearest at %s, %zu steps from a new game\n", s.hint,
                    s.states.size(), where(static_cast<uint32_t>(first)).c_str(), steps(static_cast<uint32_t>(first)));
    }
    std::printf("unusable items: %zu", f.unusableItems.size());
    for (int item : f.unusableItems) std::printf(" %d", item);
    std::printf("\nunreached items: %zu", f.unreachedItems.size());
    for (int item : f.unreachedItems) std::printf(" %d", item);
    if (f.open) std::printf(" (not known in a bounded run)");
    std::printf("\nmax held: %d (at %s)\n", f.maxHeld, where(f.maxHeldState).c_str());
    std::printf("longest route: %ld taps, %zu steps, to a state at %s\n", f.longestTaps, steps(f.longestState),
                where(f.longestState).c_str());
    // A negative id means no state with that ending was found; every use below tests for it before
    // turning it into a state id.
    long end1 = graph.Nearest([&](uint32_t i) { return graph.At(i).end1; });
    long end2 = graph.Nearest([&](uint32_t i) { return graph.At(i).end2; });
    for (auto [name, id] : {std::pair<const char*, long>{"end1", end1}, {"end2", end2}}) {
        if (id < 0) std::printf("route to %s: not found\n", name);
        else std::printf("route to %s: %ld taps, %zu steps\n", name, graph.Distance(static_cast<uint32_t>(id)),
                         steps(static_cast<uint32_t>(id)));
    }
    for (const auto& [text, count] : errors) std::printf("game error (%ld visits): %s\n", count, text.c_str());
    std::printf("visits cut short: %zu\n", cut.size());
    for (size_t i = 0; i < cut.size() && i < 10; ++i)
        std::printf("  state %u at %s, %zu steps from a new game\n", cut[i], where(cut[i]).c_str(), steps(cut[i]));

    std::printf("visits with a replay that did not come back: %zu\n", divergedVisits.size());
    for (size_t i = 0; i < divergedVisits.size() && i < 10; ++i) {
        uint32_t id = divergedVisits[i].first;
        std::printf("  state %u at %s, %zu steps from a new game\n", id, where(id).c_str(), steps(id));
    }
    {
        // How much of the count the bar's order and the place make up.
        std::map<std::string, int> byLocation;
        std::set<std::pair<uint64_t, uint64_t>> items;
        std::set<std::tuple<uint64_t, uint64_t, std::string>> itemsAndPlace;
        // States still waiting when a bounded run stopped have no facts yet and would all count as
        // one blank status.
        for (size_t i = 0; i < graph.Size(); ++i) {
            const auto& s = graph.At(static_cast<uint32_t>(i));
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
    // Anything found makes the result 1. A bounded run and an ending that was not reached do not
    // change it by themselves; the latter counts only if its route was asked for, just below.
    int code = f.deadEnds.empty() && f.staleHints.empty() && f.unusableItems.empty() && f.unreachedItems.empty() &&
                       errors.empty() && diverged == 0 && cut.empty()
                   ? 0
                   : 1;

    for (const auto& [ending, file] : opts.routes) {
        // -2 marks an ending name that is neither of the two, which Main already refuses, so it
        // can only come from options built elsewhere. -1 is a known ending without a route. Either
        // sets 2, replacing a 1 from the findings, and the remaining routes are still written.
        long id = ending == "end1" ? end1 : ending == "end2" ? end2 : -2;
        if (id == -2) {
            std::fprintf(stderr, "explore: --route-to takes end1 or end2\n");
            code = 2;
        } else if (id < 0) {
            std::fprintf(stderr, "explore: no route to %s was found\n", ending.c_str());
            code = 2;
        } else {
            std::string script = graph.PlayScript(static_cast<uint32_t>(id), "The shortest route to " + ending + ".", startText);
            // The added last line makes the script check, when played, that the ending was really
            // reached.
            script += "expect flag " + std::string(ending == "end1" ? "from_end1" : "from_end2") + " true\n";
            std::ofstream out(file);
            out << script;
            if (!out) {
                std::fprintf(stderr, "explore: cannot write %s\n", file.c_str());
                code = 2;
            }
        }
    }

    // The JSON is put together by hand, so any text that can hold quotes or newlines must go
    // through Json, and commas are written before every element but the first.
    if (!opts.report.empty()) {
        std::string j = "{\n";
        j += "  \"states\": " + std::to_string(visited) + ",\n";
        j += "  \"transitions\": " + std::to_string(graph.EdgeCount()) + ",\n";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", took);
        j += "  \"seconds\": " + std::string(buf) + ",\n";
        j += "  \"jobs\": " + std::to_string(jobs) + ",\n";
        std::snprintf(buf, sizeof buf, "%.1f", visited / std::max(took, 1e-9));
        j += "  \"states_per_second\": " + std::string(buf) + ",\n";
        j += "  \"complete\": " + std::string(f.open ? "false" : "true") + ",\n";
        j += "  \"screen_states\": " + std::to_string(screenStates) + ",\n";
        j += "  \"actions\": " + std::to_string(actions) + ",\n";
        j += "  \"relaunches\": " + std::to_string(restores) + ",\n";
        j += "  \"moves_back\": " + std::to_string(moves) + ",\n";
        j += "  \"diverged\": " + std::to_string(diverged) + ",\n";
        j += "  \"dead_ends\": [";
        // Each entry carries a whole play script, so at most 50 are written; dead_end_count below
        // gives the full number.
        for (size_t i = 0; i < f.deadEnds.size() && i < 50; ++i) {
            uint32_t id = f.deadEnds[i];
            j += std::string(i ? "," : "") + "\n    {\"state\": " + std::to_string(id) + ", \"location\": " + Json(where(id)) +
                 ", \"route\": " + Json(graph.PlayScript(id, "A dead end.", startText)) + "}";
        }
        j += f.deadEnds.empty() ? "],\n" : "\n  ],\n";
        j += "  \"dead_end_count\": " + std::to_string(f.deadEnds.size()) + ",\n";
        j += "  \"cut_short\": [";
        for (size_t i = 0; i < cut.size() && i < 50; ++i)
            j += std::string(i ? "," : "") + "\n    {\"state\": " + std::to_string(cut[i]) + ", \"location\": " + Json(where(cut[i])) +
                 ", \"route\": " + Json(graph.PlayScript(cut[i], "A visit that found no end of screen states.", startText)) + "}";
        j += cut.empty() ? "],\n" : "\n  ],\n";
        // The route to the state, then what was replayed from its relaunch and came out elsewhere.
        j += "  \"diverged_visits\": [";
        for (size_t i = 0; i < divergedVisits.size() && i < 50; ++i) {
            uint32_t id = divergedVisits[i].first;
            j += std::string(i ? "," : "") + "\n    {\"state\": " + std::to_string(id) + ", \"location\": " + Json(where(id)) +
                 ", \"route\": " + Json(graph.PlayScript(id, "A visit where a replay did not come back.", startText)) +
                 ", \"replay\": " + Json(divergedVisits[i].second) + "}";
        }
        j += divergedVisits.empty() ? "],\n" : "\n  ],\n";
        j += "  \"stale_hints\": [";
        for (size_t i = 0; i < f.staleHints.size(); ++i) {
            const auto& s = f.staleHints[i];
            // Chooses the nearest state as the printed summary does, so both name the same place.
            // It relies on every stale hint having at least one state.
            long first = -1;
            for (uint32_t id : s.states)
                if (first < 0 || graph.Distance(id) < graph.Distance(static_cast<uint32_t>(first))) first = id;
            uint32_t w = static_cast<uint32_t>(first);
            j += std::string(i ? "," : "") + "\n    {\"hint\": " + std::to_string(s.hint) + ", \"states\": " +
                 std::to_string(s.states.size()) + ", \"location\": " + Json(where(w)) +
                 ", \"route\": " + Json(graph.PlayScript(w, "A hint stays for good from here.", startText)) + "}";
        }
        j += f.staleHints.empty() ? "],\n" : "\n  ],\n";
        j += "  \"unusable_items\": [";
        for (size_t i = 0; i < f.unusableItems.size(); ++i) j += (i ? ", " : "") + std::to_string(f.unusableItems[i]);
        j += "],\n";
        j += "  \"unreached_items\": [";
        for (size_t i = 0; i < f.unreachedItems.size(); ++i) j += (i ? ", " : "") + std::to_string(f.unreachedItems[i]);
        j += "],\n";
        j += "  \"max_held\": " + std::to_string(f.maxHeld) + ",\n";
        j += "  \"max_held_location\": " + Json(where(f.maxHeldState)) + ",\n";
        j += "  \"longest_route\": {\"taps\": " + std::to_string(f.longestTaps) + ", \"steps\": " +
             std::to_string(steps(f.longestState)) + ", \"location\": " + Json(where(f.longestState)) + "},\n";
        j += "  \"routes\": {";
        // An ending without a route is left out, so the comma depends on whether anything was
        // written before, not on the position: with only end2 found, no comma may come first.
        bool firstRoute = true;
        for (auto [name, id] : {std::pair<const char*, long>{"end1", end1}, {"end2", end2}}) {
            if (id < 0) continue;
            j += std::string(firstRoute ? "" : ", ") + "\"" + name + "\": {\"taps\": " +
                 std::to_string(graph.Distance(static_cast<uint32_t>(id))) + ", \"steps\": " +
                 std::to_string(steps(static_cast<uint32_t>(id))) + "}";
            firstRoute = false;
        }
        j += "},\n";
        j += "  \"errors\": [";
        bool firstError = true;
        // Only the texts go into the report; how often each occurred is in the printed summary.
        for (const auto& [text, count] : errors) {
            j += std::string(firstError ? "" : ", ") + Json(text);
            firstError = false;
        }
        j += "],\n";
        j += "  \"growth\": [";
        // Each sample is a pair of seconds and states visited so far, such as [5.0, 1200]. The
        // last one was added after the workers ended, so even a short run has one.
        for (size_t i = 0; i < growth.size(); ++i) {
            std::snprintf(buf, sizeof buf, "[%.1f, %ld]", growth[i].first, growth[i].second);
            j += (i ? ", " : "") + std::string(buf);
        }
        j += "]\n}\n";
        std::ofstream out(opts.report);
        out << j;
        if (!out) {
            std::fprintf(stderr, "explore: cannot write %s\n", opts.report.c_str());
            code = 2;
        }
    }
    return code;
}

#endif

}  // namespace app
