// Sections: construction and rules; the frame step; the table; taps and reports.
#include "game/Autoplay.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "game/FakeGameLoading.h"
#include "game/GameController.h"
#include "game/GameLoading.h"
#include "platform/AdStandIn.h"
#include "platform/DesktopHost.h"
#include "platform/Platform.h"
#include "progress/LevelController.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "ui/BaseView.h"
#include "ui/GameMenu.h"
#include "ui/GuideClickDetect.h"
#include "ui/GuideInfoPop.h"
#include "ui/SettlementMenu.h"
#include "ui/UIData.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

// ---- construction and rules ----

Autoplay::Autoplay(int levels, Host host) : levels_(levels), host_(std::move(host)) {}

void Autoplay::AddRule(Rule rule) {
    rules_.push_back(std::move(rule));
}

void Autoplay::AddStandardRules() {
    // An advertisement covers everything and takes every tap: close it first.
    AddRule({"advertisement", [] { return CloseAdvertisement(); }});
    // Pop-ups that can stand over the table or the results, each answered the way that spends
    // nothing and grants no coins, so a run's coins are exactly its levels' rewards.
    AddRule({"prop introduction", [] { return PressTopViewButton("PropUnlockView", {"GetItBtn"}); }});
    // The chest's props cost a video and no coins: taken whenever a video is offered.
    AddRule({"chest", [] { return PressTopViewButton("ChestView", {"VideoAdBtn", "NoThanksBtn"}); }});
    // A player in a hurry: not now (no rating sent, so the next listed level asks again).
    AddRule({"rating", [] { return PressTopViewButton("Rate", {"NotNowBtn", "CloseButton"}); }});
    // Stay in the game; the settings are closed as they were found.
    AddRule({"quit", [] { return PressTopViewButton("Quit", {"StayBtn"}); }});
    AddRule({"settings", [] { return PressTopViewButton("Setting", {"CloseButton"}); }});
    // The celebrations offer their button once the teacher has spoken (the lesson rule below).
    AddRule({"character unlock", [] { return PressTopViewButton("RoleUnlockView", {"GetItBtn"}); }});
    AddRule({"theme unlock", [] { return PressTopViewButton("ThemeUnlockView", {"GetItBtn"}); }});
    AddRule({"lesson", [this] { return AnswerLesson(); }});
    AddRule({"undo the lesson's shuffle", [this] { return UndoLessonShuffle(); }});
    // The gender menu: confirm once it offers to (after a pick, or the stored one), else pick the boy.
    AddRule({"gender", [] { return PressTopViewButton("Gender", {"ConfirmBtn", "BoyBtn"}); }});
    AddRule({"prop offer", [] { return PressTopViewButton("GameProps", {"CloseBtn"}); }});
    AddRule({"options", [] { return PressTopViewButton("GameOption", {"CloseBtn", "ContinueBtn"}); }});
    // The way on from a won level, and from the home screen into the next level.
    AddRule({"settlement", [] { return PressTopViewButton("Settlement", {"NextBtn"}); }});
    AddRule({"home", [] {
                 if (Game::gameStage != GameStage::Ready) return false;
                 return PressTopViewButton("MainMenu", {"PlayBtn", "StartBtn"});
             }});
}

// ---- the frame step ----

Autoplay::Status Autoplay::Step() {
    if (won_ >= levels_ && Game::gameStage == GameStage::Play) return Status::Done;
    if (++idleFrames_ > StuckFrames) {
        message_ = "autoplay stuck " + Where() + ": " + (message_.empty() ? "nothing to do" : message_);
        return Status::Stuck;
    }

    // A won level is counted the moment the stage leaves Play for the results.
    const GameStage stage = Game::gameStage;
    if (stage != lastStage_) {
        if (stage == GameStage::Settlement && lastStage_ == GameStage::Play) {
            ++won_;
            Progress("level " + std::to_string(playedLevel_) + " won (" + std::to_string(won_) + "/" +
                     std::to_string(levels_) + ")");
        }
        if (stage == GameStage::Play)
            if (GameController* gc = GameController::RecordedInstance())
                playedLevel_ = gc->CurrentPlayLevel();
        lastStage_ = stage;
        idleFrames_ = 0;
    }
    if (won_ >= levels_ && stage == GameStage::Play) return Status::Done;

    if (waitFrames_ > 0 || engine::Input::HasPending()) {
        if (waitFrames_ > 0) --waitFrames_;
        return Status::Running;
    }
    // The loading bars cover the screen until the game scene has taken over.
    if (!GameController::RecordedInstance()) return Status::Running;
    for (FakeGameLoading* bar : engine::GameObject::FindObjectsOfType<FakeGameLoading>())
        if (bar->Running()) return Status::Running;

    for (const Rule& rule : rules_) {
        if (rule.Try && rule.Try()) {
            waitFrames_ = TapSettleFrames;
            Progress(rule.name);
            return Status::Running;
        }
    }
    if (stage == GameStage::Play) StepTable();
    return Status::Running;
}

// ---- the table ----

bool Autoplay::TableReady() const {
    // Every bottle at home, apart from the one the player holds lifted.
    PlayController* pc = PlayController::RecordedInstance();
    if (!pc || pc->Bottles.empty() || pc->BanOperation) return false;
    const Bottle* lifted = pc->HasBottleSelect ? pc->AlreadySelectBottle.Get() : nullptr;
    return std::all_of(pc->Bottles.begin(), pc->Bottles.end(), [lifted](Bottle* b) {
        return b && b->CanOperate &&
               (b->State == BottleState::Idle || (b == lifted && b->State == BottleState::Activity));
    });
}

bool Autoplay::StepTable() {
    GameController* gc = GameController::RecordedInstance();
    PlayController* pc = PlayController::RecordedInstance();
    if (!gc || !pc) return false;
    if (planSetUp_ != gc->SetUpCount()) {
        // A new level, or the same one set up again (a restart): its answer from the first move.
        planSetUp_ = gc->SetUpCount();
        plan_.clear();
        nextMove_ = 0;
        phase_ = Phase::Lift;
        const int level = gc->CurrentPlayLevel();
        auto data = LevelController::LoadOldLevelPuzzle(level);
        if (!data || data->Answer.Ops.empty()) {
            message_ = "level " + std::to_string(level) + " has no stored solution";
            return false;
        }
        for (const auto& op : data->Answer.Ops) plan_.push_back({op.From, op.To});
        message_ = "playing level " + std::to_string(level);
    }
    if (UIManager* ui = UIManager::RecordedInstance()) {
        // Something stands over the table that no rule answers now (a pop-up still busy, say).
        UI::BaseView* top = ui->GetTopView();
        if (top && top->CurUIData != &UIInfo::GameMenu()) {
            message_ = "waiting for " + (top->CurUIData ? top->CurUIData->Name : std::string("a view")) +
                       " to leave the table";
            return false;
        }
    }
    if (!TableReady()) {
        std::string states;
        // Appended piece by piece: " " + std::to_string(...) makes GCC 12 at -O3 report a false
        // overlapping copy (-Wrestrict) inside the library's operator+.
        for (Bottle* b : pc->Bottles) {
            states += ' ';
            states += std::to_string(static_cast<int>(b->State));
            if (!b->CanOperate) states += '!';
        }
        message_ = "waiting for the table of level " + std::to_string(gc->CurrentPlayLevel()) + " to settle" +
                   (pc->BanOperation ? " (operations banned)" : "") + ", bottles" + states;
        return false;
    }
    if (nextMove_ >= plan_.size()) {
        message_ = "the stored solution is played out and the table is not solved";
        return false;
    }
    const Move m = plan_[nextMove_];
    auto point = [&](int i) {
        return host_.BottleScreenPosition ? host_.BottleScreenPosition(i) : std::nullopt;
    };
    auto tapBottle = [&](int i) {
        auto p = point(i);
        if (!p) {
            message_ = "no bottle " + std::to_string(i) + " on the table";
            return false;
        }
        Tap(*p);
        return true;
    };
    const int ops = pc->Operators() ? pc->Operators()->OpCount() : 0;
    Bottle* selected = pc->HasBottleSelect ? pc->AlreadySelectBottle.Get() : nullptr;
    // A tap may have been swallowed (an advertisement came up over the table, say): every step is
    // checked on the table before the next one, and repeated when it did not take.
    if (phase_ == Phase::Confirm) {
        if (ops > opsBefore_) {
            Progress("level " + std::to_string(gc->CurrentPlayLevel()) + " move " +
                     std::to_string(nextMove_ + 1) + "/" + std::to_string(plan_.size()));
            ++nextMove_;
            idleFrames_ = 0;
            phase_ = Phase::Lift;
            return true;
        }
        phase_ = selected && selected->Index == m.from ? Phase::Pour : Phase::Lift;
        message_ = "the pour from bottle " + std::to_string(m.from) + " into " + std::to_string(m.to) +
                   " did not start; again";
    }
    if (phase_ == Phase::Pour && !(selected && selected->Index == m.from)) phase_ = Phase::Lift;
    if (phase_ == Phase::Lift) {
        if (selected && selected->Index == m.from) {
            phase_ = Phase::Pour;
        } else {
            // Something else is lifted (a tap went astray): put it down first.
            return tapBottle(selected ? selected->Index : m.from);
        }
    }
    opsBefore_ = ops;
    phase_ = Phase::Confirm;
    return tapBottle(m.to);
}

// ---- lessons ----

bool Autoplay::AnswerLesson() {
    UIManager* ui = UIManager::RecordedInstance();
    UI::BaseView* top = ui ? ui->GetTopView() : nullptr;
    auto* pop = dynamic_cast<UI::GuideInfoPop*>(top);
    // Typing or waiting: a player reads on.
    if (!pop || pop->banOp || !pop->CanInteractive()) return false;
    if (pop->waitQuit && pop->waitOtherOp) {
        // The lesson points at a prop button and waits for it; the tap goes through the pop-up.
        auto* menu = dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
        if (!menu) return false;
        if (menu->canClickRetractBtn) return PressButton(menu->RetractBtn.Get());
        if (menu->canClickShuffleBtn && PressButton(menu->ShuffleBtn.Get())) {
            undoShuffle_ = true;
            return true;
        }
        return false;
    }
    // Tap the speech box where nothing under the pop-up would take the tap too (a closing tap is
    // passed on: one on a bottle would lift it).
    auto* catcher = pop->gameObject()->GetComponent<UI::GuideClickDetect>();
    const glm::vec2 box = pop->GuideRect ? ui->GetScreenPos(pop->GuideRect) : glm::vec2(360, 640);
    const glm::vec2 candidates[] = {box + glm::vec2(0, 120), box + glm::vec2(-150, 60), box + glm::vec2(150, 60),
                                    box + glm::vec2(0, 200), box + glm::vec2(0, 30)};
    // A bottle or a button under the tap would act on it; the bare table only puts a lifted bottle
    // down, which the table's plan picks up again.
    auto harmless = [catcher](glm::vec2 p) {
        if (!catcher) return true;
        for (engine::GameObject* go = catcher->HitUnderPop(p).object; go; go = go->Parent())
            if (go->GetComponent<Bottle>() || go->GetComponent<engine::Button>()) return false;
        return true;
    };
    glm::vec2 point = candidates[0];
    for (glm::vec2 p : candidates)
        if (harmless(p)) {
            point = p;
            break;
        }
    engine::Input::QueueTap(point);
    return true;
}

bool Autoplay::UndoLessonShuffle() {
    if (!undoShuffle_) return false;
    PlayController* pc = PlayController::RecordedInstance();
    UIManager* ui = UIManager::RecordedInstance();
    if (!pc || !ui || pc->BanOperation || !pc->NoBottleTransfer()) return false;
    if (ui->GetTopView() != UIInfo::GameMenu().ViewInstance.Get()) return false;
    undoShuffle_ = false;
    return PressViewButton(UIInfo::GameMenu(), {"RetractBtn"});
}

// ---- taps and reports ----

void Autoplay::Tap(glm::vec2 point) {
    engine::Input::QueueTap(point);
    waitFrames_ = TapSettleFrames;
}

void Autoplay::Progress(std::string what) {
    Report("autoplay: " + what);
    message_ = std::move(what);
}

void Autoplay::Report(const std::string& line) const {
    if (host_.Report) host_.Report(line);
}

std::string Autoplay::Where() const {
    std::string where = "at level " + std::to_string(playedLevel_);
    if (UIManager* ui = UIManager::RecordedInstance())
        if (UI::BaseView* top = ui->GetTopView())
            where +=
                " (top view " + (top->CurUIData ? top->CurUIData->Name : top->gameObject()->Name()) + ")";
    return where;
}

bool Autoplay::PressButton(engine::Button* button) {
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui || !button || !button->interactable || !button->IsActiveAndEnabled()) return false;
    engine::Input::QueueTap(ui->GetScreenPos(button->transform()));
    return true;
}

namespace {
// A button answers to its own name or, for a button inside a named group ("GetItGo"), its group's.
bool NameMatches(const engine::Button* b, std::string_view name) {
    if (b->gameObject()->Name() == name) return true;
    const engine::GameObject* parent = b->gameObject()->Parent();
    return parent && parent->Name() == name;
}

bool PressButtonOf(UI::BaseView* view, std::initializer_list<std::string_view> names) {
    if (!view || !view->CanInteractive() || !view->gameObject()->ActiveInHierarchy()) return false;
    const auto buttons = view->gameObject()->GetComponentsInChildren<engine::Button>();
    for (std::string_view name : names)
        for (engine::Button* b : buttons)
            if (NameMatches(b, name) && Autoplay::PressButton(b)) return true;
    return false;
}
}  // namespace

bool Autoplay::PressViewButton(const UIData& entry, std::initializer_list<std::string_view> names) {
    UIManager* ui = UIManager::RecordedInstance();
    return ui && PressButtonOf(ui->GetOpenedView(entry), names);
}

bool Autoplay::PressTopViewButton(std::string_view viewName, std::initializer_list<std::string_view> names) {
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui) return false;
    UI::BaseView* top = ui->GetTopView();
    if (!top || !top->CurUIData || top->CurUIData->Name != viewName) return false;
    return PressButtonOf(top, names);
}

bool Autoplay::CloseAdvertisement() {
    auto* desktop = dynamic_cast<DesktopHost*>(Platform::currentActivity());
    if (!desktop || desktop->ShowingAd() == DesktopHost::AdKind::None || !desktop->StandIn()) return false;
    engine::Input::QueueTap(AdStandIn::ClosePosition);
    return true;
}
