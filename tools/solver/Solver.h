// Finds a sequence of pours that solves a table, or proves there is none. Deterministic: the same
// table and options always give the same answer.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/solver/Table.h"

namespace levels {

enum class SolveStatus {
    Solved,      // pours holds a solution (empty when the table starts solved)
    Unsolvable,  // every table reachable by pours was seen and none is solved
    GaveUp,      // the state limit was reached first; nothing is known
};

struct SolverOptions {
    // Distinct tables (bottle order ignored) the search may hold before it gives up; about 70 bytes each.
    std::size_t maxStates = 1'000'000;
    // How much the remaining-pours bound outweighs the pours already made. 1 gives shortest answers
    // but searches far more; larger values answer faster with somewhat longer solutions.
    int weight = 3;
};

struct SolveResult {
    SolveStatus status = SolveStatus::GaveUp;
    std::vector<Pour> pours;     // indexes into the table as given
    std::size_t statesSeen = 0;  // distinct tables generated, a measure of the work done
};

SolveResult Solve(const Table& start, const SolverOptions& options = {});

// The pours worth considering from a table, in a fixed order: every legal pour except those that
// cannot change the position: a bottle of one run into an empty one, and, among several empty
// bottles, any but the first (they are interchangeable).
std::vector<Pour> UsefulPours(const Table& t);

}  // namespace levels
