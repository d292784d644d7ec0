// The table scene built headless for play tests: content templates, tuning, a table camera and the
// table collider, the bottle factory, the move history and the play controller. Taps go through the
// real input path (queued tap, pointer events, a raycast from the camera); time moves frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/AudioManager.h"
#include "puzzle/IRole.h"
#include "puzzle/PuzzleData.h"
#include "tests/support/EngineFixture.h"

class Bottle;
class PlayController;
class PlayerOperatorController;

namespace engine {
class Camera;
}

namespace testsupport {

// A packed water state from layers listed bottom first: Pack({1, 2}) is a 1 under a 2.
int Pack(const std::vector<int>& layers);
// How many requests of that kind the audio manager got for that sound.
int CountSounds(SoundType type, AudioManager::Request::Kind kind = AudioManager::Request::Kind::Play);
// Light vibrations (the refusal and pour buzz) asked for so far.
int LightVibrations();

// A character that only writes down what it was asked to do.
class RecordingRole : public IRole {
public:
    void LookAt(float target, float duration) override;
    void Sad() override { calls.push_back("Sad"); }
    void Happy() override { calls.push_back("Happy"); }
    void Celebrate() override { calls.push_back("Celebrate"); }
    void DelayCelebrate(float delay) override;

    int Count(const std::string& call) const;
    std::vector<std::string> calls;  // "Sad", "LookAt 0.5 0.2", "DelayCelebrate 0.65", ...
    float lastLookTarget = -1;
};

class PlayHarness {
public:
    // Builds the scene in the current (clean) world.
    PlayHarness();
    ~PlayHarness();
    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    // Sets a table up as the game does for a new level (bottles back to the pool, history emptied).
    void Load(const PuzzleData& data);
    void LoadTable(const std::vector<int>& waters);
    // A shipped level by number; false (and nothing set up) when it cannot be read.
    bool LoadLevel(int level);

    // Queues a tap at bottle i's place on screen and runs the two frames a tap takes to arrive.
    void TapBottle(int i);
    // A tap on the bare table, beside every bottle.
    void TapBlank();
    // A point of the reference screen where only the table is.
    glm::vec2 BlankScreenPoint() const;
    // Where bottle i is on the reference screen.
    glm::vec2 BottleScreenPoint(int i) const;

    void Frames(int n) const;
    void Seconds(float s) const;
    // Steps frames until done() holds; false if it still does not after maxFrames.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) const;
    // Steps until no pour, undo or animation holds the table (ban clear, every bottle idle).
    bool Settle(int maxFrames = 1200) const;

    int Count() const;
    Bottle* bottle(int i) const;
    // Packed water state of every bottle, in index order.
    std::vector<int> States() const;

    PlayController* play = nullptr;
    PlayerOperatorController* history = nullptr;
    engine::Camera* camera = nullptr;
    RecordingRole role;
    int finishCount = 0;  // times the play controller reported a won level

private:
    engine::FixedStep step_;
};

// A clean engine and a freshly built table for every test.
class PlayFixture : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<PlayHarness> h;
};

}  // namespace testsupport
