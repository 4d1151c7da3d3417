#pragma once
#include <string>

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

private:
    std::string dir_;
};
