// Sections: start-up; the first frame and the loading bar's end; setting up a level; finishing a
// level; focus and quit.
#include "game/GameController.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/anim/Tween.h"
#include "engine/render/Shader.h"
#include "kit/DataManager.h"
#include "kit/PrefsItem.h"
#include "kit/UserLocalData.h"
#include "meta/GenderController.h"
#include "meta/GuideController.h"
#include "meta/RoleState.h"
#include "meta/ThemeController.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "platform/Platform.h"
#include "platform/QualityManager.h"
#include "progress/Game.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "ui/GameMenu.h"
#include "ui/GenderMenu.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"
#include "ui/UnlockView.h"

OrvaneKit::PrefsBool& GameController::isFirstPlay() {
    static OrvaneKit::PrefsBool item("IsFirstPlay", true);
    return item;
}

bool GameController::IsFirstPlay() {
    return isFirstPlay().Get();
}

void GameController::IsFirstPlay(bool value) {
    isFirstPlay().Set(value);
}

// ---- start-up ----

void GameController::Awake() {
    SingletonComponent::Awake();
    if (RecordedInstance() != this) return;  // a second controller removes itself
    IGameController::Install(this);
    // Input is one pointer already (no multi-touch to switch off); the app loop runs at
    // TargetFrameRate and the desktop never sleeps the screen under a running game.
    engine::Log::SetEnabled(EnableLog);
    engine::Tweens::SetCapacity(TweenCapacity, SequenceCapacity);
    SetupGraphics();
    PreloadAllUIPage();
    Platform::Instance();
    QualityManager::CurrentQuality();
    currentIsFirstPlay_ = IsFirstPlay();
    if (currentIsFirstPlay_) IsFirstPlay(false);
    LevelController::RepairProgress();
    Platform::HideFakeLoading();
    if (PlayController* play = PlayController::Instance())
        play->OnPuzzleFinished = [this] { GameFinish(false); };
}

void GameController::SetupGraphics() {
    const int quality = static_cast<int>(QualityManager::CurrentQuality());
    graphics_ = {};
    if (engine::Shader::Find(CartoonShaderName)) {
        graphics_.cartoonLod = quality < 200 ? 100 : 300;
        engine::Log::Debug("set cartoon shader");
    }
    if (engine::Shader::Find(WaterShaderName)) {
        if (QualityManager::PhoneNotSupportClip())
            graphics_.waterLod = 50;
        else
            graphics_.waterLod = quality >= 300 ? 300 : quality >= 200 ? 200 : 100;
        engine::Log::Debug("set water shader");
        if (QualityManager::PhoneNotSupportVFACE())
            engine::Shader::EnableKeyword("NO_VFACE");
        else
            engine::Shader::DisableKeyword("NO_VFACE");
    }
    if (engine::Shader::Find(BottleShaderName)) {
        graphics_.bottleLod = quality < 300 ? 100 : 300;
        engine::Log::Debug("set bottle shader");
    }
    graphics_.antiAliasing = quality >= 200 ? 2 : 0;
    graphics_.allowMsaa = quality >= 200;
}

void GameController::PreloadAllUIPage() {
    for (UIData* entry : {&UIInfo::HomePanel(), &UIInfo::MainMenu(), &UIInfo::ShopMenu(), &UIInfo::RoleMenu(),
                          &UIInfo::GameMenu(), &UIInfo::GameOption(), &UIInfo::GameProps(),
                          &UIInfo::GameDecor(), &UIInfo::Settlement(), &UIInfo::LevelMenu(),
                          &UIInfo::Setting(), &UIInfo::Quit(), &UIInfo::Gender()})
        PreloadUIPage(*entry, false);
}

void GameController::PreloadUIPage(UIData& ui, bool withEnter) {
    UIManager* manager = UIManager::Instance();
    auto close = [manager](UI::BaseView* view, const std::any&) {
        if (view) manager->CloseUI(view, {}, false);
    };
    if (withEnter)
        manager->ShowUIWithEnter(ui, close);
    else
        manager->ShowUI(ui, close);
}

// ---- the first frame and the loading bar's end ----

void GameController::Start() {
    if (GenderController::HasSelectGender()) {
        // The theme in use stands behind the home screen already: a window wider than the game's
        // column shows its backdrop at the sides.
        if (ThemeController* themes = ThemeController::RecordedInstance()) themes->ShowUsingTheme();
        UIManager::Instance()->ShowUIWithEnter(UIInfo::HomePanel());
        AudioManager::Instance()->PlayBGM(false, false, MusicDuration);
        return;
    }
    // The very first run: straight into level 1; the gender is chosen once the loading bar is gone.
    AudioManager::Instance()->PlayBGM(true, false, MusicDuration);
    CreateNewGame(false, 1);
    FlurryManager::LevelStart(CurrentPlayLevel());
    UIManager::Instance()->ShowUIWithEnter(UIInfo::GameMenu(), [](UI::BaseView* view, const std::any&) {
        if (auto* menu = dynamic_cast<UI::GameMenu*>(view)) menu->OnNewLevelInit();
    });
}

void GameController::OnFakeLoadingFinish() {
    engine::Log::Debug("On fake loading finish");
    if (GenderController::HasSelectGender()) return;
    StartFirstRunGuide();
}

void GameController::StartFirstRunGuide() {
    // The teacher asks boy or girl (the gender menu opens from the lesson), then the level 1 lesson
    // points at the table, which is already set up.
    UIManager::Instance()->ShowUIWithEnter(
        UIInfo::GuidePop(),
        [this](UI::BaseView* view, const std::any&) {
            auto* pop = dynamic_cast<UI::GuideInfoPop*>(view);
            if (!pop) return;
            pop->StartGuideGender();
            pop->SetCloseCallBack([this] { OnFirstRunGenderClosed(); });
        },
        {}, false);
    if (!UIInfo::GuidePop().ViewInstance) {
        // Without the teacher the question is still asked: the gender menu with its own backdrop.
        engine::Log::Warning("guide pop-up could not be opened, the gender menu asks alone");
        UIManager::Instance()->ShowUIWithEnter(
            UIInfo::Gender(),
            [this](UI::BaseView* view, const std::any&) {
                if (auto* menu = dynamic_cast<UI::GenderMenu*>(view))
                    menu->SetCloseCallBack([this] { OnFirstRunGenderClosed(); });
            },
            std::any(false), false);
    }
}

void GameController::OnFirstRunGenderClosed() {
    engine::Log::Info("first run: gender chosen, level 1 goes on");
    if (GuideController* guide = GuideController::RecordedInstance()) guide->StartGuide(GuideType::Level1);
}

// ---- setting up a level ----

void GameController::CreateNewGame(bool isOldLevel, int oldLevel) {
    if (isFirstCreateGame) {
        isFirstCreateGame = false;
    } else {
        BottleFactory::Instance()->ClearBottles();
        PlayerOperatorController::Instance()->Init();
        if (GuideController* guide = GuideController::RecordedInstance()) guide->FinishAllGuide();
    }
    // Read before anything shows the level's number: a level whose file cannot be read is passed over.
    LevelController::PlayableLevel level =
        LevelController::LoadPlayableLevel(LevelController::ChooseLevel(isOldLevel, oldLevel));
    currentPlayOldLevel_ = level.choice.isOldLevel;
    currentPlayLevel_ = level.choice.level;
    if (level.passedOver != 0) {
        PlayController* play = PlayController::Instance();
        if (play->ShowToast) {
            play->ShowToast(level.puzzle ? "Level " + std::to_string(level.passedOver) +
                                               " could not be loaded, here is level " +
                                               std::to_string(currentPlayLevel_)
                                         : std::string("No level could be loaded"));
        }
    }

    FlurryManager::UseBottle(UserLocalData::BottleID());
    FlurryManager::UseTheme(UserLocalData::ThemeID());
    PropsData::InitAndBottleLimit();
    if (UIManager* ui = UIManager::RecordedInstance())
        if (auto* menu = dynamic_cast<UI::GameMenu*>(ui->GetOpenedView(UIInfo::GameMenu())))
            menu->OnNewLevelInit();
    // Through the unlock test: an edited or stale stored id never shows a locked theme.
    ThemeController::Instance()->ShowUsingTheme();

    if (level.puzzle) PlayController::Instance()->InitPuzzle(*level.puzzle);

    if (GenderController::HasSelectGender()) ThemeController::Instance()->ChangeCharacter(0);
    if (RoleState* role = RoleState::RecordedInstance()) role->ResetState();
    ++setUpCount_;
    Game::Stage_EnterPlay();
}

// ---- finishing a level ----

void GameController::GameFinish(bool withoutDelay) {
    Game::Stage_EnterSettlement();
    LevelController::PassLevel();
    if (UIManager* ui = UIManager::RecordedInstance())
        if (UIInfo::GameOption().ViewInstance) ui->CloseUI(UIInfo::GameOption());
    StartRoutine(GameFinishFlow(withoutDelay ? 0.f : FinishFlowDelay));
}

engine::Routine GameController::GameFinishFlow(float delay) {
    finishFlowRunning_ = true;
    co_await engine::WaitForSeconds{delay};
    AudioManager::Instance()->BgmFadeOut();
    if (currentPlayOldLevel_) {
        OpenSettlement();
        finishFlowRunning_ = false;
        co_return;
    }
    const int n = currentPlayLevel_;
    // One celebration a level at most: a new stage outranks a new theme, which is unlocked all the same.
    const StageInfo* stage = nullptr;
    UIData* unlock = nullptr;
    if (DataManager::UnlockRoleConfig().IsUpgradeLevel(n, stage))
        unlock = &UIInfo::RoleUnlock();
    else if (DataManager::ThemeData().HasUnlockTheme(n))
        unlock = &UIInfo::ThemeUnlock();
    // The unlock screens open the results themselves when they are dismissed.
    unlockClosed_ = false;
    if (unlock && OpenUnlockView(*unlock)) {
        // Closed by its button, or taken away by other means (which runs no closing action).
        co_await engine::WaitUntil{[this, unlock] { return unlockClosed_ || !unlock->ViewInstance; }};
    } else {
        OpenSettlement();
    }
    finishFlowRunning_ = false;
}

bool GameController::IsScreenBuilt(UIData& entry) {
    // Shown without its enter sequence and closed again in the same frame, so nothing of it is seen;
    // it stays cached for the real opening.
    if (UI::BaseView* view = entry.ViewInstance.Get()) return typeid(*view) != typeid(UI::BaseView);
    UIManager* ui = UIManager::Instance();
    bool built = false;
    ui->ShowUI(entry, [&built, ui](UI::BaseView* view, const std::any&) {
        built = view && typeid(*view) != typeid(UI::BaseView);
        if (view) ui->CloseUI(view, {}, false);
    });
    return built;
}

bool GameController::OpenUnlockView(UIData& entry) {
    // Until an unlock screen is built it would never lead on to the results: go there directly.
    if (!IsScreenBuilt(entry)) return false;
    const engine::Ref<GameController> self(this);
    UIManager::Instance()->ShowUIWithEnter(entry, [self](UI::BaseView* view, const std::any&) {
        if (auto* screen = dynamic_cast<UI::UnlockView*>(view))
            screen->SetOnClosedAction([self] {
                if (self) self->unlockClosed_ = true;
            });
    });
    return entry.ViewInstance.Get() != nullptr;
}

void GameController::OpenSettlement() {
    UIManager::Instance()->ShowUIWithEnter(UIInfo::Settlement());
}

// ---- focus and quit ----

void GameController::SaveDataToAndroid() {
    if (!currentIsFirstPlay_) return;
    Platform::SaveFirstPlayInfo(static_cast<std::int64_t>(engine::Time::UnscaledTime()),
                                LevelController::LevelNum());
}

void GameController::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        Platform::ClearNotificationAlarm();
        return;
    }
    SaveDataToAndroid();
    Platform::SetNotificationAlarm();
}

void GameController::OnApplicationQuit() {
    SaveDataToAndroid();
    Platform::SetNotificationAlarm();
}

void GameController::OnDestroy() {
    IGameController::Uninstall(this);
    if (PlayController* play = PlayController::RecordedInstance()) play->OnPuzzleFinished = nullptr;
    SingletonComponent::OnDestroy();
}
