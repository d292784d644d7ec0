// The whole game scene built headless, as the executable builds it but without the loading bars, on a
// recording host; taps go through the real input path and time moves frame by frame.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Store.h"
#include "game/GameController.h"
#include "tests/platform/PlatformFixture.h"

namespace UI {
class GuideInfoPop;
}

namespace testsupport {

class GameFixture : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene and wakes the controller; the first frame (Start) has not run yet.
    GameController* StartGame();
    // A player who has been here before: a gender chosen, the props introduced.
    static void ReturningPlayer();
    // Taps level's stored solution through the input path, letting each pour settle.
    void PlaySolution(int level);
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200);
    // Steps until no pour, undo or animation holds the table.
    bool Settle(int maxFrames = 1200);
    void TapBottle(int i);
    // The guide pop-up while it is open, else null.
    static UI::GuideInfoPop* GuidePop();
    // Taps the guide pop-up's speech box whenever it takes a tap, as a reader does, until done (by
    // default: the pop-up has closed). Taps are skipped while another view stands over it.
    bool AnswerGuide(const std::function<bool()>& done = {}, int maxFrames = 1200);
    // Where a tap lands on the speech box.
    static glm::vec2 SpeechPoint();

    GameController* game = nullptr;
};

}  // namespace testsupport
