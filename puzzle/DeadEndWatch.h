// Keeps track of whether the table in play has become hopeless. Whenever the table comes to rest in a
// new position (a pour has ended, an undo has landed, a bottle has come in, a shuffle is over) it
// decides again, a slice of the search per frame, so no frame waits on it. Mid-pour or mid-undo the
// bottles' models are half changed, so it never looks then; it keeps its last verdict until the new
// one is known.
#pragma once

#include <vector>

#include "puzzle/DeadEnd.h"

class PlayController;

class DeadEndWatch {
public:
    // Pours the search may look at in one frame: a fraction of a millisecond on one core.
    static constexpr int WorkPerFrame = 3000;

    DeadEndWatch();

    // Once a frame: looks at the table, and works on a decision if one is due.
    void Update(const PlayController& play);
    // A new table was set up: the last level's verdict no longer applies.
    void Reset();

    // The table at rest was proven to have no way to a solution by pours alone. False while unknown,
    // and when the search gave up.
    bool DeadEnd() const { return deadEnd_; }
    // A decision is under way.
    bool Deciding() const { return deciding_; }
    // Decisions finished since the watch was made (for tests and the log).
    int Decisions() const { return decisions_; }

    // No pour in flight and nothing animating that changes the water: the models are whole.
    static bool AtRest(const PlayController& play);

private:
    DeadEndSearch search_;
    std::vector<int> table_;    // the table at rest this frame
    std::vector<int> decided_;  // the table the verdict (or the decision under way) is about
    bool deciding_ = false;
    bool known_ = false;  // decided_ holds a table
    bool deadEnd_ = false;
    int decisions_ = 0;
};
