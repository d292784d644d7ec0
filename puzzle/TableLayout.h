// Where the bottles stand on the table for a given count: one row of 2 to 4, or two rows (back row
// first) of up to 8 and 7. A plain record of editor values, held by the tuning record.
#pragma once

#include <vector>

#include <glm/glm.hpp>

struct BottleLayout {
    glm::vec3 Center{0, 0, 0};   // world centre of the bottle area; its z splits the two rows
    float RowInterval = 0;       // depth (z) between the back and the front row, world units
    float ColumnInterval_2 = 0;  // x spacing, world units, of a row of 2 bottles
    float ColumnInterval_3 = 0;
    float ColumnInterval_4 = 0;
    float ColumnInterval_5 = 0;
    float ColumnInterval_6 = 0;
    float ColumnInterval_7 = 0;
    float ColumnInterval_8 = 0;

    // Fills layout with one position per bottle (bottleCount clamped to 2..GlobalRef::MaxBottle):
    // the back row left to right, then the front row left to right. Returns layout.
    std::vector<glm::vec3>& GetBottleLayout(int bottleCount, std::vector<glm::vec3>& layout) const;
    std::vector<glm::vec3> GetBottleLayout(int bottleCount) const;

    // The x spacing of a row of count bottles; 0 for a count outside 2..8.
    float GetInterval(int count) const;

private:
    // Appends a row of count bottles at depth z, centred on Center.x.
    void AppendRow(int count, float z, std::vector<glm::vec3>& layout) const;
};
