// The three props on the table: the extra empty bottle, the shuffle of the lifted bottle, and undo with
// its flight of the poured water back to where it came from.
#include <string>

#include "engine/Log.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/RetractFX.h"

Bottle* PlayController::BottleAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Bottles.size())) {
        engine::Log::Warning("no bottle at index " + std::to_string(index));
        return nullptr;
    }
    return Bottles[static_cast<std::size_t>(index)];
}

// ---- the extra empty bottle ----

bool PlayController::AddEmptyBottle() {
    // A bottle still waiting to come in counts already, or two quick calls could pass the limit.
    const int count = static_cast<int>(Bottles.size()) + (bottlePending_ ? 1 : 0);
    if (count >= GlobalRef::MaxBottle || !NoBottleTransfer()) return false;
    if (Bottle* lifted = AlreadySelectBottle.Get()) {
        BanOperation = true;
        lifted->TweenDown();
        AlreadySelectBottle = nullptr;
        HasBottleSelect = false;
        bottlePending_ = true;
        StartRoutine(DelayAppendEmptyBottle());
    } else {
        AppendEmptyBottle();
    }
    return true;
}

engine::Routine PlayController::DelayAppendEmptyBottle() {
    co_await engine::WaitForSeconds(0.2f);
    bottlePending_ = false;
    AppendEmptyBottle();
}

void PlayController::AppendEmptyBottle() {
    Bottle* bottle = BottleFactory::Instance()->NewBottle(CurrentSelectBottleType());
    if (!bottle) {
        engine::Log::Warning("no bottle for the extra bottle");
        BanOperation = false;
        return;
    }
    bottle->Init();
    bottle->InitBottle(0);
    bottle->Index = static_cast<int>(Bottles.size());
    Bottles.push_back(bottle);
    // A lowering flight still under way would carry its bottle back to the old home after the jump.
    for (Bottle* b : Bottles)
        if (b->State == BottleState::Activity || b->State == BottleState::Idle) b->TweenDownImmediately();
    LayoutBottles();
    bottle->NewBottleAppear();
}

// ---- shuffle ----

bool PlayController::Shuffle() {
    Bottle* s = HasBottleSelect ? AlreadySelectBottle.Get() : nullptr;
    if (!s || s->State != BottleState::Activity || s->LayerCount() < 2) {
        ToastError("Please select a bottle with different color");
        return false;
    }
    Operators()->RecordShuffle(s->Index, s->GetWaterState());
    s->BottleShuffle();
    return true;
}

// ---- undo ----

bool PlayController::Retract() {
    // One flight at a time: a second would take over the loop sound and the effect of the first.
    if (!NoBottleTransfer() || retracting_) return false;
    return RetractPlayerOperator();
}

bool PlayController::RetractPlayerOperator() {
    PlayerOperatorController* ops = Operators();
    if (ops->OpCount() == 0) {
        ToastError("There is no more steps to reverse!");
        return false;
    }
    engine::Log::Debug("retract");
    const PlayerOperator op = ops->Pop();
    if (op.OpType == PlayerOperator::OperatorType::ShuffleWater) {
        Bottle* b = BottleAt(op.OpA);
        if (!b) return false;
        b->InitBottle(op.OpContent);
        Messenger::Broadcast(MsgType::RetractOP, op);
        return true;
    }
    Bottle* from = BottleAt(op.OpA);
    Bottle* to = BottleAt(op.OpB);
    if (!from || !to || op.OpContent <= 0) return false;
    retracting_ = true;
    StartRoutine(BackInTime(op.OpA, op.OpB, op.OpContent, to->TopColor(), op));
    return true;
}

engine::Routine PlayController::BackInTime(int from, int to, int layer, int topColor, PlayerOperator lastOp) {
    // 0. Ban taps; the flight's heights come from the layer counts before anything changes.
    BanOperation = true;
    retracting_ = true;
    const engine::Ref<Bottle> fRef = BottleAt(from), tRef = BottleAt(to);
    if (!fRef || !tRef) {
        BanOperation = false;
        retracting_ = false;
        co_return;
    }
    const float hs = tRef->BottleWater.Layer() * 0.5f + 0.6f;
    const float ht = fRef->BottleWater.Layer() * 0.5f + 0.7f;
    if (tRef->State == BottleState::Activity) {
        tRef->TweenDown();
        // The bottle goes down, so it must not stay selected: the next tap would pour from the table.
        if (AlreadySelectBottle == tRef.Get()) PutDownSelectBottle();
        co_await engine::WaitForSeconds(0.2f);
        if (!tRef) co_return;
    }
    // 1. The layers leave the receiving bottle.
    tRef->FakePourOutWater(layer, 0.2f);
    co_await engine::WaitForSeconds(0.1f);
    if (!fRef || !tRef) co_return;

    // 2. The flight takes off above the receiving bottle.
    VibrateController::LMVibrate();
    backInSoundAudio = AudioManager::Instance()->PlayLoopSound(SoundType::Retract_ButterFly);
    RetractFX* fx = RetractFXFactory::Instance()->NewFx();
    backInFx = fx;
    if (fx) {
        fx->SetColor(DataManager::WaterColor().GetWaterColor(topColor));
        glm::vec3 start = tRef->Position();
        start.y = hs;
        start.z -= 1;
        fx->SetPosition(start);
    }
    co_await engine::WaitForSeconds(0.2f);
    if (!fRef || !tRef) co_return;

    // 3. It flies to the bottle the water came from.
    GlobalRef* ref = GlobalRef::Instance();
    const float duration =
        ref->GetRetractMoveDuration(ref->TravelDistance(fRef->Position(), tRef->Position(), GlobalRef::CamPitchSin()));
    glm::vec3 target = fRef->Position();
    target.y = ht;
    target.z -= 1;
    if (RetractFX* flying = backInFx.Get()) flying->MoveTo(target, duration);
    co_await engine::WaitForSeconds(duration);
    if (!fRef) co_return;

    // 4. Landing: the water is back where it was poured from.
    backInFx = nullptr;
    VibrateController::LMVibrate();
    if (backInSoundAudio) {
        AudioManager::Instance()->StopVoice(backInSoundAudio);
        backInSoundAudio = nullptr;
    }
    fRef->FakePoutInWater(layer, topColor, 0.3f);
    Messenger::Broadcast(MsgType::RetractOP, lastOp);
    BanOperation = false;
    retracting_ = false;
}
