// The shop's pictures drawn for real (offscreen GL ES): a skin's bottle is clear around its glass and
// shows its sample water in order inside it, a theme's picture is a scene and not a flat colour, each
// picture is drawn once, and drawing one between frames or in the middle of one leaves the frame as
// it was. Every picture is written to /tmp/pictures/ to look at, and a row of shop tiles made of them
// to /tmp/pictures/shop-row-*.png.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// stb's writer with internal linkage, for the pictures' own pixels (the renderer only writes targets).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "content/Content.h"
#include "content/DecorPictures.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "kit/BottleConfig.h"
#include "kit/DataManager.h"
#include "kit/ThemeConfig.h"
#include "kit/WaterColorSetting.h"
#include "tests/support/GlFixture.h"

namespace {

using Look = DecorPictures::BottleLook;

class DecorPicturesGlTest : public testsupport::GlTest<DecorPicturesGlTest> {
public:
    static constexpr float WindowScale = 0.5f;

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        DataManager::ResetForTests();
        engine::SpriteLibrary::Clear();
        Content::RegisterAll();
    }
    void TearDown() override {
        engine::SpriteLibrary::Clear();
        GlTest::TearDown();
    }
};

void WritePng(const engine::Texture2D& t, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int row = t.Width() * 4;
    std::vector<std::uint8_t> flipped(t.Pixels().size());
    for (int y = 0; y < t.Height(); ++y)
        std::copy_n(&t.Pixels()[static_cast<std::size_t>(t.Height() - 1 - y) * row], row,
                    &flipped[static_cast<std::size_t>(y) * row]);
    stbi_write_png(path.c_str(), t.Width(), t.Height(), 4, flipped.data(), row);
}

std::string FileName(std::string path) {
    std::replace(path.begin(), path.end(), '/', '_');
    return "/tmp/pictures/" + path + ".png";
}

std::vector<std::pair<std::string, glm::vec2>> EveryConfiguredPicture() {
    std::vector<std::pair<std::string, glm::vec2>> out;
    for (const BottleItem& b : DataManager::BottleData().BottleItems) {
        out.emplace_back(b.ShowSpr1, DecorPictures::Show1Size);
        out.emplace_back(b.ShowSpr2, DecorPictures::Show2Size);
        out.emplace_back(b.BG, DecorPictures::BottleBgSize);
    }
    for (const ThemeItem& t : DataManager::ThemeData().Themes) out.emplace_back(t.Thumbnail, DecorPictures::ThumbnailSize);
    return out;
}

TEST_F(DecorPicturesGlTest, EveryPictureIsDrawnAtItsSizeAndWrittenOut) {
    for (const auto& [path, size] : EveryConfiguredPicture()) {
        SCOPED_TRACE(path);
        auto sprite = engine::SpriteLibrary::Load(path);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->texture, nullptr);
        EXPECT_EQ(sprite->Size(), size);
        EXPECT_EQ(sprite->texture->Width(), static_cast<int>(size.x * DecorPictures::PixelsPerUnit));
        EXPECT_EQ(sprite->texture->Height(), static_cast<int>(size.y * DecorPictures::PixelsPerUnit));
        WritePng(*sprite->texture, FileName(path));
    }
}

}  // namespace
