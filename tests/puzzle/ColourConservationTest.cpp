// Random play on shipped levels: after every frame each colour's layer count over the table (with the
// layers in flight) is what the level started with, and nothing stays stuck.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Random.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "tests/support/PlayHarness.h"

namespace {

constexpr int LevelCount = 20;
constexpr int FramesPerLevel = 3000;
// Longer than any pour, undo or prop animation: past this a ban or a busy bottle is stuck.
constexpr int StuckFrames = 600;

using Counts = std::array<int, 13>;  // layers per colour code 1..12; index 0 unused

}  // namespace

class ColourConservationTest : public testsupport::PlayFixture {
protected:
    // A recorded pour, from the history's message until its pourer leaves the receiver.
    struct Pour {
        int from, to, layers, colour;
        int fromLayersAtStart;
    };

    void SetUp() override {
        PlayFixture::SetUp();
        Messenger::AddListener(MsgType::AddNewOP,
                               Callback<PlayerOperator>::Bind(this, &ColourConservationTest::OnAdd));
        Messenger::AddListener(MsgType::RetractOP,
                               Callback<PlayerOperator>::Bind(this, &ColourConservationTest::OnRetract));
    }
    void TearDown() override {
        Messenger::RemoveListener(MsgType::AddNewOP,
                                  Callback<PlayerOperator>::Bind(this, &ColourConservationTest::OnAdd));
        Messenger::RemoveListener(MsgType::RetractOP,
                                  Callback<PlayerOperator>::Bind(this, &ColourConservationTest::OnRetract));
        PlayFixture::TearDown();
    }

    void OnAdd(const PlayerOperator& op) {
        if (op.OpType != PlayerOperator::OperatorType::TransferWater) return;
        // Recorded before anything moves: the pourer still holds everything.
        const Bottle* a = h->bottle(op.OpA);
        pours.push_back({op.OpA, op.OpB, op.OpContent, a->TopColor(), a->BottleWater.Layer()});
        ++totalPours;
    }
    void OnRetract(const PlayerOperator&) { undoLayers = 0; }

    Counts ModelCounts() const {
        Counts c{};
        for (const Bottle* b : h->play->Bottles)
            for (int w : b->BottleWater.Waters) ++c[static_cast<std::size_t>(w)];
        return c;
    }

    void StartLevel(int level) {
        ASSERT_TRUE(h->LoadLevel(level)) << level;
        pours.clear();
        undoLayers = 0;
        expected = ModelCounts();
        banFrames = 0;
        busyFrames.assign(16, 0);
    }

    // One frame, then every check.
    void Step() {
        const int countBefore = h->history->OpCount();
        const PlayerOperator topBefore = countBefore > 0 ? h->history->Top() : PlayerOperator{};
        // A prop is pressed at the start of the frame, as a button's click is dispatched.
        if (pendingProp) std::exchange(pendingProp, nullptr)();
        h->Frames(1);
        // Only undo pops, and a pour's flight carries the layers until its RetractOP.
        if (h->history->OpCount() < countBefore &&
            topBefore.OpType == PlayerOperator::OperatorType::TransferWater) {
            undoLayers = topBefore.OpContent;
            ++undos;
        }
        CheckPours();
        CheckCounts();
        CheckNothingStuck();
    }

    // Drops the pours that ended (the pourer left its receiver): by then it must have lost its layers.
    void CheckPours() {
        std::erase_if(pours, [&](const Pour& p) {
            const Bottle* to = h->bottle(p.to);
            const bool mounted = std::find(to->MountBottles.begin(), to->MountBottles.end(),
                                           h->bottle(p.from)) != to->MountBottles.end();
            if (!mounted) {
                EXPECT_EQ(h->bottle(p.from)->BottleWater.Layer(), p.fromLayersAtStart - p.layers)
                    << Where() << ": a stream ended before its pourer lost the water";
            }
            return !mounted;
        });
    }

    void CheckCounts() {
        for (int b = 0; b < h->Count(); ++b)
            ASSERT_LE(h->bottle(b)->BottleWater.Layer(), BottleWater::Capacity)
                << Where() << ": bottle " << b;
        Counts seen = ModelCounts();
        // Between arrival and the end of the tilt a pour's layers sit in both bottles.
        for (int b = 0; b < h->Count(); ++b) {
            const Bottle* to = h->bottle(b);
            int promised = 0, reduced = 0, colour = 0;
            for (const Pour& p : pours) {
                if (p.to != b) continue;
                promised += p.layers;
                colour = p.colour;
                if (h->bottle(p.from)->BottleWater.Layer() <= p.fromLayersAtStart - p.layers)
                    reduced += p.layers;
            }
            const int arrived = promised - to->PlaceHolderLayer;
            ASSERT_GE(arrived, 0) << Where();
            ASSERT_GE(arrived, reduced) << Where() << ": a pourer lost water that never arrived";
            seen[static_cast<std::size_t>(colour)] -= arrived - reduced;
        }
        // During the undo flight its layers are in neither bottle.
        int missing = 0, colours = 0;
        for (int c = 1; c <= 12; ++c) {
            const int d = expected[static_cast<std::size_t>(c)] - seen[static_cast<std::size_t>(c)];
            if (d == 0) continue;
            missing += d;
            ++colours;
        }
        if (undoLayers > 0) {
            ASSERT_TRUE(missing == 0 || (colours == 1 && missing == undoLayers))
                << Where() << ": " << missing << " layers off during an undo of " << undoLayers;
        } else {
            ASSERT_EQ(missing, 0) << Where();
            ASSERT_EQ(colours, 0) << Where();
        }
    }

    void CheckNothingStuck() {
        banFrames = h->play->BanOperation ? banFrames + 1 : 0;
        ASSERT_LT(banFrames, StuckFrames) << Where() << ": BanOperation never clears";
        busyFrames.resize(static_cast<std::size_t>(h->Count()), 0);
        for (int i = 0; i < h->Count(); ++i) {
            const Bottle* b = h->bottle(i);
            const bool busy = !b->CanOperate || b->State == BottleState::TransferWaterFrom ||
                              b->State == BottleState::TransferWaterTo;
            int& n = busyFrames[static_cast<std::size_t>(i)];
            n = busy ? n + 1 : 0;
            ASSERT_LT(n, StuckFrames) << Where() << ": bottle " << i << " never comes back";
        }
    }

    // A random player: mostly taps on bottles, often two that make a pour, sometimes the table or a
    // prop.
    void Act() {
        const int r = engine::Random::Range(0, 100);
        if (r < 40)
            engine::Input::QueueTap(h->BottleScreenPoint(engine::Random::Range(0, h->Count())));
        else if (r < 72)
            QueuePlausiblePour();
        else if (r < 80)
            engine::Input::QueueTap(h->BlankScreenPoint());
        else if (r < 97)
            UseProp(r);
    }

    // The prop buttons refuse while the table is banned; so does this player.
    void UseProp(int r) {
        pendingProp = [r] {
            PlayController* play = PlayController::RecordedInstance();
            if (!play || play->BanOperation) return;
            if (r < 88)
                play->Retract();
            else if (r < 95)
                play->Shuffle();
            else
                play->AddEmptyBottle();
        };
    }
    std::function<void()> pendingProp;

    // Two taps that the models would allow, as a player who looks at the table would choose.
    void QueuePlausiblePour() {
        const int n = h->Count();
        const int a = engine::Random::Range(0, n);
        const Bottle* from = h->bottle(a);
        if (from->BottleEmpty()) return;
        std::vector<int> targets;
        for (int b = 0; b < n; ++b) {
            const Bottle* to = h->bottle(b);
            if (b != a && !to->BottleFull() && (to->BottleEmpty() || to->TopColor() == from->TopColor()))
                targets.push_back(b);
        }
        if (targets.empty()) return;
        const int b =
            targets[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(targets.size())))];
        engine::Input::QueueTap(h->BottleScreenPoint(a));
        engine::Input::QueueTap(h->BottleScreenPoint(b));
    }

    std::vector<Pour> pours;
    int undoLayers = 0;  // layers of the undo in flight, until its RetractOP
    Counts expected{};
    int banFrames = 0;
    std::vector<int> busyFrames;
    int totalPours = 0, undos = 0;
    int currentLevel = 0, place = 0;  // where a failure happened, for its message

    std::string Where() const {
        return "level " + std::to_string(currentLevel) + " frame " + std::to_string(place);
    }
};

TEST_F(ColourConservationTest, RandomPlayNeverLosesOrMakesWaterAndNeverSticks) {
    for (int n = 0; n < LevelCount; ++n) {
        const int level = 1 + n * 15;
        engine::Random::Seed(1000 + static_cast<std::uint64_t>(level));
        StartLevel(level);
        currentLevel = level;
        const int finishedBefore = h->finishCount;
        for (int f = 0; f < FramesPerLevel && !HasFatalFailure();) {
            Act();
            const int wait = engine::Random::Range(1, 20);
            for (int i = 0; i < wait && !HasFatalFailure(); ++i, ++f) {
                place = f;
                Step();
            }
            if (h->finishCount != finishedBefore) break;  // solved by chance: on to the next level
        }
        if (HasFatalFailure()) return;

        // Left alone, the table comes to rest with no bookkeeping left over.
        for (int i = 0; i < StuckFrames && !(h->play->AllBottleIdle() && !h->play->BanOperation); ++i) Step();
        if (HasFatalFailure()) return;
        h->TapBlank();
        ASSERT_TRUE(h->Settle()) << level << ": the table never comes to rest";
        for (int i = 0; i < h->Count(); ++i) {
            const Bottle* b = h->bottle(i);
            EXPECT_TRUE(b->LeftMountFree && b->RightMountFree && b->MountBottles.empty())
                << level << " " << i;
            EXPECT_EQ(b->PlaceHolderLayer, 0) << level << " " << i;
            EXPECT_EQ(b->Index, i) << level;
        }
        EXPECT_TRUE(pours.empty()) << level;
    }
    // The checks above mean something only if the random player really poured and undid.
    EXPECT_GT(totalPours, LevelCount * 10);
    EXPECT_GT(undos, LevelCount);
}
