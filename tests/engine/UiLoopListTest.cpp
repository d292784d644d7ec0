// The recycling vertical list: only the cells near the viewport exist, cells that leave are handed
// back and taken again for the cells that come in, each told its index, and a refill lands on its cell.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LoopVerticalList.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Drives a LoopVerticalList through the two callbacks it borrows cells by, with the fixture acting
// as the pool. A fetch takes from spare before it makes a new cell, and a hand-back refills spare,
// so made grows only when all earlier cells are out, and its size is the largest number out at
// once. A reused cell still carries the index it was last told, which is why Shown pairs that note
// with the index the list now holds the cell under. Each test begins with a refill, and the pool
// and counters carry on through it.
class IndexNote : public LoopScrollCell {
public:
    int index = -1;
    int told = 0;
    void ScrollCellIndex(int i) override {
        index = i;
        ++told;
    }
};

// A 400-high viewport over twenty 100-high cells with 10 between them (content 20 x 110 - 10 = 2190).
class UiLoopListTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas");
        canvasGo->AddComponent<Canvas>();
        GameObject* view = GameObject::CreateWith<RectTransform>("view", canvasGo);
        auto* vrt = static_cast<RectTransform*>(view->transform());
        vrt->anchorMin = vrt->anchorMax = {0, 0};
        vrt->sizeDelta = {400, 400};
        GameObject* contentGo = GameObject::CreateWith<RectTransform>("content", view);
        auto* c = static_cast<RectTransform*>(contentGo->transform());
        c->anchorMin = {0, 1};
        c->anchorMax = {1, 1};
        c->pivot = {0.5f, 1};
        list = view->AddComponent<LoopVerticalList>();
        list->content = contentGo;
        list->spacing = 10;
        list->cellHeight = [](int) { return 100.f; };
        list->getObject = [this](int) {
            ++fetched;
            GameObject* cell;
            if (!spare.empty()) {
                cell = spare.back();
                spare.pop_back();
            } else {
                cell = GameObject::CreateWith<RectTransform>("cell");
                static_cast<RectTransform*>(cell->transform())->sizeDelta = {400, 100};
                cell->AddComponent<IndexNote>();
                made.push_back(cell);
            }
            return cell;
        };
        list->returnObject = [this](GameObject* cell) {
            // Put away, not destroyed: the pointer stays in made and the cell can go out again.
            cell->SetActive(false);
            spare.push_back(cell);
        };
        list->SetTotalCount(20);
    }
    std::map<int, int> Shown() {
        std::map<int, int> out;  // index -> index the cell was told
        for (int i : list->LiveIndexes()) out[i] = list->CellAt(i)->GetComponent<IndexNote>()->index;
        return out;
    }

    LoopVerticalList* list = nullptr;
    std::vector<GameObject*> made, spare;
    // Counts reused and new cells alike, so it can exceed made.size().
    int fetched = 0;
};

TEST_F(UiLoopListTest, KeepsOnlyTheCellsInTheViewportAndTellsEachItsIndex) {
    list->RefillCells(0);
    EXPECT_FLOAT_EQ(list->ContentHeight(), 2190);
    // Cell i covers 110 i to 110 i + 100: cell 3 (330..430) crosses the viewport's end and cell 4
    // begins at 440.
    EXPECT_EQ(list->LiveIndexes(), (std::vector<int>{0, 1, 2, 3}));  // 0..400 meets cells 0..3
    for (auto [i, told] : Shown()) EXPECT_EQ(told, i);
    EXPECT_EQ(made.size(), 4u);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(list->CellAt(2)->transform())->anchoredPosition.y, -220);
}

TEST_F(UiLoopListTest, ScrollingHandsCellsBackAndReusesThemForTheNewOnes) {
    list->RefillCells(0);
    // 1790 is 2190 - 400, the furthest scroll. Steps of 37 end at 1776, where cell 19 (2090..2190)
    // is already in view.
    for (float y = 0; y <= 1790; y += 37) {  // frame by frame down the whole list
        list->SetContentPosition(y);
        Frames(1);
        const std::vector<int> live = list->LiveIndexes();
        ASSERT_FALSE(live.empty());
        // At 74 the view spans 74..474 and meets cells 0..4. Six would need a view longer than
        // 450, the distance from one cell's end to the start of the fifth after it.
        EXPECT_LE(live.size(), 5u) << "at " << y;
        for (auto [i, told] : Shown()) EXPECT_EQ(told, i) << "a reused cell shows its new index";
    }
    EXPECT_EQ(list->LiveIndexes().back(), 19);
    // Six leaves room for one cell fetched before another goes back.
    EXPECT_LE(made.size(), 6u) << "cells are recycled, not made for each index";
    EXPECT_GT(fetched, 19);
}

TEST_F(UiLoopListTest, RefillLandsOnItsCellAsFarAsTheContentAllows) {
    struct Case {
        int start;
        float position;
        int first;
    };
    // Cell 19 starts at 2090, past the furthest scroll of 1790, where cell 16 (1760..1860) is
    // first in view. Starts outside 0..19 land at the nearer end.
    for (const Case& c : {Case{0, 0, 0}, Case{5, 550, 5}, Case{19, 1790, 16}, Case{40, 1790, 16},
                          Case{-3, 0, 0}}) {
        SCOPED_TRACE(c.start);
        list->RefillCells(c.start);
        EXPECT_FLOAT_EQ(list->ContentPosition(), c.position);
        ASSERT_FALSE(list->LiveIndexes().empty());
        EXPECT_EQ(list->LiveIndexes().front(), c.first);
        if (c.start >= 0 && c.start < 20) {
            EXPECT_NE(list->CellAt(c.start), nullptr);
        }
    }
    // Each landing shows four cells; going from 0..3 to 5..8 would take eight if the fetches came
    // first.
    EXPECT_LE(made.size(), 5u) << "a refill hands back before it fetches";
}

TEST_F(UiLoopListTest, ClearHandsEveryCellBackAndAnEmptyListFetchesNothing) {
    // Starting at cell 3 moves the position off zero, so the reset checked below is a real change.
    list->RefillCells(3);
    list->ClearCells();
    EXPECT_TRUE(list->LiveIndexes().empty());
    EXPECT_EQ(spare.size(), made.size());
    EXPECT_FLOAT_EQ(list->ContentPosition(), 0);
    list->SetTotalCount(0);
    fetched = 0;
    list->RefillCells(0);
    Frames(2);
    EXPECT_EQ(fetched, 0);
    // The gap is taken off only when there are cells: 0 x 110 - 10 would give -10.
    EXPECT_FLOAT_EQ(list->ContentHeight(), 0);
}

}  // namespace
