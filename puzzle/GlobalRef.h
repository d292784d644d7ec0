// The tuning record of play: the table layout, travel-time curves and ranges, the bottle limit, prop
// prices and the reference screen. Set up with the game scene and read, never changed, during a run.
#pragma once

#include <glm/glm.hpp>

#include "engine/anim/Curve.h"
#include "kit/SingletonComponent.h"
#include "puzzle/TableLayout.h"

class GlobalRef : public OrvaneKit::SingletonComponent<GlobalRef> {
public:
    // A duration range in seconds: the shortest trip takes min, a trip of TweenMaxMoveDist or more max.
    struct FloatRange {
        float min = 0;
        float max = 0;
    };

    static constexpr int MaxBottle = 15;            // most bottles a table holds
    static constexpr int RetractPrice = 100;        // coins per undo prop
    static constexpr int ShufflePrice = 300;        // coins per shuffle prop
    static constexpr int RandomUnlockPrice = 500;   // coins per random bottle skin
    static constexpr float AdaptScreenWidth = 720;  // reference screen, pixels
    static constexpr float AdaptScreenHeight = 1280;

    BottleLayout Layout;
    engine::Curve TweenMoveCurve;       // rate 0..1 of the distance to rate 0..1 of TweenMoveTime
    FloatRange TweenMoveTime;           // travel to a pour position
    float TweenMaxMoveDist = 0;         // world units; a longer trip takes the longest time
    float TweenMoveZAxisFactor = 1.2f;  // weight of the on-screen depth gap against the horizontal one
    engine::Curve TweenMoveBackCurve;   // as TweenMoveCurve, for the travel home
    FloatRange TweenMoveBackTime;
    FloatRange RetractMoveTime;  // the undo flight
    engine::Curve RetractMoveCurve;
    engine::Curve BottleTurnCurve;       // easing (0..1 to 0..1) of a bottle's tilt
    engine::Curve CharacterLookAtCurve;  // easing (0..1 to 0..1) of the character turning to look

    // Seconds for a trip of distance world units (see TravelDistance), within the named range.
    float GetTweenMoveDuration(float distance) const;
    float GetTweenMoveBackDuration(float distance) const;
    float GetRetractMoveDuration(float distance) const;

    // The distance a trip from p to q looks on screen: the x gap, and the z gap foreshortened by the
    // camera's pitch (camPitchSin, the sine of its downward tilt) and weighted by TweenMoveZAxisFactor.
    // Height is left out.
    float TravelDistance(const glm::vec3& p, const glm::vec3& q, float camPitchSin) const;
    // The sine of the main camera's downward pitch (0 without a camera), for TravelDistance: the
    // camera controller's, read once.
    static float CamPitchSin();

private:
    float Duration(float distance, const FloatRange& range, const engine::Curve& curve) const;
};
