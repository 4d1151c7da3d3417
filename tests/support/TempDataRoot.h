#pragma once
#include <string>

namespace engine {

// A data root of its own for one test: files are written into a fresh directory, which
// becomes the resources' data root until the object goes.
class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    // Writes a file under the root (directories as needed).
    void Write(const std::string& relative, const std::string& text) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

}  // namespace engine
