// A clean world and clock for every test, and a fixed-step driver to move time frame by frame.
#pragma once

#include <gtest/gtest.h>

#include "engine/BackKey.h"
#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "engine/Random.h"
#include "engine/Redraw.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Clear();
        engine::Store::Close();  // memory only, and empty: no setting leaks from one test to the next
        engine::Time::Reset();
        engine::Input::Reset();
        engine::PointerEvents::Reset();
        engine::BackKey::Reset();
        engine::Redraw::Reset();
        engine::Random::Seed(1);
    }
    void TearDown() override {
        engine::World::Get().Clear();
        engine::Redraw::Reset();
    }

    void Frames(int n) { step.Frames(n); }
    void Seconds(float s) { step.Seconds(s); }

    engine::FixedStep step;
};

}  // namespace testsupport
