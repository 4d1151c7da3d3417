#pragma once
// Runs of the game program for the benchmarks that time whole processes, output thrown away.
// Header-only: every .cpp here is a program of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

// Starts a program with its output thrown away, this environment plus extraEnv, and childFd
// (when not negative) given a copy of parentFd across exec. Returns its pid, or -1.
inline pid_t StartQuiet(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                        int parentFd = -1, int childFd = -1) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.push_back(*e);
    for (const auto& e : extraEnv) envStore.push_back(e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (childFd >= 0) posix_spawn_file_actions_adddup2(&actions, parentFd, childFd);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// An X server of the benchmark's own on display (":N"), given time to come up.
inline pid_t StartXvfb(const std::string& display) {
    pid_t pid = StartQuiet({"/usr/bin/Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (pid >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return pid;
}

// Ends a program started here (nothing for -1), as the system would, and waits for it.
inline void Stop(pid_t pid) {
    if (pid < 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// One run to its exit: its wall time and peak memory.
struct SpawnResult {
    double ms = -1;  // negative when the run failed
    double peakMb = 0;
};

inline SpawnResult Spawn(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<std::string> all{binary};
    all.insert(all.end(), args.begin(), args.end());
    auto start = std::chrono::steady_clock::now();
    pid_t pid = StartQuiet(all);
    SpawnResult r;
    if (pid < 0) return r;
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.ms = ms;
        r.peakMb = ru.ru_maxrss / 1024.0;
    }
    return r;
}

// A run of the game program to its first presented frame. It writes its boot's stages on a
// pipe (GAME_STARTUP_FD, see platform/StartupTrace.h) and closes it at the first frame; then
// it is asked to quit as the system would (SIGTERM) and timed to its exit.
struct StartupRun {
    bool ok = false;
    std::vector<std::pair<std::string, double>> stages;  // ms since just before the spawn
    double firstFrameMs = -1;
    double exitMs = -1;      // start to exit, the quit asked for at the first frame
    double teardownMs = -1;  // from that request to the exit
};

inline StartupRun SpawnToFirstFrame(const std::string& binary, const std::vector<std::string>& args,
                                    const std::vector<std::string>& extraEnv, int timeoutMs = 20000) {
    using Clock = std::chrono::steady_clock;
    constexpr int kChildFd = 10;
    StartupRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    std::vector<std::string> all{binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> env = extraEnv;
    env.push_back("GAME_STARTUP_FD=" + std::to_string(kChildFd));
    long long start = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    pid_t pid = StartQuiet(all, env, fds[1], kChildFd);  // the copy stays open across exec
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return run;
    }
    std::string text;
    char buf[1024];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) break;
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    Clock::time_point asked = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    Clock::time_point ended = Clock::now();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t space = line.rfind(' ');
        if (space == std::string::npos) continue;
        double ms = (std::atoll(line.c_str() + space + 1) - start) / 1e6;
        run.stages.push_back({line.substr(0, space), ms});
        if (line.compare(0, space, "first-frame") == 0) run.firstFrameMs = ms;
    }
    long long askedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(asked.time_since_epoch()).count();
    long long endedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(ended.time_since_epoch()).count();
    run.exitMs = (endedNs - start) / 1e6;
    run.teardownMs = (endedNs - askedNs) / 1e6;
    run.ok = run.firstFrameMs >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
