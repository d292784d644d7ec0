// Plays the levels one after another until the full game flow (home screen, settlement) takes over
// this job: sets up the stored current level, and when its table is solved stores the next level as
// current and sets it up after a short pause.
#pragma once

#include "kit/AdvanceBehaviour.h"

class LevelRunner : public OrvaneKit::AdvanceBehaviour {
public:
    static constexpr int LevelCount = 300;
    static constexpr float NextLevelPause = 2.5f;  // seconds between the solved table and the next one

    // Returns the table's bottles, empties the history and lays out the level. False (and the table
    // left as it was) when the level's file cannot be read.
    bool SetUpLevel(int level);
    // The stored current level, or 1 (with a log line) when what is stored is not a level.
    static int StoredLevel();
    int CurrentLevel() const { return level_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnPuzzleFinished();
    int level_ = 0;
};
