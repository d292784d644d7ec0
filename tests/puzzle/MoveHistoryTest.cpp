// The move history: what each record holds, the order moves come back in, and the messages an
// observer mirrors the stack with.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "kit/Callback.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "puzzle/PlayerOperatorController.h"
#include "tests/support/EngineFixture.h"

// Readable failures: (type, A, B, content).
void PrintTo(const PlayerOperator& op, std::ostream* os) {
    *os << "(" << static_cast<int>(op.OpType) << ", " << op.OpA << ", " << op.OpB << ", " << op.OpContent
        << ")";
}

namespace {

using Op = PlayerOperator;
using Type = PlayerOperator::OperatorType;

// Mirrors the history the way a diagnostics panel would: through the three messages only.
struct Observer {
    std::vector<Op> added;
    std::vector<Op> retracted;
    int inits = 0;

    // The message is stored by value, so what was heard stays comparable after the history pops or
    // clears the record.
    void OnAdd(const Op& op) { added.push_back(op); }
    void OnRetract(const Op& op) { retracted.push_back(op); }
    void OnInit() { ++inits; }
    // Counts all three kinds together, so a test expecting 1 also rules out a stray retract or
    // init beside the expected add.
    int Messages() const { return static_cast<int>(added.size() + retracted.size()) + inits; }
};

// Gives each test an empty history with an observer already listening. The bindings hold the
// address of seen, so tests reset it by assigning to it in place.
class MoveHistoryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Messenger is reached statically, so listeners left by earlier code would otherwise hear
        // this test's messages too.
        Messenger::Cleanup();
        // Listening starts before the component is created, so a message sent during creation
        // would be counted as well; the test that expects zero messages depends on there being
        // none.
        Messenger::AddListener(MsgType::AddNewOP, Callback<Op>::Bind(&seen, &Observer::OnAdd));
        Messenger::AddListener(MsgType::RetractOP, Callback<Op>::Bind(&seen, &Observer::OnRetract));
        Messenger::AddListener(MsgType::InitOP, Callback<>::Bind(&seen, &Observer::OnInit));
        history =
            engine::GameObject::Create("PlayerOperatorController")->AddComponent<PlayerOperatorController>();
    }
    void TearDown() override {
        // The listeners point into this fixture, so they have to go before it is destroyed.
        Messenger::Cleanup();
        EngineTest::TearDown();
    }

    Observer seen;
    PlayerOperatorController* history = nullptr;
};

// A pour holds source, target and layer count. A shuffle holds the bottle in OpA, 0 in OpB and the
// packed layers in OpContent, two decimal digits per layer from the bottom: 20201 reads 1, 2, 2.
TEST_F(MoveHistoryTest, RecordsPushTheMoveAndBroadcastExactlyIt) {
    const struct {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, which lets each row
        // carry its own call.
        void (*record)(PlayerOperatorController&);
        Op expected;
    } cases[] = {
        {"pour",
         [](PlayerOperatorController& h) { h.RecordTransfer(2, 5, 1); },
         {Type::TransferWater, 2, 5, 1}},
        {"pour of three",
         [](PlayerOperatorController& h) { h.RecordTransfer(14, 0, 3); },
         {Type::TransferWater, 14, 0, 3}},
        {"shuffle",
         [](PlayerOperatorController& h) { h.RecordShuffle(3, 20201); },
         {Type::ShuffleWater, 3, 0, 20201}},
        {"shuffle of a full bottle",
         [](PlayerOperatorController& h) { h.RecordShuffle(0, 12110312); },
         {Type::ShuffleWater, 0, 0, 12110312}},
    };
    for (const auto& c : cases) {
        history->Init();
        // Must follow Init, whose InitOP is counted too; the other way round, Messages() would be
        // 2 after the record.
        seen = {};
        c.record(*history);
        EXPECT_EQ(history->OpCount(), 1) << c.what;
        EXPECT_EQ(history->Top(), c.expected) << c.what;
        EXPECT_EQ(seen.added, std::vector<Op>{c.expected}) << c.what;
        EXPECT_EQ(seen.Messages(), 1) << c.what;
    }
}

TEST_F(MoveHistoryTest, PourWritesItsLogLineAndShuffleWritesNone) {
    engine::LogCapture log;
    history->RecordTransfer(2, 5, 1);
    EXPECT_TRUE(log.Contains("op : from 2 to 5 1 water layer")) << log.Text();
    // Without this the pour's line would still be in the capture and fail the shuffle check.
    log.Clear();
    history->RecordShuffle(3, 20201);
    EXPECT_FALSE(log.Contains("op :")) << log.Text();
}

TEST_F(MoveHistoryTest, PopsNewestFirstSilentlyAndTopLeavesTheMove) {
    history->RecordTransfer(0, 1, 2);
    history->RecordShuffle(1, 1020304);
    history->RecordTransfer(4, 3, 3);
    ASSERT_EQ(history->OpCount(), 3);
    // The three records have already been announced, so silence is measured against this count,
    // not against zero.
    const int messagesBefore = seen.Messages();

    const Op newestFirst[] = {
        {Type::TransferWater, 4, 3, 3}, {Type::ShuffleWater, 1, 0, 1020304}, {Type::TransferWater, 0, 1, 2}};
    int count = 3;
    for (const Op& expected : newestFirst) {
        EXPECT_EQ(history->Top(), expected);
        EXPECT_EQ(history->OpCount(), count) << "Top must leave the move on the stack";
        EXPECT_EQ(history->Pop(), expected);
        EXPECT_EQ(history->OpCount(), --count);
    }
    // Undo sends RetractOP itself once the reversal has played; popping tells nobody.
    EXPECT_EQ(seen.Messages(), messagesBefore);
    EXPECT_TRUE(seen.retracted.empty());
}

TEST_F(MoveHistoryTest, PopsInterleaveWithNewRecords) {
    history->RecordTransfer(0, 1, 1);
    history->RecordTransfer(1, 2, 1);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(history->Pop(), (Op{Type::TransferWater, 1, 2, 1}));
    history->RecordShuffle(2, 303);
    EXPECT_EQ(history->Pop(), (Op{Type::ShuffleWater, 2, 0, 303}));
    EXPECT_EQ(history->Pop(), (Op{Type::TransferWater, 0, 1, 1}));
    EXPECT_EQ(history->OpCount(), 0);
}

TEST_F(MoveHistoryTest, InitEmptiesAndAnnouncesEvenWhenAlreadyEmpty) {
    history->Init();
    EXPECT_EQ(seen.inits, 1) << "an empty history still announces the new level";
    EXPECT_EQ(history->OpCount(), 0);

    history->RecordTransfer(0, 1, 1);
    history->RecordShuffle(1, 101);
    history->Init();
    // Clearing two moves adds a single InitOP, not one per dropped move.
    EXPECT_EQ(seen.inits, 2);
    EXPECT_EQ(history->OpCount(), 0);

    history->RecordTransfer(3, 2, 2);  // the next level starts from nothing
    EXPECT_EQ(history->OpCount(), 1);
    EXPECT_EQ(history->Pop(), (Op{Type::TransferWater, 3, 2, 2}));
}

TEST_F(MoveHistoryTest, EmptyHistoryReadsAsAPourOfNothingWithAnError) {
    engine::LogCapture log;
    const Op nothing = history->Top();
    EXPECT_EQ(history->Pop(), nothing);
    EXPECT_EQ(nothing.OpType, Type::TransferWater);
    EXPECT_EQ(nothing.OpContent, 0) << "a stray undo must move no water";
    EXPECT_EQ(history->OpCount(), 0);
    // Top and Pop each log one error on an empty stack.
    EXPECT_EQ(log.Count("[error]"), 2) << log.Text();
    EXPECT_EQ(seen.Messages(), 0);

    history->RecordShuffle(5, 102);  // still usable afterwards
    EXPECT_EQ(history->Pop(), (Op{Type::ShuffleWater, 5, 0, 102}));
}

// An observer that answers a new move by recording another (a replay tool, say) must still see every
// move with the payload it was recorded with.
TEST_F(MoveHistoryTest, ListenerRecordingInsideAddNewOPSeesEachMoveOnce) {
    struct Replayer {
        PlayerOperatorController* history;
        std::vector<Op> got;
        void OnAdd(const Op& op) {
            got.push_back(op);
            // Only a pour is answered, so the nested shuffle ends the recursion. The pour's
            // target, 4, becomes the shuffle's OpA.
            if (op.OpType == Type::TransferWater) history->RecordShuffle(op.OpB, 7);
        }
    } replayer{history, {}};
    Observer later;  // hears the first move only after the nested one, once the stack has grown
    // Registration order matters: replayer must hear the pour before later does, so that its
    // nested broadcast reaches later first.
    Messenger::AddListener(MsgType::AddNewOP, Callback<Op>::Bind(&replayer, &Replayer::OnAdd));
    Messenger::AddListener(MsgType::AddNewOP, Callback<Op>::Bind(&later, &Observer::OnAdd));
    history->RecordTransfer(1, 4, 2);
    const Op pour{Type::TransferWater, 1, 4, 2};
    const Op shuffle{Type::ShuffleWater, 4, 0, 7};
    EXPECT_EQ(replayer.got, (std::vector<Op>{pour, shuffle}));
    // The shuffle is delivered in full inside replayer's handler, and only then does the pour's
    // own broadcast move on to later.
    EXPECT_EQ(later.added, (std::vector<Op>{shuffle, pour}));
    EXPECT_EQ(history->OpCount(), 2);
    // The pour was pushed before it was announced, so the nested shuffle lies on top of it and
    // undo meets them in the right order.
    EXPECT_EQ(history->Pop(), (Op{Type::ShuffleWater, 4, 0, 7}));
}

}  // namespace
