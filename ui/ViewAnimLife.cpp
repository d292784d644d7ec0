// The life clips of view timelines: their end tells the view that its animation ended.
#include "ui/ViewAnimLife.h"

#include "engine/GameObject.h"
#include "engine/anim/AnimationClip.h"

namespace UI {
namespace {
// Builds view timelines and turns the end of their life clip into a call on the view. OnEnd makes
// a fresh track and stops it at once, so no track is kept from the start of a play. The view is
// looked up only at that moment: the bound HostView while it is alive, else the BaseView on the
// object playing the timeline. When neither exists the track holds null and the end passes
// silently.
BaseView* Resolve(const engine::Ref<BaseView>& bound, engine::GameObject& owner) {
    if (bound) return bound.Get();
    return owner.GetComponent<BaseView>();
}

template <class Life>
std::shared_ptr<engine::TimelineAsset> MakeTimeline(std::shared_ptr<const engine::AnimationClip> clip,
                                                    float duration) {
    auto asset = std::make_shared<engine::TimelineAsset>();
    if (clip) asset->AddAnimation(0, clip, duration);
    // HostView stays unset here, so the end goes to whichever view sits on the playing object.
    asset->AddClip(0, duration, std::make_shared<Life>());
    return asset;
}
}  // namespace

void EnterAnimTrack::OnGraphStop() {
    if (BaseView* view = view_.Get()) view->OnOpenAnimEnd();
}

void ExitAnimTrack::OnGraphStop() {
    if (BaseView* view = view_.Get()) view->OnCloseAnimEnd();
}

EnterAnimTrack EnterAnimLife::CreateTrack(engine::GameObject& owner) const {
    return EnterAnimTrack(Resolve(HostView, owner));
}

void EnterAnimLife::OnEnd(engine::GameObject& owner) {
    CreateTrack(owner).OnGraphStop();
}

ExitAnimTrack ExitAnimLife::CreateTrack(engine::GameObject& owner) const {
    return ExitAnimTrack(Resolve(HostView, owner));
}

void ExitAnimLife::OnEnd(engine::GameObject& owner) {
    CreateTrack(owner).OnGraphStop();
}

std::shared_ptr<engine::TimelineAsset> MakeEnterTimeline(std::shared_ptr<const engine::AnimationClip> clip,
                                                         float duration) {
    return MakeTimeline<EnterAnimLife>(std::move(clip), duration);
}

std::shared_ptr<engine::TimelineAsset> MakeExitTimeline(std::shared_ptr<const engine::AnimationClip> clip,
                                                        float duration) {
    return MakeTimeline<ExitAnimLife>(std::move(clip), duration);
}

}  // namespace UI
