// A deliberately plain second statement of the pouring rules for the level-tool tests: bottles as
// lists, every legal pour tried, no pruning and no bottle sorting, so it shares no shortcut with the
// solver it checks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tools/solver/LevelFile.h"
#include "tools/solver/Table.h"

namespace levels {
// Lets failed comparisons of pour lists print readably.
inline void PrintTo(const Pour& p, std::ostream* os) {
    *os << p.from << "->" << p.to << " x" << p.layers;
}
}  // namespace levels

namespace reference {

using Bottle = std::vector<int>;  // layers, bottom first
using Board = std::vector<Bottle>;

inline Board Unpack(const std::vector<std::int32_t>& packed) {
    Board board;
    for (std::int32_t state : packed) {
        Bottle b;
        for (std::int32_t s = state; s > 0; s /= 100) b.push_back(s % 100);
        board.push_back(b);
    }
    return board;
}

inline bool Complete(const Bottle& b) {
    return b.size() == 4 && b[0] == b[1] && b[1] == b[2] && b[2] == b[3];
}

inline int TopRun(const Bottle& b) {
    int run = 0;
    for (auto it = b.rbegin(); it != b.rend() && *it == b.back(); ++it) ++run;
    return run;
}

// Layers a pour would move, 0 when the game refuses it.
inline int Amount(const Board& board, int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= static_cast<int>(board.size()) ||
        to >= static_cast<int>(board.size()))
        return 0;
    const Bottle& x = board[from];
    const Bottle& y = board[to];
    if (x.empty() || Complete(x) || y.size() >= 4) return 0;
    if (!y.empty() && y.back() != x.back()) return 0;
    return std::min<int>(TopRun(x), 4 - static_cast<int>(y.size()));
}

inline void Apply(Board& board, int from, int to, int layers) {
    for (int i = 0; i < layers; ++i) {
        board[to].push_back(board[from].back());
        board[from].pop_back();
    }
}

inline bool Solved(const Board& board) {
    for (const Bottle& b : board)
        if (!b.empty() && !Complete(b)) return false;
    return true;
}

// Plays the pours on board; returns an empty string when each was legal and moved what it claims.
inline std::string Replay(Board& board, const std::vector<levels::Pour>& pours) {
    for (std::size_t i = 0; i < pours.size(); ++i) {
        const levels::Pour& p = pours[i];
        int amount = Amount(board, p.from, p.to);
        if (amount == 0) return "pour " + std::to_string(i) + " is refused";
        if (amount != p.layers)
            return "pour " + std::to_string(i) + " claims " + std::to_string(p.layers) + " layers, moves " +
                   std::to_string(amount);
        Apply(board, p.from, p.to, amount);
    }
    return "";
}

// Breadth-first over every reachable board. Empty when more than cap boards were seen. With
// wholeRunsOnly, a pour that would leave part of its run behind is refused.
inline std::optional<bool> Solvable(const Board& start, bool wholeRunsOnly = false,
                                    std::size_t cap = 300000) {
    std::set<Board> seen{start};
    std::deque<Board> queue{start};
    while (!queue.empty()) {
        Board b = queue.front();
        queue.pop_front();
        if (Solved(b)) return true;
        for (int from = 0; from < static_cast<int>(b.size()); ++from)
            for (int to = 0; to < static_cast<int>(b.size()); ++to) {
                int amount = Amount(b, from, to);
                if (amount == 0 || (wholeRunsOnly && amount < TopRun(b[from]))) continue;
                Board next = b;
                Apply(next, from, to, amount);
                if (seen.insert(next).second) queue.push_back(next);
                if (seen.size() > cap) return std::nullopt;
            }
    }
    return false;
}

// Pours in a shortest answer by breadth-first search over every legal pour, or -1 when there is none;
// empty when more than cap boards were seen. Boards are compared with their bottles sorted, since
// which bottle holds what never changes how many pours remain; that keeps the search small enough
// for real levels.
inline std::optional<int> ShortestPours(const Board& start, std::size_t cap = 2000000) {
    auto sorted = [](Board b) {
        std::sort(b.begin(), b.end());
        return b;
    };
    std::set<Board> seen{sorted(start)};
    std::vector<Board> layer{start};
    for (int depth = 0; !layer.empty(); ++depth) {
        std::vector<Board> next;
        for (const Board& b : layer) {
            if (Solved(b)) return depth;
            for (int from = 0; from < static_cast<int>(b.size()); ++from)
                for (int to = 0; to < static_cast<int>(b.size()); ++to) {
                    int amount = Amount(b, from, to);
                    if (amount == 0) continue;
                    Board after = b;
                    Apply(after, from, to, amount);
                    if (!seen.insert(sorted(after)).second) continue;
                    if (seen.size() > cap) return std::nullopt;
                    next.push_back(std::move(after));
                }
        }
        layer = std::move(next);
    }
    return -1;
}

inline levels::Table ToTable(const Board& board) {
    levels::Table t;
    t.count = static_cast<int>(board.size());
    for (std::size_t i = 0; i < board.size(); ++i) t.bottles[i] = levels::MakeBottle(board[i]);
    return t;
}

// The first way a level breaks the rules every shipped level keeps, or an empty string. Only level 1
// may start with a finished bottle (its one pour needs it).
inline std::string LevelProblem(const levels::LevelFile& f, int number) {
    if (f.puzzle.size() < 2 || f.puzzle.size() > 14)
        return std::to_string(f.puzzle.size()) + " bottles (2..14 leave room for the extra bottle)";
    for (std::int32_t state : f.puzzle)
        if (state < 0 || state >= 100000000) return "bad packed state " + std::to_string(state);
    Board board = Unpack(f.puzzle);
    std::vector<int> tally(13, 0);
    int empties = 0;
    for (const Bottle& b : board) {
        empties += b.empty();
        if (number != 1 && Complete(b)) return "starts with a finished bottle";
        for (int c : b) {
            if (c < 1 || c > f.colorCount)
                return "colour code " + std::to_string(c) + " outside 1.." + std::to_string(f.colorCount);
            ++tally[c];
        }
    }
    for (int c = 1; c <= f.colorCount; ++c)
        if (tally[c] != 4)
            return "colour " + std::to_string(c) + " appears " + std::to_string(tally[c]) + " times";
    if (f.colorCount < 2 || f.colorCount > 12) return "ColorCount " + std::to_string(f.colorCount);
    if (f.additionalBottle != empties)
        return "AdditionalBottle " + std::to_string(f.additionalBottle) + " but " + std::to_string(empties) +
               " empty";
    if (f.answer.empty()) return "no answer";
    std::string replay = Replay(board, f.answer);
    if (!replay.empty()) return "answer: " + replay;
    if (!Solved(board)) return "answer leaves the table unsolved";
    return "";
}

}  // namespace reference
