#pragma once
#include <string>
#include <vector>

// A copy of the game's data folder in a fresh temporary directory, to break on purpose, and
// the real game program run on it (a store folder of its own beside it).
class DataCopy {
public:
    DataCopy();
    ~DataCopy();
    DataCopy(const DataCopy&) = delete;
    DataCopy& operator=(const DataCopy&) = delete;

    std::string Root() const { return dir_ + "/data"; }
    std::string Path(const std::string& relative) const { return Root() + "/" + relative; }
    // Replaces the one occurrence of `from` in a data file; false if it is not there once.
    bool Rewrite(const std::string& relative, const std::string& from, const std::string& to) const;
    void Write(const std::string& relative, const std::string& text) const;
    // Runs the game with these arguments on the copy; its exit status (-1 for a signal),
    // with everything it printed.
    int Game(const std::string& args, std::string& output) const;
    // Runs a play script given as text.
    int Play(const std::string& script, std::string& output) const;

    // One slip in one data file, and the problem the checker must name for it.
    struct Slip {
        const char* name;
        const char* file;
        const char* from;
        const char* to;
        const char* problem;
    };
    // Each slip on a fresh copy: the checker fails and names its problem.
    static void ExpectNamed(const std::vector<Slip>& slips);

private:
    std::string dir_;
};
