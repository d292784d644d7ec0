// Loading the seven configuration records: once, in order, with one log line and a working fallback for
// a file that cannot be used; and the shipped files themselves, which must load cleanly and hold content
// the game can play with.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "kit/DataManager.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::array<const char*, 7> kPathsInLoadOrder = {
    "Data/Config/WaterColor", "Data/Config/ThemeConfig", "Data/Config/BottleConfig", "Data/Config/Sound",
    "Data/Config/RoleStage",  "Data/Config/Male",        "Data/Config/Female"};

// Upper bound for the unlock levels in the shipped tables; anything unlocking later could not be
// reached.
constexpr int kLastLevel = 300;

// The asset root and the records in DataManager are shared by the whole process, so every test
// starts with nothing loaded and puts both back afterwards. Without the second reset, a later test
// could be handed records read from a temporary folder.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembered before a test can redirect the root; it is also where UseCopyOfShippedFiles
        // copies from.
        shippedRoot = engine::Resources::Root();
        DataManager::ResetForTests();
    }
    void TearDown() override {
        // This runs even when an ASSERT ended the test early, so a redirected root does not leak
        // into the next one.
        engine::Resources::SetRoot(shippedRoot);
        DataManager::ResetForTests();
    }

    // Serves the shipped files from a temporary folder, so that a test can spoil one of them.
    void UseCopyOfShippedFiles() {
        std::filesystem::path config = dir.Path() / "Data" / "Config";
        std::filesystem::create_directories(config);
        for (const auto& entry : std::filesystem::directory_iterator(shippedRoot / "Data" / "Config")) {
            std::filesystem::copy_file(entry.path(), config / entry.path().filename());
        }
        // Redirected only after the files are in place. Records that are already loaded do not
        // change by this, so tests reset DataManager before they load again.
        engine::Resources::SetRoot(dir.Path());
    }

    std::filesystem::path shippedRoot;
    // Each test gets its own folder. It is destroyed after TearDown, when the root no longer
    // points into it.
    testsupport::TempDir dir;
};

// Asking for one record loads all of them, even though sounds are only fourth in the load order.
// The counter is 0 before the first access, 7 after it and still 7 at the end.
TEST_F(DataManagerTest, FirstReadOfSoundDataLoadsAllSevenAndLaterReadsLoadNothing) {
    EXPECT_EQ(DataManager::AssetLoadCount(), 0);
    EXPECT_FALSE(DataManager::SoundData().SoundClips.empty());
    EXPECT_EQ(DataManager::AssetLoadCount(), 7);

    // The other six are already there: reading them loads nothing more.
    EXPECT_FALSE(DataManager::WaterColor().WaterColors.empty());
    EXPECT_FALSE(DataManager::ThemeData().Themes.empty());
    EXPECT_FALSE(DataManager::BottleData().BottleItems.empty());
    EXPECT_FALSE(DataManager::UnlockRoleConfig().AllStage.empty());
    EXPECT_FALSE(DataManager::MaleConfig().AllMale.empty());
    EXPECT_FALSE(DataManager::FemaleConfig().AllFemale.empty());
    // Both calls have to return the same object; a copy per call would also make references held
    // by callers short-lived.
    EXPECT_EQ(&DataManager::SoundData(), &DataManager::SoundData());
    EXPECT_EQ(DataManager::AssetLoadCount(), 7);
}

TEST_F(DataManagerTest, MissingFilesAreEachLoggedOnceInLoadOrderAndFallBack) {
    engine::Resources::SetRoot(dir.Path());  // an empty asset folder
    engine::LogCapture log;
    // The result is not needed: the call is there to trigger the load.
    DataManager::ThemeData();

    std::size_t previous = 0;
    for (const char* path : kPathsInLoadOrder) {
        // Exactly one line per path. A zero here would also make the position searched for below
        // meaningless.
        EXPECT_EQ(log.Count(path), 1) << path;
        // Positions in the log text stand for time: each path has to appear no earlier than the
        // one before it.
        std::size_t at = log.Text().find(path);
        EXPECT_GE(at, previous) << path << " was not loaded in order";
        previous = at;
    }
    EXPECT_EQ(DataManager::WaterColor(), WaterColorSetting::BuiltIn());
    EXPECT_EQ(DataManager::ThemeData(), ThemeConfig::BuiltIn());
    EXPECT_EQ(DataManager::BottleData(), BottleConfig::BuiltIn());
    EXPECT_EQ(DataManager::SoundData(), SoundData::BuiltIn());
    EXPECT_EQ(DataManager::UnlockRoleConfig(), UnlockRoleConfig::BuiltIn());
    EXPECT_EQ(DataManager::MaleConfig(), MaleConfig::BuiltIn());
    EXPECT_EQ(DataManager::FemaleConfig(), FemaleConfig::BuiltIn());

    // Loaded is loaded, even from fallbacks: no retry, no further lines.
    log.Clear();
    // After a failed load the records count as loaded, so this access must neither read nor log
    // again.
    DataManager::ThemeData();
    EXPECT_EQ(log.Text(), "");
    // The counter includes attempts that ended in a fallback, so it is 7 although no file was
    // found.
    EXPECT_EQ(DataManager::AssetLoadCount(), 7);
}

// One file at a time is spoilt, each in its own way: cut-off JSON, a wrong type, an empty file, an
// unknown name, a root that is not an object, a refused stage number and plain text. A file that
// does not parse and one that its reader rejects must look alike from outside: one log line and
// that record's fallback.
TEST_F(DataManagerTest, UnusableFileGivesOneLineNamingItAndOnlyItsRecordFallsBack) {
    struct Case {
        const char* file;  // under Data/Config, without extension
        const char* text;
        // A function rather than a value, because the comparison has to run after the spoilt file
        // was loaded.
        std::function<bool()> fellBack;
    };
    const std::vector<Case> cases = {
        {"WaterColor", "{\"WaterColors\": [",
         [] { return DataManager::WaterColor() == WaterColorSetting::BuiltIn(); }},
        {"ThemeConfig", R"({"Themes": [{"Id": "zero", "UnlockLevel": 0}]})",
         [] { return DataManager::ThemeData() == ThemeConfig::BuiltIn(); }},
        {"BottleConfig", "", [] { return DataManager::BottleData() == BottleConfig::BuiltIn(); }},
        {"Sound", R"({"SoundClips": [{"soundType": "Kaboom"}]})",
         [] { return DataManager::SoundData() == SoundData::BuiltIn(); }},
        {"RoleStage", R"([])", [] { return DataManager::UnlockRoleConfig() == UnlockRoleConfig::BuiltIn(); }},
        {"Male", R"({"AllMale": [{"Stage": 12, "RoleTemplate": "r"}]})",
         [] { return DataManager::MaleConfig() == MaleConfig::BuiltIn(); }},
        {"Female", "not json at all", [] { return DataManager::FemaleConfig() == FemaleConfig::BuiltIn(); }},
    };
    UseCopyOfShippedFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::path file = dir.Path() / "Data" / "Config" / (std::string(c.file) + ".json");
        // Kept so that the file can be put back at the end of the round, leaving just one broken
        // file in the next.
        std::string good = testsupport::ReadFile(file);
        testsupport::WriteFile(file, c.text);
        // Without this, LoadData would keep the records of the previous round and never see the
        // spoilt file.
        DataManager::ResetForTests();

        engine::LogCapture log;
        DataManager::LoadData();
        std::string path = std::string("Data/Config/") + c.file;
        EXPECT_EQ(log.Count(path), 1) << log.Text();
        // Counting line breaks covers the whole log. Together with the count above, it shows that
        // the one line is the one naming this file and that the other six stayed silent.
        EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();
        EXPECT_TRUE(c.fellBack());
        // The rest came from their files, as shipped.
        EXPECT_GT(DataManager::ThemeData().Themes.size() + DataManager::UnlockRoleConfig().AllStage.size(),
                  ThemeConfig::BuiltIn().Themes.size() + UnlockRoleConfig::BuiltIn().AllStage.size());
        testsupport::WriteFile(file, good);
    }
}

// Runs every text against every file, so no reader is left out. The limits on the log hold however
// large the input is.
TEST_F(DataManagerTest, HostileFilesNeverStopTheGameAndEachFallsBackWithOneShortLine) {
    std::string oversize = "{}";
    // Spaces after the braces keep the text valid JSON while making it one byte larger than the
    // loader's limit.
    oversize.resize(engine::Resources::MaxFileBytes + 1, ' ');
    // The brackets balance, so the syntax is right and only the depth is extreme. The last text in
    // the list below hides the same nesting inside an object, under a key no reader asks for.
    const std::string nested = std::string(400000, '[') + std::string(400000, ']');
    // The first two numbers exceed the largest double, about 1.8e308, so they cannot be
    // represented.
    const std::vector<std::string> texts = {"1e400", "1e407",  "null", "\"text\"",
                                            "[]",    oversize, nested, "{\"x\": " + nested + "}"};
    UseCopyOfShippedFiles();
    for (const char* path : kPathsInLoadOrder) {
        const std::filesystem::path file = dir.Path() / (std::string(path) + ".json");
        const std::string good = testsupport::ReadFile(file);
        for (const auto& text : texts) {
            // Only the first 20 characters go into the trace, as some of these texts run to
            // hundreds of thousands.
            SCOPED_TRACE(std::string(path) + " holding " + text.substr(0, 20));
            testsupport::WriteFile(file, text);
            DataManager::ResetForTests();
            engine::LogCapture log;
            DataManager::LoadData();
            EXPECT_EQ(log.Count(path), 1) << log.Text().substr(0, 500);
            EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text().substr(0, 500);
            // The limit covers the whole log, so a line that quoted the nested or oversized input
            // in full would fail.
            EXPECT_LT(log.Text().size(), 300u) << log.Text().substr(0, 500);
        }
        testsupport::WriteFile(file, good);
    }
    // Each fell back to its own built-in record: the last spoilt file was the female characters.
    EXPECT_EQ(DataManager::FemaleConfig(), FemaleConfig::BuiltIn());
}

// --- The shipped content -----------------------------------------------------------------------------

TEST_F(DataManagerTest, ShippedFilesLoadWithoutALogLine) {
    // The capture is in place before loading. Since a fallback leaves a log line, an empty log
    // means that all seven files were really used.
    engine::LogCapture log;
    DataManager::LoadData();
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(DataManager::AssetLoadCount(), 7);
}

// CIE L*a*b* of an sRGB colour (D65), for distances close to what the eye sees.
std::array<double, 3> Lab(const engine::Color& c) {
    // Undoes the sRGB transfer curve, a straight line near black and a power curve above it,
    // because the weights below apply to linear light.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    // Dividing by the white point makes white come out as 1 in x, y and z, which gives lightness
    // 100 and no colour.
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The cube root becomes infinitely steep at 0, so small values use a straight line. Both
    // branches give 6/29 at the threshold, and black gives 16/116, hence lightness 0.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The straight-line distance between the two colours in L*a*b*. Black and white are 100 apart,
// which gives a scale for the minimum below.
double DeltaE(const engine::Color& a, const engine::Color& b) {
    auto p = Lab(a), q = Lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Two bottles must never be told apart by squinting: at least this far apart in L*a*b*.
constexpr double kMinBodyDistance = 30;

void ExpectPlayableColours(const WaterColorSetting& s) {
    // The exact size is asserted first because the look-ups clamp: with eleven colours, codes 11
    // and 12 would return the same one and the failure would look like a poor palette.
    ASSERT_EQ(s.WaterColors.size(), 12u);
    ASSERT_EQ(s.SurfaceColors.size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(s.GetWaterColor(i).a, 1.f) << "code " << i;
        // Starting at i + 1 compares each pair once and never a colour with itself, whose distance
        // of 0 would fail.
        for (int j = i + 1; j <= 12; ++j) {
            EXPECT_GE(DeltaE(s.GetWaterColor(i), s.GetWaterColor(j)), kMinBodyDistance)
                << "codes " << i << ", " << j;
        }
        // The top of a bottle must read as the colour of its layers, not as a neighbour's.
        for (int j = 1; j <= 12; ++j) {
            // For the same code both distances are equal, and the strict comparison would fail.
            if (j == i) continue;
            EXPECT_LT(DeltaE(s.GetSurfaceColor(i), s.GetWaterColor(i)),
                      DeltaE(s.GetSurfaceColor(i), s.GetWaterColor(j)))
                << "surface " << i << " looks like body " << j;
        }
    }
}

// Both palettes go through the same checks, and the trace tells which one failed. The final
// comparison also covers what those checks leave open, such as two different palettes that are
// both playable.
TEST_F(DataManagerTest, ShippedAndBuiltInColoursAreTwelveDistinctOnesAndTheSame) {
    {
        SCOPED_TRACE("shipped");
        ExpectPlayableColours(DataManager::WaterColor());
    }
    {
        SCOPED_TRACE("built in");
        ExpectPlayableColours(WaterColorSetting::BuiltIn());
    }
    // A broken file must not change how the levels look.
    EXPECT_EQ(DataManager::WaterColor(), WaterColorSetting::BuiltIn());
}

TEST_F(DataManagerTest, ShippedUnlockLevelsArePlayableAndNeverCollide) {
    const ThemeConfig& themes = DataManager::ThemeData();
    const ::UnlockRoleConfig& stages = DataManager::UnlockRoleConfig();
    // Theme 0 is one of these, so at least five are left to unlock during play.
    ASSERT_GE(themes.Themes.size(), 6u);

    // Theme 0 and the first stage are there from the start: a playable level that "unlocked" them would
    // open an unlock screen for something the player already has.
    std::set<int> themeLevels;
    for (const auto& t : themes.Themes) {
        SCOPED_TRACE(t.Name);
        EXPECT_FALSE(t.Name.empty());
        EXPECT_FALSE(t.Thumbnail.empty());
        if (t.Id == 0) {
            EXPECT_LT(t.UnlockLevel, 1);
            continue;
        }
        EXPECT_GE(t.UnlockLevel, 1);
        EXPECT_LE(t.UnlockLevel, kLastLevel);
        EXPECT_FALSE(t.RequireText.empty());
        EXPECT_FALSE(t.RewardText.empty());
        // insert reports false when the level is already in the set. A second theme on one level
        // would never be announced, since GetUnlockTheme returns only the first.
        EXPECT_TRUE(themeLevels.insert(t.UnlockLevel).second)
            << "two themes unlock at level " << t.UnlockLevel;
    }

    // Asserted because the loop uses the same index for the table and for the list of all stages.
    ASSERT_EQ(stages.AllStage.size(), AllRoleStages().size());
    EXPECT_LT(stages.AllStage.front().UnlockLevel, 1);
    for (std::size_t i = 0; i < stages.AllStage.size(); ++i) {
        const StageInfo& row = stages.AllStage[i];
        SCOPED_TRACE(row.StageName);
        EXPECT_EQ(row.Stage, AllRoleStages()[i]);
        EXPECT_FALSE(row.StageName.empty());
        // The first row has no row before it, and i - 1 would wrap around to a huge index.
        if (i == 0) continue;
        // Strictly rising levels also rule out two stages on one level.
        EXPECT_GT(row.UnlockLevel, stages.AllStage[i - 1].UnlockLevel);
        EXPECT_LE(row.UnlockLevel, kLastLevel);
        EXPECT_FALSE(row.UpgradeText.empty());
        // After a pass the role unlock screen is chosen before the theme one, which would never show.
        EXPECT_FALSE(themes.HasUnlockTheme(row.UnlockLevel)) << "level " << row.UnlockLevel;
    }
    // A stage is in force from the level after its unlock level, so College_3 has to unlock at 299
    // or earlier to be reached by the last level.
    EXPECT_EQ(stages.CurrentLevelStage(kLastLevel), RoleStage::College_3);
}

// A stage is covered when at least one item names it and has a template; an item with an empty
// template does not count.
TEST_F(DataManagerTest, ShippedCharactersCoverEveryStageForBothGenders) {
    auto covers = [](const std::vector<RoleConfigItem>& items, RoleStage stage) {
        return std::any_of(items.begin(), items.end(), [&](const RoleConfigItem& i) {
            return i.Stage == stage && !i.RoleTemplate.empty();
        });
    };
    for (const auto& row : DataManager::UnlockRoleConfig().AllStage) {
        EXPECT_TRUE(covers(DataManager::MaleConfig().AllMale, row.Stage)) << RoleStageName(row.Stage);
        EXPECT_TRUE(covers(DataManager::FemaleConfig().AllFemale, row.Stage)) << RoleStageName(row.Stage);
    }
    // The built-in records are checked against the full list of stages, not against the shipped
    // table, since they have to serve when files are unusable.
    for (RoleStage stage : AllRoleStages()) {
        EXPECT_TRUE(covers(MaleConfig::BuiltIn().AllMale, stage));
        EXPECT_TRUE(covers(FemaleConfig::BuiltIn().AllFemale, stage));
    }
}

// Goes through every known type, so a newly added one fails here until it has an entry. Each has
// exactly one clip, whose path ends in the name of its type.
TEST_F(DataManagerTest, ShippedSoundsGiveEveryTypeAClip) {
    const ::SoundData& sounds = DataManager::SoundData();
    engine::LogCapture log;
    for (SoundType type : AllSoundTypes()) {
        const SoundClip* clip = sounds.GetSoundClip(type);
        ASSERT_NE(clip, nullptr) << SoundTypeName(type);
        EXPECT_EQ(clip->clips, std::vector<std::string>{"Sounds/" + std::string(SoundTypeName(type))});
        // An upper bound of 0 would leave the sound silent although its clip is found.
        EXPECT_GT(clip->Volume.max, 0.f) << SoundTypeName(type);
    }
    EXPECT_EQ(log.Text(), "");
}

TEST_F(DataManagerTest, ShippedSkinsStartWithTheFreeOneAndAllHaveTemplates) {
    const BottleConfig& bottles = DataManager::BottleData();
    ASSERT_GE(bottles.BottleItems.size(), 2u);
    // The position matters as well as the id: GetTemplate answers an unknown skin with the first
    // entry, so that fallback is skin 0.
    EXPECT_EQ(bottles.BottleItems.front().Id, 0);
    for (const auto& b : bottles.BottleItems) {
        EXPECT_FALSE(b.Name.empty()) << b.Id;
        EXPECT_FALSE(b.Template.empty()) << b.Id;
        EXPECT_FALSE(b.ShowSpr1.empty()) << b.Id;
    }
}

}  // namespace
