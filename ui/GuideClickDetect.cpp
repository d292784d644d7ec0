// Passing a tap on: what lies under the pop-up is found by asking the event system with the pop-up's
// own graphics out of the way, whatever of it (catcher, teacher, speech box) the tap landed on.
#include "ui/GuideClickDetect.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "ui/GuideInfoPop.h"

namespace UI {

void GuideClickDetect::Awake() {
    for (engine::GameObject* go = gameObject(); go; go = go->Parent())
        if (auto* pop = go->GetComponent<GuideInfoPop>()) {
            HostGuide = pop;
            return;
        }
}

engine::PointerEvents::Hit GuideClickDetect::HitUnderPop(glm::vec2 screenPoint) {
    GuideInfoPop* pop = HostGuide.Get();
    engine::GameObject* root = pop ? pop->gameObject() : gameObject();
    // Only for the length of one raycast: nothing is drawn or laid out in between.
    std::vector<engine::Graphic*> muted;
    for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>(true))
        if (g->raycastTarget) {
            g->raycastTarget = false;
            muted.push_back(g);
        }
    const engine::PointerEvents::Hit hit = engine::PointerEvents::RaycastScreen(screenPoint);
    for (engine::Graphic* g : muted) g->raycastTarget = true;
    return hit;
}

namespace {
// The nearest object from go upwards with an enabled click handler, and that handler's object.
engine::GameObject* ClickHandlerObject(engine::GameObject* go) {
    for (; go; go = go->Parent())
        for (const auto& c : go->Components())
            if (c->IsActiveAndEnabled() && !c->IsDestroyRequested() &&
                dynamic_cast<engine::IPointerClickHandler*>(c.get()))
                return go;
    return nullptr;
}
}  // namespace

void GuideClickDetect::OnPointerClick(const engine::PointerEventData& data) {
    engine::Log::Debug("pointer click");
    GuideInfoPop* pop = HostGuide.Get();
    if (!pop) return;
    if (pop->CanPassEvent()) {
        const engine::PointerEvents::Hit hit = HitUnderPop(data.position);
        if (engine::GameObject* target = ClickHandlerObject(hit.object)) {
            engine::Log::Debug("Passing on click to " + target->Name());
            engine::PointerEventData passed = data;
            passed.hitObject = hit.object;
            passed.worldPosition = hit.worldPosition;
            // By index with a reference per call: a handler may open or close views.
            engine::Ref<engine::GameObject> owner = target;
            for (std::size_t i = 0; owner && i < target->Components().size(); ++i) {
                engine::Ref<engine::Component> c = target->Components()[i].get();
                if (auto* h = dynamic_cast<engine::IPointerClickHandler*>(c.Get());
                    h && c->IsActiveAndEnabled() && !c->IsDestroyRequested())
                    h->OnPointerClick(passed);
            }
        }
    }
    // The pop-up may have been closed by what the tap reached; the rule still sees its flags.
    if (HostGuide) HostGuide->OnNextBtnClick();
}

}  // namespace UI
