// The data folder: where the stored settings, the analytics log and screenshots of this player live.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

class DataFolder {
public:
    // The folder to use: the override (--data-dir) when given and not empty, else
    // $XDG_DATA_HOME/glassworks when that is an absolute path, else $HOME/.local/share/glassworks. With
    // none of these, a folder under the system's temporary folder, with one warning.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& override = std::nullopt);

    // Creates the folder (and its parents) and makes it the one in use. Returns the folder in use: empty,
    // after one logged line, when it cannot be created; the run then keeps nothing (the store lives in
    // memory). A folder that exists but cannot be written stays in use: the store reads what it holds
    // and says so itself.
    static std::filesystem::path Set(const std::filesystem::path& folder);
    // The folder in use; empty before Set.
    static const std::filesystem::path& Get();
};

}  // namespace engine
