// The dead-end search. Sections: bottles as nibbles; the table of seen tables; deciding.
#include "puzzle/DeadEnd.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/Assert.h"
#include "engine/Log.h"

namespace {

// ---- bottles as nibbles ----

using Code = std::uint16_t;
constexpr int Capacity = 4;
constexpr int MaxColor = 12;
// n layers of colour 1: multiplied by a colour, n layers of that colour.
constexpr std::array<Code, 5> Repeat = {0x0000, 0x0001, 0x0011, 0x0111, 0x1111};

int Layers(Code c) {
    return (std::bit_width(static_cast<unsigned>(c)) + 3) / 4;
}

int Nibble(Code c, int i) {
    return (c >> (4 * i)) & 0xF;
}

// Colour of the top layer of a bottle of n > 0 layers.
int Top(Code c, int n) {
    return Nibble(c, n - 1);
}

int TopRun(Code c, int n) {
    const int top = Top(c, n);
    int run = 1;
    while (run < n && Nibble(c, n - 1 - run) == top) ++run;
    return run;
}

bool Finished(Code c) {
    return c >= 0x1000 && c == Repeat[4] * (c & 0xF);
}

bool SingleRun(Code c, int n) {
    return n > 0 && TopRun(c, n) == n;
}

// The packed state (base 100, bottom layer least significant) as a bottle; false when it is not
// 0..4 layers of codes 1..12.
bool FromPacked(int packed, Code& out) {
    out = 0;
    if (packed < 0) return false;
    for (int i = 0; packed > 0; ++i) {
        const int code = packed % 100;
        if (i >= Capacity || code < 1 || code > MaxColor) return false;
        out = static_cast<Code>(out | (code << (4 * i)));
        packed /= 100;
    }
    return true;
}

template <class T>
void SortDescending(T& table, int n) {
    // Nearly sorted after a pour (two bottles changed): insertion sort beats the general one here.
    for (int i = 1; i < n; ++i) {
        const Code v = table[static_cast<std::size_t>(i)];
        int j = i - 1;
        while (j >= 0 && table[static_cast<std::size_t>(j)] < v) {
            table[static_cast<std::size_t>(j + 1)] = table[static_cast<std::size_t>(j)];
            --j;
        }
        table[static_cast<std::size_t>(j + 1)] = v;
    }
}

template <class T>
bool Solved(const T& table, int n) {
    for (int i = 0; i < n; ++i) {
        const Code c = table[static_cast<std::size_t>(i)];
        if (c != 0 && !Finished(c)) return false;
    }
    return true;
}

// ---- the table of seen tables ----

using Key = std::array<std::uint64_t, 4>;
constexpr std::uint64_t Unused = ~0ull;  // no bottle code has all four nibbles at 15

template <class T>
Key KeyOf(const T& table) {
    Key k{};
    for (std::size_t i = 0; i < 16; ++i) k[i / 4] |= static_cast<std::uint64_t>(table[i]) << (16 * (i % 4));
    return k;
}

std::uint64_t Hash(const Key& k) {
    std::uint64_t h = k[0] * 0x9E3779B97F4A7C15ull;
    h ^= (k[1] + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    h ^= (k[2] + (h >> 31)) * 0x94D049BB133111EBull;
    h ^= (k[3] + (h >> 27)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

}  // namespace

DeadEndSearch::DeadEndSearch(int budget) : budget_(std::max(budget, 1)) {
    // Half full at most, so a probe ends after a step or two.
    slots_.assign(std::bit_ceil(static_cast<std::size_t>(budget_) * 2), Key{Unused, 0, 0, 0});
    used_.reserve(static_cast<std::size_t>(budget_));
    // Every frame on the stack is a table seen, so the stack never outgrows the budget.
    stack_.reserve(static_cast<std::size_t>(budget_));
}

std::size_t DeadEndSearch::MemoryBytes() const {
    return sizeof(*this) + slots_.capacity() * sizeof(Key) + used_.capacity() * sizeof(std::uint32_t) +
           stack_.capacity() * sizeof(Frame);
}

bool DeadEndSearch::Insert(const Table& t) {
    const Key k = KeyOf(t);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(k) & mask;; i = (i + 1) & mask) {
        Key& slot = slots_[i];
        if (slot == k) return false;
        if (slot[0] == Unused) {
            slot = k;
            used_.push_back(static_cast<std::uint32_t>(i));
            ++seen_;
            return true;
        }
    }
}

// ---- deciding ----

void DeadEndSearch::Begin(std::span<const int> packedStates) {
    for (std::uint32_t i : used_) slots_[i] = Key{Unused, 0, 0, 0};
    used_.clear();
    stack_.clear();
    seen_ = 0;
    work_ = 0;
    verdict_ = Verdict::GaveUp;

    if (packedStates.size() > static_cast<std::size_t>(MaxBottles)) {
        engine::Log::Warning("dead end: table has " + std::to_string(packedStates.size()) + " bottles");
        return;
    }
    Table start{};
    std::array<int, MaxColor + 1> tally{};
    bottles_ = static_cast<int>(packedStates.size());
    for (int i = 0; i < bottles_; ++i) {
        Code c = 0;
        if (!FromPacked(packedStates[static_cast<std::size_t>(i)], c)) {
            engine::Log::Warning("dead end: not a water state " +
                                 std::to_string(packedStates[static_cast<std::size_t>(i)]));
            return;
        }
        start[static_cast<std::size_t>(i)] = c;
        for (int l = 0; l < Layers(c); ++l) ++tally[static_cast<std::size_t>(Nibble(c, l))];
    }
    SortDescending(start, bottles_);
    if (Solved(start, bottles_)) {
        verdict_ = Verdict::Solvable;
        return;
    }
    // Pours never change how much there is of a colour, and a solved table holds each in fours.
    if (std::any_of(tally.begin(), tally.end(), [](int n) { return n % Capacity != 0; })) {
        verdict_ = Verdict::DeadEnd;
        return;
    }
    Insert(start);
    stack_.push_back(Frame{start});
    verdict_ = Verdict::Deciding;
}

bool DeadEndSearch::NextChild(Frame& f, Table& child) {
    const int n = bottles_;
    // Empty bottles sort last; they are all alike, so only the first is ever poured into.
    int firstEmpty = n;
    while (firstEmpty > 0 && f.table[static_cast<std::size_t>(firstEmpty - 1)] == 0) --firstEmpty;

    // Pass 0 first: a pour onto its own colour is far more often on the way to a solution.
    for (; f.pass < 2; ++f.pass, f.from = 0, f.to = 0) {
        for (; f.from < firstEmpty; ++f.from, f.to = 0) {
            const Code a = f.table[f.from];
            const int na = Layers(a);
            if (Finished(a)) continue;
            const int colour = Top(a, na);
            if (f.pass == 1) {
                // A bottle of one run poured into an empty one is the same table again.
                if (firstEmpty >= n || SingleRun(a, na)) continue;
                const int moved = TopRun(a, na);
                child = f.table;
                child[f.from] = static_cast<Code>(a & ((1u << (4 * (na - moved))) - 1));
                child[static_cast<std::size_t>(firstEmpty)] = static_cast<Code>(Repeat[moved] * colour);
                ++f.from;  // the next call goes on from the next bottle
                SortDescending(child, n);
                return true;
            }
            for (; f.to < firstEmpty; ++f.to) {
                if (f.to == f.from) continue;
                const Code b = f.table[f.to];
                const int nb = Layers(b);
                if (nb == Capacity || Top(b, nb) != colour) continue;
                const int moved = std::min(TopRun(a, na), Capacity - nb);
                child = f.table;
                child[f.from] = static_cast<Code>(a & ((1u << (4 * (na - moved))) - 1));
                child[f.to] = static_cast<Code>(b | ((Repeat[moved] * colour) << (4 * nb)));
                ++f.to;
                SortDescending(child, n);
                return true;
            }
        }
    }
    return false;
}

DeadEndSearch::Verdict DeadEndSearch::Step(int work) {
    while (verdict_ == Verdict::Deciding && work-- > 0) {
        if (stack_.empty()) {
            verdict_ = Verdict::DeadEnd;
            break;
        }
        Table child;
        if (!NextChild(stack_.back(), child)) {
            stack_.pop_back();
            continue;
        }
        ++work_;
        if (Solved(child, bottles_)) {
            verdict_ = Verdict::Solvable;
            break;
        }
        if (seen_ >= budget_) {
            verdict_ = Verdict::GaveUp;
            break;
        }
        if (!Insert(child)) continue;
        GW_ASSERT(stack_.size() < stack_.capacity(), "dead end stack outgrew its budget");
        stack_.push_back(Frame{child});
    }
    return verdict_;
}

DeadEndSearch::Verdict DeadEndSearch::Run() {
    while (verdict_ == Verdict::Deciding) Step(1 << 16);
    return verdict_;
}

DeadEndSearch::Verdict DeadEndSearch::Decide(std::span<const int> packedStates, int budget) {
    DeadEndSearch search(budget);
    search.Begin(packedStates);
    return search.Run();
}
