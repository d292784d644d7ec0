// The main page of the home screen.
#include "ui/MainMenu.h"

#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "ui/HomePanel.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

void MainMenu::OnEnable() {
    PanelMenuBase::OnEnable();
    // Being enabled twice in a row must not register a second listener, or one gender change would
    // replace the character twice.
    if (listening_) return;
    genderChange_ = ::Callback<>::Bind(this, &MainMenu::OnGenderChange);
    Messenger::AddListener(MsgType::GenderChange, genderChange_);
    listening_ = true;
}

void MainMenu::OnDisable() {
    if (listening_) {
        listening_ = false;
        // Takes the same stored callback that was added, which is why genderChange_ is a member.
        Messenger::RemoveListener(MsgType::GenderChange, genderChange_);
    }
    // If the page goes away while a start waits for the cover, the routine may not get to clear
    // the flag, and the start button would stay dead on return.
    starting_ = false;
    PanelMenuBase::OnDisable();
}

void MainMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    PanelMenuBase::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    // Level and character are refreshed on each entry, since the progress can have moved while the
    // page was closed.
    SetLevelText();
    SetCurrentRole();
}

void MainMenu::SetLevelText() {
    if (LevelText) LevelText->text = "Level " + std::to_string(LevelController::LevelNum());
}

void MainMenu::SetCurrentRole() {
    // Give ours back only while it still stands here: once a level has started, the table may have
    // taken the same instance from the pool, and it is no longer ours to return.
    if (Role* old = role.Get();
        old && !old->IsDestroyInPool && RoleLocation && old->mTransform()->Parent() == RoleLocation)
        old->Destroy();
    // Cleared before the factory is asked, so a failure leaves no character held rather than one
    // already given back.
    role = nullptr;
    RoleFactory* factory = RoleFactory::Instance();
    Role* fresh = factory ? factory->NewRole() : nullptr;
    if (!fresh) {
        engine::Log::Warning("MainMenu: no character to show");
        return;
    }
    role = fresh;
    fresh->SetMainMenuPos(RoleLocation);
    fresh->ChangeToUIShow();
    fresh->ChangeCoverColor(engine::Color(1, 1, 1, 0));
    fresh->ChangeToUIAction();
    fresh->Init();
    // The play controller is handed the very character shown here, so each replacement has to be
    // passed on; without a controller the page still shows it.
    if (PlayController* play = PlayController::RecordedInstance()) play->SetRole(fresh);
}

void MainMenu::OnStartBtnClick() {
    if (!CanInteractive() || starting_) return;
    // Without the cut manager the level starts at once, and StartGame can count on having one.
    if (!UIFXManager::RecordedInstance()) {
        StartGameNow();
        return;
    }
    starting_ = true;
    StartRoutine(StartGame());
}

engine::Routine MainMenu::StartGame() {
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->BgmFadeOut();
    UIFXManager* fx = UIFXManager::RecordedInstance();
    fx->CutTo();
    // The screens are exchanged only after the cover time, so the player does not see the swap.
    co_await engine::WaitForSeconds{fx->CutToCoverTime()};
    // Cleared before StartGameNow, which closes this page; nothing on the page is written after
    // that.
    starting_ = false;
    StartGameNow();
}

void MainMenu::StartGameNow() {
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlayBGM(true, true, 1);
    UIManager* ui = UIManager::RecordedInstance();
    if (ui) {
        // Closes this page only when it is the registered instance. What follows uses no member,
        // so it does not matter what closing does to the page.
        if (UIInfo::MainMenu().ViewInstance.Get() == this) ui->CloseUI(UIInfo::MainMenu(), this, {}, true);
        if (UIInfo::HomePanel().ViewInstance) ui->CloseUI(UIInfo::HomePanel());
        ui->ShowUIWithEnter(UIInfo::GameMenu());
    }
    IGameController* game = IGameController::Instance();
    if (!game) {
        engine::Log::Warning("MainMenu: no game controller to start a level");
        return;
    }
    // The reached level; the level argument only counts for a replay.
    game->CreateNewGame(false, 1);
    // The level is read back from the game because the 1 passed above is not the level being
    // started.
    FlurryManager::LevelStart(game->CurrentPlayLevel());
}

void MainMenu::OnLevelBtnClick() {
    if (!CanInteractive()) return;
    if (UIManager* ui = UIManager::RecordedInstance()) ui->ShowUIWithEnter(UIInfo::LevelMenu());
}

void MainMenu::OnToRoleBtnClick() {
    if (!CanInteractive()) return;
    auto* home = dynamic_cast<HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
    // The character page is opened by the home panel, so the panel must be taking input as well as
    // this page; otherwise the tap is dropped.
    if (home && home->CanInteractive()) home->OnRoleBtnClick();
}

}  // namespace UI
