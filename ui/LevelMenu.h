// The level list: a recycling vertical list of stage blocks, newest stage at the top, each block a set
// of numbered level buttons. Levels up to the reached one are open; the reached level carries a glow
// and the character; a lower level plays as a replay, the reached one as a new level.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/LoopVerticalList.h"
#include "kit/AdvanceBehaviour.h"
#include "ui/BaseView.h"

class Role;

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace OrvaneKit {
class ToggleActive;
}

namespace UI {

class LevelMenu;

class LevelMenuLevelBtn : public OrvaneKit::AdvanceBehaviour {
public:
    int HostLevel = 0;
    // Set on the template.
    engine::Ref<engine::Text> LockLevelText, UnlockLevelText;
    engine::Ref<OrvaneKit::ToggleActive> IsUnlock;  // unlocked art on, locked art off
    engine::Ref<engine::Button> LevelBtn;

    // Shows level; the click is wired on the first set-up only, so a recycled block never calls twice.
    void Setup(int level, std::function<void(LevelMenuLevelBtn*)> action);
    // Open when the reached level is at least HostLevel.
    void Init();
    bool Unlocked() const;

private:
    bool isInit_ = false;
    std::function<void(LevelMenuLevelBtn*)> action_;
};

class LevelStageInfo : public engine::Component {
public:
    int PoolIndex = 0;     // which template the block came from; set on the template
    int ScrollIndex = -1;  // the cell it shows now
    engine::Ref<engine::Text> StageTitle;  // "Levels 16-35"; optional, set on the template
    // Its level buttons in hierarchy order, collected on first use.
    const std::vector<LevelMenuLevelBtn*>& Btns();

private:
    std::vector<LevelMenuLevelBtn*> btns_;
    bool collected_ = false;
};

class ScrollCellCallBack : public engine::LoopScrollCell {
public:
    engine::Ref<LevelMenu> Host;
    void ScrollCellIndex(int index) override;
};

class LevelMenu : public BaseView {
public:
    static constexpr int TemplateCount = 6;
    static constexpr int MinStageCount = 6;  // levels 1..150, always listed

    // The stage table: stage s counts from 0 (levels 1-15); beyond 150 every stage holds 30 levels.
    static int StageOfLevel(int level);
    static int StageFirstLevel(int stage);
    static int StageLastLevel(int stage);
    // Which of the six block templates draws a stage: its own up to 5, then 3, 4, 5 in turn.
    static int TemplateOfStage(int stage);
    // Blocks listed when level is the reached one: every stage up to it, and at least the first six.
    static int TotalCountFor(int reachedLevel);

    // Set on the template.
    engine::Ref<engine::LoopVerticalList> LevelLoopScroll;
    std::array<const char*, TemplateCount> StageTemplates{};  // template paths
    std::array<float, TemplateCount> StageHeights{};          // each block's height
    engine::Ref<engine::GameObject> UpCloudRect;               // above the top block
    engine::Ref<engine::GameObject> CurrentLevelPs;            // the glow on the reached level
    engine::RectTransform* RoleRoot = nullptr;                 // the character's host on that button
    float RoleHeight = 72;  // how far the character reaches above its host

    // State.
    int TotalCount = 10;
    int CenterScrollIdx = 0;
    std::vector<LevelStageInfo*> LevelStages;  // the blocks now in the list

    // Cell index and stage index mirror each other: cell 0 is the newest stage.
    int ScrollToRealIdx(int i) const { return TotalCount - 1 - i; }
    int RealToScrollIds(int i) const { return TotalCount - 1 - i; }
    int LevelToScrollIdx(int level) const { return RealToScrollIds(StageOfLevel(level)); }
    int ScrollIdsToStartLevel(int idx) const { return StageFirstLevel(ScrollToRealIdx(idx)); }
    // The button of level among the blocks in the list now, or null.
    LevelMenuLevelBtn* GetCurrentLevelBtn(int level) const;

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;

    void InitLevelMenu();
    // Scrolls the reached level's button to the middle of the list, as far as the content allows;
    // with its block not in the list it moves nothing and says so.
    void SetCurrentLevelCenter();
    void SetCurrentLevelPs();
    void HideLevelPS();
    void SetupLevelStageInfo(LevelStageInfo* block, int idx);

    // The recycling list's side.
    engine::GameObject* GetObject(int itemIdx);
    void ReturnObject(engine::GameObject* cell);

    // Handlers. The back key, like the close button, waits while a level start is under way: closing
    // the list then would stop the start half way, under the cut.
    void Back(Callback closeFinish = {}) override;
    void Quit();
    void LevelBtnClick(LevelMenuLevelBtn* levelBtn);

    // Whether a level start is under way (the cut is covering the screen).
    bool Starting() const { return starting_; }

protected:
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::Routine StartSelectLevel(int level);
    void StartSelectLevelNow(int level);
    engine::Routine CenterNextFrame();
    void GiveBackRole();
    void ConnectList(engine::LoopVerticalList& list);

    std::array<std::vector<engine::Ref<engine::GameObject>>, TemplateCount> pools_;
    engine::Ref<Role> role_;
    bool starting_ = false;
};

}  // namespace UI
