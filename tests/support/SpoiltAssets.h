// The shipped asset folder with some level files spoilt, served as the resource root while it lives.
// Every other file is a link to the shipped one, so the folder costs next to nothing, stays in step
// with the shipped data, and a test never writes through to the real files.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/TempDir.h"

namespace testsupport {

class SpoiltAssets {
public:
    // level -> the text its file holds instead; an empty optional leaves the level with no file.
    explicit SpoiltAssets(const std::map<int, std::optional<std::string>>& levels);
    ~SpoiltAssets();
    SpoiltAssets(const SpoiltAssets&) = delete;
    SpoiltAssets& operator=(const SpoiltAssets&) = delete;

    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
    std::filesystem::path shipped_;
};

}  // namespace testsupport
