// Shows that particles and tweens allocate nothing once warm: counts heap allocations over many frames
// of a busy particle system and of tweens started and finished every frame, and prints the time taken.
#include <chrono>
#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "engine/FixedStep.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Tween.h"

int main() {
    auto* go = engine::GameObject::Create("stream");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.maxParticles = 2000;
    ps->main.startLifetime = engine::MinMaxFloat::Between(0.5f, 1.5f);
    ps->emission.rateOverTime = 1500;
    ps->emission.bursts = {{0.f, 200}};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.alphaKeys = {{1, 0}, {0, 1}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = engine::Curve::Linear(0, 1, 1, 0);
    engine::Tweens::SetCapacity(200, 50);
    float values[64] = {};
    engine::FixedStep step;
    auto frame = [&](int i) {
        // A few tweens start and a sequence with a callback every frame; each lives a handful of frames.
        engine::Tweens::To(values[i % 64], 1, 0.05f);
        engine::Tweens::Move(go->transform(), {static_cast<float>(i % 7), 0, 0}, 0.05f);
        auto s = engine::Tweens::NewSequence();
        s.Append(engine::Tweens::To(values[(i + 1) % 64], 2, 0.05f)).AppendCallback([&values] {
            values[0] += 1;
        });
        step.Frames(1);
        engine::Tweens::Update(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
    };
    for (int i = 0; i < 600; ++i) frame(i);  // warm-up
    constexpr int kFrames = 20'000;
    const long long before = AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame(i);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "particles+tweens: %d frames, %d live particles, %.3f ms/frame, %lld allocations after warm-up\n",
        kFrames, ps->ParticleCount(), ms / kFrames, AllocationCount() - before);
    return 0;
}
