// A vertical list that keeps only the cells near its viewport: it asks its owner for a cell object
// by index, tells the cell its index, and hands each cell back to the owner once it leaves the view,
// so a list of any length costs only the cells on screen. A scroll view moves the content; this
// places the cells on it and keeps the content as tall as every cell together.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class RectTransform;

// A component on a cell that wants to know which index it now shows.
class LoopScrollCell : public Component {
public:
    virtual void ScrollCellIndex(int index) = 0;
};

class LoopVerticalList : public Component {
public:
    // The owner's side. getObject returns a cell object for an index (null: that cell stays empty);
    // returnObject takes one back; cellHeight is the height of a cell, known before it exists.
    std::function<GameObject*(int index)> getObject;
    std::function<void(GameObject* cell)> returnObject;
    std::function<float(int index)> cellHeight;

    Ref<GameObject> content;   // the cells' parent, top-anchored; what the scroll view moves
    Ref<GameObject> viewport;  // the visible window; null: this object's own rect
    float spacing = 0;         // between two cells
    float paddingTop = 0, paddingBottom = 0;
    float keepMargin = 0;  // cells this far beyond the viewport are kept too

    // Sets the number of cells; the cells shown are kept until the next refill or update.
    void SetTotalCount(int count);
    int TotalCount() const { return totalCount_; }
    // Hands every cell back and scrolls to the top.
    void ClearCells();
    // Hands every cell back, scrolls so that cell startIndex is at the top of the viewport (as far
    // as the content allows) and fills the viewport from there at once.
    void RefillCells(int startIndex = 0);
    // Brings the cells in line with the content's position: cells that left are handed back, cells
    // that came in are fetched. Runs after layout every frame; call it after moving the content.
    void UpdateBounds();

    // How far the content is scrolled down: 0 shows its top.
    float ContentPosition() const;
    // Clamped to 0 .. ContentHeight() - ViewportHeight(); cells follow on the next UpdateBounds.
    void SetContentPosition(float position);
    float ContentHeight() const;
    float ViewportHeight() const;
    // From the content's top edge down to the top of cell index.
    float CellTop(int index) const;

    // The live cell of index, or null when it is not near the view.
    GameObject* CellAt(int index) const;
    // Indexes of the live cells, in order.
    std::vector<int> LiveIndexes() const;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Live {
        int index;
        Ref<GameObject> cell;
    };
    RectTransform* Content() const;
    void Measure();
    void Release(Live& live);
    void Place(GameObject* cell, int index) const;

    int totalCount_ = 0;
    std::vector<float> tops_;  // per cell, then the content's height
    std::vector<Live> live_;   // sorted by index
};

}  // namespace engine
