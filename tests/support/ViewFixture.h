// A UI root built fresh for every test, and small view templates of the test's own (a rect, a probe
// view and, when asked, an animator playing the stock clips) so view tests do not depend on content.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/anim/Animator.h"
#include "tests/support/EngineFixture.h"
#include "ui/BaseView.h"
#include "ui/PanelMenuBase.h"
#include "ui/UIManager.h"
#include "ui/ViewAnims.h"

namespace testsupport {

// Records what the manager and the animations did to it, in order, into its journal.
template <class Base>
class ProbeOf : public Base {
public:
    using Callback = UI::BaseView::Callback;
    std::vector<std::string> journal;
    int enters = 0;
    std::any lastParm;

    void OnEnter(std::any parm, Callback finish, bool callAfterAnim) override {
        ++enters;
        lastParm = parm;
        journal.push_back("enter");
        Base::OnEnter(std::move(parm), std::move(finish), callAfterAnim);
    }
    void OnOpenAnimEnd() override {
        journal.push_back("openEnd");
        Base::OnOpenAnimEnd();
    }
    void OnCloseAnimEnd() override {
        journal.push_back("closeEnd");
        Base::OnCloseAnimEnd();
    }
};
using ProbeView = ProbeOf<UI::BaseView>;
using ProbePanel = ProbeOf<UI::PanelMenuBase>;

struct ViewTemplate {
    bool animated = true;   // an animator with the stock pop clips, enter and exit
    bool panel = false;     // a PanelMenuBase page instead of a plain view
    int* builds = nullptr;  // counts instantiations
};

// Registers "UI/" + path.
inline void RegisterView(const std::string& path, ViewTemplate options = {}) {
    engine::Templates::Register("UI/" + path, [options](engine::GameObject* parent) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Probe", parent);
        UI::BaseView* view = options.panel ? static_cast<UI::BaseView*>(go->AddComponent<ProbePanel>())
                                           : go->AddComponent<ProbeView>();
        if (options.animated) {
            auto* animator = go->AddComponent<engine::Animator>();
            animator->SetController(
                UI::ViewAnims::MakeController(UI::ViewAnims::PopIn(), UI::ViewAnims::PopOut()));
            view->HasEnterAnim = view->HasExitAnim = true;
        }
        if (options.builds) ++*options.builds;
        return go;
    });
}

inline ProbeView* Probe(UI::BaseView* view) {
    return dynamic_cast<ProbeView*>(view);
}

class ViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = UIManager::BuildRoot();
    }
    // Frames enough for any stock clip to end (the animator takes one frame to leave its state).
    void AnimFrames() { Frames(static_cast<int>(UI::ViewAnims::Duration * 60) + 4); }

    UIManager* manager = nullptr;
};

}  // namespace testsupport
