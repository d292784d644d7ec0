// The table watch behind the dead-end notice.
#include "puzzle/DeadEndWatch.h"

#include <algorithm>

#include "engine/Log.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"

DeadEndWatch::DeadEndWatch() {
    table_.reserve(DeadEndSearch::MaxBottles + 1);
    decided_.reserve(DeadEndSearch::MaxBottles + 1);
}

bool DeadEndWatch::AtRest(const PlayController& play) {
    // The undo flight, the shuffle and the new bottle's entrance all hold the ban while they change
    // water; a pour is booked on its receiver from its start to the end of its stream.
    if (play.BanOperation) return false;
    return std::none_of(play.Bottles.begin(), play.Bottles.end(),
                        [](const Bottle* b) { return b && b->HasMountBottle(); });
}

void DeadEndWatch::Reset() {
    known_ = false;
    deciding_ = false;
    deadEnd_ = false;
    decided_.clear();
}

void DeadEndWatch::Update(const PlayController& play) {
    if (play.Bottles.empty()) {
        Reset();
        return;
    }
    if (!AtRest(play)) return;
    table_.clear();
    for (const Bottle* b : play.Bottles) table_.push_back(b ? b->GetWaterState() : 0);
    if (!known_ || table_ != decided_) {
        decided_ = table_;
        known_ = true;
        deciding_ = true;
        search_.Begin(decided_);
    }
    if (!deciding_) return;
    const DeadEndSearch::Verdict v = search_.Step(WorkPerFrame);
    if (v == DeadEndSearch::Verdict::Deciding) return;
    deciding_ = false;
    ++decisions_;
    deadEnd_ = v == DeadEndSearch::Verdict::DeadEnd;
    if (deadEnd_) engine::Log::Info("dead end: no way forward by pours alone");
}
