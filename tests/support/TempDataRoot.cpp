/*
 * Gives Resources a fresh temporary directory as its data root, and restores the earlier root on
 * destruction.
 */
#include "tests/support/TempDataRoot.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Resources.h"

namespace engine {
namespace fs = std::filesystem;

TempDataRoot::TempDataRoot() {
    static int counter = 0;
    path_ = (fs::temp_directory_path() /
             ("dataroot-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
                .string();
    // Process ids get reused, so a killed run may have left files under this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
    previous_ = Resources::DataRoot();
    Resources::SetDataRoot(path_);
}

TempDataRoot::~TempDataRoot() {
    Resources::SetDataRoot(previous_);
    Resources::ClearCache();
    // With an error code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempDataRoot::Write(const std::string& relative, const std::string& text) const {
    fs::path full = fs::path(path_) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
}

}  // namespace engine
