/*
 * Unpacks each state into a BottleWater, then writes the table line by line, since text can't be
 * filled column by column. Each bottle takes three characters plus a separating space, in the
 * cells and in the number line alike.
 */
#include "puzzle/TableText.h"

#include "puzzle/BottleWater.h"

namespace TableText {

char ColorMark(int colorCode) {
    if (colorCode >= 1 && colorCode <= 9) return static_cast<char>('0' + colorCode);
    if (colorCode >= 10 && colorCode <= 12) return static_cast<char>('A' + colorCode - 10);
    return '?';
}

std::string Render(const std::vector<int>& waterStates) {
    std::vector<BottleWater> bottles(waterStates.size());
    for (std::size_t i = 0; i < waterStates.size(); ++i) bottles[i].InitWater(waterStates[i]);
    std::string out;
    for (int row = 3; row >= 0; --row) {
        for (std::size_t i = 0; i < bottles.size(); ++i) {
            const auto& layers = bottles[i].Waters;
            out += i ? " |" : "|";
            // Layers are indexed from the bottom, so a bottle holding two shows blanks in rows 3
            // and 2.
            out += row < static_cast<int>(layers.size()) ? ColorMark(layers[static_cast<std::size_t>(row)])
                                                         : ' ';
            out += '|';
        }
        out += '\n';
    }
    for (std::size_t i = 0; i < bottles.size(); ++i) {
        out += i ? " " : "";
        const std::string n = std::to_string(i + 1);  // at most 15 bottles: one or two digits
        // Padded to the cell's three characters: 7 becomes " 7 " and 12 becomes "12 ".
        out += n.size() == 1 ? " " + n + " " : n + " ";
    }
    out += '\n';
    return out;
}

}  // namespace TableText
