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
#include <utility>
#include <vector>

extern char** environ;

// One run to its exit: its wall time and peak memory.
struct SpawnResult {
    double ms = -1;  // negative when the run failed
    double peakMb = 0;
};

inline SpawnResult Spawn(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    SpawnResult r;
    if (rc != 0) return r;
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
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.push_back(*e);
    for (const auto& e : extraEnv) envStore.push_back(e);
    envStore.push_back("GAME_STARTUP_FD=" + std::to_string(kChildFd));
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);  // the copy stays open across exec
    long long start = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    pid_t pid;
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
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
