// What the screens and the meta-game ask of the game controller. The controller conducts views,
// themes and the character, so it sits above all of them; they reach it through this interface,
// which it installs when it wakes.
#pragma once

class IGameController {
public:
    virtual ~IGameController() = default;

    // Sets up a level: the reached level (isOldLevel false; oldLevel unused) or oldLevel as a replay.
    virtual void CreateNewGame(bool isOldLevel, int oldLevel) = 0;
    // The level being played, and whether it is a replay of a level already won.
    virtual int CurrentPlayLevel() const = 0;
    virtual bool CurrentPlayOldLevel() const = 0;
    // The level being played is the player's current level (not a replay).
    bool IsUnFinishLevel() const { return !CurrentPlayOldLevel(); }

    // The installed controller, or null before it exists (callers then do nothing).
    static IGameController* Instance() { return current_; }
    static void Install(IGameController* controller) { current_ = controller; }
    // Removes controller only if it is the installed one (a second controller going away must not
    // unplug the first).
    static void Uninstall(IGameController* controller) {
        if (current_ == controller) current_ = nullptr;
    }

    // Test switch: the extra-bottle prop skips its video.
    static inline bool TestAds = false;

private:
    static inline IGameController* current_ = nullptr;
};
