// The liquid's material values, the tilt about the lip and the animated surface.
#include "puzzle/GlassFill.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Shader.h"
#include "kit/DataManager.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleWater.h"
#include "puzzle/ColorMarks.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/ScalableTween.h"

namespace {

// Drives the liquid of one glass through its material. Update advances three tweens, whose
// callbacks store the wave, the tilt and a temporary surface height, and then tilts the model
// about its pivot. LateUpdate turns those values into world heights, a surface, colour marks and
// mesh cuts. Layers count from 1 at the bottom to 4, and the colour codes kept by SetColor feed
// both the marks and the surface colour. The material is taken when first needed, so CutMesh and
// WriteFoldProfile, which use it unchecked, are called only once it is there.
struct Ids {
    std::array<int, 5> heights{};
    int height = 0;
    std::array<int, 5> colors{};
    int topColor = 0;
    int wave = 0;
    std::array<int, 5> marks{};
    int streamMark = 0;
    int cutY = 0, cutRadius = 0;
    int foldHeight = 0, foldStep = 0, foldPoints = 0;
    std::array<int, GlassFill::FoldPoints> fold{};
    Ids() {
        // Layer numbers index these arrays directly, so slot 0 stays 0 and is not a looked-up id.
        for (int i = 1; i <= 4; ++i) {
            heights[static_cast<std::size_t>(i)] =
                engine::Shader::PropertyToID("_Height" + std::to_string(i));
            colors[static_cast<std::size_t>(i)] = engine::Shader::PropertyToID("_Color" + std::to_string(i));
            marks[static_cast<std::size_t>(i)] = engine::Shader::PropertyToID("_Mark" + std::to_string(i));
        }
        height = engine::Shader::PropertyToID("_Height");
        topColor = engine::Shader::PropertyToID("_TopColor");
        wave = engine::Shader::PropertyToID("_WaveFactor");
        streamMark = engine::Shader::PropertyToID("_Mark");
        cutY = engine::Shader::PropertyToID("_CutY");
        cutRadius = engine::Shader::PropertyToID("_CutRadius");
        foldHeight = engine::Shader::PropertyToID("_FoldHeight");
        foldStep = engine::Shader::PropertyToID("_FoldStep");
        foldPoints = engine::Shader::PropertyToID("_FoldPoints");
        // Profile points count from 0, unlike the layers.
        for (std::size_t i = 0; i < fold.size(); ++i)
            fold[i] = engine::Shader::PropertyToID("_Fold" + std::to_string(i));
    }
};

const Ids& PropertyIds() {
    // A function-local static puts the lookups off until the first call and then serves the same
    // ids to every glass.
    static const Ids ids;
    return ids;
}

}  // namespace

const std::array<int, 5>& GlassFill::HeightIDs() {
    return PropertyIds().heights;
}
int GlassFill::HeightID() {
    return PropertyIds().height;
}
const std::array<int, 5>& GlassFill::ColorIDs() {
    return PropertyIds().colors;
}
int GlassFill::TopColorID() {
    return PropertyIds().topColor;
}
int GlassFill::WaveFactorID() {
    return PropertyIds().wave;
}
const std::array<int, 5>& GlassFill::MarkIDs() {
    return PropertyIds().marks;
}
int GlassFill::StreamMarkID() {
    return PropertyIds().streamMark;
}
int GlassFill::CutYID() {
    return PropertyIds().cutY;
}
int GlassFill::CutRadiusID() {
    return PropertyIds().cutRadius;
}
int GlassFill::FoldHeightID() {
    return PropertyIds().foldHeight;
}
int GlassFill::FoldStepID() {
    return PropertyIds().foldStep;
}
int GlassFill::FoldPointsID() {
    return PropertyIds().foldPoints;
}
const std::array<int, GlassFill::FoldPoints>& GlassFill::FoldIDs() {
    return PropertyIds().fold;
}

// The callbacks capture this, so the object must stay at one address for as long as its tweens can
// run.
GlassFill::GlassFill()
    : waveTween(std::make_unique<ScalableTweenFloat>()),
      turnTween(std::make_unique<ScalableTweenFloat>()),
      fakeHeightTween(std::make_unique<ScalableTweenFloat>()) {
    waveTween->OnUpdate([this](const float& v, float) {
        WaveFactor = v;
        if (mat) mat->SetFloat(WaveFactorID(), v);
    });
    turnTween->OnUpdate([this](const float& v, float) {
        TurnAngle = v;
        // Layers past the lip are gone from view; the model catches up when the pour ends.
        WaterLayer = std::min(WaterLayer, GetWaterLayerByAngle(v));
    });
    fakeHeightTween->OnUpdate([this](const float& v, float) { fakeSurfaceHeight = v; });
}

// Defined here because destroying the unique_ptr members needs the complete tween type.
GlassFill::~GlassFill() = default;

void GlassFill::Awake() {
    render = FillRender;
    if (!HostBottle) HostBottle = GetComponent<Bottle>();
    // Bottles are made as a level is first set up: the stored choice is shown from the start.
    ColorMarks::Apply();
}

// The template sets the renderer after the component wakes, so the material is taken on first need.
static void TakeMaterial(GlassFill& fill) {
    // Runs its body once: after mat is set, later calls leave it alone. Without a renderer mat
    // stays null and the next caller tries again.
    if (fill.mat || !fill.FillRender) return;
    fill.render = fill.FillRender;
    fill.mat = fill.FillRender->MaterialInstance(0);
}

void GlassFill::Init() {
    TakeMaterial(*this);
    // The tweens are paused before the values are cleared, so a tween still under way cannot write
    // its old angle or wave back on the next Update.
    waveTween->Pause();
    turnTween->Pause();
    fakeHeightTween->Pause();
    TurnAngle = 0;
    WaveFactor = 0;
    if (mat) {
        mat->SetFloat(WaveFactorID(), 0.f);
        // Now, so that the first lean of a warm table allocates nothing.
        WriteFoldProfile();
    }
}

// Layers above the water take the top layer's colour and code. With codes 3 and 7 from the bottom,
// layers 1 to 4 become 3, 7, 7, 7. An empty bottle returns early and keeps its previous colours,
// which also keeps top at 1 or more for the index below.
void GlassFill::SetBottleColor(const BottleWater& bottleWater) {
    if (bottleWater.Empty()) return;
    const WaterColorSetting& colors = DataManager::WaterColor();
    const int top = std::min(bottleWater.Layer(), 4);
    for (int i = 1; i <= top; ++i) {
        const int code = bottleWater.Waters[static_cast<std::size_t>(i - 1)];
        SetColor(i, colors.GetWaterColor(code), code);
    }
    const int topCode = bottleWater.Waters[static_cast<std::size_t>(top - 1)];
    for (int i = top + 1; i <= 4; ++i) SetColor(i, colors.GetWaterColor(topCode), topCode);
}

void GlassFill::SetColor(int layer, const engine::Color& color, int colorType) {
    if (layer < 1 || layer > 4) return;
    // The code is kept apart from the colour: MaterialPass looks up the surface colour by it, and
    // PlaceMarks hands it to the shader as the mark.
    _waterColorType[static_cast<std::size_t>(layer)] = colorType;
    SetLayerColor(layer, color);
}

// Changes the drawn colour only. The layer's code, and with it the mark and the surface colour,
// stays as SetColor left it.
void GlassFill::SetLayerColor(int layer, const engine::Color& color) {
    if (layer < 1 || layer > 4) return;
    _waterColors[static_cast<std::size_t>(layer)] = color;
    TakeMaterial(*this);
    if (mat) mat->SetColor(ColorIDs()[static_cast<std::size_t>(layer)], color);
}

// Layer 4 reads boundary 0 and layer 0 reads boundary 4; numbers outside 0 to 4 are clamped to
// these ends. With rising boundaries this is the inverse of GetWaterLayerByAngle: the angle
// returned for layer 3 is boundary 1, which that method maps back to 3.
float GlassFill::GetLayerThresholdAngle(int waterLayer) const {
    const int k = std::clamp(4 - waterLayer, 0, 4);
    return LayerAngleBoundaries[static_cast<std::size_t>(k)];
}

// Expects the boundaries in rising order, since the first one above the angle decides. Below
// boundary 0 the result is 5, one more than a full glass, so the min in the turn callback takes
// nothing away. An angle equal to a boundary already counts as past it, and from the last boundary
// on the result is 0.
int GlassFill::GetWaterLayerByAngle(float angle) const {
    for (int i = 0; i < 5; ++i)
        if (angle < LayerAngleBoundaries[static_cast<std::size_t>(i)]) return 5 - i;
    return 0;
}

void GlassFill::WaveTween(float target, float duration) {
    waveTween->Play(WaveFactor, target, duration);
}

void GlassFill::TurnTween(float targetAngle, float duration) {
    // The shared curve is fetched only while the tween has none of its own. If the reference is
    // absent or its curve is empty, the turn still plays, and the next turn looks again.
    if (!turnTween->UsingAnimationCurve)
        if (GlobalRef* ref = GlobalRef::RecordedInstance(); ref && !ref->BottleTurnCurve.Empty())
            turnTween->SetCurve(ref->BottleTurnCurve);
    // Starts from the present angle, so a turn that interrupts another goes on without a jump.
    turnTween->Play(TurnAngle, targetAngle, duration);
}

void GlassFill::FakeSurface(float from, float to, float duration, std::function<void()> complete) {
    // Set at once, so a material pass that comes before the tween's first update does not show the
    // height of an earlier run. The height is measured from the bottom of the liquid, not from the
    // world's origin.
    fakeSurfaceHeight = from;
    fakeHeightTween->Play(from, to, duration);
    fakeHeightTween->OnComplete(std::move(complete), true);
}

void GlassFill::FakeSurfaceFromCurrent(float to, float duration, std::function<void()> complete) {
    // Read before Play restarts the tween. The new run is never shorter than what was left: asking
    // for 0.2 with 0.5 remaining gives 0.5.
    const float remain = fakeHeightTween->IsRunning() ? fakeHeightTween->RemainDuration() : 0.f;
    fakeHeightTween->Play(fakeSurfaceHeight, to, std::max(duration, remain));
    fakeHeightTween->OnComplete(std::move(complete), true);
}

void GlassFill::PlayPourOutFX(const engine::Color& surfaceColor, float duration) {
    if (!PourOutFX) return;
    // The list is collected on the first pour and kept, so particle systems added under the effect
    // afterwards are not recoloured.
    if (needChangeColorWaterFXs.empty())
        needChangeColorWaterFXs =
            PourOutFX->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
    // The stream leaves from the side the glass leans to; without a position for that side it
    // starts at this object.
    engine::Transform* from = TurnRight ? RightFXPos : LeftFXPos;
    glm::vec3 p = from ? from->Position() : transform()->Position();
    p.y -= 0.05f;
    p.z += 0.2f;
    PourOutFX->transform()->SetPosition(p);
    for (engine::ParticleSystem* ps : needChangeColorWaterFXs) {
        // The stream runs for the pour and no longer.
        ps->main.duration = duration;
        ps->main.looping = false;
        ps->main.startColor = engine::MinMaxColor::Constant(surfaceColor);
    }
    if (PourOutMarkFX) {
        // Off, the marked drops stay inactive: they draw nothing and take nothing from the random
        // numbers the rest of the game uses.
        PourOutMarkFX->gameObject()->SetActive(ColorMarks::Shown());
        // The template gives each bottle's marked drops a material of their own: no copy to make here.
        if (auto* r = PourOutMarkFX->gameObject()->GetComponent<engine::ParticleRenderer>())
            if (engine::Material* m = r->SharedMaterial().get())
                m->SetFloat(StreamMarkID(),
                            static_cast<float>(_waterColorType[static_cast<std::size_t>(std::clamp(WaterLayer, 1, 4))]));
    }
    // Last, so the duration, colour and mark set above are in place when the stream starts.
    PourOutFX->Play();
}

void GlassFill::StopPourOutFX() {
    if (PourOutFX) PourOutFX->Stop(true);
}

void GlassFill::Update() {
    // The bottle is the clock of all three tweens, handed over each frame so that a change of
    // HostBottle is followed.
    ITimeScalable* clock = HostBottle;
    waveTween->timeScalable = clock;
    turnTween->timeScalable = clock;
    fakeHeightTween->timeScalable = clock;
    const float dt = engine::Time::DeltaTime();
    waveTween->TweenUpdate(dt);
    turnTween->TweenUpdate(dt);
    // The tweens advance before the model check, so a glass without a model still gets its values
    // and callbacks.
    fakeHeightTween->TweenUpdate(dt);

    if (!BottleModel) return;
    // The pose is rebuilt from the identity each frame; otherwise the turn below would be added to
    // last frame's turn. The reset also comes before the pivot is read, and it alone stands the
    // glass upright when the angle is 0.
    BottleModel->SetLocalPosition(glm::vec3(0.f));
    BottleModel->SetLocalRotation(glm::quat(1, 0, 0, 0));
    engine::Transform* pivot = ActivePivot();
    if (!pivot || TurnAngle == 0) return;
    const glm::vec3 center = pivot->Position();
    // The axis is flipped so that a positive angle leans either way: at 90 degrees with TurnRight
    // set, the glass's up direction points to +x, otherwise to -x.
    const glm::vec3 axis = TurnRight ? glm::vec3(0, 0, -1) : glm::vec3(0, 0, 1);
    const glm::quat q = glm::angleAxis(glm::radians(TurnAngle), axis);
    // Rotates about the pivot: the offset from it is turned and added back, so the pivot point
    // stays where it is while the glass swings round it.
    BottleModel->SetPosition(center + q * (BottleModel->Position() - center));
    BottleModel->SetRotation(q * BottleModel->Rotation());
}

void GlassFill::LateUpdate() {
    MaterialPass();
}

void GlassFill::MaterialPass() {
    TakeMaterial(*this);
    if (!mat) return;
    const float y0 = (FillRender ? FillRender->transform() : transform())->Position().y;
    // The curve is read at the share of a right angle, so 45 degrees reads it at 0.5. It adjusts
    // how tall a layer appears in a leaning glass; without a curve the height is unchanged.
    const float factor =
        CellHeightWithAngleCurve.Empty() ? 1.f : CellHeightWithAngleCurve.Evaluate(TurnAngle / 90.f);
    const float scaleY = (HostBottle ? HostBottle->transform() : transform())->LossyScale().y;
    const float h = factor * CellHeight * scaleY;
    realCellHeight = h;
    const auto& heightIds = HeightIDs();
    for (int i = 1; i <= 4; ++i)
        mat->SetFloat(heightIds[static_cast<std::size_t>(i)], y0 + h * static_cast<float>(i));

    // The tweened height replaces the one counted from layers only while its tween runs. After
    // that WaterLayer decides again, so the two should agree at the end to avoid a visible jump.
    const float s = fakeHeightTween->IsRunning() ? fakeSurfaceHeight : h * static_cast<float>(WaterLayer);
    const engine::Transform* pivot = ActivePivot();
    const float lip = pivot ? pivot->Position().y : std::numeric_limits<float>::max();
    // Water cannot stand above the lip: with y0 1, h 0.5 and three layers the surface would be
    // 2.5, but a lip at 2.2 holds it there. Without a pivot there is no such limit. No layers puts
    // the surface at -10, even while the height tween runs.
    const float surface = WaterLayer == 0 ? -10.f : std::min(y0 + s, lip);
    mat->SetFloat(HeightID(), surface);
    CutMesh(surface);
    // The length passed here leaves out the angle factor, because it is measured along the glass
    // and not straight up.
    PlaceMarks(y0, h, surface, BottleWater::Capacity * CellHeight * scaleY);
    const auto& markIds = MarkIDs();
    for (int i = 1; i <= 4; ++i)
        mat->SetVector(markIds[static_cast<std::size_t>(i)], marks_[static_cast<std::size_t>(i)]);

    const int top = std::clamp(WaterLayer, 1, 4);
    mat->SetColor(TopColorID(),
                  DataManager::WaterColor().GetSurfaceColor(_waterColorType[static_cast<std::size_t>(top)]));
}

void GlassFill::PlaceMarks(float y0, float h, float surface, float length) {
    const engine::Transform* fill = FillRender ? FillRender->transform() : transform();
    const glm::vec3 bottom = fill->Position();
    const glm::vec3 up = fill->Rotation() * glm::vec3(0, 1, 0);
    for (int i = 1; i <= 4; ++i) {
        glm::vec4& mark = marks_[static_cast<std::size_t>(i)];
        const int code = _waterColorType[static_cast<std::size_t>(i)];
        const float lo = y0 + h * static_cast<float>(i - 1);
        // The band is cut at the surface, so a layer partly drained gets a smaller mark and one
        // wholly above the surface gets none.
        const float hi = std::min(y0 + h * static_cast<float>(i), surface);
        if (code < 1 || hi - lo <= 0) {
            mark = glm::vec4(0.f);
            continue;
        }
        // The layers stay level however the glass leans, so the mark does too: it sits where the
        // bottle's axis crosses the middle of the band, kept within the length of the water.
        const float y = (lo + hi) * 0.5f;
        // Converts a height into a distance along the axis: 0.4 above the bottom with up.y 0.8 is
        // 0.5 along. Near horizontal the division would blow up, so the far end is used instead.
        float along = up.y > 0.05f ? (y - bottom.y) / up.y : length;
        along = std::clamp(along, 0.f, length);
        // Packed as world x, world y, radius and colour code; the all-zero vector above means no
        // mark.
        mark = glm::vec4(bottom.x + up.x * along, y, MarkRadiusShare * (hi - lo), static_cast<float>(code));
    }
}

void GlassFill::CutMesh(float surface) {
    const engine::Transform* fill = FillRender ? FillRender->transform() : transform();
    const glm::vec3 up = fill->Rotation() * glm::vec3(0, 1, 0);
    // Only a glass standing straight has a level surface at one height of its own frame.
    const bool upright = up.y > 0.99999f && !FillProfile.empty();
    const bool rest = upright && WaveFactor == 0.f;
    // Only a liquid drawn with one of the pair changes shader; anything else keeps its own.
    if (const engine::Shader* current = mat->GetShader()) {
        const char* wanted = rest ? StillShaderName : MovingShaderName;
        const char* other = rest ? MovingShaderName : StillShaderName;
        // If the wanted shader is not found, the present one stays.
        if (current->Name() == other)
            if (engine::Shader* shader = engine::Shader::Find(wanted)) mat->SetShader(shader);
    }

    float cutY = std::numeric_limits<float>::max(), cutRadius = 0.f;
    if (upright) {
        const float scaleY = fill->LossyScale().y;
        // The cut is raised by the wave's reach so that crests are not cut off; a negative factor
        // does not lower it.
        const float top = surface + std::max(WaveFactor, 0.f) * WaveReach;
        // From world height into the mesh's own units, which the profile uses.
        cutY = scaleY > 0.f ? (top - fill->Position().y) / scaleY : 0.f;
        // Below the floor everything folds to one point: an empty glass draws nothing.
        if (cutY < FillProfile.front().y) cutY = FillProfile.front().y - 1.f;
        // Finds the profile segment that holds the cut and interpolates its radius: from (0.4, 0)
        // to (0.6, 1), a cut at 0.25 gives 0.45. A level segment takes its end radius, which
        // avoids dividing by zero. A cut below the floor stops at the first segment with radius 0.
        for (std::size_t i = 1; i < FillProfile.size(); ++i) {
            const glm::vec2 a = FillProfile[i - 1], b = FillProfile[i];
            if (cutY > b.y) continue;
            if (cutY >= a.y) cutRadius = b.y > a.y ? a.x + (b.x - a.x) * (cutY - a.y) / (b.y - a.y) : b.x;
            break;
        }
        // Water reaching past the profile's top needs no cut, and the largest float switches it
        // off, as it does for a leaning glass.
        if (cutY > FillProfile.back().y) cutY = std::numeric_limits<float>::max();
    }
    mat->SetFloat(CutYID(), cutY);
    mat->SetFloat(CutRadiusID(), cutRadius);

    // A leaning glass folds at the wave's reach above its surface (the moving variant's vertex stage).
    float fold = std::numeric_limits<float>::max();
    // The fold needs at least one segment and no more points than there are shader slots;
    // otherwise the height stays at its maximum and nothing folds.
    if (!upright && FillProfile.size() >= 2 && FillProfile.size() <= static_cast<std::size_t>(FoldPoints)) {
        WriteFoldProfile();
        fold = surface + std::max(WaveFactor, 0.f) * WaveReach + FoldMargin;
    }
    mat->SetFloat(FoldHeightID(), fold);
}

void GlassFill::WriteFoldProfile() {
    // Called on every pass of a leaning glass, so an unchanged profile must return before the
    // normals are computed again.
    if (foldProfile_ == FillProfile) return;
    foldProfile_ = FillProfile;
    const std::vector<glm::vec2> normals = engine::Mesh::LatheNormals(FillProfile);
    const auto& ids = FoldIDs();
    // Each slot holds a point in xy and its normal in zw. Slots past the profile are zeroed, so a
    // shorter profile leaves none of the longer one behind.
    for (std::size_t i = 0; i < ids.size(); ++i)
        mat->SetVector(ids[i],
                       i < FillProfile.size() ? glm::vec4(FillProfile[i], normals[i]) : glm::vec4(0.f));
    mat->SetFloat(FoldPointsID(), static_cast<float>(FillProfile.size()));
    // The lathe repeats its seam column: a ring of the mesh holds one vertex more than it has meridians.
    const int rows = static_cast<int>(FillProfile.size());
    const int segments = FillRender && FillRender->mesh ? FillRender->mesh->VertexCount() / rows - 1 : 0;
    // The angle between neighbouring meridians in radians: 250 vertices in 10 rows make 25 to a
    // ring, so 24 segments of about 0.262. Without a mesh it is 0.
    mat->SetFloat(FoldStepID(), segments > 0 ? glm::two_pi<float>() / static_cast<float>(segments) : 0.f);
}
