// The messenger: signature checks, registration order and counts, and who is called when listeners change
// the table or broadcast again while a broadcast is running.
#include "kit/Messenger.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "kit/Callback.h"
#include "kit/MsgType.h"

namespace {

enum class Prop { Retract, Shuffle };

// Writes every call it receives, tagged with its name, into a shared journal.
struct Listener {
    std::string name;
    std::vector<std::string>* journal;

    void OnNone() { journal->push_back(name); }
    void OnInt(int v) { journal->push_back(name + ":" + std::to_string(v)); }
    void OnOtherInt(int v) { journal->push_back(name + "/other:" + std::to_string(v)); }
    void OnIntConst(int v) const { journal->push_back(name + ":" + std::to_string(v)); }
    void OnTwo(const std::string& s, Prop p) {
        journal->push_back(name + ":" + s + "," + std::to_string(int(p)));
    }
    void OnThree(int a, float b, const std::string& c) {
        journal->push_back(name + ":" + std::to_string(a) + "," + std::to_string(b) + "," + c);
    }

    Callback<> None() { return Callback<>::Bind(this, &Listener::OnNone); }
    Callback<int> Int() { return Callback<int>::Bind(this, &Listener::OnInt); }
};

struct Base {
    virtual ~Base() = default;
    virtual void Hit(int) {}
};
struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};
// Base is not its first base, so a Derived* and the same object's Base* differ as addresses.
struct Derived : Padding, Base {
    int hits = 0;
    void Hit(int v) override { hits += v; }
};

void FreeA(int) {}
void FreeB(int) {}

// The text of the exception of type E that f throws; fails the test when it throws nothing or another.
template <class E, class F>
std::string ThrownText(F f) {
    try {
        f();
    } catch (const E& e) {
        const std::exception& plain = e;  // both exceptions are the platform's general kind
        return plain.what();
    } catch (...) {
        ADD_FAILURE() << "threw another exception";
        return {};
    }
    ADD_FAILURE() << "threw nothing";
    return {};
}

class MessengerTest : public ::testing::Test {
protected:
    void SetUp() override { Messenger::Cleanup(); }
    void TearDown() override { Messenger::Cleanup(); }

    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Listener b{"b", &journal};
    Listener c{"c", &journal};
};

using Strings = std::vector<std::string>;

TEST(CallbackTest, EqualityMeansSameTargetAndSameFunction) {
    std::vector<std::string> journal;
    Listener x{"x", &journal};
    Listener y{"y", &journal};
    Derived d;
    struct Case {
        const char* what;
        Callback<int> left;
        Callback<int> right;
        bool equal;
    };
    const Case cases[] = {
        {"same object, same member", Callback<int>::Bind(&x, &Listener::OnInt),
         Callback<int>::Bind(&x, &Listener::OnInt), true},
        {"other object", Callback<int>::Bind(&x, &Listener::OnInt), Callback<int>::Bind(&y, &Listener::OnInt),
         false},
        {"other member", Callback<int>::Bind(&x, &Listener::OnInt),
         Callback<int>::Bind(&x, &Listener::OnOtherInt), false},
        {"const member", Callback<int>::Bind(&x, &Listener::OnIntConst),
         Callback<int>::Bind(&x, &Listener::OnIntConst), true},
        {"const against plain member", Callback<int>::Bind(&x, &Listener::OnIntConst),
         Callback<int>::Bind(&x, &Listener::OnInt), false},
        {"free function", Callback<int>::Bind(&FreeA), Callback<int>::Bind(&FreeA), true},
        {"other free function", Callback<int>::Bind(&FreeA), Callback<int>::Bind(&FreeB), false},
        {"virtual member", Callback<int>::Bind(&d, &Base::Hit), Callback<int>::Bind(&d, &Base::Hit), true},
        {"base member through derived and base pointers", Callback<int>::Bind(&d, &Base::Hit),
         Callback<int>::Bind(static_cast<Base*>(&d), &Base::Hit), true},
    };
    for (const Case& k : cases) EXPECT_EQ(k.left == k.right, k.equal) << k.what;
}

TEST(CallbackTest, CallsEachBoundFunctionOnItsOwnObjectInOrder) {
    std::vector<std::string> journal;
    Listener x{"x", &journal};
    Listener y{"y", &journal};
    Derived d;
    Callback<int> chain = Callback<int>::Bind(&x, &Listener::OnInt);
    chain += Callback<int>::Bind(&d, &Base::Hit);  // virtual: reaches the override
    chain += Callback<int>::Bind(&y, &Listener::OnIntConst);
    chain(7);
    EXPECT_EQ(journal, (Strings{"x:7", "y:7"}));
    EXPECT_EQ(d.hits, 7);
}

TEST(CallbackTest, NullTargetBindsNothingAndSaysSo) {
    engine::LogCapture log;
    Listener* nobody = nullptr;
    EXPECT_TRUE(Callback<int>::Bind(nobody, &Listener::OnInt).Empty());
    EXPECT_TRUE(log.Contains("null target"));
}

TEST_F(MessengerTest, CallsListenersInOrderWithTheirArguments) {
    Messenger::AddListener("T.none", a.None());
    Messenger::AddListener("T.none", b.None());
    Messenger::AddListener("T.two", Callback<std::string, Prop>::Bind(&a, &Listener::OnTwo));
    Messenger::AddListener("T.three", Callback<int, float, std::string>::Bind(&c, &Listener::OnThree));
    Messenger::AddListener(MsgType::PointGain, b.Int());

    Messenger::Broadcast("T.none");
    Messenger::Broadcast("T.two", std::string("s"), Prop::Shuffle);
    Messenger::Broadcast("T.three", 3, 0.5f, std::string("z"));
    Messenger::Broadcast(std::string("Point") + "Gain", 30);  // names compare by value
    Messenger::Broadcast("T.nobody", 1);                      // nobody listens: dropped

    EXPECT_EQ(journal, (Strings{"a", "b", "a:s,1", "c:3,0.500000,z", "b:30"}));
}

TEST_F(MessengerTest, BroadcastWithOtherArgumentsThrowsAndCallsNobody) {
    Messenger::AddListener(MsgType::PointConsume, a.Int());
    Messenger::AddListener(MsgType::PointConsume, b.Int());
    const std::function<void()> broadcasts[] = {
        [] { Messenger::Broadcast(MsgType::PointConsume); },
        [] { Messenger::Broadcast(MsgType::PointConsume, 5L); },
        [] { Messenger::Broadcast(MsgType::PointConsume, Prop::Retract); },
        [] { Messenger::Broadcast(MsgType::PointConsume, 5, 5); },
    };
    for (const auto& broadcast : broadcasts) {
        EXPECT_EQ(ThrownText<Messenger::BroadcastException>(broadcast),
                  "Broadcasting message \"PointConsume\" but listeners have a different signature than the "
                  "broadcaster.");
    }
    EXPECT_TRUE(journal.empty());
    Messenger::Broadcast(MsgType::PointConsume, 5);
    EXPECT_EQ(journal, (Strings{"a:5", "b:5"}));
}

TEST_F(MessengerTest, AddingAnotherSignatureThrowsAndKeepsTheFirst) {
    Messenger::AddListener(MsgType::RoleAction, a.None());
    EXPECT_EQ(
        ThrownText<Messenger::ListenerException>(
            [&] { Messenger::AddListener(MsgType::RoleAction, b.Int()); }),
        "Attempting to add listener with inconsistent signature for event type RoleAction. Current listeners "
        "have type Callback and listener being added has type Callback<int>");
    Messenger::Broadcast(MsgType::RoleAction);
    EXPECT_EQ(journal, (Strings{"a"}));

    // One argument of another type is another signature too.
    Messenger::AddListener(MsgType::ConsumeProp, b.Int());
    EXPECT_THROW(Messenger::AddListener(MsgType::ConsumeProp, Callback<Prop>::Bind(+[](Prop) {})),
                 Messenger::ListenerException);
}

TEST_F(MessengerTest, RemovingTheLastListenerForgetsTheName) {
    Messenger::AddListener(MsgType::GenderChange, a.None());
    Messenger::RemoveListener(MsgType::GenderChange, a.None());
    Messenger::Broadcast(MsgType::GenderChange);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(
        ThrownText<Messenger::ListenerException>(
            [&] { Messenger::RemoveListener(MsgType::GenderChange, a.None()); }),
        "Attempting to remove listener for type \"GenderChange\" but Messenger doesn't know about this event "
        "type.");
    // The forgotten name takes any signature afresh.
    Messenger::AddListener(MsgType::GenderChange, a.Int());
    Messenger::Broadcast(MsgType::GenderChange, 2);
    EXPECT_EQ(journal, (Strings{"a:2"}));
}

TEST_F(MessengerTest, RemovingWithAnotherSignatureThrowsAndKeepsTheListener) {
    Messenger::AddListener(MsgType::PointGain, a.Int());
    EXPECT_EQ(ThrownText<Messenger::ListenerException>(
                  [&] { Messenger::RemoveListener(MsgType::PointGain, a.None()); }),
              "Attempting to remove listener with inconsistent signature for event type PointGain. Current "
              "listeners have type Callback<int> and listener being removed has type Callback");
    Messenger::Broadcast(MsgType::PointGain, 1);
    EXPECT_EQ(journal, (Strings{"a:1"}));
}

TEST_F(MessengerTest, RemovingAHandlerNeverAddedChangesNothing) {
    Messenger::AddListener(MsgType::PointGain, a.Int());
    Messenger::AddListener(MsgType::PointGain, b.Int());
    Messenger::RemoveListener(MsgType::PointGain, c.Int());  // other object
    Messenger::RemoveListener(MsgType::PointGain,
                              Callback<int>::Bind(&a, &Listener::OnOtherInt));  // other member
    Messenger::RemoveListener(MsgType::PointGain, Callback<int>{});             // empty
    Messenger::Broadcast(MsgType::PointGain, 4);
    EXPECT_EQ(journal, (Strings{"a:4", "b:4"}));
}

TEST_F(MessengerTest, AddedTwiceIsCalledTwiceAndRemovedFromTheEnd) {
    Messenger::AddListener(MsgType::PointGain, a.Int());
    Messenger::AddListener(MsgType::PointGain, b.Int());
    Messenger::AddListener(MsgType::PointGain, a.Int());
    Messenger::Broadcast(MsgType::PointGain, 1);
    EXPECT_EQ(journal, (Strings{"a:1", "b:1", "a:1"}));

    journal.clear();
    Messenger::RemoveListener(MsgType::PointGain, a.Int());  // the later registration goes
    Messenger::Broadcast(MsgType::PointGain, 2);
    EXPECT_EQ(journal, (Strings{"a:2", "b:2"}));
}

TEST_F(MessengerTest, EmptyHandlerLeavesNoEntryBehind) {
    Messenger::AddListener(MsgType::InitOP, Callback<int>{});
    EXPECT_NO_THROW(Messenger::Broadcast(MsgType::InitOP));
    EXPECT_NO_THROW(Messenger::AddListener(MsgType::InitOP, a.None()));
    Messenger::Broadcast(MsgType::InitOP);
    EXPECT_EQ(journal, (Strings{"a"}));
}

// Self-removal, a later listener removed and a new one added, all from inside one broadcast.
struct Meddler {
    Listener* later;
    Listener* newcomer;
    std::vector<std::string>* journal;
    void OnNone() {
        journal->push_back("meddler");
        Messenger::RemoveListener(MsgType::RoleThink, Callback<>::Bind(this, &Meddler::OnNone));
        Messenger::RemoveListener(MsgType::RoleThink, later->None());
        Messenger::AddListener(MsgType::RoleThink, newcomer->None());
    }
};

TEST_F(MessengerTest, ChangesMadeDuringABroadcastCountFromTheNextOne) {
    Meddler meddler{&b, &c, &journal};
    Messenger::AddListener(MsgType::RoleThink, a.None());
    Messenger::AddListener(MsgType::RoleThink, Callback<>::Bind(&meddler, &Meddler::OnNone));
    Messenger::AddListener(MsgType::RoleThink, b.None());

    Messenger::Broadcast(MsgType::RoleThink);
    EXPECT_EQ(journal, (Strings{"a", "meddler", "b"}));

    journal.clear();
    Messenger::Broadcast(MsgType::RoleThink);
    EXPECT_EQ(journal, (Strings{"a", "c"}));
}

// Broadcasts from inside listeners: another name, and the same name again, nested several deep.
struct Echo {
    std::vector<std::string>* journal;
    void Relay(int n) {
        journal->push_back("relay:" + std::to_string(n));
        Messenger::Broadcast("T.inner", n * 10);
    }
    void Countdown(int n) {
        journal->push_back("down:" + std::to_string(n));
        if (n > 0) Messenger::Broadcast("T.count", n - 1);
    }
    void After(int n) { journal->push_back("after:" + std::to_string(n)); }
};

TEST_F(MessengerTest, ListenerMayBroadcastAgain) {
    Echo echo{&journal};
    Messenger::AddListener("T.outer", Callback<int>::Bind(&echo, &Echo::Relay));
    Messenger::AddListener("T.outer", a.Int());
    Messenger::AddListener("T.inner", b.Int());
    Messenger::AddListener("T.inner", c.Int());
    Messenger::AddListener("T.inner", b.Int());
    Messenger::Broadcast("T.outer", 1);
    EXPECT_EQ(journal, (Strings{"relay:1", "b:10", "c:10", "b:10", "a:1"}));

    journal.clear();
    Messenger::AddListener("T.count", Callback<int>::Bind(&echo, &Echo::Countdown));
    Messenger::AddListener("T.count", Callback<int>::Bind(&echo, &Echo::After));
    Messenger::Broadcast("T.count", 2);
    EXPECT_EQ(journal, (Strings{"down:2", "down:1", "down:0", "after:0", "after:1", "after:2"}));
}

struct Thrower {
    void OnNone() { throw std::runtime_error("listener failed"); }
};

TEST_F(MessengerTest, ListenerExceptionStopsTheRestAndReachesTheBroadcaster) {
    Thrower thrower;
    Echo echo{&journal};
    Messenger::AddListener(MsgType::RoleConfused, a.None());
    Messenger::AddListener(MsgType::RoleConfused, Callback<>::Bind(&thrower, &Thrower::OnNone));
    Messenger::AddListener(MsgType::RoleConfused, b.None());
    EXPECT_EQ(ThrownText<std::runtime_error>([] { Messenger::Broadcast(MsgType::RoleConfused); }),
              "listener failed");
    EXPECT_EQ(journal, (Strings{"a"}));

    // The hub is whole afterwards, nested broadcasts included.
    journal.clear();
    Messenger::RemoveListener(MsgType::RoleConfused, Callback<>::Bind(&thrower, &Thrower::OnNone));
    Messenger::AddListener("T.outer", Callback<int>::Bind(&echo, &Echo::Relay));
    Messenger::AddListener("T.inner", c.Int());
    Messenger::Broadcast(MsgType::RoleConfused);
    Messenger::Broadcast("T.outer", 2);
    EXPECT_EQ(journal, (Strings{"a", "b", "relay:2", "c:20"}));
}

TEST_F(MessengerTest, CleanupSparesPermanentNames) {
    const std::string kept = "MessengerTest.Kept";
    Messenger::MarkAsPermanent(kept);
    Messenger::AddListener("MessengerTest.Kept", a.None());  // same name, another string
    Messenger::AddListener(MsgType::GainSpecialReward, b.None());

    Messenger::Cleanup();
    Messenger::Broadcast(kept);
    Messenger::Broadcast(MsgType::GainSpecialReward);
    EXPECT_EQ(journal, (Strings{"a"}));
    EXPECT_THROW(Messenger::RemoveListener(MsgType::GainSpecialReward, b.None()),
                 Messenger::ListenerException);

    Messenger::RemoveListener(kept, a.None());  // permanent names are never cleaned: leave none behind
}

TEST_F(MessengerTest, PrintEventTableListsNamesWithTheirCallbackType) {
    Messenger::AddListener(MsgType::PointGain, a.Int());
    Messenger::AddListener(MsgType::InitOP, a.None());
    engine::LogCapture log;
    Messenger::PrintEventTable();
    EXPECT_TRUE(log.Contains("\t\t\t=== MESSENGER PrintEventTable ==="));
    EXPECT_TRUE(log.Contains("\t\t\tPointGain\t\tCallback<int>"));
    EXPECT_TRUE(log.Contains("\t\t\tInitOP\t\tCallback"));
}

}  // namespace
