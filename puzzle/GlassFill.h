// The liquid inside a bottle: one mesh whose material this component drives every frame (layer band
// heights, surface height, colours, wobble), the tilt of the glass about its lip, the poured-out
// layers hidden as the tilt passes their thresholds, an animated surface and the pouring stream.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/anim/Curve.h"

namespace engine {
class MeshRenderer;
class Material;
class ParticleSystem;
class Transform;
}  // namespace engine
class Bottle;
class BottleWater;
class ScalableTweenFloat;

class GlassFill : public engine::Component {
public:
    GlassFill();
    ~GlassFill() override;

    // Material property ids, resolved once; indexes 1..4 (0 unused).
    static const std::array<int, 5>& HeightIDs();
    static int HeightID();
    static const std::array<int, 5>& ColorIDs();
    static int TopColorID();
    static int WaveFactorID();
    // "_Mark1".."_Mark4": each layer's colour mark as (centre x, centre y in world units, radius in
    // world units, colour code); a radius of 0 draws none.
    static const std::array<int, 5>& MarkIDs();
    // "_Mark" on the stream's marked drops: the colour code they show.
    static int StreamMarkID();
    // A mark's radius as a share of the height of its layer's visible band.
    static constexpr float MarkRadiusShare = 0.38f;
    // The liquid's two shaders (content registers them): at rest, cut level at the surface and not
    // reading the clock, so a quiet table is not ambient motion; and moving (a wave, or a glass that
    // leans), which wobbles with the clock and discards above the surface.
    static constexpr const char* StillShaderName = "Glassworks/Liquid";
    static constexpr const char* MovingShaderName = "Glassworks/LiquidMoving";
    // How far above _Height the moving surface reaches at _WaveFactor 1, world units.
    static constexpr float WaveReach = 0.09f;
    // "_CutY" and "_CutRadius": the liquid mesh's cut, in the mesh's own units.
    static int CutYID();
    static int CutRadiusID();
    // The moving variant's cut of a leaning glass: "_FoldHeight" (world units, just above the wave's
    // reach; a vertex slides along the lathe onto it where that leaves what is drawn below unchanged),
    // "_FoldStep" (radians between the lathe's meridians), "_FoldPoints" and "_Fold0".. (the profile:
    // radius, height and the lathe's normal). A profile of more points than this is not folded, only
    // discarded above its surface.
    static constexpr int FoldPoints = 16;
    static int FoldHeightID();
    static int FoldStepID();
    static int FoldPointsID();
    static const std::array<int, FoldPoints>& FoldIDs();
    // How far above the wave's reach a leaning glass is folded: what folds lies just above anything
    // the fragment stage keeps, not on it.
    static constexpr float FoldMargin = 0.002f;

    engine::MeshRenderer* FillRender = nullptr;    // draws the liquid; its material is this bottle's own
    // The lathe profile of FillRender's mesh (radius, height), bottom first, in the mesh's units: where
    // the mesh is cut at the surface. Empty: never cut, the surface discards what lies above it.
    std::vector<glm::vec2> FillProfile;
    glm::vec3 SpecialRotate{0.f, -90.f, 0.f};      // Euler degrees, for devices without clip support
    float CellHeight = 0.5f;                       // one layer, unscaled
    float realCellHeight = 0;                      // this frame's layer height, world units
    engine::Transform* LeftRotateRoot = nullptr;   // lip pivot when tilting left
    engine::Transform* RightRotateRoot = nullptr;  // lip pivot when tilting right
    engine::Transform* LeftPourOutPos = nullptr;   // where a bottle pouring in from the left stands
    engine::Transform* RightPourOutPos = nullptr;
    engine::Transform* BottleModel = nullptr;  // the glass (and liquid) that tilts
    engine::Curve CellHeightWithAngleCurve;    // layer-height factor by tilt (angle / 90)
    bool TurnRight = false;                    // tilts to the right (pours to its right)
    float TurnAngle = 0;                       // degrees
    float WaveFactor = 0;                      // surface agitation, 0 still
    engine::MeshRenderer* render = nullptr;
    engine::Material* mat = nullptr;
    Bottle* HostBottle = nullptr;                 // whose clock the tweens follow
    int WaterLayer = 4;                           // layers shown; may run ahead of / behind the model
    std::array<float, 5> LayerAngleBoundaries{};  // increasing, degrees; entry 0 for a full bottle
    engine::Curve TopColorTransitionCurve;        // kept for the editor; not used by the drawing
    std::array<engine::Color, 5> _waterColors{};  // indexes 1..4
    std::array<int, 5> _waterColorType{};         // colour codes, indexes 1..4
    engine::ParticleSystem* PourOutFX = nullptr;  // the pouring stream
    std::vector<engine::ParticleSystem*> needChangeColorWaterFXs;  // found on first use
    engine::Transform* LeftFXPos = nullptr;                        // stream start when tilting left
    engine::Transform* RightFXPos = nullptr;                       // stream start when tilting right
    // Larger drops in the stream that carry the poured colour's mark; only out while marks are shown.
    engine::ParticleSystem* PourOutMarkFX = nullptr;
    std::unique_ptr<ScalableTweenFloat> waveTween, turnTween, fakeHeightTween;
    float fakeSurfaceHeight = 0;  // visible surface above the water bottom while fakeHeightTween runs

    void Init();
    // Shows the model's colours; an empty model leaves the last colours in place.
    void SetBottleColor(const BottleWater& bottleWater);
    void SetColor(int layer, const engine::Color& color, int colorType);
    void SetLayerColor(int layer, const engine::Color& color);
    // Degrees of tilt at which waterLayer layers have their surface at the lip.
    float GetLayerThresholdAngle(int waterLayer) const;
    // At most this many layers stay in at that tilt (5: no limit).
    int GetWaterLayerByAngle(float angle) const;
    void WaveTween(float target, float duration);
    // Tilts to targetAngle degrees; layers past their threshold stop being shown on the way.
    void TurnTween(float targetAngle, float duration);
    // Surface heights are world units above the water bottom.
    void FakeSurface(float from, float to, float duration, std::function<void()> complete);
    void FakeSurfaceFromCurrent(float to, float duration, std::function<void()> complete);
    // The stream in the surface colour of the top layer; with marks shown its marked drops carry
    // that layer's mark.
    void PlayPourOutFX(const engine::Color& surfaceColor, float duration);
    void StopPourOutFX();

    // The pivot in use (the lip on the pouring side).
    engine::Transform* ActivePivot() const { return TurnRight ? RightRotateRoot : LeftRotateRoot; }
    // The material values, written once a frame after every update.
    void MaterialPass();
    // Where the mark of layer (1..4) is drawn, as written to "_Mark<layer>" by the last material pass.
    glm::vec4 LayerMark(int layer) const { return marks_[static_cast<std::size_t>(layer)]; }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Centres each layer's mark in the visible part of its band, on the bottle's axis.
    void PlaceMarks(float y0, float h, float surface, float length);
    // Picks the still or the moving shader and cuts the mesh just above what can be seen of the water:
    // level in its own frame when upright, folded onto the tilted surface when leaning.
    void CutMesh(float surface);

    // Writes the fold's profile to the material when FillProfile is not the one written last.
    void WriteFoldProfile();

    std::array<glm::vec4, 5> marks_{};  // indexes 1..4
    std::vector<glm::vec2> foldProfile_;  // the FillProfile the material's fold profile was written from
};
