// The bottle on the table: a pooled object with one water model and one liquid renderer, that lifts,
// flies to a pour position, tilts and pours, flies home, grows in, shakes and is corked, all on its own
// clock so that a tap on a receiving bottle can speed its pours up fourfold.
//
// Sections of Bottle.cpp: life cycle and pooling; model pass-throughs; clock and timers; movements;
// pouring; corks; props (grow-in, shuffle).
#pragma once

#include "engine/Collider.h"
#include "engine/anim/Tween.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/PointerEvents.h"
#include "engine/Routine.h"
#include "engine/anim/Curve.h"
#include "kit/PoolInstance.h"
#include "kit/SimpleTimer.h"
#include "puzzle/BottleState.h"
#include "puzzle/BottleWater.h"

namespace engine {
class GameObject;
}
class GlassFill;
class AudioVoice;
class ScalableTweenVector3;

// The shake a bottle plays when shuffled: a quick, fading sway about its upright axis.
class BottleShake : public engine::Component {
public:
    float Duration = 0.6f;                // seconds of game time
    float Amplitude = 10;                 // degrees at the start
    float Frequency = 7;                  // sways per second
    engine::Transform* Target = nullptr;  // what sways; the object itself when null

    void Play();
    bool IsPlaying() const { return playing_; }

protected:
    void Update() override;

private:
    float elapsed_ = 0;
    bool playing_ = false;
};

class Bottle : public OrvaneKit::PoolInstanceWithType,
               public engine::IPointerClickHandler,
               public ITimeScalable {
public:
    Bottle();
    ~Bottle() override;

    // How the bottle reaches the play rules. The play controller sets these when it wakes and clears
    // them when it goes; unset, a tap does nothing and the ban is not touched.
    static inline std::function<void(Bottle*)> OnClickBottle;  // the play controller's ClickBottle
    static inline std::function<bool()> HasSelectedBottle;     // a bottle is lifted (HasBottleSelect)
    static inline std::function<void(bool)> SetBanOperation;   // sets / clears BanOperation

    int Index = 0;  // position in the play controller's bottle list
    BottleState State = BottleState::Idle;
    GlassFill* BottleShow = nullptr;    // the liquid renderer on this object; found when created
    bool CanOperate = true;             // false while the bottle performs its own pour
    ::BottleWater BottleWater;          // the water model, owned
    std::vector<Bottle*> MountBottles;  // bottles now pouring into this one (not owned)
    bool LeftMountFree = true;          // the pour position on this bottle's left is free
    bool RightMountFree = true;
    glm::vec3 OriginPos{0.f};                        // home position, world space
    float BottleScale = 1.2f;                        // uniform scale of the bottle object
    std::vector<engine::GameObject*> PlugGos;        // the alternative corks (children); at most one shown
    float PlugDelayTime = 1.5f;                      // seconds (bottle clock) between solving and corking
    engine::RoutineId _delayPlugging;                // the pending corking routine, if any
    AudioVoice* pourOutWaterAudioSource = nullptr;   // the pour sound now playing for this bottle
    int PlaceHolderLayer = 0;                        // layers promised by pours in flight
    std::optional<int> PourOutColor;                 // while pouring out: the colour poured
    engine::Sequence AppearSeq;                      // the grow-in sequence, built on first use and restarted
    static constexpr float AppearDelay = 1.25f;      // seconds before the new bottle grows
    static constexpr float AppearGrowTime = 0.4f;    // seconds of the bouncing scale-up
    BottleShake* BottleShuffleShake = nullptr;       // the shake played when shuffled; may be absent
    engine::Curve positionTweenCurve;                // easing of every position tween (rate 0..1)
    std::unique_ptr<ScalableTweenVector3> posTween;  // the single position tween
    std::vector<std::shared_ptr<SimpleTimer>> _timers;     // running wait timers on this bottle's clock
    std::vector<std::shared_ptr<SimpleTimer>> timerPool_;  // every timer made here, reused once free

    bool HasMountPoint() const { return LeftMountFree || RightMountFree; }
    bool HasMountBottle() const { return !MountBottles.empty(); }
    // World position of the fill object: the bottom of the water.
    glm::vec3 WaterBottomPos() const;

    // Model pass-throughs.
    bool BottleEmpty() const { return BottleWater.Empty(); }
    bool BottleFull() const { return BottleWater.Full(); }
    bool Finish() const { return BottleWater.Finish(); }
    int TopColor() const { return BottleWater.TopColor(); }
    int TopLayer() const { return BottleWater.TopLayer(); }
    int LayerCount() const { return BottleWater.LayerCount(); }
    int GetWaterState() const { return BottleWater.GetWaterState(); }
    void BottlePourOut(int outLayer) { BottleWater.PourOut(outLayer); }
    void BottlePourIn(int inLayer, int water) { BottleWater.PourIn(inLayer, water); }
    // Reorders the runs at random, then shows the new colours.
    void Shuffle();
    // Pushes the model's colours to the renderer.
    void SetBottleColor();

    // Set-up and pooling.
    void Init();
    // Loads a packed state and shows it at once.
    void InitBottle(int water);
    // The current position becomes home.
    void InitPositionInfo();
    // Init, then take otherBottle's position (as home), water and Index.
    void CopyFrom(Bottle* otherBottle);
    void Reset() override;

    // Clock. SpeedUp also speeds every bottle pouring into this one.
    float TimeScale() const override { return timeScale_; }
    void SetTimeScale(float scale) override { timeScale_ = scale; }
    void SpeedUp();
    void SpeedReset();
    // A timer of time seconds on this bottle's clock, advanced by the bottle until it is up.
    std::shared_ptr<SimpleTimer> NewWaitTimer(float time);
    void RegisterTimer(const std::shared_ptr<SimpleTimer>& timer);
    void UnRegisterTimer(const std::shared_ptr<SimpleTimer>& timer);
    void CleanUpTimer();

    // Movements. Durations in seconds of this bottle's clock.
    void PositionTween(const glm::vec3& target, float duration, std::function<void()> action, bool clear);
    void TweenUp();
    void TweenDown();
    void TweenDownImmediately();
    // Flies above target, tilting to the lip on the way; returns the travel time.
    float TweenToPourOutPos(Bottle* target);
    // Flies home and straightens; returns the travel time.
    float TweenReset();

    // Pouring.
    // Tilts and streams outLayer layers away; returns the pour time.
    float PourOutTop(int outLayer);
    // The model gains inLayer layers of water now; the surface rises over duration.
    void PourIn(int water, int inLayer, float duration);
    // Undo: the model loses layer layers now, the cork goes, the surface falls over duration.
    void FakePourOutWater(int layer, float duration);
    // Undo: the model gains layer layers of topColor now; the surface rises over duration.
    void FakePoutInWater(int layer, int topColor, float duration);

    // Corks.
    void HideAllPlug();
    void ShowRandomPlug();
    // Corks after PlugDelayTime on this bottle's clock, unless RetractPlugging comes first.
    void Plugging();
    engine::Routine DelayPlugging(float delay);
    void RetractPlugging();
    // The shown cork, or null.
    engine::GameObject* ShownPlug() const;

    // Props.
    void NewBottleAppear();
    void BottleShuffle();
    engine::Routine RealBottleShuffle();

    void OnPointerClick(const engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The tap target: off while this bottle pours, so a tap over it reaches the bottle it pours into.
    engine::Ref<engine::Collider> tapTarget_;
    engine::Routine pourOutTop(int outLayer, float startAngle, float endAngle, float pourTime);
    float SurfaceLevel(float layers) const;  // world height above the water bottom of that many layers

    // The shuffle's shrink and regrow, stepped in game time, keeping the fill's centre in place.
    struct ScaleAnim {
        bool running = false;
        float from = 0, to = 0, elapsed = 0, duration = 0;
        bool bounce = false;
        glm::vec3 center{0.f};
    };
    void StartScale(float to, float duration, bool bounce, const glm::vec3& center);
    void StepScale(float dt);
    glm::vec3 FillCenter() const;
    void HoldBan(bool hold);

    float timeScale_ = 1.f;
    ScaleAnim scaleAnim_;
    bool holdsBan_ = false;  // this bottle set BanOperation and has not cleared it yet
    bool curveApplied_ = false;
};
