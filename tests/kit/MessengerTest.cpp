// The messenger: signature checks, registration order and counts, and who is called when listeners change
// the table or broadcast again while a broadcast is running.
#include "kit/Messenger.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "kit/Callback.h"
#include "kit/MsgType.h"

namespace {

// A payload type of the tests' own, distinct from int although its values convert to 0 and 1. It
// lets a test show that an enum broadcast to int listeners counts as another signature.
enum class Prop { Retract, Shuffle };

// Writes every call it receives, tagged with its name, into a shared journal.
struct Listener {
    std::string name;
    // Borrowed, so the vector must outlive the listener. Several listeners share one journal, and
    // therefore the order of its entries is the order of the calls across all of them.
    std::vector<std::string>* journal;

    void OnNone() { journal->push_back(name); }
    void OnInt(int v) { journal->push_back(name + ":" + std::to_string(v)); }
    // Same object and same parameter type as OnInt, with another text. A mix-up between the two
    // members thus shows both in callback equality and in the journal.
    void OnOtherInt(int v) { journal->push_back(name + "/other:" + std::to_string(v)); }
    void OnIntConst(int v) const { journal->push_back(name + ":" + std::to_string(v)); }
    void OnTwo(const std::string& s, Prop p) {
        // A scoped enum has no implicit conversion to int, hence the cast. Prop::Shuffle is
        // written as 1, so a call with "s" on the listener a gives "a:s,1".
        journal->push_back(name + ":" + s + "," + std::to_string(int(p)));
    }
    void OnThree(int a, float b, const std::string& c) {
        // std::to_string prints a float with six decimals, so 0.5f appears in the journal as
        // 0.500000.
        journal->push_back(name + ":" + std::to_string(a) + "," + std::to_string(b) + "," + c);
    }

    // Builds a new callback on every call. Tests can still add a.None() and later remove a.None(),
    // because handlers are matched by target and function and not by the identity of the callback
    // object.
    Callback<> None() { return Callback<>::Bind(this, &Listener::OnNone); }
    Callback<int> Int() { return Callback<int>::Bind(this, &Listener::OnInt); }
};

// Hit does nothing here, so a call that missed the override would leave Derived::hits at 0.
struct Base {
    virtual ~Base() = default;
    virtual void Hit(int) {}
};
// Has a virtual destructor and a data member so that it takes up room as the first base and pushes
// the Base part of a Derived to a different address.
struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};
// Base is not its first base, so a Derived* and the same object's Base* differ as addresses.
struct Derived : Padding, Base {
    int hits = 0;
    void Hit(int v) override { hits += v; }
};

// Two functions of one type with the same empty body: nothing but which function was bound can
// make their callbacks differ.
void FreeA(int) {}
void FreeB(int) {}

// The text of the exception of type E that f throws; fails the test when it throws nothing or another.
template <class E, class F>
std::string ThrownText(F f) {
    // ADD_FAILURE records the failure and carries on, which lets this function return a string on
    // every path. The ASSERT macros would not compile here, since they need a function returning
    // void. The last two lines are reached only when f returns normally.
    try {
        f();
    } catch (const E& e) {
        return e.what();
    } catch (...) {
        ADD_FAILURE() << "threw another exception";
        return {};
    }
    ADD_FAILURE() << "threw nothing";
    return {};
}

// The messenger's table is static and outlives each test, so it is emptied on both sides. The
// second Cleanup matters for lifetime too: it runs before the fixture's listeners are destroyed,
// and handlers left in the table would point at dead objects. Names marked permanent survive it,
// so a test that marks one must take its own listeners off.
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
    // The last case needs care in Bind: the Derived* and the Base* hold different addresses for
    // one object, so comparing the pointers as they were passed would call the two callbacks
    // different. The two const cases check that a const member equals itself but not a plain
    // member with the same parameters.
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
    // The middle link writes nothing to the journal and shows itself only through d.hits. The
    // journal therefore holds x and y in the order they were appended, and hits becomes 0 + 7 = 7.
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
    // A null object gives an empty callback at bind time, so there is nothing left that could be
    // called on a null pointer later. The capture is opened first because the message is logged
    // during Bind.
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
    // The argument types form the signature of a broadcast, and they must be the listeners' types
    // exactly. That is why the string is built explicitly and the float below carries its suffix:
    // even a long sent to int listeners is a mismatch.
    Messenger::Broadcast("T.two", std::string("s"), Prop::Shuffle);
    Messenger::Broadcast("T.three", 3, 0.5f, std::string("z"));
    Messenger::Broadcast(std::string("Point") + "Gain", 30);  // names compare by value
    Messenger::Broadcast("T.nobody", 1);                      // nobody listens: dropped

    EXPECT_EQ(journal, (Strings{"a", "b", "a:s,1", "c:3,0.500000,z", "b:30"}));
}

// Every way to use a name with another signature than its listeners', against one Callback<int> under
// PointConsume and one Callback under RoleAction: what the log says and which assert stops the run.
struct Misuse {
    const char* what;
    // Deferred, so that each test decides where the misuse runs: inside a death test's child
    // process, or directly in this one.
    std::function<void()> call;
    const char* logged;  // a regular expression
    // The text expected after "[assert] messenger: ". It is pasted into a regular expression as
    // well, so special characters would need escaping.
    const char* assertion;
};

std::vector<Misuse> Misuses(Listener& b) {
    // The lambdas hold b by reference, so the list must not outlive it. The ".*" before Prop
    // leaves room for the namespace in the printed type name. The unary plus in front of the Prop
    // lambda turns it into a plain function pointer, a form from which a bound function can be
    // deduced.
    return {
        {"broadcast without the argument", [] { Messenger::Broadcast(MsgType::PointConsume); },
         "PointConsume broadcast as Callback, whose listeners are Callback<int>",
         "broadcast with another signature"},
        {"broadcast of a long to int listeners", [] { Messenger::Broadcast(MsgType::PointConsume, 5L); },
         "PointConsume broadcast as Callback<long>, whose listeners are Callback<int>",
         "broadcast with another signature"},
        {"broadcast of an enum to int listeners",
         [] { Messenger::Broadcast(MsgType::PointConsume, Prop::Retract); },
         "PointConsume broadcast as Callback<.*Prop>, whose listeners are Callback<int>",
         "broadcast with another signature"},
        {"broadcast of one argument too many", [] { Messenger::Broadcast(MsgType::PointConsume, 5, 5); },
         "PointConsume broadcast as Callback<int, int>, whose listeners are Callback<int>",
         "broadcast with another signature"},
        {"listener with an argument added to one without",
         [&b] { Messenger::AddListener(MsgType::RoleAction, b.Int()); },
         "a Callback<int> added to RoleAction, whose listeners are Callback",
         "listener added with another signature"},
        {"listener of another argument type added",
         [] { Messenger::AddListener(MsgType::PointConsume, Callback<Prop>::Bind(+[](Prop) {})); },
         "a Callback<.*Prop> added to PointConsume, whose listeners are Callback<int>",
         "listener added with another signature"},
        {"listener removed with another signature",
         [&b] { Messenger::RemoveListener(MsgType::PointConsume, b.None()); },
         "a Callback removed from PointConsume, whose listeners are Callback<int>",
         "listener removed with another signature"},
    };
}

using MessengerDeathTest = MessengerTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(MessengerDeathTest, SignatureMismatchLogsBothSignaturesAndAsserts) {
    if (!engine::AssertsOn) GTEST_SKIP() << "asserts are compiled out of this build";
    Messenger::AddListener(MsgType::PointConsume, a.Int());
    Messenger::AddListener(MsgType::RoleAction, a.None());
    for (const Misuse& m : Misuses(b)) {
        // Each call runs and dies in a child process, so the table here keeps its two listeners
        // and every misuse starts from the same state. The pattern also fixes the order: first the
        // line naming both signatures, then the assert.
        EXPECT_DEATH(m.call(), std::string(m.logged) + ".*\\[assert\\] messenger: " + m.assertion) << m.what;
    }
}

// The counterpart for builds without asserts. All the calls run in this process one after another,
// so a misuse that altered the table would also disturb the ones after it and the two broadcasts
// at the end.
TEST_F(MessengerTest, SignatureMismatchWithAssertsCompiledOutChangesNothing) {
    if (engine::AssertsOn) GTEST_SKIP() << "asserts are on: a mismatch stops the run";
    Messenger::AddListener(MsgType::PointConsume, a.Int());
    Messenger::AddListener(MsgType::RoleAction, a.None());
    engine::LogCapture log;
    for (const Misuse& m : Misuses(b)) {
        // Emptied for each misuse, so that the count of one below belongs to this call alone.
        log.Clear();
        m.call();
        EXPECT_TRUE(journal.empty()) << m.what << ": nobody is called";
        EXPECT_EQ(log.Count("[error] messenger: "), 1) << m.what;
    }
    // Both names still accept their first signature. The journal shows that a was not removed and
    // that b, which the misuses tried to add, never got in.
    Messenger::Broadcast(MsgType::PointConsume, 5);
    Messenger::Broadcast(MsgType::RoleAction);
    EXPECT_EQ(journal, (Strings{"a:5", "a"})) << "the first listeners stay, alone";
}

TEST_F(MessengerTest, RemovingTheLastListenerForgetsTheName) {
    Messenger::AddListener(MsgType::GenderChange, a.None());
    // Taking off the last listener drops the name together with its signature. Otherwise adding
    // a.Int() further down would be a mismatch with the earlier Callback.
    Messenger::RemoveListener(MsgType::GenderChange, a.None());
    Messenger::Broadcast(MsgType::GenderChange);
    EXPECT_TRUE(journal.empty());
    // Removing from a name nobody listens to is no mistake: a listener leaving after Cleanup does it.
    Messenger::RemoveListener(MsgType::GenderChange, a.None());
    // The forgotten name takes any signature afresh.
    Messenger::AddListener(MsgType::GenderChange, a.Int());
    Messenger::Broadcast(MsgType::GenderChange, 2);
    EXPECT_EQ(journal, (Strings{"a:2"}));
}

TEST_F(MessengerTest, RemovingAHandlerNeverAddedChangesNothing) {
    Messenger::AddListener(MsgType::PointGain, a.Int());
    Messenger::AddListener(MsgType::PointGain, b.Int());
    // This and the two removals after it use Callback<int>, the signature of the name. They pass
    // the signature check, and it is the search for an equal handler that finds nothing.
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
    // The list is a, b, a. Searching from the end leaves a, b; searching from the front would
    // leave b, a, and the journal would read b:2, a:2.
    Messenger::RemoveListener(MsgType::PointGain, a.Int());  // the later registration goes
    Messenger::Broadcast(MsgType::PointGain, 2);
    EXPECT_EQ(journal, (Strings{"a:2", "b:2"}));
}

TEST_F(MessengerTest, EmptyHandlerLeavesNoEntryBehind) {
    // An empty callback still has a type. Had it been stored, InitOP would be fixed to
    // Callback<int>, and adding a.None() below would be refused.
    Messenger::AddListener(MsgType::InitOP, Callback<int>{});
    {
        engine::LogCapture log;
        Messenger::PrintEventTable();
        EXPECT_FALSE(log.Contains("InitOP"));
    }
    Messenger::AddListener(MsgType::InitOP, a.None());  // and so no signature is fixed for the name
    Messenger::Broadcast(MsgType::InitOP);
    EXPECT_EQ(journal, (Strings{"a"}));
}

// Self-removal, a later listener removed and a new one added, all from inside one broadcast.
struct Meddler {
    Listener* later;
    Listener* newcomer;
    std::vector<std::string>* journal;
    // The three changes cover the running handler itself, one whose turn is still to come, and one
    // not yet in the table. The journal entry comes first, so the call is recorded whatever the
    // changes do.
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

    // The pass works on the listeners as they stood when it began: b is still called although the
    // meddler has just removed it, and c is not called yet. A listener removed during a broadcast
    // must therefore stay alive until that broadcast ends.
    Messenger::Broadcast(MsgType::RoleThink);
    EXPECT_EQ(journal, (Strings{"a", "meddler", "b"}));

    journal.clear();
    Messenger::Broadcast(MsgType::RoleThink);
    EXPECT_EQ(journal, (Strings{"a", "c"}));
}

// Broadcasts from inside listeners: another name, and the same name again, nested several deep.
struct Echo {
    std::vector<std::string>* journal;
    // Writes its entry before broadcasting, so the entries of the inner listeners follow it. With
    // n = 1 they receive 10.
    void Relay(int n) {
        journal->push_back("relay:" + std::to_string(n));
        Messenger::Broadcast("T.inner", n * 10);
    }
    void Countdown(int n) {
        journal->push_back("down:" + std::to_string(n));
        // The test for n > 0 ends the recursion: starting at 2, the broadcasts carry 2, 1 and 0,
        // and the last sends no further one.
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
    // A nested broadcast runs to its end before the outer one goes on. All three calls under
    // T.inner, b's second registration included, come before a:1.
    Messenger::Broadcast("T.outer", 1);
    EXPECT_EQ(journal, (Strings{"relay:1", "b:10", "c:10", "b:10", "a:1"}));

    journal.clear();
    Messenger::AddListener("T.count", Callback<int>::Bind(&echo, &Echo::Countdown));
    Messenger::AddListener("T.count", Callback<int>::Bind(&echo, &Echo::After));
    // Countdown is registered ahead of After, so each level first goes one deeper. After is
    // reached only as the levels return, innermost first: after:0, after:1, after:2.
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
    // The messenger does not swallow the exception. It leaves Broadcast at the thrower, the second
    // of three listeners, so a has been called and b has not.
    EXPECT_EQ(ThrownText<std::runtime_error>([] { Messenger::Broadcast(MsgType::RoleConfused); }),
              "listener failed");
    EXPECT_EQ(journal, (Strings{"a"}));

    // The hub is whole afterwards, nested broadcasts included.
    journal.clear();
    // Removing the thrower leaves a and b in their order. The broadcasts below then check that the
    // aborted pass left nothing behind that would stop a plain or a nested one.
    Messenger::RemoveListener(MsgType::RoleConfused, Callback<>::Bind(&thrower, &Thrower::OnNone));
    Messenger::AddListener("T.outer", Callback<int>::Bind(&echo, &Echo::Relay));
    Messenger::AddListener("T.inner", c.Int());
    Messenger::Broadcast(MsgType::RoleConfused);
    Messenger::Broadcast("T.outer", 2);
    EXPECT_EQ(journal, (Strings{"a", "b", "relay:2", "c:20"}));
}

TEST_F(MessengerTest, CleanupSparesPermanentNames) {
    const std::string kept = "MessengerTest.Kept";
    // Marked before it has any listener. The name belongs to this test alone because the mark
    // outlasts Cleanup, and a shared message name would stay exempt in the tests that follow.
    Messenger::MarkAsPermanent(kept);
    Messenger::AddListener("MessengerTest.Kept", a.None());  // same name, another string
    Messenger::AddListener(MsgType::GainSpecialReward, b.None());

    Messenger::Cleanup();
    Messenger::Broadcast(kept);
    Messenger::Broadcast(MsgType::GainSpecialReward);
    EXPECT_EQ(journal, (Strings{"a"}));
    // A listener that leaves after the cleanup finds nobody to remove, and that is fine.
    Messenger::RemoveListener(MsgType::GainSpecialReward, b.None());

    Messenger::RemoveListener(kept, a.None());  // permanent names are never cleaned: leave none behind
}

TEST_F(MessengerTest, PrintEventTableListsNamesWithTheirCallbackType) {
    Messenger::AddListener(MsgType::PointGain, a.Int());
    Messenger::AddListener(MsgType::InitOP, a.None());
    engine::LogCapture log;
    // Each row is three tabs, the name, two tabs and the callback type. A signature without
    // arguments prints as Callback, with no angle brackets.
    Messenger::PrintEventTable();
    EXPECT_TRUE(log.Contains("\t\t\t=== MESSENGER PrintEventTable ==="));
    EXPECT_TRUE(log.Contains("\t\t\tPointGain\t\tCallback<int>"));
    EXPECT_TRUE(log.Contains("\t\t\tInitOP\t\tCallback"));
}

}  // namespace
