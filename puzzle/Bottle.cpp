// The bottle on the table: every movement, pour and prop animation of one bottle.
#include "puzzle/Bottle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/anim/Easing.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "kit/DataManager.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/GlassFill.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/NewBottleFX.h"
#include "puzzle/ScalableTween.h"
#include "puzzle/ShuffleFX.h"

// ---- the shuffle shake ----------------------------------------------------------------------------

void BottleShake::Play() {
    // Playing again during a shake starts over at full strength instead of adding a second one.
    elapsed_ = 0;
    playing_ = true;
}

void BottleShake::Update() {
    if (!playing_) return;
    engine::Transform* t = Target ? Target : transform();
    elapsed_ += engine::Time::DeltaTime();
    if (elapsed_ >= Duration) {
        playing_ = false;
        // Set to exactly no rotation, since the last swing would otherwise leave a small tilt
        // behind.
        t->SetLocalRotation(glm::quat(1, 0, 0, 0));
        return;
    }
    // Duration is above 0 here, as a zero one has already ended the shake. The swing shrinks in a
    // straight line: halfway through it reaches half of Amplitude.
    const float fade = 1.f - elapsed_ / Duration;
    // Frequency counts full swings per second, the last factor being two pi: at 5, one swing takes
    // 0.2 seconds.
    const float angle = Amplitude * fade * std::sin(elapsed_ * Frequency * 6.2831853f);
    t->SetLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
}

namespace {

// Splits the pours into one, two and more layers as PourOutTop does for their durations, so the
// two need changing together.
SoundType PourSound(int outLayer) {
    if (outLayer <= 1) return SoundType::PourWater_Short;
    if (outLayer == 2) return SoundType::PourWater_Medium;
    return SoundType::PourWater_Long;
}

}  // namespace

// ---- life cycle and pooling -----------------------------------------------------------------------

Bottle::Bottle() = default;
Bottle::~Bottle() = default;

void Bottle::Awake() {
    BottleShow = GetComponent<GlassFill>();
    if (BottleShow) BottleShow->HostBottle = this;
    posTween = std::make_unique<ScalableTweenVector3>(this);
    // The tween moves nothing itself; it hands its value to SetPosition. Lifts, lowerings and
    // flights share this one tween, so a new movement takes over from the one under way.
    posTween->OnUpdate([this](const glm::vec3& p, float) { SetPosition(p); });
}

void Bottle::OnEnable() {
    if (BottleFactory* f = BottleFactory::RecordedInstance()) f->Register(this);
}

void Bottle::OnDisable() {
    if (BottleFactory* f = BottleFactory::RecordedInstance()) f->UnRegister(this);
    CleanUpTimer();
}

void Bottle::Update() {
    const float dt = engine::Time::DeltaTime();
    posTween->TweenUpdate(dt);
    // Timers may be added by the code a finished wait resumes; walk by index so that never bites.
    for (std::size_t i = 0; i < _timers.size(); ++i) _timers[i]->Update(dt);
    // Walked from the back, so that an erase shifts timers that have already been checked and
    // skips none.
    for (std::size_t i = _timers.size(); i-- > 0;)
        if (_timers[i]->TimeUp()) _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
    // The props' animations run on the game clock, not the bottle's.
    StepScale(dt);
    if (!tapTarget_) tapTarget_ = GetComponent<engine::Collider>();
    // A pouring bottle hangs over its target. With its collider off it takes no taps, so they can
    // reach the target, where OnPointerClick speeds the pour up.
    if (engine::Collider* target = tapTarget_.Get())
        target->SetEnabled(State != BottleState::TransferWaterFrom);
}

void Bottle::Init() {
    mTransform()->SetLocalScale(glm::vec3(BottleScale));
    // An old flight left running would move the bottle away from wherever the caller places it
    // next.
    posTween->Pause();
    if (BottleShow) {
        BottleShow->Init();
        BottleShow->StopPourOutFX();
    }
    State = BottleState::Idle;
    CanOperate = true;
    LeftMountFree = RightMountFree = true;
    MountBottles.clear();
    PlaceHolderLayer = 0;
    PourOutColor.reset();
    HideAllPlug();
    // A routine stopped at a wait never reaches its closing steps, which is why this method itself
    // stops the pour effect, forgets the voice and lifts the ban.
    StopAllRoutines();
    _delayPlugging = {};
    // A bottle reused from a level left mid-animation must not keep that level's speed, voice or ban.
    timeScale_ = 1;
    pourOutWaterAudioSource = nullptr;
    CleanUpTimer();
    // Pausing skips the callback at the end of the sequence that lifts the ban, so the release
    // below has to stand in for it.
    AppearSeq.Pause();
    scaleAnim_.running = false;
    HoldBan(false);
}

void Bottle::InitBottle(int water) {
    BottleWater.InitWater(water);
    // The shown layer count is kept apart from the model's, because FakePourOutWater lets it lag
    // until the surface has sunk.
    if (BottleShow) BottleShow->WaterLayer = BottleWater.Layer();
    SetBottleColor();
}

void Bottle::InitPositionInfo() {
    // Lifts, lowerings and return flights all measure from this spot, so call it while the bottle
    // stands at its place, not during a movement.
    OriginPos = Position();
}

void Bottle::CopyFrom(Bottle* otherBottle) {
    if (!otherBottle) return;
    // The order matters: Init stops any movement before the position is set, and InitPositionInfo
    // then records that new position as the resting place.
    Init();
    SetPosition(otherBottle->Position());
    InitPositionInfo();
    InitBottle(otherBottle->GetWaterState());
    Index = otherBottle->Index;
}

void Bottle::Reset() {
    PoolInstanceWithType::Reset();
}

glm::vec3 Bottle::WaterBottomPos() const {
    if (BottleShow && BottleShow->FillRender) return BottleShow->FillRender->transform()->Position();
    return transform()->Position();
}

// ---- model pass-throughs --------------------------------------------------------------------------

void Bottle::Shuffle() {
    BottleWater.Shuffle();
    // The model's shuffle does not touch the view, so the colours are handed over again.
    SetBottleColor();
}

void Bottle::SetBottleColor() {
    if (BottleShow) BottleShow->SetBottleColor(BottleWater);
}

// ---- clock and timers -----------------------------------------------------------------------------

void Bottle::SpeedUp() {
    timeScale_ = 4;
    // The check stops a bottle that lists itself, but not a longer ring: mounted bottles must not
    // lead back to this one, or the calls would not end.
    for (Bottle* b : MountBottles)
        if (b && b != this) b->SpeedUp();
    if (pourOutWaterAudioSource && pourOutWaterAudioSource->IsPlaying()) {
        pourOutWaterAudioSource->SetPitch(4);
        // Built only when someone reads the log: pours must not allocate for it.
        if (engine::Log::Enabled())
            engine::Log::Debug("speed up pour voice " + std::to_string(pourOutWaterAudioSource->Id()));
    }
}

void Bottle::SpeedReset() {
    timeScale_ = 1;
}

// A timer in use is also held by the running list or by the routine waiting on it, so overwriting
// a spare cannot disturb a wait. The result is registered at once, because Update advances
// registered timers only.
std::shared_ptr<SimpleTimer> Bottle::NewWaitTimer(float time) {
    // A timer nobody holds any more (only this pool does) is reused: waits allocate nothing once warm.
    for (auto& spare : timerPool_)
        if (spare.use_count() == 1) {
            *spare = SimpleTimer(time, this);
            RegisterTimer(spare);
            return spare;
        }
    auto timer = std::make_shared<SimpleTimer>(time, this);
    timerPool_.push_back(timer);
    RegisterTimer(timer);
    return timer;
}

void Bottle::RegisterTimer(const std::shared_ptr<SimpleTimer>& timer) {
    // A timer listed twice would be advanced twice a frame and run out in half its time.
    if (!timer || std::find(_timers.begin(), _timers.end(), timer) != _timers.end()) return;
    _timers.push_back(timer);
}

void Bottle::UnRegisterTimer(const std::shared_ptr<SimpleTimer>& timer) {
    std::erase(_timers, timer);
}

void Bottle::CleanUpTimer() {
    // The pool still holds the timers for reuse. A routine waiting on one would no longer be
    // advanced, so Init stops the routines first.
    _timers.clear();
}

// ---- movements ------------------------------------------------------------------------------------

void Bottle::PositionTween(const glm::vec3& target, float duration, std::function<void()> action,
                           bool clear) {
    if (!curveApplied_ && !positionTweenCurve.Empty()) {
        posTween->SetCurve(positionTweenCurve);
        curveApplied_ = true;
    }
    // Starts from where the bottle is now, so interrupting a movement causes no jump.
    posTween->Play(Position(), target, duration);
    // Set on every play, even to nothing, so that with clear the action of an interrupted movement
    // does not run on this arrival.
    posTween->OnComplete(std::move(action), clear);
}

void Bottle::TweenUp() {
    State = BottleState::Activity;
    if (BottleShow) BottleShow->WaveTween(1, 0.05f);
    PositionTween(
        OriginPos + glm::vec3(0, 1.5f, 0), 0.2f,
        [this] {
            if (BottleShow) BottleShow->WaveTween(0, 2);
        },
        true);
}

void Bottle::TweenDown() {
    if (BottleShow) BottleShow->WaveTween(1, 0.05f);
    PositionTween(
        OriginPos, 0.2f,
        [this] {
            if (BottleShow) BottleShow->WaveTween(0, 2);
            // Idle comes with the landing, not with the start of the descent. If a new lift
            // interrupts it, this action is dropped and the bottle stays in Activity.
            State = BottleState::Idle;
        },
        true);
}

void Bottle::TweenDownImmediately() {
    // A flight still under way would carry the bottle off again on the next frame.
    posTween->Pause();
    SetPosition(OriginPos);
    // The halted flight will not run its arrival action, so the state is set by hand.
    State = BottleState::Idle;
}

float Bottle::TweenToPourOutPos(Bottle* target) {
    // Without both views there is no pour point to fly to; nothing moves and the time is 0.
    if (!target || !BottleShow || !target->BottleShow) return 0;
    GlobalRef* ref = GlobalRef::Instance();
    const float d = ref->TravelDistance(Position(), target->Position(), GlobalRef::CamPitchSin());
    const float t = ref->GetTweenMoveDuration(d);

    GlassFill* to = target->BottleShow;
    // The bottle prefers the side it comes from and takes the other only when its own is taken and
    // the other is free. Coming from the left with the left taken, it goes right; with both taken,
    // it still goes left.
    bool useLeft;
    if (Position().x < target->Position().x)
        useLeft = target->LeftMountFree || !target->RightMountFree;
    else
        useLeft = !target->RightMountFree && target->LeftMountFree;
    engine::Transform* point = useLeft ? to->LeftPourOutPos : to->RightPourOutPos;
    BottleShow->TurnRight = useLeft;

    BottleShow->WaveTween(0.5f, 0.05f);
    // Tilts during the flight to the threshold angle for the current layer count, which is the
    // angle PourOutTop starts from, so the pour can follow on arrival without a jump.
    BottleShow->TurnTween(BottleShow->GetLayerThresholdAngle(BottleWater.Layer()), t);
    glm::vec3 dest = point ? point->Position() : target->Position();
    dest.z -= 0.2f;
    // The flight replaces whatever a lift or a lowering would have done on arrival.
    PositionTween(dest, t, nullptr, true);
    return t;
}

float Bottle::TweenReset() {
    GlobalRef* ref = GlobalRef::Instance();
    const float d = ref->TravelDistance(Position(), OriginPos, GlobalRef::CamPitchSin());
    const float t = ref->GetTweenMoveBackDuration(d);
    if (BottleShow) {
        BottleShow->WaveTween(1, 0.05f);
        BottleShow->TurnTween(0, t);
    }
    PositionTween(
        OriginPos, t,
        [this] {
            if (BottleShow) BottleShow->WaveTween(0, 2);
            // The speed is reset on arrival rather than at the start, so a hurried pour also
            // hurries home.
            timeScale_ = 1;
            State = BottleState::Idle;
        },
        true);
    return t;
}

// ---- pouring --------------------------------------------------------------------------------------

float Bottle::SurfaceLevel(float layers) const {
    // Turns layers into a height at the bottle's resting scale: with the 0.5 used when there is no
    // view, 3 layers give 1.5 times BottleScale.
    const float cell = BottleShow ? BottleShow->CellHeight : 0.5f;
    return layers * cell * BottleScale;
}

float Bottle::PourOutTop(int outLayer) {
    if (!BottleShow) return 0;
    const int layers = BottleWater.Layer();
    // The pour is a turn between two thresholds: with 4 layers and 2 going out, from the angle for
    // 4 to the angle for 2.
    const float startAngle = BottleShow->GetLayerThresholdAngle(layers);
    const float endAngle = BottleShow->GetLayerThresholdAngle(layers - outLayer);
    float pourTime;
    // Time does not grow evenly with the layers: two take 1.2 seconds and larger pours 1.5. A
    // single layer takes 0.6, or 0.45 when it ends tipped past 95.
    if (outLayer == 2)
        pourTime = 1.2f;
    else if (outLayer == 1)
        pourTime = endAngle > 95.f ? 0.45f : 0.6f;
    else
        pourTime = 1.5f;
    // Returns while the pour is still running; the model keeps its layers until the routine's wait
    // is over.
    StartRoutine(pourOutTop(outLayer, startAngle, endAngle, pourTime));
    return pourTime;
}

engine::Routine Bottle::pourOutTop(int outLayer, float /*startAngle*/, float endAngle, float pourTime) {
    // The colour is read before the wait, while the layers to be poured are still on top in the
    // model.
    BottleShow->PlayPourOutFX(DataManager::WaterColor().GetSurfaceColor(TopColor()), pourTime);
    pourOutWaterAudioSource = AudioManager::Instance()->PlaySound(PourSound(outLayer));
    // A pour that begins while sped up gets half the scale as its pitch, 2 at a scale of 4;
    // SpeedUp sets 4 on a voice already playing.
    if (pourOutWaterAudioSource && timeScale_ > 1) pourOutWaterAudioSource->SetPitch(timeScale_ * 0.5f);
    BottleShow->TurnTween(endAngle, pourTime);
    // The wait gets a bare pointer, so this shared copy has to live across it; it also keeps
    // NewWaitTimer from handing the same timer to someone else.
    auto timer = NewWaitTimer(pourTime);
    WaitForTimer wait(timer.get());
    co_await wait;
    // Forgotten once the pour is over, so that a later SpeedUp leaves this voice alone.
    pourOutWaterAudioSource = nullptr;
    BottleShow->StopPourOutFX();
    BottleWater.PourOut(outLayer);
    BottleShow->WaterLayer = BottleWater.Layer();
    SetBottleColor();
}

void Bottle::PourIn(int water, int inLayer, float duration) {
    if (!BottleShow) {
        BottleWater.PourIn(inLayer, water);
        return;
    }
    // Read before the count changes, as the height from which the surface rises.
    const int shownBefore = BottleShow->WaterLayer;
    BottleWater.PourIn(inLayer, water);
    BottleShow->WaterLayer = BottleWater.Layer();
    SetBottleColor();
    const float to = SurfaceLevel(static_cast<float>(BottleWater.Layer()));
    // A second pour can arrive while the surface is still rising. It then continues from the
    // current height, as starting at the old layer count would make it jump. Otherwise 2 layers
    // poured onto 1 rise from 1 cell to 3.
    if (BottleShow->fakeHeightTween && BottleShow->fakeHeightTween->IsRunning())
        BottleShow->FakeSurfaceFromCurrent(to, duration, nullptr);
    else
        BottleShow->FakeSurface(SurfaceLevel(static_cast<float>(shownBefore)), to, duration, nullptr);
    BottleShow->WaveTween(1.5f, 0.05f);
}

void Bottle::FakePourOutWater(int layer, float duration) {
    const int shownBefore = BottleShow ? BottleShow->WaterLayer : BottleWater.Layer();
    BottleWater.PourOut(layer);
    SetBottleColor();
    // Taking water out means the bottle may no longer be solved, so a cork shown or still on its
    // way has to go.
    RetractPlugging();
    if (!BottleShow) return;
    // The shown count falls only after the surface has sunk, or the layers would vanish before the
    // movement. The floor at 0 covers taking more than is shown: 1 shown and 2 taken ends at 0.
    BottleShow->FakeSurface(SurfaceLevel(static_cast<float>(shownBefore)),
                            SurfaceLevel(static_cast<float>(std::max(shownBefore - layer, 0))), duration,
                            [this] { BottleShow->WaterLayer = BottleWater.Layer(); });
}

void Bottle::FakePoutInWater(int layer, int topColor, float duration) {
    const int shownBefore = BottleShow ? BottleShow->WaterLayer : BottleWater.Layer();
    BottleWater.PourIn(layer, topColor);
    SetBottleColor();
    if (!BottleShow) return;
    // Raised before the animation, the reverse of FakePourOutWater, because the new layers must be
    // there for the rising surface to uncover.
    BottleShow->WaterLayer = BottleWater.Layer();
    BottleShow->FakeSurface(SurfaceLevel(static_cast<float>(shownBefore)),
                            SurfaceLevel(static_cast<float>(shownBefore + layer)), duration, nullptr);
}

// ---- corks ----------------------------------------------------------------------------------------

void Bottle::HideAllPlug() {
    for (engine::GameObject* plug : PlugGos)
        if (plug) plug->SetActive(false);
}

void Bottle::ShowRandomPlug() {
    if (PlugGos.empty()) return;
    HideAllPlug();
    // Relies on the upper bound being left out: 3 corks give the indices 0 to 2. An empty entry,
    // if picked, shows no cork.
    engine::GameObject* plug =
        PlugGos[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(PlugGos.size())))];
    if (plug) plug->SetActive(true);
}

engine::GameObject* Bottle::ShownPlug() const {
    for (engine::GameObject* plug : PlugGos)
        if (plug && plug->ActiveSelf()) return plug;
    return nullptr;
}

void Bottle::Plugging() {
    // A second solve before the first cork lands (undo, then redo) must not cork twice.
    if (_delayPlugging) StopRoutine(_delayPlugging);
    _delayPlugging = StartRoutine(DelayPlugging(PlugDelayTime));
}

engine::Routine Bottle::DelayPlugging(float delay) {
    auto timer = NewWaitTimer(delay);
    WaitForTimer wait(timer.get());
    co_await wait;
    // Cleared as the routine finishes, so that later calls do not try to stop one that has ended.
    _delayPlugging = {};
    ShowRandomPlug();
}

void Bottle::RetractPlugging() {
    if (_delayPlugging) StopRoutine(_delayPlugging);
    _delayPlugging = {};
    HideAllPlug();
}

// ---- props ----------------------------------------------------------------------------------------

void Bottle::HoldBan(bool hold) {
    // Only changes are passed on, so each ban reported by this bottle is matched by one release,
    // and Init on a bottle holding none stays silent.
    if (hold == holdsBan_) return;
    holdsBan_ = hold;
    if (SetBanOperation) SetBanOperation(hold);
}

void Bottle::NewBottleAppear() {
    HoldBan(true);
    NewBottleFXFactory::Instance()->Play(Position());
    AudioManager::Instance()->PlaySound(SoundType::AddBottle_Smoke);
    // Shrunk to nothing right away, so the bottle is unseen behind the smoke until AppearDelay is
    // over and the growth starts.
    mTransform()->SetLocalScale(glm::vec3(0.f));
    // Built paused on first use and kept (no auto-kill), so later uses restart the same sequence.
    if (!AppearSeq.IsActive()) {
        AppearSeq = engine::Tweens::NewSequence();
        AppearSeq.AppendInterval(AppearDelay)
            .Append(engine::Tweens::Scale(mTransform(), glm::vec3(BottleScale), AppearGrowTime)
                        .SetEase(engine::Ease::OutBounce))
            .AppendCallback([this] { HoldBan(false); });
        AppearSeq.SetAutoKill(false).SetLink(this);
        AppearSeq.Pause();
    }
    AppearSeq.Restart();
    DelayRun([] { VibrateController::MMVibrate(); }, 1.1f);
}

void Bottle::BottleShuffle() {
    StartRoutine(RealBottleShuffle());
}

glm::vec3 Bottle::FillCenter() const {
    if (BottleShow && BottleShow->FillRender) return BottleShow->FillRender->WorldBounds().center;
    return WaterBottomPos();
}

void Bottle::StartScale(float to, float duration, bool bounce, const glm::vec3& center) {
    // Starts from the present scale, so replacing a running animation does not jump. The scale is
    // uniform, so x stands for all three axes.
    scaleAnim_ = {true, mTransform()->LocalScale().x, to, 0, duration, bounce, center};
}

void Bottle::StepScale(float dt) {
    if (!scaleAnim_.running) return;
    ScaleAnim& a = scaleAnim_;
    a.elapsed += dt;
    // A duration of 0 goes straight to the end instead of dividing by it, and the cap makes the
    // last step land on the target scale.
    const float t = a.duration > 0 ? std::min(a.elapsed / a.duration, 1.f) : 1.f;
    const float k = a.bounce ? engine::EaseValue(engine::Ease::OutBounce, t) : t;
    mTransform()->SetLocalScale(glm::vec3(a.from + (a.to - a.from) * k));
    // Scaling about the object's origin would slide the liquid; shift so its centre stays put.
    SetPosition(Position() + (a.center - FillCenter()));
    if (t >= 1.f) a.running = false;
}

engine::Routine Bottle::RealBottleShuffle() {
    // The ban lasts for the whole sequence: shrinking starts at 0.65 seconds, the layers change at
    // 1.65, the phone vibrates at 1.75 and the ban ends at 2.15, after the growth finished at
    // about 1.95.
    HoldBan(true);
    ShuffleFXFactory::Instance()->Play(Position());
    if (BottleShuffleShake) BottleShuffleShake->Play();
    AudioManager::Instance()->PlaySound(SoundType::Shuffle_Whirlpool);
    co_await engine::WaitForSeconds(0.65f);

    // Measured at full size and used for both shrinking and growing, since at scale 0 the liquid
    // has no extent left to measure.
    const glm::vec3 center = FillCenter();
    StartScale(0, 0.3f, false, center);
    co_await engine::WaitForSeconds(1.f);

    // The shrink took 0.3 of the 1 second waited, so the bottle is at scale 0 and the colours
    // change unseen.
    Shuffle();
    StartScale(BottleScale, 0.3f, true, center);
    co_await engine::WaitForSeconds(0.1f);

    VibrateController::MMVibrate();
    co_await engine::WaitForSeconds(0.4f);
    HoldBan(false);
}

// ---- taps -----------------------------------------------------------------------------------------

void Bottle::OnPointerClick(const engine::PointerEventData& /*data*/) {
    // With no bottle selected, a tap on one being filled can only mean impatience. With one
    // selected, the tap falls through and may count as choosing this bottle.
    if (State == BottleState::TransferWaterTo && !(HasSelectedBottle && HasSelectedBottle())) {
        SpeedUp();
        return;
    }
    if (CanOperate && !Finish() && OnClickBottle) OnClickBottle(this);
}
