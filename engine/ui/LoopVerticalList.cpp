// Placing, fetching and handing back the cells of a recycling vertical list.
#include "engine/ui/LoopVerticalList.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"

namespace engine {

// Decides from a table of cell tops which cells are live. Measure builds that table from the
// heights, spacing and padding, and both SetTotalCount and RefillCells run it before positions are
// read. UpdateBounds compares the table with the content's position, hands back cells that left
// and fetches missing ones; LateUpdate repeats this. Cell objects come from the owner's callbacks,
// and live_ only records which index each one shows.
RectTransform* LoopVerticalList::Content() const {
    GameObject* c = content.Get();
    return c ? dynamic_cast<RectTransform*>(c->transform()) : nullptr;
}

void LoopVerticalList::SetTotalCount(int count) {
    totalCount_ = std::max(0, count);
    Measure();
}

void LoopVerticalList::Measure() {
    // The extra last entry holds the total height. Three cells of 100 with spacing 10 and paddings
    // of 5 give tops 5, 115 and 225, then 330.
    tops_.assign(static_cast<std::size_t>(totalCount_) + 1, 0.f);
    float y = paddingTop;
    for (int i = 0; i < totalCount_; ++i) {
        tops_[static_cast<std::size_t>(i)] = y;
        const float h = cellHeight ? std::max(0.f, cellHeight(i)) : 0.f;
        y += h + (i + 1 < totalCount_ ? spacing : 0.f);
    }
    tops_.back() = y + paddingBottom;
    if (RectTransform* c = Content()) c->sizeDelta.y = tops_.back();
}

float LoopVerticalList::ContentHeight() const {
    return tops_.empty() ? 0.f : tops_.back();
}

float LoopVerticalList::ViewportHeight() const {
    GameObject* v = viewport.Get();
    auto* rt = dynamic_cast<RectTransform*>(v ? v->transform() : transform());
    return rt ? rt->Rect().size.y : 0.f;
}

float LoopVerticalList::CellTop(int index) const {
    if (index < 0 || index >= totalCount_) return 0.f;
    return tops_[static_cast<std::size_t>(index)];
}

float LoopVerticalList::ContentPosition() const {
    RectTransform* c = Content();
    return c ? c->anchoredPosition.y : 0.f;
}

void LoopVerticalList::SetContentPosition(float position) {
    RectTransform* c = Content();
    if (!c) return;
    // The inner max keeps the upper bound at 0 when the content is shorter than the viewport,
    // since clamp needs ordered bounds.
    c->anchoredPosition.y = std::clamp(position, 0.f, std::max(0.f, ContentHeight() - ViewportHeight()));
}

GameObject* LoopVerticalList::CellAt(int index) const {
    for (const Live& l : live_)
        if (l.index == index) return l.cell.Get();
    return nullptr;
}

std::vector<int> LoopVerticalList::LiveIndexes() const {
    std::vector<int> out;
    for (const Live& l : live_) out.push_back(l.index);
    return out;
}

void LoopVerticalList::Release(Live& live) {
    if (GameObject* cell = live.cell.Get(); cell && returnObject) returnObject(cell);
    // Cleared even without a returnObject callback, because UpdateBounds erases entries by their
    // empty reference.
    live.cell = nullptr;
}

void LoopVerticalList::ClearCells() {
    for (Live& l : live_) Release(l);
    live_.clear();
    if (RectTransform* c = Content()) c->anchoredPosition.y = 0;
}

void LoopVerticalList::RefillCells(int startIndex) {
    for (Live& l : live_) Release(l);
    live_.clear();
    // Measured again because cellHeight may answer differently now; the scroll target below
    // depends on fresh tops.
    Measure();
    startIndex = std::clamp(startIndex, 0, std::max(0, totalCount_ - 1));
    SetContentPosition(totalCount_ > 0 ? CellTop(startIndex) : 0.f);
    UpdateBounds();
}

void LoopVerticalList::Place(GameObject* cell, int index) const {
    auto* rt = dynamic_cast<RectTransform*>(cell->transform());
    RectTransform* c = Content();
    if (!rt || !c) return;
    if (rt->Parent() != c) rt->SetParent(c, false);
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
    rt->pivot = {0.5f, 1.f};
    // Both anchor and pivot sit at the top centre and y points up, so a cell whose top is 115 down
    // gets y -115.
    rt->anchoredPosition = {0.f, -CellTop(index)};
}

void LoopVerticalList::UpdateBounds() {
    if (!Content()) return;
    const float top = ContentPosition() - keepMargin;
    const float bottom = ContentPosition() + ViewportHeight() + keepMargin;
    // Cells whose span meets [top, bottom]: the first whose bottom is below top, up to the last whose
    // top is above bottom.
    int first = totalCount_, last = -1;
    // If no cell meets the range, first stays above last: the release loop then drops every live
    // cell and the fetch loop does not run.
    for (int i = 0; i < totalCount_; ++i) {
        const float cellTop = tops_[static_cast<std::size_t>(i)];
        const float cellBottom = cellTop + (cellHeight ? cellHeight(i) : 0.f);
        if (cellBottom >= top && cellTop <= bottom) {
            first = std::min(first, i);
            last = i;
        }
    }
    for (Live& l : live_)
        if (l.index < first || l.index > last || !l.cell) Release(l);
    std::erase_if(live_, [](const Live& l) { return !l.cell; });
    for (int i = first; i <= last; ++i) {
        // Cells still in range keep their object and are not told their index again.
        if (CellAt(i)) continue;
        GameObject* cell = getObject ? getObject(i) : nullptr;
        // An index that got no object is not recorded, so the next update asks for it again.
        if (!cell) continue;
        Place(cell, i);
        cell->SetActive(true);
        // Recorded before the listeners run, so CellAt already finds this cell from within
        // ScrollCellIndex.
        live_.push_back({i, cell});
        for (LoopScrollCell* listener : cell->GetComponents<LoopScrollCell>()) listener->ScrollCellIndex(i);
    }
    // Scrolling back up appends lower indexes behind the surviving ones, so the order has to be
    // restored.
    std::sort(live_.begin(), live_.end(), [](const Live& a, const Live& b) { return a.index < b.index; });
}

void LoopVerticalList::LateUpdate() {
    UpdateBounds();
}

void LoopVerticalList::OnDestroy() {
    // Only the records are dropped here; unlike ClearCells, this does not call returnObject.
    live_.clear();
}

}  // namespace engine
