// The tutorial's conductor: which lesson runs in this level, which lessons were ever completed, the
// pointers of the first two levels, the ban on play while a prop lesson waits for its button, and the
// bottles lifted above the darkening mask. At most one lesson starts per level.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "kit/SingletonComponent.h"

class Bottle;

namespace OrvaneKit {
class PrefsBool;
}
namespace engine {
class CommandList;
class RenderComponent;
}  // namespace engine

enum class GuideType : int { None = 0, Level1 = 1, Level2 = 2, Retract = 3, Shuffle = 4 };

class GuideController : public OrvaneKit::SingletonComponent<GuideController> {
public:
    // Seconds from the level 2 hint to its pop-up, and from the shuffle lesson's start to its pointer.
    static constexpr float Level2PopDelay = 0.7f;
    static constexpr float ShufflePointerDelay = 0.5f;

    // The screens a lesson opens live above this layer; the game connects them (unset: skipped with
    // a warning, and the lesson goes on without them).
    struct Screens {
        // Opens the guide pop-up without its backdrop and plays the lesson's sequence (placed high for
        // the prop lessons); onClose runs once it has closed (may be empty).
        std::function<void(GuideType lesson, std::function<void()> onClose)> OpenLesson;
        // The in-level menu points at the prop button of the lesson and lets it through the ban.
        std::function<void(GuideType lesson)> PointAtButton;
    };
    Screens screens;

    // The lesson started last in this level (kept after it ends, until the next level starts).
    GuideType CurGuide = GuideType::None;
    // A lesson has been started in this level.
    bool AlreadyGuide = false;
    // A lesson runs now.
    bool IsGuide = false;

    // Scene content; set by the scene's builder.
    engine::Ref<engine::GameObject> GuideLevel1Root;
    engine::Ref<engine::GameObject> ClickLeftGo;   // points at the left-hand bottle
    engine::Ref<engine::GameObject> ClickRightGo;  // points at the right-hand bottle
    engine::Ref<engine::GameObject> TransferGo;    // shown before the first lift
    engine::Ref<engine::GameObject> GuideLevel2Root;

    // The stored lesson flags.
    static bool HasGuideLevel1();
    static void HasGuideLevel1(bool value);
    static bool HasGuideLevel2();
    static void HasGuideLevel2(bool value);
    static bool HasGuidePropRetract();
    static void HasGuidePropRetract(bool value);
    static bool HasGuidePropShuffle();
    static void HasGuidePropShuffle(bool value);

    void StartGuide(GuideType guideType);
    // Ends the visuals of CurGuide (the argument is not consulted; the lesson started is the one that
    // ends) and clears IsGuide only, so no second lesson starts in this level.
    void FinishGuide(GuideType guideType = GuideType::None);
    // A new level: nothing of the last level's lesson remains.
    void FinishAllGuide();

    void InitGuideLevel1();
    void GuideLevel1Click();
    void GuideLevel1Transfer(bool toLeft);
    void InitGuideLevel2();

    void StartGuidePropRetract(Bottle* a, Bottle* b);
    void GuideClickBtnRetract(Bottle* a, Bottle* b);
    void FinishGuidePropRetract();
    void StartGuidePropShuffle(Bottle* select);
    void FinishGuidePropShuffle();

    // The highlight: go's renderers are hidden from the main camera's ordinary pass and drawn by a
    // command list after its image effects, above the darkening mask, until ClearAllCmdBuf.
    void AddItemToBuf(engine::GameObject* go);
    void ClearAllCmdBuf();
    // The command lists this attached to the main camera, one per highlighted object.
    const std::vector<std::shared_ptr<engine::CommandList>>& CmdBufs() const { return cmdBufs_; }
    // The renderers hidden while their lists draw them (destroyed ones read null).
    const std::vector<engine::Ref<engine::RenderComponent>>& BufRenders() const { return bufRenders_; }
    // The table around the highlighted bottles is darkened.
    bool MaskOn() const { return maskOn_; }

    // The play controller's moments, as the lessons watch them.
    void OnBottleLifted(Bottle* lifted);
    void OnPourStarted(Bottle* from, Bottle* to);
    void OnPourRefused();
    void OnPourEnded(Bottle* from, Bottle* to);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static OrvaneKit::PrefsBool& hasGuideLevel1();
    static OrvaneKit::PrefsBool& hasGuideLevel2();
    static OrvaneKit::PrefsBool& hasGuidePropRetract();
    static OrvaneKit::PrefsBool& hasGuidePropShuffle();
    // The level being played is the player's current one, numbered level.
    static bool PlayingCurrentLevel(int level);
    void OpenLesson(GuideType lesson, std::function<void()> onClose = {});
    void PointAtButton(GuideType lesson);
    // The camera's darkening around the highlighted bottles.
    void SetGuideMask(bool on);

    std::vector<std::shared_ptr<engine::CommandList>> cmdBufs_;
    std::vector<engine::Ref<engine::RenderComponent>> bufRenders_;
    bool maskOn_ = false;
};
