#pragma once
#include <cstdint>

namespace engine {

// Whether what the game saves reaches lasting storage. The preference store reports each
// flush; in a page, the page reports each copy to the browser's storage instead (a flush
// into the page's memory says nothing about that). A notice reads it once a frame.
class StorageStatus {
public:
    enum class Problem { None, Full, Other };
    // A persist succeeded (None) or failed, and why.
    static void Report(Problem problem);
    static Problem Current() { return current_; }
    // Back to "fine" without a report: a new process knows of no failure yet.
    static void Reset() { current_ = Problem::None; }

private:
    static Problem current_;
};

}  // namespace engine
