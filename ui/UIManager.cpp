// The view manager: canvases per depth, showing and caching, closing, the back key, coordinates.
//
// Sections: canvases | showing | closing | back key | coordinates | root
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/BackKey.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "platform/IVideoADCallBack.h"
#include "platform/Platform.h"
#include "render/ClearDepthOrStencil.h"
#include "ui/UIInfo.h"

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using UI::BaseView;

namespace {

// The root canvas that draws t, or null when t is not under a canvas.
Canvas* CanvasAbove(const engine::Transform* t) {
    for (GameObject* go = t ? t->gameObject() : nullptr; go; go = go->Parent())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled()) return c->RootCanvas();
    return nullptr;
}

glm::vec2 ScreenToCanvas(const Canvas* canvas, glm::vec2 screen) {
    return canvas ? canvas->ScreenToCanvasPoint(screen) : screen;
}

glm::vec2 CanvasToScreen(const Canvas* canvas, glm::vec2 point) {
    return canvas ? canvas->CanvasToScreenPoint(point) : point;
}

// Local space of t to the space of its canvas (the world, for a transform under no canvas).
glm::mat4 ToCanvasMatrix(const Canvas* canvas, const engine::Transform& t) {
    if (canvas) return canvas->CanvasMatrix(t);
    if (auto* rt = dynamic_cast<const RectTransform*>(&t)) return rt->LocalToAncestorMatrix(nullptr);
    return t.LocalToWorldMatrix();
}

// Where the ray along z through a canvas point meets the plane z = 0 of the space `toCanvas` maps
// from; false (with the unprojected point) when that plane is seen edge-on.
bool CanvasPointToLocal(const glm::mat4& toCanvas, glm::vec2 canvasPoint, glm::vec2& local) {
    const glm::mat4 inv = glm::inverse(toCanvas);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(canvasPoint, 0, 1));
    const glm::vec3 d = glm::vec3(inv * glm::vec4(0, 0, 1, 0));
    if (!(std::abs(d.z) >= 1e-6f)) {
        local = {o.x, o.y};
        return false;
    }
    const glm::vec3 hit = o - d * (o.z / d.z);
    local = {hit.x, hit.y};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

void ResetLocal(engine::Transform* t) {
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    t->SetLocalScale({1, 1, 1});
}

}  // namespace

// ---- canvases

engine::Canvas* UIManager::GetRootCanvas(int depth) {
    if (auto it = canvasRoots_.find(depth); it != canvasRoots_.end() && it->second) return it->second.Get();
    GameObject* go = GameObject::CreateWith<RectTransform>("canvas_" + std::to_string(depth), gameObject());
    go->SetLayer(engine::kUiLayer);
    auto* canvas = go->AddComponent<Canvas>();
    go->AddComponent<engine::GraphicRaycaster>();
    auto* rt = static_cast<RectTransform*>(go->transform());
    ResetLocal(rt);
    canvas->overrideSorting = true;
    canvas->sortingOrder = depth;
    rt->StretchOverParent();
    canvasRoots_[depth] = canvas;
    return canvas;
}

// ---- showing

void UIManager::ShowUIWithEnter(UIData& pathData, OnOpenUIDelegate delOpen, std::any parm,
                                bool callAfterAnim) {
    ShowUI(
        pathData,
        [delOpen = std::move(delOpen), callAfterAnim](BaseView* view, const std::any& p) {
            if (!view) return;
            engine::Ref<BaseView> ref = view;
            view->OnEnter(
                p,
                [delOpen, ref, p] {
                    if (delOpen && ref) delOpen(ref.Get(), p);
                },
                callAfterAnim);
        },
        std::move(parm));
}

void UIManager::ShowUI(UIData& pathData, OnOpenUIDelegate delOpen, std::any parm) {
    BaseView* view = nullptr;
    if (BaseView* open = pathData.ViewInstance.Get(); open && IsOpen(open)) {
        // A second instance of an open entry would be orphaned by the cache on close; show this one
        // again on top instead, abandoning a close that may be under way.
        engine::Log::Debug("UIManager: view already open, shown again: " + pathData.Name);
        view = open;
        RemoveFromList(open);
        open->exitFinish_ = nullptr;
        open->closeFinish_ = nullptr;
    } else if (auto it = viewCache_.find(pathData.Name); it != viewCache_.end()) {
        // The slot stays (emptied) so that the next close reuses it instead of allocating a node.
        view = it->second.Get();
        it->second = nullptr;
    }
    Canvas* canvas = GetRootCanvas(pathData.Depth);
    if (!view) {
        GameObject* go = engine::Templates::Instantiate(ViewPrefix + pathData.Path, canvas->gameObject());
        if (!go) return;  // the templates logged the missing path
        view = go->GetComponent<BaseView>();
        if (!view) {
            engine::Log::Warning("UIManager: template has no view: " + pathData.Path);
            engine::Object::Destroy(go);
            return;
        }
        if (RectTransform* rt = view->mRectTransform()) rt->StretchOverParent();
    }

    engine::Transform* t = view->mTransform();
    t->SetParent(canvas->transform(), false);
    t->SetAsLastSibling();
    ResetLocal(t);
    if (auto* rt = dynamic_cast<RectTransform*>(t)) rt->anchoredPosition = {0, 0};
    t->SetLocalPosition({0, 0, pathData.ZOffset});

    view->gameObject()->SetActive(true);
    viewList_.emplace_back(view);
    pathData.ViewInstance = view;
    view->CurUIData = &pathData;

    if (delOpen) delOpen(view, parm);
}

bool UIManager::IsOpen(const BaseView* view) const {
    return std::any_of(viewList_.begin(), viewList_.end(), [&](const auto& r) { return r.Get() == view; });
}

bool UIManager::IsCached(const std::string& name) const {
    auto it = viewCache_.find(name);
    return it != viewCache_.end() && it->second;
}

BaseView* UIManager::GetTopView() {
    while (!viewList_.empty() && !viewList_.back()) viewList_.pop_back();
    return viewList_.empty() ? nullptr : viewList_.back().Get();
}

BaseView* UIManager::GetOpenedView(const UIData& uiData) {
    for (const auto& r : viewList_)
        if (BaseView* v = r.Get(); v && v->CurUIData == &uiData) return v;
    return nullptr;
}

// ---- closing

void UIManager::CloseUI(UIData& pathData, std::function<void()> closeFinish, bool withAnim) {
    CloseUI(pathData, pathData.ViewInstance.Get(), std::move(closeFinish), withAnim);
}

void UIManager::CloseUI(BaseView* view, std::function<void()> closeFinish, bool withAnim) {
    if (!view || !view->CurUIData) {
        engine::Log::Warning("UIManager: close of a view that was never shown");
        return;
    }
    CloseUI(*view->CurUIData, view, std::move(closeFinish), withAnim);
}

void UIManager::CloseUI(UIData& pathData, BaseView* view, std::function<void()> closeFinish, bool withAnim) {
    if (!view || !IsOpen(view)) {
        engine::Log::Warning("UIManager: close of a view that is not open: " + pathData.Name);
        return;
    }
    if (view->exitFinish_) {
        // Already closing (the back key pressed again during the exit animation, say): one recycle,
        // every caller's callback after it, and the animation is not restarted.
        auto pending = std::move(view->exitFinish_);
        view->exitFinish_ = [pending = std::move(pending), closeFinish = std::move(closeFinish)] {
            pending();
            if (closeFinish) closeFinish();
        };
        if (!withAnim) view->OnCloseAnimEnd();
        return;
    }
    // What the close needs waits on the view, so the exit callback holds two handles and fits a
    // function's own storage: closing a pop-up allocates nothing.
    engine::Ref<UIManager> self = this;
    engine::Ref<BaseView> ref = view;
    view->closeData_ = &pathData;
    view->closeFinish_ = std::move(closeFinish);
    view->OnExit(
        [self, ref] {
            BaseView* v = ref.Get();
            if (!v) return;
            auto finish = std::move(v->closeFinish_);
            v->closeFinish_ = nullptr;
            if (UIManager* m = self.Get(); m && v->closeData_) m->Recycle(*v->closeData_, v);
            if (finish) finish();
        },
        withAnim);
}

void UIManager::Recycle(UIData& pathData, BaseView* view) {
    if (pathData.NeedCache) {
        view->gameObject()->SetActive(false);
        auto& slot = viewCache_[pathData.Name];
        if (BaseView* old = slot.Get(); old && old != view) engine::Object::Destroy(old->gameObject());
        slot = view;
    } else {
        engine::Object::Destroy(view->gameObject());
    }
    if (pathData.ViewInstance == view) pathData.ViewInstance = nullptr;
    RemoveFromList(view);
}

void UIManager::RemoveFromList(BaseView* view) {
    viewList_.erase(std::remove_if(viewList_.begin(), viewList_.end(),
                                  [&](const auto& r) { return !r || r.Get() == view; }),
                   viewList_.end());
}

// ---- back key

void UIManager::Back(std::function<void()> closeFinish) {
    if (BaseView* top = GetTopView()) top->Back(std::move(closeFinish));
}

void UIManager::Awake() {
    SingletonComponent::Awake();
    if (RecordedInstance() != this) return;
    // The one handler of Escape for views: the manager hands it to the view shown last.
    backKeyId_ = engine::BackKey::Register([this] { Back(); }, this);
    // A rewarded video's answer goes to the open screen that asked for it, found by its view name.
    Platform::SetViewFinder([](std::string_view name) -> IVideoADCallBack* {
        UIData* data = UIInfo::FindByName(name);
        return data ? dynamic_cast<IVideoADCallBack*>(data->ViewInstance.Get()) : nullptr;
    });
}

void UIManager::OnDestroy() {
    if (backKeyId_) engine::BackKey::Unregister(backKeyId_);
    backKeyId_ = 0;
    if (RecordedInstance() == this) Platform::SetViewFinder(nullptr);
    SingletonComponent::OnDestroy();
}

// ---- stencil

void UIManager::ClearStencil(bool isOn) {
    if (!clearDepthLooked_) {
        clearDepthLooked_ = true;
        clearDepth_ = gameObject()->GetComponentInChildren<ClearDepthOrStencil>(true);
        if (!clearDepth_) engine::Log::Warning("UIManager: no ClearDepthOrStencil under the UI root");
    }
    const auto flags = isOn ? engine::CameraClearFlags::DepthOnly : engine::CameraClearFlags::Nothing;
    for (engine::Camera* camera : engine::Camera::All())
        if (camera && camera->isMain && camera != UICamera) camera->clearFlags = flags;
    if (UICamera) UICamera->clearFlags = flags;
    if (ClearDepthOrStencil* cd = clearDepth_.Get()) {
        cd->gameObject()->SetActive(!isOn);
        if (!isOn) cd->ClearStencil(false);
    }
}

// ---- coordinates

engine::Canvas* UIManager::OwnCanvas() const {
    return CanvasAbove(transform());
}

glm::vec2 UIManager::GetRectAnchoredPos(glm::vec2 screenPos, RectTransform* target) {
    if (!target) {
        engine::Log::Warning("UIManager: GetRectAnchoredPos without a target");
        return {0, 0};
    }
    Canvas* canvas = CanvasAbove(target);
    if (!canvas) canvas = OwnCanvas();
    glm::vec2 local;
    CanvasPointToLocal(ToCanvasMatrix(canvas, *target), ScreenToCanvas(canvas, screenPos), local);
    return local;
}

glm::vec2 UIManager::GetRectAnchoredPos(RectTransform* rect, RectTransform* target) {
    if (!rect) {
        engine::Log::Warning("UIManager: GetRectAnchoredPos without a source rect");
        return {0, 0};
    }
    return GetRectAnchoredPos(GetScreenPos(rect), target);
}

glm::vec2 UIManager::GetScreenPos(engine::Transform* target) {
    if (!target) return {0, 0};
    if (Canvas* canvas = CanvasAbove(target)) {
        const glm::vec4 p = canvas->CanvasMatrix(*target) * glm::vec4(0, 0, 0, 1);
        return CanvasToScreen(canvas, {p.x, p.y});
    }
    // An object of the game scene: the interface is drawn in canvas space, so it is the game's
    // camera that says where the object shows.
    engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 world = target->Position();
    if (!camera) return {world.x, world.y};
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

glm::vec3 UIManager::ScreenToWorldPoint(glm::vec2 screenPos) {
    RectTransform* rect = Rect();
    if (!rect) return {0, 0, 0};
    Canvas* canvas = OwnCanvas();
    const glm::mat4 toCanvas = ToCanvasMatrix(canvas, *rect);
    glm::vec2 local;
    if (!CanvasPointToLocal(toCanvas, ScreenToCanvas(canvas, screenPos), local)) return {0, 0, 0};
    // Interface objects' world positions are their laid-out local positions up the chain (the root
    // canvas writes them every frame).
    const glm::vec3 world = glm::vec3(rect->LocalToWorldMatrix() * glm::vec4(local, 0, 1));
    if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z)) return {0, 0, 0};
    return world;
}

glm::vec2 UIManager::ScreenToUIPos(glm::vec2 mousePos) {
    RectTransform* rect = Rect();
    return rect ? GetRectAnchoredPos(mousePos, rect) : mousePos;
}

float UIManager::UIWidth() const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    return rt ? rt->Rect().size.x : engine::kReferenceScreenWidth;
}

float UIManager::UIHeight() const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    return rt ? rt->Rect().size.y : engine::kReferenceScreenHeight;
}

void UIManager::TryMakeItemCenter(engine::ScrollRect* scrollView, RectTransform* item) {
    if (!scrollView || !item) {
        engine::Log::Warning("UIManager: TryMakeItemCenter without a scroll view or item");
        return;
    }
    GameObject* contentGo = scrollView->content.Get();
    auto* content = contentGo ? dynamic_cast<RectTransform*>(contentGo->transform()) : nullptr;
    GameObject* viewGo = scrollView->viewport ? scrollView->viewport.Get() : scrollView->gameObject();
    auto* view = viewGo ? dynamic_cast<RectTransform*>(viewGo->transform()) : nullptr;
    if (!content || !view) {
        engine::Log::Warning("UIManager: TryMakeItemCenter on a scroll view without content rect");
        return;
    }
    const float c = content->Rect().size.y, v = view->Rect().size.y;
    if (c <= v) return;
    const float y = item->anchoredPosition.y, h = item->Rect().size.y;
    content->anchoredPosition = {content->anchoredPosition.x, std::clamp(-(y - h / 2) - v / 2, 0.f, c - v)};
    // A fling still running would carry the list away from the item at once.
    scrollView->StopMovement();
}

// ---- root

engine::RectTransform* UIManager::Rect() {
    return mRectTransform();
}

UIManager* UIManager::BuildRoot() {
    if (UIManager* existing = RecordedInstance()) return existing;
    GameObject* root = GameObject::CreateWith<RectTransform>("UIRoot");
    root->SetLayer(engine::kUiLayer);
    // A root canvas of no graphics but the stencil-clear image: the depth canvases override sorting.
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 0;
    auto* rt = static_cast<RectTransform*>(root->transform());
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = canvas->CanvasSize();

    GameObject* clear = GameObject::CreateWith<RectTransform>("ClearDepth", root);
    clear->SetLayer(engine::kUiLayer);
    static_cast<RectTransform*>(clear->transform())->StretchOverParent();
    auto* image = clear->AddComponent<engine::Image>();
    image->raycastTarget = false;
    image->color = engine::Color(0, 0, 0, 0);  // it writes the stencil only; nothing shows
    clear->AddComponent<ClearDepthOrStencil>()->TargetImg = image;
    clear->SetActive(false);

    auto* manager = root->AddComponent<UIManager>();
    // The shared interface camera: coordinates go through it and its clear opens the interface pass.
    manager->UICamera = engine::Canvas::UiCamera();
    return manager;
}
