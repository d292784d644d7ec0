// The one owner of every view: loads templates on first need, places them on a canvas per depth, keeps
// the open list (the last shown on top, who gets the back key) and the cache of closed views, and
// converts between screen points and interface rectangles.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "kit/SingletonComponent.h"
#include "ui/BaseView.h"
#include "ui/UIData.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

class ClearDepthOrStencil;

class UIManager : public OrvaneKit::SingletonComponent<UIManager> {
public:
    static constexpr const char* ViewPrefix = "UI/";

    // True while the full-screen cut transition runs: no view takes input then.
    bool IsCutTo = false;
    // The camera the interface is drawn with (engine::Canvas::UiCamera() by BuildRoot).
    engine::Camera* UICamera = nullptr;

    using OnOpenUIDelegate = std::function<void(UI::BaseView*, const std::any&)>;

    // Shows the entry and runs its enter sequence; delOpen runs at once (callAfterAnim false) or
    // when the enter animation has ended.
    void ShowUIWithEnter(UIData& pathData, OnOpenUIDelegate delOpen = {}, std::any parm = {},
                         bool callAfterAnim = true);
    // Shows the entry without its enter sequence (preloading); delOpen runs at once. A missing
    // template logs one warning and shows nothing.
    void ShowUI(UIData& pathData, OnOpenUIDelegate delOpen = {}, std::any parm = {});
    // closeFinish runs once the view has been recycled.
    void CloseUI(UIData& pathData, std::function<void()> closeFinish = {}, bool withAnim = true);
    void CloseUI(UI::BaseView* view, std::function<void()> closeFinish = {}, bool withAnim = true);
    void CloseUI(UIData& pathData, UI::BaseView* view, std::function<void()> closeFinish, bool withAnim);
    // Back on the view shown last; nothing when none is open.
    void Back(std::function<void()> closeFinish = {});

    // The view shown last, or null.
    UI::BaseView* GetTopView();
    // The first open view shown as uiData, or null.
    UI::BaseView* GetOpenedView(const UIData& uiData);
    // Open views, oldest first (destroyed ones read null).
    const std::vector<engine::Ref<UI::BaseView>>& ViewList() const { return viewList_; }
    // True when a closed instance of that name waits for reuse.
    bool IsCached(const std::string& name) const;
    // The canvas "canvas_{depth}" under the root, made on first request; never destroyed.
    engine::Canvas* GetRootCanvas(int depth);
    // isOn true: game and interface cameras clear depth only, the stencil-clear image hides; false:
    // cameras clear nothing and the image shows, keeping the stencil.
    void ClearStencil(bool isOn);

    // Screen points are reference-screen points (720 x 1280, bottom-left origin).
    // The point of target's local rectangle space under screenPos.
    glm::vec2 GetRectAnchoredPos(glm::vec2 screenPos, engine::RectTransform* target);
    // Where rect sits, in target's local rectangle space (for flights between parents).
    glm::vec2 GetRectAnchoredPos(engine::RectTransform* rect, engine::RectTransform* target);
    // The screen point of target (an interface element, or a world object seen by the main camera).
    glm::vec2 GetScreenPos(engine::Transform* target);
    // The world point on the UI root's plane under screenPos; zero when the projection fails.
    glm::vec3 ScreenToWorldPoint(glm::vec2 screenPos);
    // The point of the UI root's rectangle space under mousePos.
    glm::vec2 ScreenToUIPos(glm::vec2 mousePos);
    // Size of the whole interface, in canvas units.
    float UIWidth() const;
    float UIHeight() const;
    float UIWidthHalf() const { return UIWidth() * 0.5f; }
    float UIHeightHalf() const { return UIHeight() * 0.5f; }
    // Scrolls a vertical scroll view so that item is centred, within the content's ends.
    static void TryMakeItemCenter(engine::ScrollRect* scrollView, engine::RectTransform* item);

    // The UI root rectangle (the whole interface; effects parent here).
    engine::RectTransform* Rect();
    // Builds the UI root "UIRoot" (rect, root canvas, stencil-clear child, manager) in the scene, or
    // returns the manager already recorded.
    static UIManager* BuildRoot();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Recycle(UIData& pathData, UI::BaseView* view);
    void RemoveFromList(UI::BaseView* view);
    bool IsOpen(const UI::BaseView* view) const;
    engine::Canvas* OwnCanvas() const;

    std::map<int, engine::Ref<engine::Canvas>> canvasRoots_;
    std::map<std::string, engine::Ref<UI::BaseView>> viewCache_;
    std::vector<engine::Ref<UI::BaseView>> viewList_;
    engine::Ref<ClearDepthOrStencil> clearDepth_;
    bool clearDepthLooked_ = false;
    int backKeyId_ = 0;
};
