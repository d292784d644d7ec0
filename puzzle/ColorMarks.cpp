// The colour-marks setting and the shader keyword that follows it.
#include "puzzle/ColorMarks.h"

#include "engine/render/Shader.h"
#include "kit/PrefsItem.h"

namespace {
// Keeps the colour-marks choice in one stored item, made on first use and off by default, and
// mirrors it into a shader keyword.
OrvaneKit::PrefsBool& Item() {
    static OrvaneKit::PrefsBool item(ColorMarks::Key, false);
    return item;
}
}  // namespace

bool ColorMarks::On() {
    return Item().Get();
}

void ColorMarks::Set(bool on) {
    Item().Set(on);
    // Comes after the store, because Apply reads the choice back through On.
    Apply();
}

void ColorMarks::Apply() {
    if (On())
        engine::Shader::EnableKeyword(ShaderKeyword);
    else
        engine::Shader::DisableKeyword(ShaderKeyword);
}

bool ColorMarks::Shown() {
    return engine::Shader::IsKeywordEnabled(ShaderKeyword);
}
