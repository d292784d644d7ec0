// The move history of the level being played: a stack of moves, newest on top, which the undo prop
// pops one at a time. Emptied when a level is set up; never saved.
#pragma once

#include <vector>

#include "kit/SingletonComponent.h"
#include "puzzle/PlayerOperator.h"

class PlayerOperatorController : public OrvaneKit::SingletonComponent<PlayerOperatorController> {
public:
    // Number of moves that can still be taken back.
    int OpCount() const { return static_cast<int>(playerOperators_.size()); }

    // Empties the history, then broadcasts InitOP (also when it was empty already).
    void Init();
    // Pushes a pour of waterLayer layers from bottle index `from` into `to`; broadcasts AddNewOP with it.
    void RecordTransfer(int from, int to, int waterLayer);
    // Pushes a shuffle of bottle opIndex whose packed water state was fromState; broadcasts AddNewOP.
    void RecordShuffle(int opIndex, int fromState);

    // A copy of the newest move. Callers test OpCount first; on an empty history it logs an error and
    // yields a pour of no layers, which reverses nothing.
    PlayerOperator Top() const;
    // Removes and returns the newest move; sends no message. Empty history: as Top, and nothing changes.
    PlayerOperator Pop();

private:
    // Pushes op and tells observers about the copy now on top.
    void Push(const PlayerOperator& op);

    std::vector<PlayerOperator> playerOperators_;  // the stack; back() is the newest move
};
