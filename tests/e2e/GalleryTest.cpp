// The gallery: one scripted run opens every view of the catalogue by name, as the game would, and
// photographs each; every picture must be a real frame of the reference size with something drawn.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"
#include "ui/UIInfo.h"

namespace {

// Found from the source tree's absolute path: __FILE__ can be relative to the build folder (the
// compiler cache rewrites it so that worktrees share entries), and the game runs in another folder.
std::filesystem::path GalleryScript() {
    return std::filesystem::path(GLASSWORKS_SOURCE_DIR) / "tests/e2e/gallery.txt";
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

TEST(GalleryTest, EveryCatalogueViewOpensByNameAndIsPhotographed) {
    testsupport::TempDir dir;
    // Screenshots are written relative to the working folder: the test's own.
    const std::string cmd = "--headless --seed 1 --data-dir '" + dir.Path().string() +
                            "' --set-pref HasSelectGender=1 --set-pref IsFirstPlay=0 --script '" +
                            GalleryScript().string() + "'";
    const auto r = e2e::RunGameIn(dir.Path().string(), cmd);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const UIData* entry : UIInfo::All()) {
        const auto file = dir / ("gallery-" + entry->Name + ".png");
        ASSERT_TRUE(std::filesystem::exists(file)) << entry->Name;
        const std::string png = testsupport::ReadFile(file);
        ASSERT_GT(png.size(), 24u) << entry->Name;
        EXPECT_EQ(png.substr(1, 3), "PNG") << entry->Name;
        EXPECT_EQ(BigEndian32(png, 16), 720u) << entry->Name;
        EXPECT_EQ(BigEndian32(png, 20), 1280u) << entry->Name;
        // A blank frame compresses to almost nothing; a drawn screen does not.
        EXPECT_GT(png.size(), 20000u) << entry->Name;
    }
}

}  // namespace
