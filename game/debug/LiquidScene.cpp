// One bottle under a camera of its own; every slider writes its value and shows it at once.
#include "game/debug/LiquidScene.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlassFill.h"

namespace {
using engine::Color;
using engine::RectTransform;

// The pivot is the middle of the left edge, so pos.x places the left side and pos.y the centre
// line. With differing anchors, size is added to the span between them instead of being the whole
// size.
RectTransform* Rect(engine::GameObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                    glm::vec2 pos, glm::vec2 size) {
    engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(name, parent);
    go->SetLayer(engine::kUiLayer);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = {0, 0.5f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

engine::Image* Fill(RectTransform* rt, const Color& c) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->color = c;
    return image;
}

// A labelled slider on the row y (reference pixels from the bottom); onChange gets its value.
void AddSlider(engine::GameObject* canvas, float y, const char* name, float min, float max, bool whole, float value,
               std::function<std::string(float)> caption, std::function<void(float)> onChange) {
    // The row itself carries the label; the bar begins 240 units in and is 400 wide, ending at the
    // row's 640.
    RectTransform* row = Rect(canvas, name, {0, 0}, {0, 0}, {40, y}, {640, 56});
    auto* label = row->gameObject()->AddComponent<engine::Text>();
    label->fontSize = 24;
    label->color = Color::White();
    label->raycastTarget = false;
    RectTransform* bar = Rect(row->gameObject(), "Slider", {0, 0.5f}, {0, 0.5f}, {240, 0}, {400, 36});
    // Of the row's graphics only this one stays a raycast target, so a touch on the fill or the
    // handle still reaches the bar, where the slider is.
    Fill(bar, Color(1, 1, 1, 0.25f));
    // Anchored to the bar's full height at its left end, with no width of its own yet.
    RectTransform* fillRt = Rect(bar->gameObject(), "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
    Fill(fillRt, Color(0.35f, 0.65f, 1.f, 0.9f))->raycastTarget = false;
    // The handle is 24 wide with its pivot on the left, so -12 centres it on the bar's left end.
    RectTransform* handleRt = Rect(bar->gameObject(), "Handle", {0, 0.5f}, {0, 0.5f}, {-12, 0}, {24, 48});
    Fill(handleRt, Color::White())->raycastTarget = false;
    auto* slider = bar->gameObject()->AddComponent<engine::Slider>();
    slider->fill = fillRt->gameObject();
    slider->handle = handleRt->gameObject();
    slider->minValue = min;
    slider->maxValue = max;
    slider->wholeNumbers = whole;
    // The listener is added only after this, so setting the start value can't call onChange while
    // the scene is half built; the caption is therefore written by hand.
    slider->SetValue(value, false);
    label->text = caption(value);
    // caption and onChange are captured by copy, as the parameters are gone when the slider moves.
    slider->AddValueListener([label = engine::Ref<engine::Text>(label), caption, onChange](float v) {
        if (engine::Text* t = label.Get()) t->text = caption(v);
        onChange(v);
    });
}

// format must take exactly one floating-point value; its result is cut at 31 characters.
// Number("Tilt", 45, "%.0f deg") gives "Tilt 45 deg".
std::string Number(const char* what, float v, const char* format = "%.0f") {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return std::string(what) + " " + text;
}
}  // namespace

// Each layer takes two decimal digits, packed from the top layer down so that the bottom one ends
// lowest. The default 3 layers of 1, 5, 9 go 9, 905, 90501; the fourth colour is left out. No
// layers give 0, and the largest state, 12121212, fits an int.
int LiquidTestScene::WaterState() const {
    int state = 0;
    for (int i = std::clamp(layers, 0, 4) - 1; i >= 0; --i) state = state * 100 + std::clamp(colors[i], 1, 12);
    return state;
}

// The bottle is refilled from the sliders' values on each call before the tilt takes its share, so
// turning the tilt back brings the poured layers back. InitBottle must come first: the layer count
// read below is that of the new water.
void LiquidTestScene::Apply() {
    Bottle* b = bottle.Get();
    if (!b) return;
    b->InitBottle(WaterState());
    GlassFill* fill = b->BottleShow;
    if (!fill) return;
    fill->TurnRight = true;
    fill->TurnAngle = tilt;
    // What the tilt would have poured away is gone, as during a pour.
    fill->WaterLayer = std::min(b->LayerCount(), fill->GetWaterLayerByAngle(tilt));
    fill->WaveFactor = wave;
    // The wave goes to the field and also straight to the material, if there is one, so it shows
    // at once.
    if (fill->mat) fill->mat->SetFloat(GlassFill::WaveFactorID(), wave);
}

LiquidTestScene* LiquidTestScene::Build() {
    engine::GameObject* root = engine::GameObject::Create("LiquidTestScene");
    auto* scene = root->AddComponent<LiquidTestScene>();

    // From the front and a little above, as the table camera sees a bottle, with room for the
    // sliders below it.
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera", root);
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 4.2f;
    cam->isMain = true;
    cam->backgroundColor = Color::FromBytes(38, 44, 58);
    camGo->transform()->SetEulerAngles({20, 0, 0});
    // The rotation must already be set, as Forward() depends on it. Stepping back along the view
    // direction keeps the point (0, 0.8, 0) in the middle of the picture.
    camGo->transform()->SetPosition(glm::vec3(0, 0.8f, 0) - camGo->transform()->Forward() * 20.f);

    // Without a template the scene is still built: the sliders work on the values, and Apply
    // returns early for want of a bottle.
    if (engine::GameObject* go = engine::Templates::Instantiate(BottlePath, root)) {
        // Right of the middle: tilted about its right lip, the bottle swings out to the left.
        go->transform()->SetPosition({0.9f, 0, 0});
        scene->bottle = go->GetComponent<Bottle>();
    }
    if (Bottle* b = scene->bottle.Get()) {
        // Init runs before the Apply at the end of Build gives the bottle its first water.
        b->Init();
        b->transform()->SetLocalScale(glm::vec3(1.2f));
    } else {
        engine::Log::Warning(std::string("liquid scene: no bottle template ") + BottlePath);
    }

    // The sliders' canvas is an object of its own, not a child of the scene's root.
    engine::GameObject* ui = engine::GameObject::CreateWith<RectTransform>("LiquidSliders");
    ui->SetLayer(engine::kUiLayer);
    auto* canvas = ui->AddComponent<engine::Canvas>();
    ui->AddComponent<engine::GraphicRaycaster>();
    auto* rt = static_cast<RectTransform*>(ui->transform());
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = canvas->CanvasSize();

    auto* title = Rect(ui, "Title", {0, 1}, {0, 1}, {40, -50}, {640, 44})->gameObject()->AddComponent<engine::Text>();
    title->text = "Liquid test";
    title->fontSize = 32;
    title->color = Color::White();

    engine::Ref<LiquidTestScene> self = scene;
    // Turns a plain setter into a slider's onChange: it writes the value into the scene and then
    // applies the whole state. The Ref is tested first because the canvas isn't owned by the
    // scene's root.
    auto set = [self](auto&& write) {
        return [self, write](float v) {
            if (LiquidTestScene* s = self.Get()) {
                write(*s, v);
                s->Apply();
            }
        };
    };
    // Rows go down from 470 in steps of 62, which leaves 6 units between rows 56 high. The seventh
    // and last, the wave, is centred at 470 - 6 * 62 = 98.
    float y = 470;
    AddSlider(ui, y, "Layers", 0, 4, true, static_cast<float>(scene->layers),
              [](float v) { return Number("Layers", v); },
              set([](LiquidTestScene& s, float v) { s.layers = static_cast<int>(v); }));
    for (int i = 0; i < 4; ++i) {
        y -= 62;
        // The caption lambda copies this string, as it outlives the loop's turn.
        const std::string what = "Colour " + std::to_string(i + 1);
        AddSlider(ui, y, what.c_str(), 1, 12, true, static_cast<float>(scene->colors[static_cast<std::size_t>(i)]),
                  [what](float v) { return Number(what.c_str(), v); },
                  set([i](LiquidTestScene& s, float v) { s.colors[static_cast<std::size_t>(i)] = static_cast<int>(v); }));
    }
    y -= 62;
    AddSlider(ui, y, "Tilt", 0, 90, false, scene->tilt, [](float v) { return Number("Tilt", v, "%.0f deg"); },
              set([](LiquidTestScene& s, float v) { s.tilt = v; }));
    y -= 62;
    AddSlider(ui, y, "Wave", 0, 1, false, scene->wave, [](float v) { return Number("Wave", v, "%.2f"); },
              set([](LiquidTestScene& s, float v) { s.wave = v; }));
    // The sliders were set without calling their listeners, so the starting values reach the
    // bottle here.
    scene->Apply();
    return scene;
}
