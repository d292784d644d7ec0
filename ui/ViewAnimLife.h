// Timeline clips that tell a view its enter or exit timeline has ended: placed over the whole asset,
// their end reaches the view's OnOpenAnimEnd / OnCloseAnimEnd.
#pragma once

#include <memory>

#include "engine/Object.h"
#include "engine/anim/Timeline.h"
#include "ui/BaseView.h"

namespace engine {
class AnimationClip;
}

namespace UI {

// The behaviour a life clip creates for one play: it holds the view and reports the end.
class EnterAnimTrack {
public:
    explicit EnterAnimTrack(BaseView* view) : view_(view) {}
    // The graph stopped: OnOpenAnimEnd on the view, nothing without one.
    void OnGraphStop();

private:
    engine::Ref<BaseView> view_;
};

class ExitAnimTrack {
public:
    explicit ExitAnimTrack(BaseView* view) : view_(view) {}
    void OnGraphStop();

private:
    engine::Ref<BaseView> view_;
};

class EnterAnimLife : public engine::TimelineClip {
public:
    // The view to tell; when unset, the view on the object that plays the timeline (the binding).
    engine::Ref<BaseView> HostView;

    EnterAnimTrack CreateTrack(engine::GameObject& owner) const;
    void OnEnd(engine::GameObject& owner) override;
};

class ExitAnimLife : public engine::TimelineClip {
public:
    engine::Ref<BaseView> HostView;

    ExitAnimTrack CreateTrack(engine::GameObject& owner) const;
    void OnEnd(engine::GameObject& owner) override;
};

// Assets of one animation clip (may be null: just the duration) and the matching life clip over it.
// The clip should not carry the end events of the animator clips (the stock ones do), or the view
// hears of the end twice, the first time early.
std::shared_ptr<engine::TimelineAsset> MakeEnterTimeline(std::shared_ptr<const engine::AnimationClip> clip,
                                                         float duration);
std::shared_ptr<engine::TimelineAsset> MakeExitTimeline(std::shared_ptr<const engine::AnimationClip> clip,
                                                        float duration);

}  // namespace UI
