// The bottle water model (packing, queries, pours, shuffle) and the water side of the pour rule.
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Random.h"
#include "puzzle/BottleWater.h"
#include "puzzle/PourRule.h"

namespace {

// Unpacks a state into a water model. Pairs of decimal digits are read from the lowest up, bottom
// layer first: 20201 becomes 1, 2, 2.
BottleWater Bottle(int state) {
    BottleWater b;
    b.InitWater(state);
    return b;
}

// The opposite direction: writes the layer list directly, without InitWater, and packs it, so 1,
// 2, 2 gives 20201.
int Pack(const std::vector<int>& bottomFirst) {
    BottleWater b;
    b.Waters = bottomFirst;
    return b.GetWaterState();
}

// ---- queries --------------------------------------------------------------------------------------

struct QueryCase {
    int state;
    std::vector<int> waters;  // bottom first
    // topLayer is the length of the top run and layerCount the number of runs, not of layers:
    // 2010201 has 4 runs but 2 colours.
    int topColor, topLayer, layerCount, colorCount;
    // finish needs a full bottle of one colour, so three equal layers (10101) do not count.
    bool full, finish;
};

TEST(BottleWaterQueries, TableOfStates) {
    const QueryCase cases[] = {
        {0, {}, 0, 0, 0, 0, false, false},
        {-5, {}, 0, 0, 0, 0, false, false},
        {7, {7}, 7, 1, 1, 1, false, false},
        {101, {1, 1}, 1, 2, 1, 1, false, false},
        {20201, {1, 2, 2}, 2, 2, 2, 2, false, false},
        {10101, {1, 1, 1}, 1, 3, 1, 1, false, false},
        {2010201, {1, 2, 1, 2}, 2, 1, 4, 2, true, false},
        {1010102, {2, 1, 1, 1}, 1, 3, 2, 2, true, false},
        {5050505, {5, 5, 5, 5}, 5, 4, 1, 1, true, true},
        {12110312, {12, 3, 11, 12}, 12, 1, 4, 3, true, false},
        {1020201, {1, 2, 2, 1}, 1, 1, 3, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const BottleWater b = Bottle(c.state);
        EXPECT_EQ(b.Waters, c.waters);
        EXPECT_EQ(b.Layer(), static_cast<int>(c.waters.size()));
        EXPECT_EQ(b.Empty(), c.waters.empty());
        EXPECT_EQ(b.TopColor(), c.topColor);
        EXPECT_EQ(b.TopLayer(), c.topLayer);
        EXPECT_EQ(b.LayerCount(), c.layerCount);
        EXPECT_EQ(b.ColorCount(), c.colorCount);
        EXPECT_EQ(b.Full(), c.full);
        EXPECT_EQ(b.Finish(), c.finish);
        // A negative state is read as empty and packs back to 0, hence the max: -5 gives 0.
        EXPECT_EQ(b.GetWaterState(), std::max(c.state, 0));
    }
}

TEST(BottleWaterQueries, PackingAndUnpackingAreInversesForEveryBottle) {
    // Every list of 0..4 codes from 1..12: 22,621 bottles.
    std::vector<int> list;
    int checked = 0;
    // The lambda receives itself as a parameter because it cannot name itself while its type is
    // being deduced. It returns void since ASSERT_EQ leaves the function with a plain return.
    auto visit = [&](auto&& self) -> void {
        const int state = Pack(list);
        BottleWater b;
        b.InitWater(state);
        ASSERT_EQ(b.Waters, list) << "state " << state;
        ++checked;
        // Comes after the check, so full bottles are tested too but not extended to a fifth layer.
        if (list.size() == 4) return;
        for (int code = 1; code <= 12; ++code) {
            list.push_back(code);
            self(self);
            list.pop_back();
        }
    };
    visit(visit);
    // A failed assertion returns before the counter goes up, so the total also proves that no list
    // was skipped.
    EXPECT_EQ(checked, 1 + 12 + 144 + 1728 + 20736);
}

TEST(BottleWaterQueries, ReinitReplacesContent) {
    BottleWater b = Bottle(2010201);
    // The new state replaces the old layers; appending would leave five of them here.
    b.InitWater(7);
    EXPECT_EQ(b.Waters, std::vector<int>{7});
    b.InitWater(0);
    EXPECT_TRUE(b.Empty());
}

// ---- pouring --------------------------------------------------------------------------------------

TEST(BottleWaterPour, OutAndInChangeOnlyTheList) {
    struct Case {
        int state;
        int out;
        int in;
        int color;
        int expected;
    };
    const Case cases[] = {
        {2010201, 1, 0, 0, 10201},  // top layer gone
        {2010201, 0, 0, 0, 2010201},
        {2010201, -3, -2, 9, 2010201},  // non-positive counts do nothing
        {201, 0, 2, 3, 3030201},        // colours are not checked
        {201, 2, 1, 4, 4},
        {201, 7, 0, 0, 0},  // more than there is empties the bottle, nothing worse
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        BottleWater b = Bottle(c.state);
        // Out comes before in, and one case depends on it: 201 loses both layers and then gains a
        // 4, giving 4. The other way round it would end as 1.
        b.PourOut(c.out);
        b.PourIn(c.in, c.color);
        EXPECT_EQ(b.GetWaterState(), c.expected);
    }
}

// ---- shuffle tables -------------------------------------------------------------------------------

template <class Table>
void ExpectAllNonIdentityPermutationsInOrder(const Table& table, std::size_t n) {
    std::vector<int> perm(n);
    // Starts from the sorted order 1..n. The first next_permutation call already steps past it,
    // which leaves the identity out: for n = 3 that makes 5 rows, not 6.
    for (std::size_t i = 0; i < n; ++i) perm[i] = static_cast<int>(i) + 1;
    std::vector<std::vector<int>> expected;
    while (std::next_permutation(perm.begin(), perm.end())) expected.push_back(perm);

    std::vector<std::vector<int>> actual;
    // Rows are copied into vectors so that tables of different widths can go through one
    // comparison.
    for (const auto& row : table) actual.emplace_back(row.begin(), row.end());
    EXPECT_EQ(actual, expected);
}

TEST(BottleWaterShuffleTables, EveryOrderButTheIdentityLexicographically) {
    ExpectAllNonIdentityPermutationsInOrder(BottleWater::ShuffleOrder_2, 2);
    ExpectAllNonIdentityPermutationsInOrder(BottleWater::ShuffleOrder_3, 3);
    ExpectAllNonIdentityPermutationsInOrder(BottleWater::ShuffleOrder_4, 4);

    const auto& t4 = BottleWater::ShuffleOrder_4;
    // 4! - 1 rows. This is an ASSERT because the lines below index up to 22.
    ASSERT_EQ(t4.size(), 23u);
    EXPECT_EQ(t4[0], (std::array<int, 4>{1, 2, 4, 3}));
    // Five rows start with 1, the identity being left out, so index 5 is the first that starts
    // with 2.
    EXPECT_EQ(t4[5], (std::array<int, 4>{2, 1, 3, 4}));
    EXPECT_EQ(t4[22], (std::array<int, 4>{4, 3, 2, 1}));
    EXPECT_EQ(BottleWater::ShuffleOrder_3.size(), 5u);
    EXPECT_EQ(BottleWater::ShuffleOrder_2.size(), 1u);
}

// ---- shuffle --------------------------------------------------------------------------------------

// Every state reachable by restacking the runs of bottomFirst in another order, worked out by brute
// force over the runs rather than through the tables.
std::set<int> ReachableByRestacking(const std::vector<int>& bottomFirst) {
    std::vector<std::vector<int>> runs;
    for (int w : bottomFirst) {
        // A change of colour opens a new run. It is filled straight away, so the inner back() is
        // never called on an empty run: 1, 2, 2, 1 splits into 1 | 2 2 | 1.
        if (runs.empty() || runs.back().back() != w) runs.emplace_back();
        runs.back().push_back(w);
    }
    std::vector<int> order(runs.size());
    // next_permutation visits every order only if it starts from the sorted one.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::set<int> states;
    do {
        std::vector<int> list;
        for (int r : order) list.insert(list.end(), runs[r].begin(), runs[r].end());
        // The set merges orders that look alike: the six orders of 1, 2, 1 give three lists, and
        // two remain once the original is erased.
        states.insert(Pack(list));
    } while (std::next_permutation(order.begin(), order.end()));
    states.erase(Pack(bottomFirst));
    return states;
}

TEST(BottleWaterShuffle, ReachesExactlyTheOtherRunOrders) {
    const std::vector<std::vector<int>> bottles = {
        {1, 2, 2},     // two runs: only one other order, 2, 2, 1
        {1, 2, 1, 2},  // can merge into 1, 1, 2, 2 and the like, never itself
        {1, 2, 1},     // outer runs equal: one row gives the same state and is drawn again
        {1, 2, 2, 1}, {1, 1, 2, 3}, {1, 2, 3, 4}, {3, 3, 3, 4},
    };
    for (const auto& bottom : bottles) {
        SCOPED_TRACE(Pack(bottom));
        const std::set<int> expected = ReachableByRestacking(bottom);
        std::set<int> seen;
        // Four runs have at most 23 other orders, so 600 fixed seeds leave ample draws to meet
        // each one, and a failure repeats with the same seed.
        for (int seed = 0; seed < 600; ++seed) {
            engine::Random::Seed(seed);
            BottleWater b;
            b.Waters = bottom;
            b.Shuffle();
            // Checks that no draw gives a wrong state or the unchanged one; the comparison after
            // the loop checks that no valid state is missing.
            ASSERT_TRUE(expected.count(b.GetWaterState()))
                << "seed " << seed << " gave " << b.GetWaterState();
            seen.insert(b.GetWaterState());
        }
        EXPECT_EQ(seen, expected);
    }
    // Checks the brute-force helper against results worked out by hand: 2, 2, 1 packs to 10202.
    EXPECT_EQ(ReachableByRestacking({1, 2, 2}), std::set<int>{10202});
    EXPECT_TRUE(ReachableByRestacking({1, 2, 1, 2}).count(2020101));
}

TEST(BottleWaterShuffle, NothingToReorderDrawsNothing) {
    for (int state : {0, 4, 1212, 30303, 9090909}) {
        SCOPED_TRACE(state);
        BottleWater b = Bottle(state);
        // With fewer than two runs the shuffle must not touch the generator, or later random draws
        // would shift for the same seed.
        const auto draws = engine::Random::DrawCount();
        b.Shuffle();
        EXPECT_EQ(engine::Random::DrawCount(), draws);
        EXPECT_EQ(b.GetWaterState(), state);
    }
}

TEST(BottleWaterShuffle, SameSeedSameOrder) {
    auto shuffled = [](std::uint64_t seed) {
        engine::Random::Seed(seed);
        // Four different runs leave 23 possible results, so two equal ones are unlikely to be
        // chance.
        BottleWater b = Bottle(4030201);
        b.Shuffle();
        return b.GetWaterState();
    };
    EXPECT_EQ(shuffled(42), shuffled(42));
}

TEST(BottleWaterShuffle, FiveRunsFromAnOversizedStateAreLeftAloneNotIndexedPastTheTables) {
    engine::LogCapture log;
    BottleWater b = Bottle(102030405);  // five pairs: no table has five columns
    b.Shuffle();
    // The bottle keeps all five layers and the skip is logged once, so the odd state is reported
    // instead of being silently cut.
    EXPECT_EQ(b.GetWaterState(), 102030405);
    EXPECT_EQ(log.Count("shuffle skipped"), 1);
}

TEST(BottleWaterCopy, CopyIsIndependent) {
    BottleWater a = Bottle(20201);
    BottleWater b = a;
    // Removes the two top layers of the copy only; shared storage would shrink the first bottle as
    // well.
    b.PourOut(2);
    EXPECT_EQ(a.GetWaterState(), 20201);
    EXPECT_EQ(b.GetWaterState(), 1);
    a = b;
    EXPECT_EQ(a.GetWaterState(), 1);
}

// ---- pour rule ------------------------------------------------------------------------------------

struct PourCase {
    const char* what;
    int a, b;
    bool can;
    // Layers that Pour reports as moved; 0 means refused, and then both bottles must keep their
    // state.
    int moved;  // by Pour
    int aAfter, bAfter;
};

TEST(PourRuleTest, LegalityAndLayersMoved) {
    const PourCase cases[] = {
        {"into empty, any colour", 20201, 0, true, 2, 1, 202},
        {"matching top, whole run fits", 20201, 201, true, 2, 1, 2020201},
        {"run of 3 onto 2 of the colour: partial", 2020201, 202, true, 2, 201, 2020202},
        {"tops differ", 201, 102, false, 0, 201, 102},
        {"source empty", 0, 0, false, 0, 0, 0},
        {"target full, same top", 2, 2010201, false, 0, 2, 2010201},
        {"source solved into empty", 3030303, 0, false, 0, 3030303, 0},
        {"target solved", 3, 3030303, false, 0, 3, 3030303},
        {"single layer onto three of the colour", 5, 50501, true, 1, 0, 5050501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BottleWater a = Bottle(c.a);
        BottleWater b = Bottle(c.b);
        // Asked before Pour, which changes both bottles. Pour is called for forbidden cases too,
        // because it must refuse them itself. In the partial case a run of 3 meets room for 2, so
        // one layer stays behind.
        EXPECT_EQ(PourRule::CanTransferWater(a, b), c.can);
        EXPECT_EQ(PourRule::Pour(a, b), c.moved);
        EXPECT_EQ(a.GetWaterState(), c.aAfter);
        EXPECT_EQ(b.GetWaterState(), c.bAfter);
    }
}

TEST(PourRuleTest, ABottleNeverPoursIntoItself) {
    BottleWater a = Bottle(201);
    // The test is on the object, not its content: by content alone, 1, 2 onto 1, 2 has matching
    // tops and room to spare.
    EXPECT_FALSE(PourRule::CanTransferWater(a, a));
    EXPECT_EQ(PourRule::Pour(a, a), 0);
    EXPECT_EQ(a.GetWaterState(), 201);
    // An equal copy is a different bottle.
    BottleWater twin = a;
    // The twin keeps 1, 2 while this bottle becomes a single 2, so the tops match and the pour is
    // legal.
    a.InitWater(2);
    EXPECT_TRUE(PourRule::CanTransferWater(a, twin));
}

TEST(PourRuleTest, PromisedLayersShrinkTheRoom) {
    struct Case {
        int a, b, placeHolder, layers;
    };
    const Case cases[] = {
        // a is 1, 2, 2, 2: a top run of 3.
        {2020201, 0, 0, 3}, {2020201, 0, 2, 2},   {2020201, 2, 2, 1},
        {2020201, 2, 3, 0}, {2020201, 202, 3, 0},  // promised past the brim: clamped, never negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a << " into " << c.b << " with " << c.placeHolder << " promised");
        // The result is the smaller of the top run and the room left after promises: onto one
        // layer with 2 promised, 4 - 1 - 2 leaves 1. With two layers and 3 promised the room is
        // -1, which counts as 0.
        EXPECT_EQ(PourRule::LayersToMove(Bottle(c.a), Bottle(c.b), c.placeHolder), c.layers);
    }
}

}  // namespace
