// The chosen tuning: rows of up to 8 bottles across a 9.6-unit view, two rows one bottle-height apart
// on screen, and trips of a quarter to half a second.
#include "content/TuningValues.h"

namespace {

// Quick to leave, gentle to arrive: short hops are not much quicker than long ones. Monotonic (the
// slopes stay within the bounds that keep a cubic piece from turning back).
engine::Curve EaseOutRate() {
    return engine::Curve({{0, 0, 0, 2}, {1, 1, 0.5f, 0}});
}

}  // namespace

BottleLayout TuningValues::Layout() {
    BottleLayout layout;
    // z = 0 splits the rows: the play rules take z below 0 for the front row.
    layout.Center = {0, 0, 0};
    // 10 units of depth is 4.2 units on screen at a 25-degree pitch: the back row's base stands about
    // 0.9 above the front row's lip, and both rows take 7.6 of the 11.1 units the interface leaves free.
    layout.RowInterval = 10;
    // Spacing shrinks with the row so that a row of 8 (15 bottles) spans 9.05 of 9.6 units and keeps a
    // 0.15 gap; shorter rows spread out.
    layout.ColumnInterval_2 = 2.6f;
    layout.ColumnInterval_3 = 2.2f;
    layout.ColumnInterval_4 = 1.9f;
    layout.ColumnInterval_5 = 1.65f;
    layout.ColumnInterval_6 = 1.45f;
    layout.ColumnInterval_7 = 1.28f;
    layout.ColumnInterval_8 = 1.15f;
    return layout;
}

void TuningValues::Apply(GlobalRef& ref) {
    ref.Layout = Layout();
    // Corner to far corner of a full table is about 10.3 units (8 across, 5 of weighted depth).
    ref.TweenMaxMoveDist = 10;
    ref.TweenMoveZAxisFactor = 1.2f;
    ref.TweenMoveTime = {0.25f, 0.45f};
    ref.TweenMoveCurve = EaseOutRate();
    ref.TweenMoveBackTime = {0.2f, 0.4f};
    ref.TweenMoveBackCurve = EaseOutRate();
    // The undo flight is a small glowing trail: slow enough to follow with the eye.
    ref.RetractMoveTime = {0.35f, 0.7f};
    ref.RetractMoveCurve = EaseOutRate();
    ref.BottleTurnCurve = engine::Curve::EaseInOut(0, 0, 1, 1);
    ref.CharacterLookAtCurve = engine::Curve::EaseInOut(0, 0, 1, 1);
}
