// The table layout: row split and spacing by bottle count.
#include "puzzle/TableLayout.h"

#include <algorithm>

#include "puzzle/GlobalRef.h"

std::vector<glm::vec3>& BottleLayout::GetBottleLayout(int bottleCount, std::vector<glm::vec3>& layout) const {
    // The result follows the clamped count, so asking for 0 or 1 bottles still gives two
    // positions. A caller pairs positions with bottles by index and can't take the size as the
    // bottle count.
    const int n = std::clamp(bottleCount, 2, GlobalRef::MaxBottle);
    layout.clear();
    if (n <= 4) {
        AppendRow(n, Center.z, layout);
        return layout;
    }
    // Rounded up, so an odd bottle stands in the back row: 7 gives 4 behind and 3 in front.
    const int back = (n + 1) / 2;
    AppendRow(back, Center.z + RowInterval / 2, layout);
    AppendRow(n - back, Center.z - RowInterval / 2, layout);
    return layout;
}

std::vector<glm::vec3> BottleLayout::GetBottleLayout(int bottleCount) const {
    std::vector<glm::vec3> layout;
    GetBottleLayout(bottleCount, layout);
    return layout;
}

float BottleLayout::GetInterval(int count) const {
    switch (count) {
        case 2:
            return ColumnInterval_2;
        case 3:
            return ColumnInterval_3;
        case 4:
            return ColumnInterval_4;
        case 5:
            return ColumnInterval_5;
        case 6:
            return ColumnInterval_6;
        case 7:
            return ColumnInterval_7;
        case 8:
            return ColumnInterval_8;
        default:
            // With no spacing, AppendRow would put the whole row on Center.x.
            return 0;
    }
}

void BottleLayout::AppendRow(int count, float z, std::vector<glm::vec3>& layout) const {
    const float d = GetInterval(count);
    // Half the row's width left of the centre: 4 bottles spaced 1 apart around x 0 start at -1.5
    // and end at 1.5.
    const float left = Center.x - d * static_cast<float>(count - 1) / 2;
    for (int i = 0; i < count; ++i) layout.emplace_back(left + d * static_cast<float>(i), Center.y, z);
}
