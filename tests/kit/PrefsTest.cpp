// Preference items and the player's local data: how stored integers read as bools, defaults while the
// store has no entry, handles that never cache, and what a fresh install reads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Store.h"
#include "kit/PrefsItem.h"
#include "kit/UserLocalData.h"
#include "tests/support/TempDir.h"

using engine::Store;
using OrvaneKit::PrefsBool;
using OrvaneKit::PrefsFloat;
using OrvaneKit::PrefsInt;

namespace {

// The store is static and shared by all tests. Closing it drops its entries, so each test starts
// with none and passes none on.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Store::Close(); }
    void TearDown() override { Store::Close(); }
};

TEST_F(PrefsTest, BoolIsTrueOnlyForAStoredOne) {
    struct BoolCase {
        const char* name;
        bool hasEntry;
        // Used only when hasEntry is set. In the two absent cases nothing is written and the
        // default decides.
        int stored;
        bool defaultValue;
        bool expected;
    };
    const std::vector<BoolCase> cases = {
        {"1 is true", true, 1, false, true},
        {"0 is false", true, 0, true, false},
        {"2 is false", true, 2, true, false},
        {"-1 is false", true, -1, true, false},
        {"absent, default true", false, 0, true, true},
        {"absent, default false", false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the Flag entry of the previous case. Without this, the absent cases would read an
        // old value.
        Store::Close();
        if (c.hasEntry) Store::SetInt("Flag", c.stored);
        PrefsBool flag("Flag", c.defaultValue);
        EXPECT_EQ(flag.Get(), c.expected);
        EXPECT_EQ(flag.Value(), c.expected);
        EXPECT_EQ(flag.DefaultInt(), c.defaultValue ? 1 : 0);
    }
}

TEST_F(PrefsTest, BoolStoresOneAndZero) {
    PrefsBool flag("Sound", true);
    // Starts from 2, which reads as false, so the 1 found below must come from Set. The fallback
    // of -1 would reveal a missing entry.
    Store::SetInt("Sound", 2);
    flag.Set(true);
    EXPECT_EQ(Store::GetInt("Sound", -1), 1);
    flag.Value(false);
    EXPECT_EQ(Store::GetInt("Sound", -1), 0);
    EXPECT_FALSE(flag.Get());
}

TEST_F(PrefsTest, ItemsOnOneKeySeeEachOthersWritesAtOnce) {
    PrefsInt a("GamePoint", 0);
    PrefsInt b("GamePoint", 0);
    EXPECT_EQ(b.Get(), 0);
    a.Set(150);
    EXPECT_EQ(b.Get(), 150);
    // Value without an argument reads and with one writes. The item b reads the 150 that a stored
    // and writes 180, which a then sees.
    b.Value(b.Value() + 30);
    EXPECT_EQ(a.Get(), 180);
    Store::SetInt("GamePoint", 5);  // a write that bypasses both items
    EXPECT_EQ(a.Value(), 5);
}

TEST_F(PrefsTest, ItemsReadTheirDefaultUntilSetAndUnderAnotherType) {
    PrefsInt level("Level", 1);
    PrefsFloat volume("Volume", 0.8f);
    EXPECT_EQ(level.Get(), 1);
    EXPECT_EQ(volume.Get(), 0.8f);
    EXPECT_FALSE(Store::HasKey("Level"));  // building or reading an item writes nothing

    // Each entry now has a type its item does not expect. Both reads fall back to the default with
    // one warning each, and a later Set replaces the entry with the right type.
    Store::SetString("Level", "seven");
    Store::SetInt("Volume", 1);
    engine::LogCapture log;
    EXPECT_EQ(level.Get(), 1);
    EXPECT_EQ(volume.Get(), 0.8f);
    EXPECT_EQ(log.Count("[warn]"), 2) << log.Text();

    level.Set(7);
    volume.Set(0.25f);
    EXPECT_EQ(level.Get(), 7);
    EXPECT_EQ(volume.Get(), 0.25f);
}

TEST_F(PrefsTest, ItemsPersistThroughTheStoreFile) {
    testsupport::TempDir dir;
    ASSERT_TRUE(Store::Open(dir / Store::DefaultFileName));
    PrefsFloat("Volume", 0.f).Set(0.5f);
    PrefsBool("Music", true).Set(false);
    // Closing and opening again forces the values to come from the file and not from memory.
    Store::Close();
    ASSERT_TRUE(Store::Open(dir / Store::DefaultFileName));
    EXPECT_EQ(PrefsFloat("Volume", 0.f).Get(), 0.5f);
    EXPECT_FALSE(PrefsBool("Music", true).Get());
}

TEST_F(PrefsTest, UserLocalDataFreshInstallDefaults) {
    EXPECT_EQ(UserLocalData::ThemeID(), 0);
    EXPECT_EQ(UserLocalData::BottleID(), 0);
    EXPECT_TRUE(UserLocalData::VibrateOn());
    EXPECT_FALSE(UserLocalData::HasRate());
    // Checked after the four reads, so it also shows that asking for a default does not store it.
    EXPECT_TRUE(Store::Entries().empty());
}

TEST_F(PrefsTest, UserLocalDataWritesItsOwnKeys) {
    UserLocalData::ThemeID(3);
    UserLocalData::BottleID(5);
    UserLocalData::VibrateOn(false);
    UserLocalData::HasRate(true);
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Entries come sorted by key and not in the order of writing, with the values as text. The two
    // switches are stored as 1 and 0.
    EXPECT_EQ(
        Store::Entries(),
        (Entries{{"AlreadyRate", "1"}, {"UsingBottleID", "5"}, {"UsingThemeID", "3"}, {"Vibrate", "0"}}));

    Store::SetInt("UsingThemeID", 2);  // another part of the game changed it
    EXPECT_EQ(UserLocalData::ThemeID(), 2);
}

}  // namespace
