#pragma once
// Timed routines as C++20 coroutines. Every use of <coroutine> goes through this header so
// that a small shim can stand in where the standard library lacks it.
#if defined(__EMSCRIPTEN__) && !__has_include(<coroutine>)
// The web toolchain's library has coroutines only under std::experimental, and its compiler
// looks for them there (with a deprecation warning on every coroutine).
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#include <coroutine>
#endif
#include <exception>

namespace engine {

struct NextFrame {};   // resume in the next frame, after the frame hooks
struct EndOfFrame {};  // resume after this frame has been drawn
struct Seconds {       // resume once this much game time has passed
    float value = 0;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds };

// A wait with nothing at its end but input: nothing is due by the clock.
inline constexpr double kStillForever = 1e18;

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;   // game time, for Seconds
        long readyFrame = 0;   // frame number, for NextFrame

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(Seconds s);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

}  // namespace engine
