/*
 * Plays a timed reveal that swaps one character for another when a level brings a new stage.
 * OnEnter hides the pieces, works out the old and new stage from the level, puts the old character
 * on the host and starts RevealRoutine, which shows the pieces in turn and calls ShowNewStage
 * between its waits. Characters reach the host through SetRole, which first gives back the one
 * before; closing and destruction give back the last. newStage steers the whole run: when it is
 * empty or lacks Upgrade, the curtain branch plays.
 */
#include "ui/RoleUnlockView.h"

#include <string>

#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/SoundData.h"
#include "kit/ToggleActive.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "platform/AudioManager.h"
#include "progress/IGameController.h"
#include "ui/GuideInfoPop.h"

namespace UI {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void RoleUnlockView::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    EnterBase(std::move(parm), std::move(enterFinish), callAfterAnim);
    for (auto* go : {&BgGo, &TitleGo, &RoleGo, &GetItGo, &CurtainGo}) Show(*go, false);

    IGameController* game = IGameController::Instance();
    const int level = game ? game->CurrentPlayLevel() : 0;
    const UnlockRoleConfig& stages = DataManager::UnlockRoleConfig();
    oldStage = stages.CurrentLevelStage(level);
    const StageInfo* row = nullptr;
    // Cleared first, so a view opened again does not keep the stage of an earlier opening when
    // this level brings none.
    newStage.reset();
    if (stages.IsUpgradeLevel(level, row) && row) newStage = *row;
    if (IsNewSchool()) {
        engine::Log::Info("new stage");
    } else {
        engine::Log::Info("old stage");
        if (!newStage)
            engine::Log::Warning("role unlock: no stage reached at level " + std::to_string(level));
    }
    if (IsNewStageToggle) IsNewStageToggle->SetIsOn(IsNewSchool());
    if (engine::Canvas* curtain = CurtainCanvas.Get()) {
        // Just above the canvas the view is drawn with (the depth it was opened at).
        for (engine::Transform* t = transform()->Parent(); t; t = t->Parent())
            if (auto* c = t->gameObject()->GetComponent<engine::Canvas>(); c && c->DrawsItself()) {
                curtain->sortingOrder = c->sortingOrder + 1;
                break;
            }
    }
    SetRole(oldStage);
    if (StageText) StageText->text = stages.GetStage(oldStage).StageName;
    StartRoutine(RevealRoutine());
}

void RoleUnlockView::GiveBackRole() {
    // Only while it still stands on our host: one another screen took from the pool since is not ours.
    if (Role* old = role.Get();
        old && !old->IsDestroyInPool && RoleLocation && old->mTransform()->Parent() == RoleLocation)
        old->Destroy();
    role = nullptr;
}

// Gives back the current character before asking for the next, so the host holds one at a time.
// When no character can be made, role stays null and callers have to test it.
void RoleUnlockView::SetRole(RoleStage stage) {
    GiveBackRole();
    RoleFactory* factory = RoleFactory::Instance();
    Role* fresh = factory ? factory->NewRole(stage) : nullptr;
    if (!fresh || !RoleLocation) {
        engine::Log::Warning("role unlock: no character for stage " + std::string(RoleStageName(stage)));
        return;
    }
    role = fresh;
    engine::Transform* t = fresh->mTransform();
    // false keeps the local values instead of the world ones; the three resets below then clear
    // whatever pose the character came with.
    t->SetParent(RoleLocation, false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    t->SetLocalScale({1, 1, 1});
    // The scale goes on the host and the character stays at 1, so it is set again for each
    // character.
    RoleLocation->SetLocalScale(glm::vec3(fresh->UnlockViewScale));
    fresh->ChangeToUIShow();
    fresh->ChangeCoverColor(engine::Color(1, 1, 1, 0));
    fresh->ChangeToUIAction();
    fresh->Init();
}

void RoleUnlockView::ShowNewStage() {
    if (!newStage) return;
    SetRole(newStage->Stage);
    if (StageText) StageText->text = newStage->StageName;
}

engine::Routine RoleUnlockView::RevealRoutine() {
    Show(BgGo, true);
    co_await engine::WaitForSeconds{0.5f};
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlaySound(SoundType::ItemUnlock);
    Show(TitleGo, true);
    co_await engine::WaitForSeconds{0.3f};
    Show(RoleGo, true);
    co_await engine::WaitForSeconds{0.5f};

    // Both branches start 1.3 s in (0.5 + 0.3 + 0.5). A new school swaps characters at 3.5 s; an
    // outfit shows the curtain at 1.6 s and swaps at 2.6 s.
    if (IsNewSchool()) {
        if (ShowPs)
            for (auto* ps : ShowPs->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play(false);
        co_await engine::WaitForSeconds{2.2f};
        ShowNewStage();
        if (Role* r = role.Get()) r->Select();
        co_await engine::WaitForSeconds{0.5f};
        co_await engine::WaitForSeconds{0.2f};
        co_await LessonThenGetIt(&GuideInfoPop::StartGuideNewRole);
    } else {
        co_await engine::WaitForSeconds{0.3f};
        // The curtain closes over the old outfit and opens on the new one.
        Show(CurtainGo, true);
        co_await engine::WaitForSeconds{1.f};
        ShowNewStage();
        co_await engine::WaitForSeconds{1.1f};
        // Read again after the wait, since the character may have gone meanwhile.
        if (Role* r = role.Get()) r->Select();
        co_await engine::WaitForSeconds{0.8f};
        co_await engine::WaitForSeconds{0.2f};
        co_await LessonThenGetIt(&GuideInfoPop::StartGuideNewDressUp);
    }
}

void RoleUnlockView::HideForLeaving() {
    Show(RoleGo, false);
    Show(CurtainGo, false);
}

void RoleUnlockView::OnClosed() {
    GiveBackRole();
}

void RoleUnlockView::OnDestroy() {
    // Covers a view destroyed without being closed; after OnClosed role is already null and this
    // does nothing.
    GiveBackRole();
    UnlockView::OnDestroy();
}

}  // namespace UI
