// Whether a table can still be solved by pours alone: one depth-first search over canonical tables
// (a table is the sorted list of its bottles, so their order never counts twice), inside a fixed
// budget of tables it may remember. Past the budget it gives up and claims nothing. It runs in slices
// so a frame can give it a little time, and it allocates only when it is made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class DeadEndSearch {
public:
    enum class Verdict : std::uint8_t {
        Deciding,  // more slices needed
        Solvable,  // some sequence of pours solves the table
        DeadEnd,   // every table reachable by pours was seen and none is solved
        GaveUp,    // the budget ran out, or the table was not understood: nothing is known
    };

    static constexpr int MaxBottles = 15;  // the table's limit, the extra bottle included
    // Tables one decision may remember. The shipped levels' start tables need a few hundred; a
    // hopeless mid-game table rarely reaches more than some thousands before it is proven.
    static constexpr int DefaultBudget = 1 << 15;

    // Allocates every buffer the search will use, sized for budget tables (at least 1).
    explicit DeadEndSearch(int budget = DefaultBudget);

    // Starts deciding a table of packed water states, in any bottle order; a decision under way is
    // dropped. A table the search does not understand (more than MaxBottles bottles, a state that is
    // not 0..4 layers of codes 1..12) logs one warning and decides GaveUp.
    void Begin(std::span<const int> packedStates);
    // Looks at up to `work` more pours; returns the verdict so far (Deciding: call again).
    Verdict Step(int work);
    // Steps until the verdict is known.
    Verdict Run();
    Verdict Current() const { return verdict_; }

    // Distinct tables the current decision has seen so far.
    int TablesSeen() const { return seen_; }
    // Pours looked at by the current decision so far (the unit of Step's work).
    long long WorkDone() const { return work_; }
    // Bytes the search holds for its buffers, whatever the decision.
    std::size_t MemoryBytes() const;

    // A whole decision with a search of its own (allocates; for tests and tools).
    static Verdict Decide(std::span<const int> packedStates, int budget = DefaultBudget);

private:
    // A bottle: layer i (0 the bottom) in bits 4i..4i+3, 0 for no layer; layers are contiguous.
    using Code = std::uint16_t;
    // Bottles sorted from the largest code down, so empty bottles come last; unused slots are 0.
    using Table = std::array<Code, 16>;
    struct Frame {
        Table table;
        std::uint8_t from = 0, to = 0;  // the next pour to try
        std::uint8_t pass = 0;          // 0: onto water of the same colour; 1: into the empty bottle
    };

    bool Insert(const Table& t);  // false when already seen
    bool NextChild(Frame& f, Table& child);

    int budget_;
    int bottles_ = 0;
    std::vector<std::array<std::uint64_t, 4>> slots_;  // open addressing; an unused slot is all ones
    std::vector<std::uint32_t> used_;                  // slots filled by this decision, to clear them
    std::vector<Frame> stack_;
    int seen_ = 0;
    long long work_ = 0;
    Verdict verdict_ = Verdict::GaveUp;
};
