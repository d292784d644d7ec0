// The shop's pictures without a renderer (most tests, --no-render): every picture path the bottle and
// theme configurations name has a maker, a new entry gets one without code, and each picture is a
// blank sprite of its native size made without a draw.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/DecorPictures.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/SpriteLibrary.h"
#include "kit/BottleConfig.h"
#include "kit/DataManager.h"
#include "kit/ThemeConfig.h"
#include "tests/support/EngineFixture.h"

namespace {

class DecorPicturesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Renderer::Shutdown();  // the null backend
        DataManager::ResetForTests();
        engine::SpriteLibrary::Clear();
    }
    void TearDown() override {
        engine::SpriteLibrary::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(DecorPicturesTest, EveryConfiguredPictureIsABlankOfItsNativeSizeWithoutADraw) {
    Content::RegisterAll();
    std::vector<std::pair<std::string, glm::vec2>> expected;
    for (const BottleItem& b : DataManager::BottleData().BottleItems) {
        expected.emplace_back(b.ShowSpr1, DecorPictures::Show1Size);
        expected.emplace_back(b.ShowSpr2, DecorPictures::Show2Size);
        expected.emplace_back(b.BG, DecorPictures::BottleBgSize);
    }
    for (const ThemeItem& t : DataManager::ThemeData().Themes) expected.emplace_back(t.Thumbnail, DecorPictures::ThumbnailSize);

    engine::LogCapture log;
    for (const auto& [path, size] : expected) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(engine::SpriteLibrary::Has(path));
        auto sprite = engine::SpriteLibrary::Load(path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->Size(), size);
        ASSERT_NE(sprite->texture, nullptr);
        EXPECT_LT(sprite->texture->Width() * sprite->texture->Height(), 64 * 128);  // small
    }
    EXPECT_EQ(engine::Renderer::Stats().cameras, 0);
    EXPECT_EQ(engine::Renderer::Stats().drawCalls, 0);
    EXPECT_FALSE(log.Contains("sprite"));

    // A path next to the real ones is not made up: it warns once, however often asked.
    EXPECT_EQ(engine::SpriteLibrary::Load("Sprites/Bottle/ClassicFlask_Show3"), nullptr);
    EXPECT_EQ(engine::SpriteLibrary::Load("Sprites/Bottle/ClassicFlask_Show3"), nullptr);
    EXPECT_EQ(log.Count("ClassicFlask_Show3"), 1);
}

TEST_F(DecorPicturesTest, NewEntriesGetPicturesAndEmptyPathsNone) {
    BottleConfig bottles;
    bottles.BottleItems.push_back({9, "Tall", "Sprites/Bottle/Tall_Show1", "Sprites/Bottle/Tall_Show2", "",
                                   "Bottle/ClassicFlask"});
    ThemeConfig themes;
    ThemeItem theme;
    theme.Id = 12;
    theme.Thumbnail = "Sprites/Theme/Moon";
    theme.Scene = "Theme/Moon";
    themes.Themes.push_back(theme);
    DecorPictures::Register(bottles, themes);

    for (const char* path : {"Sprites/Bottle/Tall_Show1", "Sprites/Bottle/Tall_Show2", "Sprites/Theme/Moon"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(engine::SpriteLibrary::Load(path), nullptr);
    }
    EXPECT_FALSE(engine::SpriteLibrary::Has(""));
    EXPECT_EQ(engine::SpriteLibrary::Paths().size(), 3u);
}

}  // namespace
