// The headless table scene for play tests.
#include "tests/support/PlayHarness.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "content/GameScene.h"
#include "content/TuningValues.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "engine/render/Camera.h"
#include "platform/VibrateController.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/Table.h"

namespace testsupport {

// Each layer takes two decimal digits, the bottom one lowest: {1, 2} gives 1 * 1 + 2 * 100 = 201,
// and no layers give 0. Four layers are the most that fit, since a fifth would push scale past the
// range of an int.
int Pack(const std::vector<int>& layers) {
    int state = 0, scale = 1;
    for (int c : layers) {
        state += c * scale;
        scale *= 100;
    }
    return state;
}

int CountSounds(SoundType type, AudioManager::Request::Kind kind) {
    const auto& r = AudioManager::Instance()->Requests();
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.type == type && q.kind == kind; }));
}

// Counts only requests whose time and amplitude both match; the PlayHarness constructor clears the
// log, so each harness starts from zero.
int LightVibrations() {
    const auto& r = VibrateController::Requests();
    return static_cast<int>(std::count_if(r.begin(), r.end(), [](const auto& q) {
        return q.time == VibrateController::lightVibrateTime &&
               q.amplitude == VibrateController::middleVibrateAmplitude;
    }));
}

// The stream's default format drops trailing zeros, so a target of 1.0f is logged as 1, and Count
// finds a call only by that exact text.
void RecordingRole::LookAt(float target, float duration) {
    std::ostringstream s;
    s << "LookAt " << target << " " << duration;
    calls.push_back(s.str());
    lastLookTarget = target;
}

void RecordingRole::DelayCelebrate(float delay) {
    std::ostringstream s;
    s << "DelayCelebrate " << delay;
    calls.push_back(s.str());
}

int RecordingRole::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

PlayHarness::PlayHarness() {
    VibrateController::ClearRequests();
    const GameScene::Parts parts = GameScene::Build();
    camera = parts.camera;
    history = parts.history;
    play = parts.play;
    play->SetRole(&role);
    play->OnPuzzleFinished = [this] { ++finishCount; };
}

// The role and the finish callback both point into this harness, so a controller still recorded
// after the scene is torn down must let go of them before the members are destroyed.
PlayHarness::~PlayHarness() {
    GameScene::TearDown();
    if (PlayController* pc = PlayController::RecordedInstance()) {
        pc->SetRole(nullptr);
        pc->OnPuzzleFinished = nullptr;
    }
}

// Old bottles and old moves go before the new table is built. finishCount and the role's calls are
// not reset, so they add up over several loads.
void PlayHarness::Load(const PuzzleData& data) {
    BottleFactory::Instance()->ClearBottles();
    history->Init();
    play->InitPuzzle(data);
}

void PlayHarness::LoadTable(const std::vector<int>& waters) {
    PuzzleData data;
    data.Puzzle = waters;
    Load(data);
}

bool PlayHarness::LoadLevel(int level) {
    auto data = PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
    if (!data) return false;
    Load(*data);
    return true;
}

// An index without a bottle gives (-1, -1), and TapBottle then queues its tap there instead of
// failing.
glm::vec2 PlayHarness::BottleScreenPoint(int i) const {
    Bottle* b = bottle(i);
    return b ? GameScene::BottleScreenPoint(*b) : glm::vec2(-1, -1);
}

void PlayHarness::TapBottle(int i) {
    engine::Input::QueueTap(BottleScreenPoint(i));
    Frames(2);
}

glm::vec2 PlayHarness::BlankScreenPoint() const {
    return GameScene::BlankScreenPoint();
}

void PlayHarness::TapBlank() {
    engine::Input::QueueTap(GameScene::BlankScreenPoint());
    Frames(2);
}

void PlayHarness::Frames(int n) const {
    step_.Frames(n);
}

void PlayHarness::Seconds(float s) const {
    step_.Seconds(s);
}

// Tests done() before each frame and once more after the last: with maxFrames 2 it steps at most
// twice but looks up to three times, and a condition that already holds costs no frame.
bool PlayHarness::StepUntil(const std::function<bool()>& done, int maxFrames) const {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step_.Frames(1);
    }
    return done();
}

// Idle bottles are not enough: each must also have CanOperate set, or a tap sent right after
// settling could find one that does not take it.
bool PlayHarness::Settle(int maxFrames) const {
    return StepUntil(
        [this] {
            if (play->BanOperation || !play->AllBottleIdle()) return false;
            return std::all_of(play->Bottles.begin(), play->Bottles.end(),
                               [](Bottle* b) { return b->CanOperate; });
        },
        maxFrames);
}

int PlayHarness::Count() const {
    return static_cast<int>(play->Bottles.size());
}

Bottle* PlayHarness::bottle(int i) const {
    return i >= 0 && i < Count() ? play->Bottles[static_cast<std::size_t>(i)] : nullptr;
}

std::vector<int> PlayHarness::States() const {
    std::vector<int> out;
    for (Bottle* b : play->Bottles) out.push_back(b->GetWaterState());
    return out;
}

void PlayFixture::SetUp() {
    EngineTest::SetUp();
    h = std::make_unique<PlayHarness>();
}

// The harness goes first because its destructor still works on the scene and the play controller,
// which need the engine world that the base class set up.
void PlayFixture::TearDown() {
    h.reset();
    EngineTest::TearDown();
}

}  // namespace testsupport
