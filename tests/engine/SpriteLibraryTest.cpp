// Sprites by path: made once on first request, kept, and a bad path warns once rather than every frame.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/SpriteLibrary.h"

namespace {
using engine::Sprite;
using engine::SpriteLibrary;

class SpriteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteLibrary::Clear();
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        SpriteLibrary::Clear();
    }
    std::vector<std::string> warnings;
};

TEST_F(SpriteLibraryTest, MakesOnFirstLoadAndKeepsTheSprite) {
    int made = 0;
    SpriteLibrary::Register("Sprites/Test/A", [&made] {
        ++made;
        return std::make_shared<Sprite>();
    });
    auto a = SpriteLibrary::Load("Sprites/Test/A");
    auto b = SpriteLibrary::Load("Sprites/Test/A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(a->name, "Sprites/Test/A");

    SpriteLibrary::DropMade();  // a lost GL context: the next request draws it again
    EXPECT_NE(SpriteLibrary::Load("Sprites/Test/A"), nullptr);
    EXPECT_EQ(made, 2);
}

TEST_F(SpriteLibraryTest, MissingOrFailedPathsGiveNullAndWarnOncePerPath) {
    int tries = 0;
    SpriteLibrary::Register("Sprites/Test/Broken", [&tries] {
        ++tries;
        return std::shared_ptr<Sprite>();
    });
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(SpriteLibrary::Load("Sprites/Test/Nowhere"), nullptr);
        EXPECT_EQ(SpriteLibrary::Load("Sprites/Test/Broken"), nullptr);
    }
    EXPECT_EQ(tries, 3);  // a maker that failed may succeed later (a context not yet made)
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Sprites/Test/Nowhere"), std::string::npos);
    EXPECT_NE(warnings[1].find("Sprites/Test/Broken"), std::string::npos);
}

}  // namespace
