// The dead-end notice: when to show which card, and its small animation.
#include "ui/DeadEndNotice.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "progress/Game.h"
#include "progress/PropsData.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "ui/BaseView.h"
#include "ui/UIManager.h"

namespace UI {

void DeadEndNotice::Start() {
    // Climbs from the parent and stops at the nearest ancestor with a BaseView. Without one menu_
    // stays empty, MenuOnTop is false and no card shows.
    for (engine::Transform* t = transform()->Parent(); t && !menu_; t = t->Parent())
        menu_ = t->gameObject()->GetComponent<BaseView>();
    Show(Showing::None);
}

void DeadEndNotice::OnEnable() {
    // Whatever was decided before the menu closed belongs to a table that is gone.
    OnHistoryCleared();
    if (subscribed_) return;
    Messenger::AddListener(MsgType::InitOP, ::Callback<>::Bind(this, &DeadEndNotice::OnHistoryCleared));
    subscribed_ = true;
}

void DeadEndNotice::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    // Bind is built anew, so it must name the same object and method as in OnEnable.
    Messenger::RemoveListener(MsgType::InitOP, ::Callback<>::Bind(this, &DeadEndNotice::OnHistoryCleared));
}

void DeadEndNotice::OnHistoryCleared() {
    watch_.Reset();
    deadFor_ = 0;
    Show(Showing::None);
}

bool DeadEndNotice::MenuOnTop() const {
    UIManager* ui = UIManager::RecordedInstance();
    return ui && menu_ && ui->GetTopView() == menu_.Get();
}

void DeadEndNotice::Update() {
    PlayController* play = PlayController::RecordedInstance();
    if (!play) {
        Show(Showing::None);
        return;
    }
    watch_.Update(*play);
    const float dt = engine::Time::DeltaTime();
    // One frame without the verdict puts the count back to zero. A covered menu does not, so the
    // card returns at once when the menu is on top again.
    deadFor_ = watch_.DeadEnd() ? deadFor_ + dt : 0;

    Showing want = Showing::None;
    if (deadFor_ >= ShowDelay && Game::gameStage == GameStage::Play && MenuOnTop()) {
        const PlayerOperatorController* history = play->Operators();
        // Undo is suggested only if it can be used now: the prop is available and there is a move
        // to take back.
        const bool canUndo = PropsData::CanRetract() && history && history->OpCount() > 0;
        want = canUndo ? Showing::Undo : Showing::Restart;
    }
    // Only on a change, since Show restarts the grow-in; called every frame it would hold the card
    // at its first step.
    if (want != shown_) Show(want);
    if (shown_ == Showing::None) return;

    if (appear_ >= 1) return;
    appear_ = std::min(1.f, appear_ + dt / AppearTime);
    // Grows in with a slight overshoot, then keeps still.
    const float t = appear_ - 1;
    // t runs from -1 to 0: the scale is 0 at the start, 1.025 halfway, peaks near 1.05 at about
    // 0.64 and ends at exactly 1.
    const float grow = 1 + 2.2f * t * t * t + 1.2f * t * t;
    engine::GameObject* card = (shown_ == Showing::Undo ? UndoCard : RestartCard).Get();
    if (card) card->transform()->SetLocalScale({grow, grow, 1});
}

void DeadEndNotice::Show(Showing which) {
    shown_ = which;
    appear_ = 0;
    if (UndoCard) UndoCard->SetActive(which == Showing::Undo);
    if (RestartCard) RestartCard->SetActive(which == Showing::Restart);
}

}  // namespace UI
