// Sections: stored flags and life; starting and ending lessons; the first two levels; the prop
// lessons; the highlight; the play controller's moments.
#include "meta/GuideController.h"

#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Shader.h"
#include "kit/PrefsItem.h"
#include "progress/IGameController.h"
#include "progress/PropsData.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "render/CameraController.h"

namespace {
// An unset or destroyed reference is skipped, so a scene built without one of the pointers still
// runs its lessons.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Without a recorded play controller this does nothing; the ban is a flag on that controller, not
// state kept here.
void BanPlay(bool ban) {
    if (PlayController* play = PlayController::RecordedInstance()) play->BanOperation = ban;
}
}  // namespace

// ---- stored flags and life ----

OrvaneKit::PrefsBool& GuideController::hasGuideLevel1() {
    // Built on the first call and then shared by the getter and the setter below. The accessors
    // that return the item start with a small letter, the public ones with a capital.
    static OrvaneKit::PrefsBool item("HasGuideLevel1", false);
    return item;
}
OrvaneKit::PrefsBool& GuideController::hasGuideLevel2() {
    static OrvaneKit::PrefsBool item("HasGuideLevel2", false);
    return item;
}
OrvaneKit::PrefsBool& GuideController::hasGuidePropRetract() {
    static OrvaneKit::PrefsBool item("HasGuidePropRetract", false);
    return item;
}
OrvaneKit::PrefsBool& GuideController::hasGuidePropShuffle() {
    static OrvaneKit::PrefsBool item("HasGuidePropShuffle", false);
    return item;
}
bool GuideController::HasGuideLevel1() {
    return hasGuideLevel1().Get();
}
void GuideController::HasGuideLevel1(bool value) {
    hasGuideLevel1().Set(value);
}
bool GuideController::HasGuideLevel2() {
    return hasGuideLevel2().Get();
}
void GuideController::HasGuideLevel2(bool value) {
    hasGuideLevel2().Set(value);
}
bool GuideController::HasGuidePropRetract() {
    return hasGuidePropRetract().Get();
}
void GuideController::HasGuidePropRetract(bool value) {
    hasGuidePropRetract().Set(value);
}
bool GuideController::HasGuidePropShuffle() {
    return hasGuidePropShuffle().Get();
}
void GuideController::HasGuidePropShuffle(bool value) {
    hasGuidePropShuffle().Set(value);
}

void GuideController::Awake() {
    SingletonComponent::Awake();
    // A duplicate component stops here, so it can't take the play controller's callbacks away from
    // the recorded one.
    if (RecordedInstance() != this) return;
    PlayController* play = PlayController::Instance();
    // The callbacks are stored in another object and may be called after this component is gone.
    // Each one tests the reference first instead of relying on a raw this.
    engine::Ref<GuideController> self(this);
    play->OnGuideBottleLifted = [self](Bottle* b) {
        if (self) self->OnBottleLifted(b);
    };
    play->OnGuidePourStarted = [self](Bottle* a, Bottle* b) {
        if (self) self->OnPourStarted(a, b);
    };
    play->OnGuidePourRefused = [self] {
        if (self) self->OnPourRefused();
    };
    play->OnGuidePourEnded = [self](Bottle* a, Bottle* b) {
        if (self) self->OnPourEnded(a, b);
    };
}

void GuideController::OnDestroy() {
    // Only the recorded instance filled these callbacks in Awake. A duplicate that cleared them
    // while being destroyed would leave the live one deaf to every lift and pour.
    if (RecordedInstance() == this) {
        if (PlayController* play = PlayController::RecordedInstance()) {
            play->OnGuideBottleLifted = nullptr;
            play->OnGuidePourStarted = nullptr;
            play->OnGuidePourRefused = nullptr;
            play->OnGuidePourEnded = nullptr;
        }
    }
    SingletonComponent::OnDestroy();
}

bool GuideController::PlayingCurrentLevel(int level) {
    IGameController* gc = IGameController::Instance();
    // False without a game controller and while an old level is replayed. A player who goes back
    // to level 5 therefore doesn't get the shuffle lesson there.
    return gc && !gc->CurrentPlayOldLevel() && gc->CurrentPlayLevel() == level;
}

void GuideController::OpenLesson(GuideType lesson, std::function<void()> onClose) {
    // When no screen is connected, onClose is dropped with the call. The flag it would have stored
    // stays false, so the lesson still counts as not completed.
    if (screens.OpenLesson)
        screens.OpenLesson(lesson, std::move(onClose));
    else
        engine::Log::Warning("guide: no pop-up to open for the lesson");
}

void GuideController::PointAtButton(GuideType lesson) {
    if (screens.PointAtButton)
        screens.PointAtButton(lesson);
    else
        engine::Log::Warning("guide: no button to point at");
}

// ---- starting and ending lessons ----

void GuideController::StartGuide(GuideType guideType) {
    // The state is set before any visuals. Retract and Shuffle get nothing more here: their
    // visuals come from StartGuidePropRetract and StartGuidePropShuffle, which set the same three
    // fields themselves.
    CurGuide = guideType;
    AlreadyGuide = true;
    IsGuide = true;
    if (guideType == GuideType::Level2) {
        InitGuideLevel2();
    } else if (guideType == GuideType::Level1) {
        InitGuideLevel1();
        GuideLevel1Click();
    }
}

void GuideController::FinishGuide(GuideType) {
    // Cleared first, so a shuffle pointer still waiting in DelayRun finds no running lesson and
    // returns. Level2 has no case below: its root stays shown until FinishAllGuide.
    IsGuide = false;
    switch (CurGuide) {
        case GuideType::Level1:
            Show(GuideLevel1Root, false);
            break;
        case GuideType::Retract:
            FinishGuidePropRetract();
            break;
        case GuideType::Shuffle:
            FinishGuidePropShuffle();
            break;
        default:
            break;
    }
}

void GuideController::FinishAllGuide() {
    // Both roots, the highlight and the mask are reset whatever CurGuide was, because a lesson
    // that already ended still leaves its name there. Clearing AlreadyGuide is what lets the next
    // level start a lesson.
    CurGuide = GuideType::None;
    AlreadyGuide = IsGuide = false;
    Show(GuideLevel1Root, false);
    Show(GuideLevel2Root, false);
    ClearAllCmdBuf();
    SetGuideMask(false);
}

// ---- the first two levels ----

void GuideController::InitGuideLevel1() {
    // The pointers go off before the root comes on, so none left from an earlier run shows with
    // it.
    Show(TransferGo, false);
    Show(ClickRightGo, false);
    Show(ClickLeftGo, false);
    Show(GuideLevel1Root, true);
}

void GuideController::GuideLevel1Click() {
    // The state before a lift: the hand is on the right-hand bottle and TransferGo is visible.
    // OnPourRefused returns to it as well.
    Show(ClickLeftGo, false);
    Show(ClickRightGo, true);
    Show(TransferGo, true);
}

void GuideController::GuideLevel1Transfer(bool toLeft) {
    Show(TransferGo, false);
    Show(ClickLeftGo, toLeft);
    Show(ClickRightGo, !toLeft);
}

void GuideController::InitGuideLevel2() {
    Show(GuideLevel2Root, true);
    // The flag is stored when the pop-up closes, not when it opens, so a player who leaves in
    // between has not completed the lesson.
    DelayRun([this] { OpenLesson(GuideType::Level2, [] { HasGuideLevel2(true); }); }, Level2PopDelay);
}

// ---- the prop lessons ----

void GuideController::StartGuidePropRetract(Bottle*, Bottle*) {
    // Called as the pour begins. Play is banned at once, but nothing is shown until OnPourEnded
    // passes the two bottles to GuideClickBtnRetract; that is why the bottles are not needed here.
    CurGuide = GuideType::Retract;
    AlreadyGuide = IsGuide = true;
    BanPlay(true);
}

void GuideController::GuideClickBtnRetract(Bottle* a, Bottle* b) {
    PointAtButton(GuideType::Retract);
    SetGuideMask(true);
    // Must come before the new items: it enables the renderers of an earlier highlight again, and
    // AddItemToBuf skips those that are disabled.
    ClearAllCmdBuf();
    if (a) AddItemToBuf(a->gameObject());
    if (b) AddItemToBuf(b->gameObject());
    OpenLesson(GuideType::Retract);
}

void GuideController::FinishGuidePropRetract() {
    ClearAllCmdBuf();
    SetGuideMask(false);
}

void GuideController::StartGuidePropShuffle(Bottle* select) {
    // The mask and the highlighted bottle appear at once; the pointer and the pop-up follow after
    // ShufflePointerDelay.
    CurGuide = GuideType::Shuffle;
    AlreadyGuide = IsGuide = true;
    SetGuideMask(true);
    ClearAllCmdBuf();
    if (select) AddItemToBuf(select->gameObject());
    // Banned at once, not with the pointer: a pour in the half second before it would put the lifted
    // bottle down, and the shuffle the lesson asks for needs it lifted.
    BanPlay(true);
    DelayRun(
        [this] {
            // The lesson may have been ended by a new level in the meantime.
            if (!IsGuide || CurGuide != GuideType::Shuffle) return;
            PointAtButton(GuideType::Shuffle);
            OpenLesson(GuideType::Shuffle);
        },
        ShufflePointerDelay);
}

void GuideController::FinishGuidePropShuffle() {
    ClearAllCmdBuf();
    SetGuideMask(false);
}

// ---- the highlight ----

void GuideController::AddItemToBuf(engine::GameObject* go) {
    if (!go) return;
    engine::Camera* cam = CameraController::Instance()->MainCam();
    if (!cam) {
        engine::Log::Warning("guide: no main camera to highlight on");
        return;
    }
    auto list = std::make_shared<engine::CommandList>();
    // Only what shows now: a part the bottle keeps hidden (a plug not yet earned) stays hidden.
    for (engine::RenderComponent* r : go->GetComponentsInChildren<engine::RenderComponent>()) {
        // This also makes a second call for the same object harmless to the bookkeeping: its
        // renderers are already off, so none is recorded twice, though another, empty list is
        // attached.
        if (!r->Enabled()) continue;
        std::shared_ptr<engine::Material> shared = r->SharedMaterial();
        list->DrawRenderer(r, shared);
        // The list draws the part from now on; left enabled, it would be drawn in the ordinary
        // pass too. bufRenders_ remembers it so that ClearAllCmdBuf enables just the parts
        // switched off here.
        r->SetEnabled(false);
        bufRenders_.emplace_back(r);
        if (engine::Log::Enabled())
            engine::Log::Debug("render " + go->Name() + " " +
                               (shared && shared->GetShader() ? shared->GetShader()->Name() : std::string("-")));
    }
    // Attached before the move below, which leaves this pointer empty.
    cam->AddCommandList(list);
    cmdBufs_.push_back(std::move(list));
}

void GuideController::ClearAllCmdBuf() {
    // The camera may already be gone when a lesson is cleared. The lists are then simply dropped,
    // and the renderers are still enabled below.
    if (CameraController* cams = CameraController::RecordedInstance())
        if (engine::Camera* cam = cams->MainCam())
            for (const auto& list : cmdBufs_) cam->RemoveCommandList(list);
    cmdBufs_.clear();
    for (const auto& r : bufRenders_)
        if (engine::RenderComponent* renderer = r.Get()) renderer->SetEnabled(true);
    bufRenders_.clear();
}

void GuideController::SetGuideMask(bool on) {
    // Recorded even when there is no camera controller to stop. Switching off looks only for a
    // recorded one, since without it there is no mask to remove.
    maskOn_ = on;
    if (on)
        CameraController::Instance()->StartGuideMask();
    else if (CameraController* cams = CameraController::RecordedInstance())
        cams->StopGuideMask();
}

// ---- the play controller's moments ----

void GuideController::OnBottleLifted(Bottle* lifted) {
    if (!lifted) return;
    if (IsGuide && CurGuide == GuideType::Level1) {
        // The pointer goes to the side opposite the lifted bottle: at x = 1.5 toLeft is true and
        // the left pointer shows, at x = -1.5 the right one. Exactly 0 counts as left-hand, so it
        // points right.
        GuideLevel1Transfer(lifted->transform()->Position().x > 0);
        // Asked on each lift of the lesson, so the pop-up can open again until closing it has
        // stored the flag.
        if (!HasGuideLevel1()) OpenLesson(GuideType::Level1, [] { HasGuideLevel1(true); });
        return;
    }
    // The shuffle lesson needs shuffles in hand: the introduction grants them.
    if (!IsGuide && !AlreadyGuide && PlayingCurrentLevel(5) && !HasGuidePropShuffle() &&
        PropsData::ShuffleUnlock())
        StartGuidePropShuffle(lifted);
}

void GuideController::OnPourStarted(Bottle* from, Bottle* to) {
    // The first pour that starts ends the level 1 lesson. AlreadyGuide stays set, so no prop
    // lesson can follow in the same level.
    if (IsGuide && CurGuide == GuideType::Level1) {
        FinishGuide(GuideType::Level1);
        return;
    }
    // The same gate as for the shuffle lesson, but for level 3 and retracts: no lesson yet in this
    // level, not completed before, and the prop unlocked.
    if (!IsGuide && !AlreadyGuide && PlayingCurrentLevel(3) && !HasGuidePropRetract() &&
        PropsData::RetractUnlock())
        StartGuidePropRetract(from, to);
}

void GuideController::OnPourRefused() {
    // The refused pour leaves the pointer aimed at a target for the lifted bottle, so the pointers
    // return to asking for a lift.
    if (IsGuide && CurGuide == GuideType::Level1) GuideLevel1Click();
}

void GuideController::OnPourEnded(Bottle* from, Bottle* to) {
    // The undo button is offered only once the pour is over. Both bottles are highlighted, as the
    // pour changed both.
    if (IsGuide && CurGuide == GuideType::Retract) GuideClickBtnRetract(from, to);
}
