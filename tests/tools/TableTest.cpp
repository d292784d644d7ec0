// The level tools' table model: the packed form the game's files use, and the pour rules.
#include <gtest/gtest.h>

#include "tests/tools/ReferenceRules.h"
#include "tools/solver/Table.h"

namespace {

using levels::Pour;
using levels::Table;

// Turns plain lists of colours, bottom layer first, into the packed table under test, so the cases
// below can be read as bottles. The same lists can also go straight to the reference rules, as the
// pour test does.
Table Make(const std::vector<std::vector<int>>& bottles) {
    return reference::ToTable(bottles);
}

TEST(LevelTable, PackedFormRoundTripsAndRejectsWhatTheGameCannotHold) {
    struct Case {
        std::int32_t packed;
        std::optional<std::vector<int>> layers;  // bottom first; empty optional = rejected
    };
    // The lowest two digits are the bottom layer: 201 gives 201 % 100 = 1, then 2. In 1001 the
    // pairs are 01 and 10, so a two-digit colour must not be split.
    const Case cases[] = {
        {0, std::vector<int>{}},
        {7, std::vector<int>{7}},
        {201, std::vector<int>{1, 2}},
        {2010201, std::vector<int>{1, 2, 1, 2}},
        {12121212, std::vector<int>{12, 12, 12, 12}},
        {1001, std::vector<int>{1, 10}},
        {-5, std::nullopt},         // negative
        {13, std::nullopt},         // colour above 12
        {100, std::nullopt},        // a 00 pair under a layer: a hole in the bottle
        {102030405, std::nullopt},  // five layers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        std::optional<levels::BottleCode> b = levels::FromPacked(c.packed);
        // Compares only whether a value is present; rejected cases then leave at the next line,
        // before either optional is dereferenced.
        ASSERT_EQ(b.has_value(), c.layers.has_value());
        if (!b) continue;
        EXPECT_EQ(levels::Layers(*b), *c.layers);
        EXPECT_EQ(levels::ToPacked(*b), c.packed);
    }
}

TEST(LevelTable, TableFromPackedNamesTheBadBottle) {
    std::string error;
    // The index in the message counts from 0, so bottle 1 is the second entry. 1300 is bad twice
    // over: a 00 pair at the bottom and colour 13 above it.
    EXPECT_FALSE(levels::TableFromPacked({201, 1300, 0}, &error));
    EXPECT_NE(error.find("bottle 1"), std::string::npos) << error;
    EXPECT_FALSE(levels::TableFromPacked({}, &error));
    // Pins the size limit from both sides: 16 bottles are refused and 15 accepted, even when all
    // are empty.
    EXPECT_FALSE(levels::TableFromPacked(std::vector<std::int32_t>(16, 0), &error));
    EXPECT_TRUE(levels::TableFromPacked(std::vector<std::int32_t>(15, 0), &error));
}

TEST(LevelTable, BottleQueries) {
    levels::BottleCode b = levels::MakeBottle({1, 2, 2});
    EXPECT_EQ(levels::LayerCount(b), 3);
    EXPECT_EQ(levels::TopColor(b), 2);
    EXPECT_EQ(levels::TopRun(b), 2);
    // The runs of {1, 2, 2} are the single 1 and the pair of 2s, so neighbouring layers of one
    // colour count once.
    EXPECT_EQ(levels::RunCount(b), 2);
    EXPECT_EQ(levels::BottomColor(b), 1);
    EXPECT_FALSE(levels::IsComplete(b));
    EXPECT_TRUE(levels::IsComplete(levels::MakeBottle({5, 5, 5, 5})));
    // One colour throughout is not enough; a complete bottle also needs all four layers.
    EXPECT_FALSE(levels::IsComplete(levels::MakeBottle({5, 5, 5})));
    EXPECT_EQ(levels::TopRun(0), 0);
    EXPECT_EQ(levels::RunCount(0), 0);
}

TEST(LevelTable, PourRulesMatchTheGame) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> bottles;
        int from, to, layers;  // layers 0 = refused
    };
    // The amount is the smaller of the top run and the free room. In the partial case the run is 3
    // and the room 4 - 3 = 1, so one layer moves.
    const Case cases[] = {
        {"onto a matching top", {{1, 2}, {3, 2}}, 0, 1, 1},
        {"whole top run into an empty bottle", {{1, 2, 2}, {}}, 0, 1, 2},
        {"partial: the room is smaller than the run", {{1, 2, 2, 2}, {3, 3, 2}}, 0, 1, 1},
        {"onto a different colour", {{1, 2}, {2, 1}}, 0, 1, 0},
        {"into a full bottle", {{1, 2}, {3, 3, 1, 2}}, 0, 1, 0},
        {"from an empty bottle", {{}, {1}}, 0, 1, 0},
        {"onto itself", {{1, 2}, {}}, 0, 0, 0},
        {"from a solved bottle, although the target matches and has room", {{1, 1, 1, 1}, {2, 1}}, 0, 1, 0},
        {"index past the table", {{1}, {}}, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t = Make(c.bottles);
        EXPECT_EQ(levels::PourAmount(t, c.from, c.to), c.layers);
        // Runs each case through the reference rules too, because the solver tests judge answers
        // by them.
        EXPECT_EQ(reference::Amount(c.bottles, c.from, c.to), c.layers) << "the tests' own rules disagree";
    }
}

TEST(LevelTable, ApplyPourMovesLayersAndLeavesTheRestOfAPartialRun) {
    Table t = Make({{1, 2, 2, 2}, {3, 3, 2}});
    levels::ApplyPour(t, 0, 1, 1);
    EXPECT_EQ(levels::Layers(t.bottles[0]), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(levels::Layers(t.bottles[1]), (std::vector<int>{3, 3, 2, 2}));
}

TEST(LevelTable, ReplayRefusesAnIllegalOrMiscountedPour) {
    Table t = Make({{1, 2}, {2}, {}});
    std::string error;
    EXPECT_FALSE(levels::Replay(t, {{0, 1, 1}, {0, 1, 1}}, &error));  // the second puts a 1 onto a 2
    EXPECT_NE(error.find("pour 1"), std::string::npos) << error;
    EXPECT_FALSE(levels::Replay(t, {{0, 2, 2}}, &error));  // moves 1, claims 2
    EXPECT_NE(error.find("moves 1"), std::string::npos) << error;
    // Starts from the same t as the two refused replays. The pour is legal only while bottle 0
    // still has its 2 on top, so this also shows that a failed replay leaves its input unchanged.
    std::optional<Table> end = levels::Replay(t, {{0, 1, 1}}, &error);
    ASSERT_TRUE(end);
    EXPECT_EQ(levels::Layers(end->bottles[1]), (std::vector<int>{2, 2}));
}

TEST(LevelTable, CanonicalKeyIgnoresBottleOrderOnly) {
    Table a = Make({{1, 2}, {2, 1}, {}});
    Table b = Make({{}, {2, 1}, {1, 2}});
    // Holds as many 1s and 2s as a, but both mixed bottles have the 2 at the bottom. The key must
    // therefore keep the order of layers within a bottle.
    Table c = Make({{2, 1}, {2, 1}, {}});
    EXPECT_EQ(levels::CanonicalKey(a), levels::CanonicalKey(b));
    EXPECT_NE(levels::CanonicalKey(a), levels::CanonicalKey(c));
}

// Each expected value is the number of runs less one for every colour found at some bottom. The
// solved table has two runs and two such colours, giving 0, and its empty bottle adds nothing.
TEST(LevelTable, RemainingPoursBoundIsZeroOnlyWhenSolved) {
    EXPECT_EQ(levels::RemainingPoursBound(Make({{1, 1, 1, 1}, {2, 2, 2, 2}, {}})), 0);
    // Four runs; only colour 1 lies at a bottom, so at most one run stays and three must move.
    EXPECT_EQ(levels::RemainingPoursBound(Make({{1, 2}, {1, 1, 2, 2}, {}})), 3);
    // Two halves of one colour, both at the bottom: one of them must still move.
    EXPECT_EQ(levels::RemainingPoursBound(Make({{1, 1}, {1, 1}})), 1);
}

}  // namespace
