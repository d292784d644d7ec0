// The character page's row of school stages: one slot per stage between two empty ones, swiped or
// turned a page at a time, each page settling on one stage with a critically damped spring; the
// stages reached show their character, the ones ahead a dark silhouette and the level that brings them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"
#include "engine/anim/Curve.h"
#include "kit/Callback.h"
#include "kit/RoleConfig.h"

class Role;

namespace engine {
class Button;
class GameObject;
class ScrollRect;
class Text;
}  // namespace engine

namespace UI {

class RoleMenu;

// One stage's slot: the character on its host, lifted as the slot nears the view's centre, and the
// caption naming the level that unlocks it.
class RoleMenuItem : public engine::Component {
public:
    // Set on the template.
    engine::RectTransform* Location = nullptr;    // the character's host
    engine::Curve HeightCurve;                    // 0 at the centre, 1 from minNormalDis away
    float maxHeight = 23;
    float minNormalDis = 200;
    engine::Ref<engine::GameObject> UnlockInfoGo;  // the lock caption
    engine::RectTransform* UnlockRect = nullptr;  // its rectangle
    float UnlockInfoHeight = 0;                   // the caption's height above the character
    engine::RectTransform* viewport = nullptr;    // the scroll view's window, given by the row

    engine::Ref<Role> role;  // the character shown

    // Gives the shown character back and stands the stage's one for the chosen gender, covered by color.
    void ChangeRole(RoleStage stage, const engine::Color& coverColor);
    void ChangeCoverColor(const engine::Color& color);
    void SetSelect();
    void CancelSelect();

    // The caption's text element; null when the template has none.
    engine::Text* UnlockText() const;
    // How far above its rest the host stands now.
    float Lift() const { return Location ? Location->anchoredPosition.y : 0.f; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void GiveBackRole();
};

class RoleScrollPage : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
public:
    // One stage's framing on the page.
    struct ItemInfo {
        float Scale = 1;        // the host's scale for boys
        float FemaleScale = 1;  // for girls
        float UnlockInfoHeight = 0;
    };

    static constexpr int StageCount = 12;
    static constexpr float SnapDistance = 10;  // content units from the target that count as arrived

    // Set on the template.
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::RectTransform* view = nullptr;     // the viewport
    engine::RectTransform* content = nullptr;  // the row; the slots are its children
    std::string RoleItemTemplate;  // template path of one slot, made under content for each
    std::array<ItemInfo, StageCount> RoleMountInfos{};
    engine::Ref<engine::Text> RoleStageTitle;
    engine::Ref<engine::GameObject> SpotLightPS;
    bool hasTurnButton = true;
    engine::Ref<engine::Button> LeftButton, RightButton;
    engine::Ref<RoleMenu> menu;  // told when a finger goes down and up on the row
    // The row's cells, as a grid lays them out.
    float itemWidth = 300, itemInterval = 0, leftPadding = 0;

    engine::Color NormalCoverColor{0.3f, 0.3f, 0.3f, 0.4f};  // a stage reached
    engine::Color SelectCoverColor{1, 1, 1, 0};              // the one highlighted
    engine::Color LockCoverColor{0, 0, 0, 0.8f};             // a stage still ahead
    float pageAnimTime = 0.15f;

    // Measured when the row is built.
    float viewWidth = 0, halfViewWidth = 0, halfItemWidth = 0, halfItemInterval = 0, contentWidth = 0;

    // State.
    int PageCount = 0;  // the stages plus one, after Init
    int curPage = 1;
    engine::Ref<RoleMenuItem> SelectRoleItem;
    int SelectRoleIndex = -1;
    RoleStage curStage = RoleStage::Primary_1;
    int curStageIndex = 1;  // stages reached
    bool enterFirst = false;
    bool needScrollPage = false;
    float pageActualPos = 0;
    float scrollPageSpeed = 0;

    std::vector<RoleMenuItem*> RoleMounts;  // one per stage, youngest first
    engine::Ref<RoleMenuItem> FirstPlaceHolderItem, LastPlaceHolderItem;
    std::vector<std::function<void(int)>> OnPageChange;  // told the new page

    // Makes the slots from the template for the given stages, once: later calls, and Init's, do nothing.
    void Build(int stageCount = StageCount);
    // Fills the slots from the reached level and lands on its stage without animation or sound.
    void Init();
    // Pages run 1 to PageCount - 1; any other number is taken to the nearer end.
    void ChangePage(int page, bool withAnim);
    // One page left for a negative direction, else right; nothing at the ends.
    void TurnPage(int direction);
    void ChangeStageTitle(int page);
    // The content x that centres page's slot.
    float GetPageX(int page) const;
    // The page whose slot lies under the view's centre with the content at xPos, always a real page.
    int NearByPage(float xPos) const;
    void ChangeSelectRole();
    void ShowSpotLight();
    void HideSpotLight();
    // The highest real page; 0 when there are no stages.
    int LastPage() const { return PageCount - 1; }
    float ContentX() const { return content ? content->anchoredPosition.x : 0.f; }

    void OnBeginDrag(const engine::PointerEventData& data) override;
    void OnEndDrag(const engine::PointerEventData& data) override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnGenderChange();
    float ItemScale(int index) const;
    void SetContentX(float x);

    bool built_ = false;
    ::Callback<> genderChange_;
    bool listening_ = false;
};

}  // namespace UI
