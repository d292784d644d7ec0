// The dead-end watch on the real table: it decides only once the water is at rest, keeps quiet
// through pours and undo flights, follows undo and the extra bottle, and never calls a shipped level
// hopeless while its answer is played through the real taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/Bottle.h"
#include "puzzle/DeadEndWatch.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleController.h"
#include "tests/support/PlayHarness.h"

using testsupport::Pack;

namespace {

class DeadEndWatchTest : public testsupport::PlayFixture {
protected:
    // Steps frames, the watch looking at the table in each, until done() holds.
    bool StepWatching(const std::function<bool()>& done, int maxFrames = 1200) {
        return h->StepUntil(
            [&] {
                watch.Update(*h->play);
                if (watch.DeadEnd()) ++deadFrames;
                if (!DeadEndWatch::AtRest(*h->play)) restlessFrames += 1;
                return done();
            },
            maxFrames);
    }
    bool SettleWatching() {
        return StepWatching([&] {
            if (h->play->BanOperation || !h->play->AllBottleIdle()) return false;
            for (Bottle* b : h->play->Bottles)
                if (!b->CanOperate) return false;
            return !watch.Deciding();
        });
    }
    void Pour(int from, int to) {
        h->TapBottle(from);
        h->TapBottle(to);
    }

    DeadEndWatch watch;
    int deadFrames = 0;
    int restlessFrames = 0;
};

// Two layers of 2 on top of bottle 0 poured into the empty bottle leave no way forward; bottle 1's
// three 1s into it instead would have solved it.
const std::vector<int> kTempting = {Pack({2, 1, 2, 2}), Pack({2, 1, 1, 1}), 0};

TEST_F(DeadEndWatchTest, AHopelessPourIsCalledOnceTheWaterIsAtRestAndUndoTakesItBack) {
    h->LoadTable(kTempting);
    ASSERT_TRUE(SettleWatching());
    EXPECT_FALSE(watch.DeadEnd());

    // Mid-pour the receiver already holds the layers its pourer has not yet lost: a table with too
    // much of a colour, which would read as hopeless. The watch must not look until the pour is over.
    Pour(0, 2);
    int pouringFrames = 0, deadWhilePouring = 0;
    ASSERT_TRUE(h->StepUntil([&] {
        const bool rest = DeadEndWatch::AtRest(*h->play);
        watch.Update(*h->play);
        if (!rest) {
            ++pouringFrames;
            if (watch.DeadEnd()) ++deadWhilePouring;
        }
        return rest;
    }));
    EXPECT_GT(pouringFrames, 30);
    EXPECT_EQ(deadWhilePouring, 0);
    ASSERT_TRUE(SettleWatching());
    EXPECT_TRUE(watch.DeadEnd());

    ASSERT_TRUE(h->play->Retract());
    ASSERT_TRUE(SettleWatching());
    EXPECT_FALSE(watch.DeadEnd());
    EXPECT_EQ(h->States(), kTempting);
}

// The undo flight takes the layers out of one bottle well before it puts them into the other: in
// between, the table is short of a colour.
TEST_F(DeadEndWatchTest, AnUndoInFlightIsNeverTakenForADeadEnd) {
    h->LoadTable(kTempting);
    Pour(1, 2);  // the good pour
    ASSERT_TRUE(SettleWatching());
    ASSERT_FALSE(watch.DeadEnd());
    deadFrames = restlessFrames = 0;
    ASSERT_TRUE(h->play->Retract());
    ASSERT_TRUE(SettleWatching());
    EXPECT_GT(restlessFrames, 30);
    EXPECT_EQ(deadFrames, 0);
    EXPECT_EQ(h->States(), kTempting);
}

TEST_F(DeadEndWatchTest, TheExtraBottleThatRescuesTheTableClearsTheVerdict) {
    // Hopeless as it stands; one more empty bottle lets it through.
    h->LoadTable({Pack({1, 2, 2, 1}), Pack({2, 2, 1, 1})});
    ASSERT_TRUE(SettleWatching());
    ASSERT_TRUE(watch.DeadEnd());
    ASSERT_TRUE(h->play->AddEmptyBottle());
    ASSERT_TRUE(SettleWatching());
    EXPECT_FALSE(watch.DeadEnd());
}

TEST_F(DeadEndWatchTest, ANewTableForgetsTheLastVerdictAtOnce) {
    h->LoadTable({Pack({1, 2, 1, 2}), Pack({2, 1, 2, 1})});
    ASSERT_TRUE(SettleWatching());
    ASSERT_TRUE(watch.DeadEnd());
    watch.Reset();
    EXPECT_FALSE(watch.DeadEnd());
    h->LoadTable(kTempting);
    ASSERT_TRUE(SettleWatching());
    EXPECT_FALSE(watch.DeadEnd());
}

// Every shipped level played by its answer through real taps, the watch looking at every frame:
// never a dead end, mid-pour or at rest.
TEST_F(DeadEndWatchTest, NoShippedLevelIsCalledHopelessAlongItsAnswer) {
    int decisions = 0;
    for (int level = 1; level <= 300; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        auto data = PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
        ASSERT_TRUE(data);
        h->Load(*data);
        watch.Reset();
        deadFrames = 0;
        for (const auto& op : data->Answer.Ops) {
            Pour(op.From, op.To);
            ASSERT_TRUE(SettleWatching());
        }
        EXPECT_TRUE(h->play->AllFinish());
        EXPECT_EQ(deadFrames, 0);
        decisions += watch.Decisions();
    }
    EXPECT_GT(decisions, 8000);  // every position on the way was decided, not skipped
}

}  // namespace
