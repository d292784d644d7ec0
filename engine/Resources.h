// Shipped data by path, as the game names it ("Data/Puzzle/12", "Data/Config/WaterColor"): the path
// has no extension and is relative to the asset folder. A path that would leave the asset folder
// loads nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Resources {
public:
    // The asset folder. Default: $GLASSWORKS_ASSETS, else the folder the build was configured with.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // True when path is relative, has no "..", "." or empty segment and no backslash or NUL.
    static bool IsSafePath(std::string_view path);

    // No shipped file comes near this; anything larger is not read at all.
    static constexpr std::uintmax_t MaxFileBytes = 1024 * 1024;

    // The whole text of the resource: the file "<root>/<path>.json", else "<root>/<path>.txt".
    // A missing, unreadable or oversize file or an unsafe path logs one warning naming it and yields
    // nothing.
    static std::optional<std::string> LoadText(std::string_view path);

    // LoadText parsed as JSON. A parse error logs one warning naming the file and yields nothing.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
};

}  // namespace engine
