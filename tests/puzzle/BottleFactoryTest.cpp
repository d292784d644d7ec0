// Skin ownership in the stored settings, and the bottle pool: one stack per skin, bottles handed out
// of the skin asked for and all taken back by ClearBottles.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "puzzle/BottleFactory.h"
#include "tests/support/EngineFixture.h"

namespace {

class BottleFactoryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Content::RegisterAll();
        // Two skins of different glass, ids not equal to their positions.
        skins.BottleItems = {{0, "Classic", "", "", "", "Bottle/ClassicFlask"},
                             {7, "Slim", "", "", "", "Bottle/SlimTube"}};
        BottleFactory::SkinSource = &skins;
        factory = BottleFactory::Instance();
    }
    void TearDown() override {
        BottleFactory::SkinSource = nullptr;
        EngineTest::TearDown();
    }

    BottleConfig skins;
    BottleFactory* factory = nullptr;
};

TEST_F(BottleFactoryTest, HandsOutTheSkinAskedForAndTakesEveryBottleBack) {
    ASSERT_EQ(factory->TypeCount(), 2);
    EXPECT_EQ(factory->ParkedCount(0), factory->defaultSize);
    EXPECT_EQ(factory->ParkedCount(1), factory->defaultSize);
    EXPECT_TRUE(factory->Bottles.empty());  // warming the pool registers nothing for good

    Bottle* slim = factory->NewBottle(7);
    Bottle* classic = factory->NewBottle(0);
    ASSERT_NE(slim, nullptr);
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(slim->gameObject()->Name(), "SlimTube");
    EXPECT_EQ(classic->gameObject()->Name(), "ClassicFlask");
    EXPECT_TRUE(slim->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(factory->Bottles, (std::vector<Bottle*>{slim, classic}));
    EXPECT_EQ(factory->ParkedCount(1), factory->defaultSize - 1);

    // Bottles of a skin no longer in use go back with the rest, each to its own stack.
    factory->ClearBottles();
    EXPECT_TRUE(factory->Bottles.empty());
    EXPECT_FALSE(slim->gameObject()->ActiveSelf());
    EXPECT_EQ(factory->ParkedCount(0), factory->defaultSize);
    EXPECT_EQ(factory->ParkedCount(1), factory->defaultSize);

    // The most recently parked bottle of that skin comes out first.
    EXPECT_EQ(factory->NewBottle(7), slim);
}

TEST_F(BottleFactoryTest, UnknownSkinFallsBackToTheFirstWithAWarning) {
    engine::LogCapture log;
    Bottle* b = factory->NewBottle(42);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject()->Name(), "ClassicFlask");
    EXPECT_TRUE(log.Contains("unknown bottle skin 42"));
}

TEST_F(BottleFactoryTest, ASkinWithoutItsTemplatePoursInOneThatIsThereWithOneLine) {
    const struct {
        const char* firstTemplate;
        const char* secondTemplate;
        const char* expected;  // what a bottle of skin 0 is made of
        int lines;
    } cases[] = {
        {"Bottle/Gone", "Bottle/SlimTube", "SlimTube", 1},      // the next listed skin that is there
        {"", "Bottle/SlimTube", "SlimTube", 1},                 // no template named at all
        {"Bottle/Gone", "Bottle/AlsoGone", "ClassicFlask", 2},  // none listed is there: the built-in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstTemplate);
        engine::World::Get().Clear();  // the fixture's factory goes; the next wakes with these skins
        skins.BottleItems = {{0, "Classic", "", "", "", c.firstTemplate},
                             {7, "Slim", "", "", "", c.secondTemplate}};
        engine::LogCapture log;
        factory = BottleFactory::Instance();
        EXPECT_EQ(log.Count("[warn]"), c.lines) << log.Text();
        EXPECT_EQ(log.Count("bottle skin 0 has no template"), 1) << log.Text();
        EXPECT_EQ(factory->ParkedCount(0), factory->defaultSize) << "the pool of skin 0 is warm";
        for (int skin : {0, 7}) {
            Bottle* b = factory->NewBottle(skin);
            ASSERT_NE(b, nullptr);
            if (skin == 0) {
                EXPECT_EQ(b->gameObject()->Name(), c.expected);
            }
        }
        EXPECT_EQ(log.Count("[warn]"), c.lines) << "no further line per bottle\n" << log.Text();
    }
}

TEST_F(BottleFactoryTest, OwnershipIsAStoredOneUnderTheSkinsKey) {
    EXPECT_TRUE(BottleFactory::IsUnlock(0));
    EXPECT_FALSE(BottleFactory::IsUnlock(3));
    BottleFactory::Unlock(3);
    EXPECT_TRUE(BottleFactory::IsUnlock(3));
    EXPECT_EQ(engine::Store::GetInt("BottleIsUnlock_3", 0), 1);

    engine::Store::SetInt("BottleIsUnlock_4", 2);
    EXPECT_FALSE(BottleFactory::IsUnlock(4));
}

}  // namespace
