// The configuration records on their own: their look-ups on small example tables, and their readers,
// which must name the field they reject and leave the record as it was.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "kit/BottleConfig.h"
#include "kit/ConfigJson.h"
#include "kit/RoleConfig.h"
#include "kit/SoundData.h"
#include "kit/ThemeConfig.h"
#include "kit/WaterColorSetting.h"

namespace {

// Shared by the look-up tests that need rows. A rejected text is recorded as a failure carrying
// the reader's error, but the helper still returns, so the caller then works on whatever the
// record holds. Text that is not valid JSON makes json::parse throw instead.
template <class Record>
Record Parse(const char* text) {
    Record r;
    std::string error;
    EXPECT_TRUE(Record::FromJson(nlohmann::json::parse(text), r, error)) << error;
    return r;
}

// --- Stage table -------------------------------------------------------------------------------------

constexpr const char* kThreeStages = R"({"AllStage": [
    {"Stage": "Primary_1", "StageName": "Primary 1", "UnlockLevel": 0},
    {"Stage": "Primary_2", "StageName": "Primary 2", "UnlockLevel": 10, "Upgrade": false},
    {"Stage": "Primary_3", "StageName": "Primary 3", "UnlockLevel": 20}]})";

// A row takes over only when its unlock level lies strictly below the level asked about. With rows
// at 0, 10 and 20, level 10 is still Primary_1 and level 11 is the first with Primary_2.
TEST(UnlockRoleConfigTest, StageInForceTakesEffectTheLevelAfterItsUnlockLevel) {
    auto config = Parse<UnlockRoleConfig>(kThreeStages);
    struct Case {
        int level;
        RoleStage stage;
    };
    // Each threshold is tried on both sides (10 and 11, 20 and 21), where a comparison that is off
    // by one would show. Level 0 has no row strictly below it and gets the first row, and 300
    // stays on the last one.
    for (auto c :
         {Case{0, RoleStage::Primary_1}, Case{1, RoleStage::Primary_1}, Case{10, RoleStage::Primary_1},
          Case{11, RoleStage::Primary_2}, Case{20, RoleStage::Primary_2}, Case{21, RoleStage::Primary_3},
          Case{300, RoleStage::Primary_3}}) {
        EXPECT_EQ(config.CurrentLevelStage(c.level), c.stage) << "level " << c.level;
    }
}

// Here the table does not start at 0. At level 1 no row has taken effect, so the first row answers
// although its unlock level of 5 has not been reached. Level 6 gives the same stage by the normal
// rule, and level 10 is the first past 9.
TEST(UnlockRoleConfigTest, LevelBelowEveryUnlockLevelGivesTheFirstRow) {
    auto config = Parse<UnlockRoleConfig>(R"({"AllStage": [
        {"Stage": "Middle_1", "UnlockLevel": 5}, {"Stage": "Middle_2", "UnlockLevel": 9}]})");
    EXPECT_EQ(config.CurrentLevelStage(1), RoleStage::Middle_1);
    EXPECT_EQ(config.CurrentLevelStage(6), RoleStage::Middle_1);
    EXPECT_EQ(config.CurrentLevelStage(10), RoleStage::Middle_2);
}

// This look-up wants equality, unlike CurrentLevelStage: level 10 reports the row that
// CurrentLevelStage puts in force from level 11. The matching row has Upgrade set to false and is
// still found, so that flag does not decide the answer.
TEST(UnlockRoleConfigTest, UpgradeLevelIsExactlyARowsUnlockLevel) {
    auto config = Parse<UnlockRoleConfig>(kThreeStages);
    const StageInfo* row = nullptr;
    // The row comes back through the second argument as a pointer into the table, so config has to
    // outlive its use.
    ASSERT_TRUE(config.IsUpgradeLevel(10, row));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Stage, RoleStage::Primary_2);
    EXPECT_EQ(row->StageName, "Primary 2");

    // row still points at Primary_2 from the call above. The null check after this one proves that
    // a miss clears the pointer, so a caller cannot go on using an old row.
    EXPECT_FALSE(config.IsUpgradeLevel(11, row));
    EXPECT_EQ(row, nullptr);
}

// A stage that is not in the table yields the first row rather than an error. A caller that must
// know whether the stage was really found has to compare the Stage of the result, as the second
// check does.
TEST(UnlockRoleConfigTest, GetStageFallsBackToTheFirstRow) {
    auto config = Parse<UnlockRoleConfig>(kThreeStages);
    EXPECT_EQ(config.GetStage(RoleStage::Primary_3).UnlockLevel, 20);
    EXPECT_EQ(config.GetStage(RoleStage::College_2).Stage, RoleStage::Primary_1);
}

// With no rows there is no first row to fall back to, yet GetStage returns a reference, so it has
// to refer to something that outlives the call. Its stage reads as Primary_1, the same answer
// CurrentLevelStage gives for an empty table.
TEST(UnlockRoleConfigTest, EmptyTableAnswersWithoutReadingPastIt) {
    UnlockRoleConfig empty;
    const StageInfo* row = &empty.GetStage(RoleStage::High_1);
    EXPECT_EQ(empty.CurrentLevelStage(50), RoleStage::Primary_1);
    EXPECT_EQ(row->Stage, RoleStage::Primary_1);
    // row is not null on entry; only the return value is checked here.
    EXPECT_FALSE(empty.IsUpgradeLevel(0, row));
}

// The reader takes a stage either by name or by number, and 3 means Middle_1. An absent StageName
// is no error and leaves the text empty.
TEST(UnlockRoleConfigTest, StageMayBeWrittenAsItsNumberAndUnknownKeysAreIgnored) {
    auto config = Parse<UnlockRoleConfig>(
        R"({"Note": "x", "AllStage": [{"Stage": 3, "UnlockLevel": 1, "Upgrade": true, "Colour": "red"}]})");
    ASSERT_EQ(config.AllStage.size(), 1u);
    EXPECT_EQ(config.AllStage[0].Stage, RoleStage::Middle_1);
    EXPECT_TRUE(config.AllStage[0].Upgrade);
    EXPECT_EQ(config.AllStage[0].StageName, "");
}

// --- Themes ------------------------------------------------------------------------------------------

TEST(ThemeConfigTest, TwoThemesOnOneLevelUnlockOnlyTheEarlier) {
    auto config = Parse<ThemeConfig>(R"({"Themes": [
        {"Id": 0, "Name": "Desk", "UnlockLevel": 0},
        {"Id": 4, "Name": "Beach", "UnlockLevel": 12},
        {"Id": 2, "Name": "Garden", "UnlockLevel": 12}]})");
    // Themes 4 and 2 both unlock at level 12. Position in the list decides, not the smaller id, so
    // theme 4 is returned because it is listed first.
    const ThemeItem* unlocked = config.GetUnlockTheme(12);
    ASSERT_NE(unlocked, nullptr);
    EXPECT_EQ(unlocked->Id, 4);
    EXPECT_TRUE(config.HasUnlockTheme(12));

    // The match is exact: one level later nothing unlocks, although both themes lie behind the
    // player by then.
    EXPECT_EQ(config.GetUnlockTheme(13), nullptr);
    EXPECT_FALSE(config.HasUnlockTheme(13));
    EXPECT_EQ(config.GetThemeName(2), "Garden");
    // An unknown id gives an empty name, not the name of the first theme.
    EXPECT_EQ(config.GetThemeName(9), "");
}

// In the JSON text the doubled backslash stands for one backslash, so the field holds four
// characters: a, backslash, n, b. The reader must pass the pair on as it is. Turning it into a
// real line break would change what the typewriter receives.
TEST(ThemeConfigTest, RewardTextKeepsBackslashNForTheTypewriter) {
    auto config = Parse<ThemeConfig>(R"({"Themes": [{"Id": 0, "UnlockLevel": 0, "RewardText": "a\\nb"}]})");
    EXPECT_EQ(config.Themes[0].RewardText, "a\\nb");
}

// --- Bottle skins ------------------------------------------------------------------------------------

TEST(BottleConfigTest, UnknownSkinGetsTheFirstTemplateAndNoName) {
    auto config = Parse<BottleConfig>(R"({"BottleItems": [
        {"Id": 0, "Name": "Flask", "Template": "Bottle/Flask"},
        {"Id": 3, "Name": "Tube", "Template": "Bottle/Tube"}]})");
    EXPECT_EQ(config.GetTemplate(3), "Bottle/Tube");
    // The two look-ups treat an unknown id differently: the template falls back to the first
    // entry, so there is something to show, while the name stays empty.
    EXPECT_EQ(config.GetTemplate(7), "Bottle/Flask");
    EXPECT_EQ(config.GetBottleName(3), "Tube");
    EXPECT_EQ(config.GetBottleName(7), "");
    // With no entries there is no first template either, and the result is an empty text.
    EXPECT_EQ(BottleConfig{}.GetTemplate(0), "");
}

// The record does not know what the player owns, so the caller supplies a predicate that receives
// each skin id. A single refusal, here for id 2, makes the whole answer false. An empty list gives
// true even when the predicate refuses everything, because no skin is left to be locked.
TEST(BottleConfigTest, AllBottleUnlockAsksAboutEverySkin) {
    auto config = Parse<BottleConfig>(R"({"BottleItems": [
        {"Id": 0, "Template": "a"}, {"Id": 1, "Template": "b"}, {"Id": 2, "Template": "c"}]})");
    EXPECT_TRUE(config.AllBottleUnlock([](int) { return true; }));
    EXPECT_FALSE(config.AllBottleUnlock([](int id) { return id != 2; }));
    EXPECT_TRUE(BottleConfig{}.AllBottleUnlock([](int) { return false; }));
}

// --- Water colours -----------------------------------------------------------------------------------

TEST(WaterColorSettingTest, ColourCodesAreOneBasedAndOutOfRangeCodesClamp) {
    // Starting from the built-in record gives lists that already have the twelve places written
    // below. The red channel then marks the index, so the colour at index 4 has red 0.04 and a
    // wrong index shows as a wrong colour.
    WaterColorSetting s = WaterColorSetting::BuiltIn();
    for (int i = 0; i < 12; ++i) s.SurfaceColors[i] = engine::Color(i / 100.f, 0, 0);
    s.WaterColors = s.SurfaceColors;

    // Code n reads index n - 1. Codes above the range, 13 and 99, end at index 11, and code 0 ends
    // at index 0, so no code reads outside the list.
    EXPECT_EQ(s.GetWaterColor(1), s.WaterColors[0]);
    EXPECT_EQ(s.GetWaterColor(12), s.WaterColors[11]);
    EXPECT_EQ(s.GetSurfaceColor(5), s.SurfaceColors[4]);
    EXPECT_EQ(s.GetSurfaceColor(13), s.SurfaceColors[11]);
    EXPECT_EQ(s.GetSurfaceColor(0), s.SurfaceColors[0]);
    EXPECT_EQ(s.GetWaterColor(99), s.WaterColors[11]);

    // Without any colours there is nothing to clamp to. The answer must still be opaque, since a
    // transparent one would make the water invisible.
    WaterColorSetting empty;
    EXPECT_EQ(empty.GetSurfaceColor(3).a, 1.f);
}

// SetSurfaceColor rewrites the surface list in place and works on any length, three entries here.
// Each colour keeps its hue, while its saturation becomes 0.546 and its value 0.827, whatever they
// were before.
TEST(WaterColorSettingTest, SetSurfaceColorKeepsHueWithFixedSaturationAndValue) {
    WaterColorSetting s;
    s.SurfaceColors = {engine::Color(1, 0, 0, 0.5f), engine::Color(0, 0.2f, 1), engine::Color(0.5f, 1, 0.5f)};
    s.SetSurfaceColor();
    // value 0.827 is the largest channel, value x (1 - 0.546) = 0.3755 the smallest.
    auto near = [](const engine::Color& c, float r, float g, float b) {
        // The expected channels are rounded to a few digits, so they are compared within a
        // thousandth instead of exactly.
        return std::abs(c.r - r) < 1e-3f && std::abs(c.g - g) < 1e-3f && std::abs(c.b - b) < 1e-3f;
    };
    EXPECT_TRUE(near(s.SurfaceColors[0], 0.827f, 0.3755f, 0.3755f));
    // Alpha is no part of the hue conversion and has to come through unchanged.
    EXPECT_EQ(s.SurfaceColors[0].a, 0.5f);
    // Hue 228 degrees: between blue and cyan, a fifth of the way from blue.
    EXPECT_TRUE(near(s.SurfaceColors[1], 0.3755f, 0.3755f + 0.2f * (0.827f - 0.3755f), 0.827f));
    // This green starts at saturation 0.5 and ends with the same two levels as the fully saturated
    // red, which shows that saturation is replaced, not scaled.
    EXPECT_TRUE(near(s.SurfaceColors[2], 0.3755f, 0.827f, 0.3755f));
}

// --- Sounds ------------------------------------------------------------------------------------------

TEST(SoundDataTest, FirstEntryOfATypeWinsAndAMissingTypeIsLoggedEveryTime) {
    auto data = Parse<SoundData>(R"({"SoundClips": [
        {"soundType": "GameWin", "clips": ["Sounds/A"], "Volume": {"min": 0.2, "max": 0.4}},
        {"soundType": 10, "clips": ["Sounds/B"]},
        {"soundType": "BGM_Game", "clips": []}]})");
    // The capture starts before the look-ups so that the empty log below covers every successful
    // one, including the entry whose clip list is empty.
    engine::LogCapture log;
    const SoundClip* win = data.GetSoundClip(SoundType::GameWin);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->clips, std::vector<std::string>{"Sounds/A"});
    EXPECT_EQ(win->Volume.min, 0.2f);
    // Asking again returns the same pointer, so repeated look-ups lead to one entry and not to
    // fresh copies.
    EXPECT_EQ(data.GetSoundClip(SoundType::GameWin), win);
    ASSERT_NE(data.GetSoundClip(SoundType::BGM_Game), nullptr);
    // This entry gives no Volume, so its upper bound is the default of 1.
    EXPECT_EQ(data.GetSoundClip(SoundType::BGM_Game)->Volume.max, 1.f);
    EXPECT_EQ(log.Text(), "");

    // The same missing type is asked for twice on purpose: the count of 2 below fails if the first
    // miss silences the second.
    EXPECT_EQ(data.GetSoundClip(SoundType::OpError), nullptr);
    EXPECT_EQ(data.GetSoundClip(SoundType::OpError), nullptr);
    EXPECT_EQ(log.Count("没有对应的 sound clip"), 2);
}

// A copied record must not answer with pointers into the record it was copied from. The look-up
// comes before the copy so that anything it leaves behind in the original is copied along, and the
// copy has to cope with that.
TEST(SoundDataTest, CopyAfterALookUpAnswersFromItsOwnEntries) {
    auto original =
        Parse<SoundData>(R"({"SoundClips": [{"soundType": "WaveUp", "clips": ["Sounds/WaveUp"]}]})");
    ASSERT_NE(original.GetSoundClip(SoundType::WaveUp), nullptr);
    SoundData copy = original;
    // Clearing and shrinking asks the original to give up its entries, so a pointer still aimed at
    // them would no longer be valid.
    original.SoundClips.clear();
    original.SoundClips.shrink_to_fit();
    const SoundClip* clip = copy.GetSoundClip(SoundType::WaveUp);
    ASSERT_NE(clip, nullptr);
    // The clip has to lie inside the copy's own array, from its first entry up to but not
    // including its end.
    EXPECT_GE(clip, copy.SoundClips.data());
    EXPECT_LT(clip, copy.SoundClips.data() + copy.SoundClips.size());
}

// --- Rejected files ----------------------------------------------------------------------------------

// Reads text as Record over its built-in fallback; reports the error, or "" when it was accepted, and
// fails the test when a rejected read changed the record.
template <class Record>
std::string Reject(const std::string& text) {
    // The record starts from known, filled content instead of an empty one, so a reader that
    // clears or half fills its target before failing is noticed by the comparison below.
    Record r = Record::BuiltIn();
    std::string error;
    // An accepted text comes back as an empty error, which cannot match the non-empty text a case
    // expects, so wrongly accepting input fails the test as well.
    if (Record::FromJson(nlohmann::json::parse(text), r, error)) return "";
    EXPECT_TRUE(r == Record::BuiltIn()) << "a rejected read changed the record: " << text;
    return error;
}

// Storing the reader as a std::function hides the record type, which lets one table hold cases for
// all seven readers.
struct RejectCase {
    const char* name;
    std::function<std::string(const std::string&)> read;
    std::string text;
    std::string expected;  // the start of the error: the field it names and what is wrong
};

// These name one instantiation of Reject per record, so a row in the table picks its reader with a
// single word.
const auto kTheme = Reject<ThemeConfig>;
const auto kBottle = Reject<BottleConfig>;
const auto kSound = Reject<SoundData>;
const auto kWater = Reject<WaterColorSetting>;
const auto kStage = Reject<UnlockRoleConfig>;
const auto kMale = Reject<MaleConfig>;
const auto kFemale = Reject<FemaleConfig>;

// Writes a JSON list of n colour texts. When bad is given it replaces the entry at index 4, so n
// must be at least 5 for it to appear; the error is then expected to name index 4.
std::string Colours(int n, const char* bad = nullptr) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += std::string(i ? "," : "") + "\"" + (bad && i == 4 ? bad : "#102030") + "\"";
    return s + "]";
}

// An error starts with the path to the field, such as Themes[1].UnlockLevel with indexes counted
// from 0, followed by what is wrong. The cases cover missing fields, wrong types, ranges,
// duplicates and required entries. The id 4294967296 is 2 to the power 32: cut to 32 bits it would
// become 0 and pass as theme 0. The stage listed twice is written once as 0 and once as Primary_1,
// so duplicates must be compared after reading, not as text.
TEST(ConfigReaderTest, WrongOrOutOfRangeFieldsAreRejectedByName) {
    const std::vector<RejectCase> cases = {
        {"file not an object", kTheme, R"([1, 2])", "file: expected an object, got array"},
        {"list missing", kTheme, R"({"Theme": []})", "Themes: missing"},
        {"list not a list", kTheme, R"({"Themes": 5})", "Themes: expected a list, got number"},
        {"entry not an object", kTheme, R"({"Themes": [{"Id": 0, "UnlockLevel": 0}, "x"]})",
         "Themes[1]: expected an object, got string"},
        {"level as text", kTheme,
         R"({"Themes": [{"Id": 0, "UnlockLevel": 0}, {"Id": 1, "UnlockLevel": "ten"}]})",
         "Themes[1].UnlockLevel: expected an integer, got string"},
        {"negative level", kTheme, R"({"Themes": [{"Id": 0, "UnlockLevel": -1}]})",
         "Themes[0].UnlockLevel: -1 is out of range"},
        {"huge id not wrapped", kTheme, R"({"Themes": [{"Id": 4294967296, "UnlockLevel": 0}]})",
         "Themes[0].Id: 4294967296 is out of range"},
        {"name not text", kTheme, R"({"Themes": [{"Id": 0, "UnlockLevel": 0, "Name": null}]})",
         "Themes[0].Name: expected a text, got null"},
        {"id twice", kTheme, R"({"Themes": [{"Id": 0, "UnlockLevel": 0}, {"Id": 0, "UnlockLevel": 3}]})",
         "Themes[1].Id: theme 0 is listed twice"},
        {"no theme 0", kTheme, R"({"Themes": [{"Id": 1, "UnlockLevel": 3}]})", "Themes: theme 0 is missing"},
        {"skin id fractional", kBottle, R"({"BottleItems": [{"Id": 1.5, "Template": "t"}]})",
         "BottleItems[0].Id: expected an integer, got 1.5"},
        {"skin without template", kBottle, R"({"BottleItems": [{"Id": 0}]})",
         "BottleItems[0].Template: missing"},
        {"no skin 0", kBottle, R"({"BottleItems": [{"Id": 2, "Template": "t"}]})",
         "BottleItems: skin 0 is missing"},
        {"sound type unknown name", kSound, R"({"SoundClips": [{"soundType": "Boom"}]})",
         "SoundClips[0].soundType: \"Boom\" is not one of the known values"},
        {"sound type in a gap", kSound, R"({"SoundClips": [{"soundType": 50}]})",
         "SoundClips[0].soundType: 50 is not one of the known values"},
        {"sound type missing", kSound, R"({"SoundClips": [{"clips": []}]})",
         "SoundClips[0].soundType: missing"},
        {"clip not text", kSound, R"({"SoundClips": [{"soundType": 0, "clips": [3]}]})",
         "SoundClips[0].clips[0]: expected a text, got number"},
        {"volume above 1", kSound,
         R"({"SoundClips": [{"soundType": 0, "Volume": {"min": 0.5, "max": 1.5}}]})",
         "SoundClips[0].Volume.max: 1.5 is out of range 0..1"},
        {"volume max below min", kSound,
         R"({"SoundClips": [{"soundType": 0, "Volume": {"min": 0.8, "max": 0.2}}]})",
         "SoundClips[0].Volume.max: is below min"},
        {"volume not an object", kSound, R"({"SoundClips": [{"soundType": 0, "Volume": 0.5}]})",
         "SoundClips[0].Volume: expected an object, got number"},
        {"eleven colours", kWater,
         R"({"WaterColors": )" + Colours(11) + R"(, "SurfaceColors": )" + Colours(12) + "}",
         "WaterColors: needs at least 12 colours, has 11"},
        {"bad hex", kWater,
         R"({"WaterColors": )" + Colours(12) + R"(, "SurfaceColors": )" + Colours(12, "#12345G") + "}",
         "SurfaceColors[4]: \"#12345G\" is not a colour"},
        {"surface list missing", kWater, R"({"WaterColors": )" + Colours(12) + "}", "SurfaceColors: missing"},
        {"upgrade as text", kStage, R"({"AllStage": [{"Stage": 0, "UnlockLevel": 0, "Upgrade": "yes"}]})",
         "AllStage[0].Upgrade: expected true or false, got string"},
        {"stages out of order", kStage,
         R"({"AllStage": [{"Stage": 0, "UnlockLevel": 5}, {"Stage": 1, "UnlockLevel": 4}]})",
         "AllStage[1].UnlockLevel: 4 is below the row before (5)"},
        {"stage twice", kStage,
         R"({"AllStage": [{"Stage": 0, "UnlockLevel": 0}, {"Stage": "Primary_1", "UnlockLevel": 4}]})",
         "AllStage[1].Stage: Primary_1 is listed twice"},
        {"no stages", kStage, R"({"AllStage": []})", "AllStage: needs at least one stage"},
        {"stage unknown", kMale, R"({"AllMale": [{"Stage": "Kindergarten", "RoleTemplate": "r"}]})",
         "AllMale[0].Stage: \"Kindergarten\" is not one of the known values"},
        {"stage as bool", kMale, R"({"AllMale": [{"Stage": true, "RoleTemplate": "r"}]})",
         "AllMale[0].Stage: expected a name or a number, got boolean"},
        {"template not text", kFemale, R"({"AllFemale": [{"Stage": 0, "RoleTemplate": 7}]})",
         "AllFemale[0].RoleTemplate: expected a text, got number"},
        {"female list under male key", kFemale, R"({"AllMale": []})", "AllFemale: missing"},
    };
    for (const auto& c : cases) {
        std::string error = c.read(c.text);
        // Only the start of the error is compared, so a reader may add detail after it. An error
        // shorter than expected is compared whole and fails.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.name << ": got \"" << error << "\"";
    }
}

// Every place of a document: the root, each key of an object, a list and its first entry.
void Places(const nlohmann::json& value, const nlohmann::json::json_pointer& at,
            std::vector<nlohmann::json::json_pointer>& out) {
    // A place is recorded before its children, so the root comes first, as the empty pointer.
    out.push_back(at);
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) Places(it.value(), at / it.key(), out);
    } else if (value.is_array() && !value.empty()) {
        // One entry stands for the whole list. Each place is later read once per hostile value, so
        // walking every entry would multiply the work.
        Places(value.front(), at / 0, out);
    }
}

// Lists nested depth deep, built from the inside so that nothing walks it recursively.
nlohmann::json Nested(int depth) {
    // The innermost list is empty and each round wraps it once more: depth 2 gives [[[]]].
    nlohmann::json v = nlohmann::json::array();
    for (int i = 0; i < depth; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        // Moving hands over the inner list without visiting it; a copy would descend through every
        // level.
        outer.push_back(std::move(v));
        v = std::move(outer);
    }
    return v;
}

// Puts each hostile value at each place of a shipped file and runs the reader on the result. A
// reader may accept the value, but a rejection needs a non-empty, short error and an untouched
// record. The ASSERT below leaves only this function, so the files after a missing one are still
// tried.
template <class Record>
void EveryValueEverywhereIsReadOrRejectedBriefly(const char* path) {
    SCOPED_TRACE(path);
    auto doc = engine::Resources::LoadJson(path);
    ASSERT_TRUE(doc);
    std::vector<nlohmann::json::json_pointer> places;
    // The places are collected before the document is changed. They are paths, not addresses, so
    // they stay usable while values are swapped.
    Places(*doc, nlohmann::json::json_pointer(), places);
    std::vector<nlohmann::json> hostile;
    hostile.push_back(Nested(200000));  // a list of nested brackets ran the error text out of stack
    // Quoting this text in full would break the length limit, and nlohmann's dump throws by
    // default on a byte that is not valid UTF-8.
    hostile.push_back(std::string(100000, 'x') + "\xff");  // long, and not valid UTF-8
    for (const char* text :
         {"null", "true", "-1", "0", "4294967296", "-9223372036854775808", "18446744073709551615", "1.5",
          "-1e300", "1e300", "{}", "[]", "[{}]", "\"\"", "\"#FFFFFF\"", "{\"Id\":0}"})
        hostile.push_back(nlohmann::json::parse(text));
    for (const auto& at : places) {
        // The values are taken by non-const reference because each is moved into the document and
        // moved back out for the next place.
        for (auto& value : hostile) {
            // Swapped in and out by moves: a copy of the nested list would itself recurse.
            nlohmann::json original = std::move((*doc)[at]);
            (*doc)[at] = std::move(value);
            Record r = Record::BuiltIn();
            std::string error;
            // The outcome is kept so that the document can be restored before any check or the
            // continue below.
            const bool read = Record::FromJson(*doc, r, error);
            // The hostile value has to be taken back before the original returns to its place. In
            // the other order it would be overwritten, and the following places would be tried
            // with an emptied value.
            value = std::move((*doc)[at]);
            (*doc)[at] = std::move(original);
            // Acceptance is no failure, since some of these values are valid where they land, such
            // as 0 for an unlock level.
            if (read) continue;
            EXPECT_FALSE(error.empty()) << at.to_string();
            EXPECT_LT(error.size(), 200u) << at.to_string() << ": " << error.substr(0, 300);
            EXPECT_TRUE(r == Record::BuiltIn()) << at.to_string();
        }
    }
}

// A crash or an exception escaping a reader fails this test without any check of its own. Each
// record type is paired with the file it is loaded from.
TEST(ConfigReaderTest, NoValueAnywhereInAShippedFileCrashesItsReaderOrFloodsTheError) {
    EveryValueEverywhereIsReadOrRejectedBriefly<WaterColorSetting>("Data/Config/WaterColor");
    EveryValueEverywhereIsReadOrRejectedBriefly<ThemeConfig>("Data/Config/ThemeConfig");
    EveryValueEverywhereIsReadOrRejectedBriefly<BottleConfig>("Data/Config/BottleConfig");
    EveryValueEverywhereIsReadOrRejectedBriefly<SoundData>("Data/Config/Sound");
    EveryValueEverywhereIsReadOrRejectedBriefly<UnlockRoleConfig>("Data/Config/RoleStage");
    EveryValueEverywhereIsReadOrRejectedBriefly<MaleConfig>("Data/Config/Male");
    EveryValueEverywhereIsReadOrRejectedBriefly<FemaleConfig>("Data/Config/Female");
}

// The limit counts bytes of the text, not characters, and the dots come on top of it: seven
// letters with a limit of 6 give nine bytes. They appear only when something was cut. The accented
// letter takes bytes 2 and 3, so a limit of 3 drops it whole, while a limit of 4 keeps it and
// drops only the z.
TEST(ConfigReaderTest, ExcerptCutsOnACharacterBoundary) {
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"short", 60, "short"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef..."},
        {"ab\xc3\xa9z", 3, "ab..."},  // the cut would split the two bytes of an accented e
        {"ab\xc3\xa9z", 4, "ab\xc3\xa9..."},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigReader::Excerpt(c.text, c.max), c.expected) << c.text;
}

}  // namespace
