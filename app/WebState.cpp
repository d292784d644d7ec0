// What the browser test reads of the running game (the WebAssembly build only): the page calls it once an
// animation frame (web/test.mjs) to see which screen shows, the level reached, whether the table takes
// taps and where its bottles are, and the lesson under way with the teacher's speech box.
#include <emscripten.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "content/GameScene.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/FakeGameLoading.h"
#include "game/GameLoading.h"
#include "meta/GuideController.h"
#include "progress/Game.h"
#include "progress/LevelController.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "ui/BaseView.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIData.h"
#include "ui/UIManager.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* glassworks_web_state() {
    nlohmann::json state;
    state["frame"] = engine::Time::FrameCount();
    state["stage"] = static_cast<int>(Game::gameStage);
    state["level"] = LevelController::LevelNum();
    std::string view;
    bool interactive = false;
    UIManager* ui = UIManager::RecordedInstance();
    if (UI::BaseView* top = ui ? ui->GetTopView() : nullptr; top && top->CurUIData) {
        view = top->CurUIData->Name;
        interactive = top->CanInteractive();
    }
    state["view"] = view;
    // The view shown last takes taps: its entrance is over and no loading bar covers it.
    const auto* loader = engine::GameObject::FindObjectOfType<GameLoading>();
    const auto* bar = engine::GameObject::FindObjectOfType<FakeGameLoading>();
    const bool loading = (loader && !loader->Activated()) || (bar && !bar->Finished());
    state["interactive"] = interactive && !loading;
    // The lesson under way (its number, 0 for none): its pointer shows the way across the table.
    const GuideController* guide = GuideController::RecordedInstance();
    state["guide"] = guide && guide->IsGuide ? static_cast<int>(guide->CurGuide) : 0;
    // The teacher's speech box while it takes a tap: one on the box reads on, and once her lesson is
    // told (passes) a tap anywhere closes it and reaches what lies under it.
    state["lesson"] = nullptr;
    if (auto* pop = ui ? dynamic_cast<UI::GuideInfoPop*>(ui->GetTopView()) : nullptr;
        pop && !pop->banOp && pop->CanInteractive() && pop->GuideRect) {
        const glm::vec2 box = ui->GetScreenPos(pop->GuideRect);
        state["lesson"] = {{"box", {box.x, box.y}}, {"passes", pop->CanPassEvent()}};
    }
    // Bottles only while every one stands at home, but for the one held lifted, and takes a tap: what a
    // player waits to see.
    nlohmann::json bottles = nlohmann::json::array();
    PlayController* pc = PlayController::RecordedInstance();
    const Bottle* lifted = pc && pc->HasBottleSelect ? pc->AlreadySelectBottle.Get() : nullptr;
    if (pc && !pc->BanOperation && !pc->Bottles.empty() &&
        std::all_of(pc->Bottles.begin(), pc->Bottles.end(), [lifted](Bottle* b) {
            return b && b->CanOperate &&
                   (b->State == BottleState::Idle || (b == lifted && b->State == BottleState::Activity));
        })) {
        for (Bottle* b : pc->Bottles) {
            const glm::vec2 p = GameScene::BottleScreenPoint(*b);
            bottles.push_back({p.x, p.y});
        }
    }
    state["bottles"] = bottles;
    static std::string text;
    text = state.dump();
    return text.c_str();
}
