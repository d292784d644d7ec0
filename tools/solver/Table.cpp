// Bottle queries come from a table built once for all 65536 codes: the solver asks them millions of
// times per level, and a lookup is cheaper than walking the nibbles each time.
#include "tools/solver/Table.h"

#include <algorithm>

namespace levels {
namespace {

// What one code says about its bottle. Layer i sits in bits 4i to 4i+3, bottom first, and 0 means
// no layer. For 0x211 that gives 3 layers, bottom colour 1, top colour 2, a top run of 1 and 2
// runs. An empty bottle has 0 in every field.
struct BottleFacts {
    std::uint8_t layers = 0;
    std::uint8_t topColor = 0;
    std::uint8_t topRun = 0;
    std::uint8_t runs = 0;
    std::uint8_t bottomColor = 0;
};

// Fills an entry for every 16-bit value, even those no real bottle has. Counting stops at the
// first zero nibble, so layers above a gap are ignored: 0x1011 counts as two layers.
std::array<BottleFacts, 65536> BuildFacts() {
    std::array<BottleFacts, 65536> facts{};
    for (int code = 0; code < 65536; ++code) {
        BottleFacts f;
        int previous = -1;
        for (int i = 0; i < Capacity; ++i) {
            int c = (code >> (4 * i)) & 0xF;
            if (c == 0) break;
            ++f.layers;
            if (c != previous) ++f.runs;
            previous = c;
        }
        if (f.layers > 0) {
            f.bottomColor = code & 0xF;
            f.topColor = (code >> (4 * (f.layers - 1))) & 0xF;
            // Walks down from the top layer; the i >= 0 test ends the walk in a bottle of a single
            // colour.
            for (int i = f.layers - 1; i >= 0 && ((code >> (4 * i)) & 0xF) == f.topColor; --i) ++f.topRun;
        }
        facts[code] = f;
    }
    return facts;
}

// The table is built on the first call. The language runs this initialisation once even if several
// threads arrive together, and afterwards the table is only read.
const BottleFacts& Facts(BottleCode b) {
    static const std::array<BottleFacts, 65536> facts = BuildFacts();
    return facts[b];
}

}  // namespace

int LayerCount(BottleCode b) {
    return Facts(b).layers;
}
int TopColor(BottleCode b) {
    return Facts(b).topColor;
}
int TopRun(BottleCode b) {
    return Facts(b).topRun;
}
int RunCount(BottleCode b) {
    return Facts(b).runs;
}
int BottomColor(BottleCode b) {
    return Facts(b).bottomColor;
}
// An empty bottle is not complete, so IsSolved has to accept it separately.
bool IsComplete(BottleCode b) {
    const BottleFacts& f = Facts(b);
    return f.layers == Capacity && f.runs == 1;
}

// Layers past Capacity are dropped and colours are cut to four bits. A 0 among the colours would
// hide the layers above it from Facts, so callers pass nonzero colours.
BottleCode MakeBottle(const std::vector<int>& layersBottomFirst) {
    BottleCode b = 0;
    for (std::size_t i = 0; i < layersBottomFirst.size() && i < Capacity; ++i)
        b = static_cast<BottleCode>(b | ((layersBottomFirst[i] & 0xF) << (4 * i)));
    return b;
}

std::vector<int> Layers(BottleCode b) {
    std::vector<int> out;
    for (int i = 0; i < LayerCount(b); ++i) out.push_back((b >> (4 * i)) & 0xF);
    return out;
}

// Two decimal digits per layer with the bottom layer lowest: 0x211 becomes 1 + 1*100 + 2*10000 =
// 20101.
std::int32_t ToPacked(BottleCode b) {
    std::int32_t packed = 0;
    std::int32_t multiplier = 1;
    for (int i = 0; i < LayerCount(b); ++i) {
        packed += ((b >> (4 * i)) & 0xF) * multiplier;
        multiplier *= 100;
    }
    return packed;
}

// Undoes ToPacked by peeling off the lowest two digits. 0 gives an empty bottle, while 200 is
// refused because its bottom pair is 00, a gap under a layer.
std::optional<BottleCode> FromPacked(std::int32_t packed) {
    if (packed < 0) return std::nullopt;
    std::vector<int> layers;
    while (packed > 0) {
        int c = packed % 100;
        if (c < 1 || c > MaxColor || static_cast<int>(layers.size()) == Capacity) return std::nullopt;
        layers.push_back(c);
        packed /= 100;
    }
    return MakeBottle(layers);
}

// Sorts only the first count slots, so two tables that differ just in bottle order share a key:
// {0x21, 0, 0x11} becomes {0, 0x11, 0x21}.
TableKey CanonicalKey(const Table& t) {
    TableKey key = t.bottles;
    std::sort(key.begin(), key.begin() + t.count);
    return key;
}

std::optional<Table> TableFromPacked(const std::vector<std::int32_t>& packed, std::string* error) {
    if (packed.empty() || packed.size() > static_cast<std::size_t>(MaxBottles)) {
        if (error)
            *error =
                "bottle count " + std::to_string(packed.size()) + " outside 1.." + std::to_string(MaxBottles);
        return std::nullopt;
    }
    Table t;
    t.count = static_cast<int>(packed.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        std::optional<BottleCode> b = FromPacked(packed[i]);
        if (!b) {
            if (error) *error = "bottle " + std::to_string(i) + " has bad state " + std::to_string(packed[i]);
            return std::nullopt;
        }
        t.bottles[i] = *b;
    }
    return t;
}

std::vector<std::int32_t> ToPacked(const Table& t) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < t.count; ++i) out.push_back(ToPacked(t.bottles[i]));
    return out;
}

// The single rule for legal pours; 0 means refused. A complete bottle may not be poured from, and
// an empty one takes any colour. The pour may split a run: three matching layers over two free
// places move 2.
int PourAmount(const Table& t, int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= t.count || to >= t.count) return 0;
    const BottleFacts& src = Facts(t.bottles[from]);
    const BottleFacts& dst = Facts(t.bottles[to]);
    if (src.layers == 0 || (src.layers == Capacity && src.runs == 1)) return 0;
    if (dst.layers == Capacity) return 0;
    if (dst.layers > 0 && dst.topColor != src.topColor) return 0;
    return std::min<int>(src.topRun, Capacity - dst.layers);
}

// Checks nothing, so layers must come from PourAmount for the same table and indexes. Moving 2
// layers from 0x221 onto 0x2 keeps the low 4 bits of the source, leaving 0x1, and fills the next
// two nibbles of the target, giving 0x222.
void ApplyPour(Table& t, int from, int to, int layers) {
    BottleCode& src = t.bottles[from];
    BottleCode& dst = t.bottles[to];
    int srcLayers = LayerCount(src);
    int dstLayers = LayerCount(dst);
    // Read before the source is cut, since its top colour may be gone afterwards.
    int color = TopColor(src);
    int keep = 4 * (srcLayers - layers);
    src = static_cast<BottleCode>(src & ((1u << keep) - 1u));
    for (int i = 0; i < layers; ++i) dst = static_cast<BottleCode>(dst | (color << (4 * (dstLayers + i))));
}

bool IsSolved(const Table& t) {
    for (int i = 0; i < t.count; ++i)
        if (t.bottles[i] != 0 && !IsComplete(t.bottles[i])) return false;
    return true;
}

// Requires each pour to move exactly the recorded number of layers and stops at the first that
// does not. It does not test that the final table is solved; that is left to the caller through
// IsSolved.
std::optional<Table> Replay(const Table& start, const std::vector<Pour>& pours, std::string* error) {
    Table t = start;
    for (std::size_t i = 0; i < pours.size(); ++i) {
        const Pour& p = pours[i];
        int amount = PourAmount(t, p.from, p.to);
        if (amount == 0 || amount != p.layers) {
            if (error)
                *error = "pour " + std::to_string(i) + " (" + std::to_string(p.from) + "->" +
                         std::to_string(p.to) + ", " + std::to_string(p.layers) + " layers) " +
                         (amount == 0 ? "is refused" : "moves " + std::to_string(amount) + " layers");
            return std::nullopt;
        }
        ApplyPour(t, p.from, p.to, amount);
    }
    return t;
}

// Total runs minus distinct bottom colours. One pour lowers this by at most 1, either by merging a
// run into its colour or by giving a colour its first bottom place. Bottles 0x21 and 0x12 have 4
// runs and 2 bottom colours, so the bound is 2.
int RemainingPoursBound(const Table& t) {
    int runs = 0;
    std::uint16_t bottomColors = 0;
    for (int i = 0; i < t.count; ++i) {
        const BottleFacts& f = Facts(t.bottles[i]);
        runs += f.runs;
        if (f.layers > 0) bottomColors = static_cast<std::uint16_t>(bottomColors | (1u << f.bottomColor));
    }
    return runs - __builtin_popcount(bottomColors);
}

// Indexed by colour, so entry 0 stays 0. Codes above MaxColor, which a nibble could hold, are
// skipped to stay inside the array.
std::array<int, MaxColor + 1> ColorTally(const Table& t) {
    std::array<int, MaxColor + 1> tally{};
    for (int i = 0; i < t.count; ++i)
        for (int c : Layers(t.bottles[i]))
            if (c >= 1 && c <= MaxColor) ++tally[c];
    return tally;
}

}  // namespace levels
