// A clean store, messenger and analytics host for every progress test, and a journal of the coin and
// prop messages sent.
#pragma once

#include <string>
#include <vector>

#include "kit/Callback.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "progress/Game.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "tests/platform/PlatformFixture.h"

namespace testsupport {

// Puts the static state that progress code relies on back to a known start around each test:
// listeners, switches, game stage and installed controller. SetUp clears the messenger before
// adding its own listeners, so that none left over is called and each message is journalled once.
// Derived fixtures that override SetUp or TearDown must call these versions too.
class ProgressTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Messenger::Cleanup();
        PropsData::CanUseAddBottleCount = 0;
        LevelController::UseTestLevel = false;
        Game::gameStage = GameStage::Ready;
        UseRecordingHost();
        Messenger::AddListener(MsgType::PointGain, Callback<int>::Bind(this, &ProgressTest::OnPointGain));
        Messenger::AddListener(MsgType::PointConsume,
                               Callback<int>::Bind(this, &ProgressTest::OnPointConsume));
        Messenger::AddListener(MsgType::ConsumeProp,
                               Callback<PropType>::Bind(this, &ProgressTest::OnConsumeProp));
    }
    void TearDown() override {
        // The listeners are bound to this object, which is destroyed after the test, so they have
        // to go first.
        Messenger::Cleanup();
        IGameController::Install(nullptr);
        LevelController::UseTestLevel = false;
        PlatformTest::TearDown();
    }

    // The analytics wins reported, as level numbers.
    std::vector<std::string> Wins() const {
        std::vector<std::string> out;
        // The size is tested before the fields are read, so shorter records are skipped; the level
        // number is the third field.
        for (const auto& t : Analytics())
            if (t.size() == 3 && t[1] == "Win") out.push_back(t[2]);
        return out;
    }

    // Kept in the order sent, so tests can compare the whole sequence.
    std::vector<std::string> messages;  // "PointGain 30", "PointConsume 100", "ConsumeProp 1"

private:
    void OnPointGain(int point) { messages.push_back("PointGain " + std::to_string(point)); }
    void OnPointConsume(int point) { messages.push_back("PointConsume " + std::to_string(point)); }
    void OnConsumeProp(PropType prop) {
        messages.push_back("ConsumeProp " + std::to_string(static_cast<int>(prop)));
    }
};

}  // namespace testsupport
