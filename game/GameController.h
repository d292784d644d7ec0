// The conductor of the game scene: configures the device, graphics and views at start-up, repairs the
// level progress, chooses what the player sees first, sets up every level, finishes a won level and
// leads from the solved table through the unlock screens to the results. Installs itself as the
// screens' IGameController.
#pragma once

#include <functional>

#include "engine/Routine.h"
#include "kit/SingletonComponent.h"
#include "progress/IGameController.h"

class UIData;

namespace OrvaneKit {
class PrefsBool;
}

class GameController : public OrvaneKit::SingletonComponent<GameController>, public IGameController {
public:
    static constexpr int TargetFrameRate = 60;
    static constexpr int TweenCapacity = 200, SequenceCapacity = 50;
    static constexpr float FinishFlowDelay = 2.5f;  // seconds from the solved table to the next screen
    static constexpr float MusicDuration = 0.5f;    // seconds of the start-up music's fade

    // What SetupGraphics chose. Our shaders have one level of detail each, so nothing reads the
    // levels yet; they are kept for the shaders that will offer cheaper variants.
    struct GraphicsLevels {
        int cartoonLod = 0;  // 0: the shader is not there
        int waterLod = 0;
        int bottleLod = 0;
        int antiAliasing = 0;  // samples; 0 off
        bool allowMsaa = false;
    };
    static constexpr const char* CartoonShaderName = "Glassworks/RolePart";
    static constexpr const char* WaterShaderName = "Glassworks/Liquid";
    static constexpr const char* BottleShaderName = "Glassworks/Glass";

    bool EnableLog = true;  // whether the engine's log writes anything

    // The level being played, and whether it is a replay of a level already won.
    int CurrentPlayLevel() const override { return currentPlayLevel_; }
    void CurrentPlayLevel(int level) { currentPlayLevel_ = level; }
    bool CurrentPlayOldLevel() const override { return currentPlayOldLevel_; }
    void CurrentPlayOldLevel(bool old) { currentPlayOldLevel_ = old; }
    // No level has been set up since the app started.
    bool isFirstCreateGame = true;

    // The app had never run before this start ("IsFirstPlay", true on a fresh install).
    static bool IsFirstPlay();
    static void IsFirstPlay(bool value);
    // This run is the app's first.
    bool CurrentIsFirstPlay() const { return currentIsFirstPlay_; }

    // Sets up a level: the reached one, or oldLevel as a replay (isOldLevel).
    void CreateNewGame(bool isOldLevel, int oldLevel) override;
    // The table is solved: pays and records the win, then after 2.5 s (none with withoutDelay) the
    // unlock screen due or the results.
    void GameFinish(bool withoutDelay);
    engine::Routine GameFinishFlow(float delay);
    // The game scene's loading bar has finished.
    void OnFakeLoadingFinish();
    void SetupGraphics();
    const GraphicsLevels& Graphics() const { return graphics_; }
    // Opens and at once closes each of the thirteen views players meet first, so they are built and
    // cached before they are needed.
    void PreloadAllUIPage();
    void PreloadUIPage(UIData& ui, bool withEnter);
    // Tells the host about the first run (time since start, level); only during the first run.
    void SaveDataToAndroid();

    // Levels set up since the app started (a restart counts): autoplay and tests tell set-ups apart.
    int SetUpCount() const { return setUpCount_; }
    // The entry's template holds a screen of its own, not the bare frame that stands in for a screen
    // still to come (that frame has no way out).
    static bool IsScreenBuilt(UIData& entry);
    // The finish flow is waiting or showing an unlock screen.
    bool FinishFlowRunning() const { return finishFlowRunning_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

private:
    static OrvaneKit::PrefsBool& isFirstPlay();
    // Opens entry; false (nothing opened) when its screen is not built yet.
    bool OpenUnlockView(UIData& entry);
    void OpenSettlement();
    void StartFirstRunGuide();
    // The first run's gender menu has closed with a gender confirmed.
    void OnFirstRunGenderClosed();

    int currentPlayLevel_ = 0;
    bool currentPlayOldLevel_ = false;
    bool currentIsFirstPlay_ = false;
    GraphicsLevels graphics_;
    int setUpCount_ = 0;
    bool finishFlowRunning_ = false;
    bool unlockClosed_ = false;  // the unlock screen the finish flow opened has run its closing action
};
