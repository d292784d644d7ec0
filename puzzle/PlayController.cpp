// The play rules: set-up, taps, legality, the pour sequence and the solved-table test.
#include "puzzle/PlayController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "kit/SimpleTimer.h"
#include "kit/UserLocalData.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/BottleFillFX.h"
#include "puzzle/GlassFill.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/IRole.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PourRule.h"
#include "puzzle/PuzzleData.h"
#include "puzzle/RetractFX.h"
#include "puzzle/Table.h"

namespace {

// Stream delay by layers poured: how long the stream takes to reach the receiving bottle.
float StreamDelay(int layers) {
    switch (layers) {
        case 1:
            return 0.13f;
        case 2:
            return 0.24f;
        case 3:
            return 0.32f;
        default:
            return 0.1f;
    }
}

}  // namespace

// ---- life cycle and hooks ----

void PlayController::Awake() {
    SingletonComponent::Awake();
    // A duplicate that the base class did not record stops here, so the static hooks below stay
    // bound to the recorded instance.
    if (RecordedInstance() != this) return;
    // The hooks are static and can outlive this component, so they capture a Ref and test it on
    // each call. Once the controller is gone, taps do nothing and the two queries answer false.
    engine::Ref<PlayController> self = this;
    Bottle::OnClickBottle = [self](Bottle* bottle) {
        if (PlayController* pc = self.Get()) pc->ClickBottle(bottle);
    };
    Bottle::HasSelectedBottle = [self] {
        PlayController* pc = self.Get();
        return pc && pc->HasBottleSelect;
    };
    Bottle::SetBanOperation = [self](bool ban) {
        if (PlayController* pc = self.Get()) pc->BanOperation = ban;
    };
    BottleFillFX::IsAllFinish = [self] {
        PlayController* pc = self.Get();
        return pc && pc->AllFinish();
    };
    Table::OnClickBlank = [self] {
        if (PlayController* pc = self.Get()) pc->ClickBlank();
    };
}

void PlayController::OnDestroy() {
    // Only the recorded instance filled the hooks, so a duplicate that is destroyed must not clear
    // them.
    if (RecordedInstance() == this) {
        Bottle::OnClickBottle = nullptr;
        Bottle::HasSelectedBottle = nullptr;
        Bottle::SetBanOperation = nullptr;
        BottleFillFX::IsAllFinish = nullptr;
        Table::OnClickBlank = nullptr;
    }
    SingletonComponent::OnDestroy();
}

PlayerOperatorController* PlayController::Operators() const {
    return PlayerOperatorController::Instance();
}

int PlayController::CurrentSelectBottleType() const {
    return UserLocalData::BottleID();
}

void PlayController::ToastError(std::string_view text) {
    if (ShowToast)
        ShowToast(text);
    else
        engine::Log::Info(text);
    AudioManager::Instance()->PlaySound(SoundType::OpError);
    VibrateController::LMVibrate();
}

// ---- set-up and layout ----

void PlayController::InitPuzzle(const PuzzleData& puzzleData) {
    // A pour still waiting could otherwise resume and write its bookkeeping into bottles of the
    // last level.
    StopAllRoutines();
    // The stopped routines may have been an undo in flight: its loop sound and effect go with it.
    CurrentPuzzleFinish();
    Bottles.clear();
    BottleFactory* factory = BottleFactory::Instance();
    std::size_t count = puzzleData.Puzzle.size();
    if (count > static_cast<std::size_t>(GlobalRef::MaxBottle)) {
        // The table has no place for more; the puzzle reader never lets such a file through.
        engine::Log::Warning("puzzle has " + std::to_string(count) + " bottles, table takes " +
                             std::to_string(GlobalRef::MaxBottle));
        count = GlobalRef::MaxBottle;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int water = puzzleData.Puzzle[i];
        Bottle* bottle = factory->NewBottle(CurrentSelectBottleType());
        if (!bottle) {
            engine::Log::Warning("no bottle for the table");
            continue;
        }
        bottle->Init();
        bottle->InitBottle(water);
        // Numbered by the place in the list, not by i: if the second of three entries yields no
        // bottle, the third gets Index 1 and Bottles[Index] still finds it.
        bottle->Index = static_cast<int>(Bottles.size());
        Bottles.push_back(bottle);
    }
    LayoutBottles();
    // With a selection left over from the last level, the first tap would be taken as the second
    // tap of a pour.
    AlreadySelectBottle = nullptr;
    HasBottleSelect = false;
    BanOperation = false;
    retracting_ = false;
}

void PlayController::LayoutBottles() {
    GlobalRef::Instance()->Layout.GetBottleLayout(static_cast<int>(Bottles.size()), layoutTemp_);
    // Bounded by the shorter list, so a layout with fewer places than bottles leaves the remaining
    // bottles where they are.
    const std::size_t n = std::min(Bottles.size(), layoutTemp_.size());
    for (std::size_t i = 0; i < n; ++i) {
        Bottles[i]->SetPosition(layoutTemp_[i]);
        // Called after the move, because the place just set is the one that becomes the bottle's
        // home.
        Bottles[i]->InitPositionInfo();
    }
}

// ---- taps ----

float PlayController::LookTarget(const Bottle* bottle) {
    const glm::vec3 p = bottle->transform()->Position();
    // With LookRangeX 3.15, x = 1.575 gives 4.725 / 6.3 = 0.75, and a front-row bottle at the same
    // x gets 0.2 + 0.6 * 0.75 = 0.65. Bottles beyond the range are clamped to 0 or 1.
    float t = std::clamp((p.x + LookRangeX) / (2 * LookRangeX), 0.f, 1.f);
    if (p.z < 0) t = 0.2f + (0.8f - 0.2f) * t;  // the front row sits lower in the character's view
    return t;
}

void PlayController::ClickBottle(Bottle* bottle) {
    if (!bottle || BanOperation) return;
    if (RoleAction) RoleAction();
    const float t = LookTarget(bottle);

    // The flag decides, since the Ref can still name a bottle that ClickBlank put down. A selected
    // bottle that has been destroyed reads as null, and the tap then starts a new selection.
    Bottle* s = HasBottleSelect ? AlreadySelectBottle.Get() : nullptr;
    if (!s) {
        if (bottle->BottleEmpty()) return;
        HasBottleSelect = true;
        AlreadySelectBottle = bottle;
        if (role) role->LookAt(t, LiftLookDuration);
        bottle->TweenUp();
        if (OnGuideBottleLifted) OnGuideBottleLifted(bottle);
        return;
    }

    // CanTransferWater compares only the water models. SpecialJudgeTransfer adds what pours under
    // way have promised to the receiver, which its model does not show yet.
    if (bottle->HasMountPoint() && CanTransferWater(s, bottle) && SpecialJudgeTransfer(s, bottle)) {
        StartRoutine(TransferWater(s, bottle));
        if (OnGuidePourStarted) OnGuidePourStarted(s, bottle);
    } else {
        // A second tap on the lifted bottle is a plain put-down, so it makes no error sound.
        if (bottle != s) {
            AudioManager::Instance()->PlaySound(SoundType::OpError);
            engine::Log::Debug("play op error sound");
        }
        s->TweenDown();
        if (OnGuidePourRefused) OnGuidePourRefused();
        // The empty tests come first so that top colours are compared only between bottles that
        // have one. A refusal with equal colours, for instance for lack of room, brings the error
        // sound but no sad reaction.
        if (bottle != s && !bottle->BottleEmpty() && !s->BottleEmpty() &&
            bottle->TopColor() != s->TopColor()) {
            if (role) role->Sad();
            VibrateController::LMVibrate();
        }
    }
    if (role) role->LookAt(t, SecondTapLookDuration);
    // Cleared after a started pour as well as after a refusal, so the next tap can lift another
    // bottle while this pour is still running.
    HasBottleSelect = false;
    AlreadySelectBottle = nullptr;
}

void PlayController::ClickBlank() {
    if (!HasBottleSelect) return;
    if (Bottle* s = AlreadySelectBottle.Get()) s->TweenDown();
    HasBottleSelect = false;
}

// ---- legality ----

bool PlayController::CanTransferWater(const Bottle* a, const Bottle* b) const {
    return a && b && PourRule::CanTransferWater(a->BottleWater, b->BottleWater);
}

bool PlayController::SpecialJudgeTransfer(const Bottle* a, const Bottle* b) const {
    if (!a || !b) return false;
    // Each pour in flight fixes the colour the receiver will get. A receiver that is still empty
    // but has colour 2 on its way therefore refuses a pourer whose top is colour 3.
    for (const Bottle* m : b->MountBottles) {
        if (m && m->PourOutColor && *m->PourOutColor != a->TopColor()) {
            // Built only when someone reads the log: pours must not allocate for it.
            if (engine::Log::Enabled())
                engine::Log::Debug("mount bottle " + std::to_string(*m->PourOutColor));
            return false;
        }
    }
    // If Capacity is 4, a receiver with 2 layers and 1 promised has 4 - 2 - 1 = 1 left and accepts
    // another pour; with 2 promised it has none and refuses.
    return BottleWater::Capacity - b->BottleWater.Layer() - b->PlaceHolderLayer > 0;
}

// ---- the pour sequence ----

namespace {
// A wait of `seconds` on a bottle's own clock; the timer lives as long as the wait.
struct BottleClockWait {
    BottleClockWait(Bottle& bottle, float seconds) : timer(bottle.NewWaitTimer(seconds)), wait(timer.get()) {}
    // Must stay declared before wait: members are initialised in declaration order, and wait is
    // built from this pointer.
    std::shared_ptr<SimpleTimer> timer;
    WaitForTimer wait;
};
}  // namespace

engine::Routine PlayController::TransferWater(Bottle* a, Bottle* b) {
    // Either bottle can be destroyed while the routine is suspended, so the Refs are tested after
    // a wait before the raw pointers are used again.
    const engine::Ref<Bottle> aRef = a, bRef = b;

    // 0. Start: book the pour on both bottles and send the pourer over.
    a->CanOperate = false;
    a->State = BottleState::TransferWaterFrom;
    b->State = BottleState::TransferWaterTo;
    // Layers promised by earlier pours count as taken, so two pourers sharing a receiver cannot
    // both claim the same space.
    const int room = BottleWater::Capacity - b->BottleWater.Layer() - b->PlaceHolderLayer;
    // Formatted into a kept line (numbers fit a short string): a pour allocates nothing for it.
    if (engine::Log::Enabled()) {
        static std::string line;
        line.assign("remain layer ");
        line += std::to_string(room);
        line += ' ';
        line += std::to_string(b->BottleWater.Layer());
        line += ' ';
        line += std::to_string(b->PlaceHolderLayer);
        engine::Log::Debug(line);
    }
    const int color = a->TopColor();
    int layers = a->TopLayer();
    bool partial = false;
    // With three like layers on top and room for two, two are poured and one stays behind; partial
    // remembers this for the reaction at the end.
    if (layers > room) {
        layers = room;
        partial = true;
    }
    // Recorded after the limit is applied, so the history holds the number of layers that really
    // moves.
    Operators()->RecordTransfer(a->Index, b->Index, layers);
    const float d1 = a->TweenToPourOutPos(b);
    // The pourer tilts right exactly when it stands on the receiver's left.
    const bool fromLeft = a->BottleShow ? a->BottleShow->TurnRight : a->Position().x < b->Position().x;
    // The side is kept in fromLeft for the whole pour, because the flag taken here must be the
    // same one that is freed when the stream ends.
    if (fromLeft)
        b->LeftMountFree = false;
    else
        b->RightMountFree = false;
    // These three entries are what SpecialJudgeTransfer reads. They are set before the first wait,
    // so a tap during the flight already sees this pour.
    b->MountBottles.push_back(a);
    b->PlaceHolderLayer += layers;
    a->PourOutColor = color;
    {
        // The inner braces drop this hold on the timer as soon as its wait is over, instead of
        // keeping it through the rest of the pour.
        BottleClockWait w(*b, d1);
        co_await w.wait;
    }
    if (!aRef || !bRef) co_return;

    // 1. Tilt and stream.
    const int pourerLayersBefore = a->BottleWater.Layer();
    const float p = a->PourOutTop(layers);
    // p is the length of the whole pour and q the part before the stream arrives. If p is 0.8 and
    // two layers pour, q is 0.24 and the receiver fills during the remaining 0.56 seconds.
    const float q = StreamDelay(layers);
    {
        BottleClockWait w(*b, q);
        co_await w.wait;
    }
    if (!aRef || !bRef) co_return;

    // 2. Arrival.
    b->PlaceHolderLayer -= layers;
    // No wait lies between dropping the promise and handing the layers to PourIn, so no tap can be
    // judged between the two.
    b->PourIn(color, layers, p - q);
    {
        BottleClockWait w(*b, p - q);
        co_await w.wait;
    }
    // The pourer's tilt runs on its own clock and its routine may resume after this one in a frame;
    // the stream must not end (nor the table be judged) before the pourer has really lost the water.
    co_await engine::WaitUntil([aRef, pourerLayersBefore, layers] {
        const Bottle* pourer = aRef.Get();
        // A pourer that held 4 layers and pours 2 must be down to 2. A destroyed pourer also ends
        // the wait, which would otherwise never finish, and the test below then leaves the
        // routine.
        return !pourer || pourer->BottleWater.Layer() <= pourerLayersBefore - layers;
    });
    if (!aRef || !bRef) co_return;

    // 3. End of the stream.
    if (OnGuidePourEnded) OnGuidePourEnded(a, b);
    if (fromLeft)
        b->LeftMountFree = true;
    else
        b->RightMountFree = true;
    // Removed before the test below, so that with several pourers only the last one to end its
    // stream judges the receiver, plugs it and sets it back to idle.
    std::erase(b->MountBottles, a);
    if (b->MountBottles.empty()) {
        if (b->Finish()) {
            if (AllFinish()) {
                if (role) role->DelayCelebrate(CelebrateDelay);
                // An undo's sound and effect are ended before the hook hands the won level over.
                CurrentPuzzleFinish();
                if (OnPuzzleFinished) OnPuzzleFinished();
            } else if (role) {
                role->Happy();
            }
            b->Plugging();
            BottleFillFXFactory::Instance()->Play(b->WaterBottomPos(), b->TopColor());
            if (b->BottleShow) b->BottleShow->WaveTween(0, 0.5f);
        } else if (b->BottleShow) {
            b->BottleShow->WaveTween(0, 1);
        }
        b->State = BottleState::Idle;
        b->SpeedReset();
    }
    if (partial) {
        if (role) role->Sad();
        VibrateController::LMVibrate();
    }
    const float d3 = a->TweenReset();
    a->PourOutColor.reset();
    {
        // The pourer keeps CanOperate false until its way home is over. Nothing after this wait
        // touches the receiver, so only the pourer's Ref is tested then.
        BottleClockWait w(*b, d3);
        co_await w.wait;
    }

    // 4. Back in place.
    if (Bottle* pourer = aRef.Get()) pourer->CanOperate = true;
}

// ---- queries ----

bool PlayController::AllFinish() const {
    // A table without bottles also counts as finished, since all_of is true for an empty range.
    return std::all_of(Bottles.begin(), Bottles.end(),
                       [](const Bottle* b) { return b->BottleEmpty() || b->Finish(); });
}

bool PlayController::AllBottleIdle() const {
    return std::all_of(Bottles.begin(), Bottles.end(),
                       [](const Bottle* b) { return b->State == BottleState::Idle; });
}

bool PlayController::NoBottleTransfer() const {
    // Weaker than AllBottleIdle: a bottle in some state other than idle or the two transfer states
    // passes here but fails there.
    return std::none_of(Bottles.begin(), Bottles.end(), [](const Bottle* b) {
        return b->State == BottleState::TransferWaterFrom || b->State == BottleState::TransferWaterTo;
    });
}

bool PlayController::HasEmptyBottle() const {
    return std::any_of(Bottles.begin(), Bottles.end(), [](const Bottle* b) { return b->BottleEmpty(); });
}

// ---- skins and level end ----

void PlayController::ChangeBottleShow() {
    BottleFactory* factory = BottleFactory::Instance();
    // Built aside while the loop reads the old list. Each old bottle adds exactly one entry, so
    // bottle i stays at place i.
    std::vector<Bottle*> replaced;
    replaced.reserve(Bottles.size());
    for (Bottle* old : Bottles) {
        Bottle* fresh = factory->NewBottle(CurrentSelectBottleType());
        // If the factory returned old itself, the copy and Destroy below would take that bottle
        // off the table.
        if (!fresh || fresh == old) {
            replaced.push_back(old);  // keeping the old look beats losing the bottle
            continue;
        }
        fresh->CopyFrom(old);
        // Asked only after CopyFrom, since the answer depends on the water taken over from the old
        // bottle.
        if (fresh->Finish()) fresh->ShowRandomPlug();
        old->Destroy();
        replaced.push_back(fresh);
    }
    Bottles = std::move(replaced);
}

void PlayController::CurrentPuzzleFinish() {
    // Runs at set-up as well as at a win, so both handles may be null; clearing them makes a
    // repeated call harmless.
    if (backInSoundAudio) {
        AudioManager::Instance()->StopVoice(backInSoundAudio);
        backInSoundAudio = nullptr;
    }
    // The effect may already be back in its pool while the Ref still names it, and it must not be
    // returned twice.
    if (RetractFX* fx = backInFx.Get(); fx && !fx->IsDestroyInPool) fx->Destroy();
    backInFx = nullptr;
}

void PlayController::PutDownSelectBottle() {
    HasBottleSelect = false;
    AlreadySelectBottle = nullptr;
}

void PlayController::ChangeBottleTimeRuntime() {
    for (Bottle* b : Bottles) b->SetBottleColor();
}

void PlayController::TweenUpFirst() {
    // The Ref can still name a bottle that a tap on the table put down, so the flag must agree
    // before it is lifted again.
    if (Bottle* s = AlreadySelectBottle.Get(); s && HasBottleSelect) s->TweenUp();
}

void PlayController::TweenBackFirst() {
    if (Bottle* s = AlreadySelectBottle.Get(); s && HasBottleSelect) s->TweenDown();
}
