// Proves a broadcast allocates nothing once warm, also when listeners broadcast again from inside:
// counts heap allocations over a million broadcasts of the game's message shapes.
#include <chrono>
#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"

namespace {
struct Listener {
    long long sum = 0;
    int depth = 0;
    void OnPoint(int n) { sum += n; }
    void OnAction() {
        // A listener that broadcasts again, as the in-level menu does when the character acts.
        if (depth++ == 0) Messenger::Broadcast(MsgType::RoleThink);
        --depth;
    }
    void OnThink() { ++sum; }
};
}  // namespace

int main() {
    Listener a, b;
    Messenger::AddListener(MsgType::PointGain, Callback<int>::Bind(&a, &Listener::OnPoint));
    Messenger::AddListener(MsgType::PointGain, Callback<int>::Bind(&b, &Listener::OnPoint));
    Messenger::AddListener(MsgType::RoleAction, Callback<>::Bind(&a, &Listener::OnAction));
    Messenger::AddListener(MsgType::RoleThink, Callback<>::Bind(&b, &Listener::OnThink));

    for (int i = 0; i < 100; ++i) {  // warm-up: snapshot buffers reach their size
        Messenger::Broadcast(MsgType::PointGain, 1);
        Messenger::Broadcast(MsgType::RoleAction);
        Messenger::Broadcast(MsgType::GainSpecialReward);  // nobody listens
    }
    constexpr int kCalls = 1'000'000;
    const long long before = AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        switch (i % 3) {
            case 0:
                Messenger::Broadcast(MsgType::PointGain, i);
                break;
            case 1:
                Messenger::Broadcast(MsgType::RoleAction);
                break;
            default:
                Messenger::Broadcast(MsgType::GainSpecialReward);
                break;
        }
    }
    const auto t1 = std::chrono::steady_clock::now();
    const long long allocations = AllocationCount() - before;
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls;
    std::printf("broadcasts: %d\nallocations after warm-up: %lld\nns per broadcast: %.1f\n(checksum %lld)\n",
                kCalls, allocations, ns, a.sum + b.sum);
    return allocations == 0 ? 0 : 1;
}
