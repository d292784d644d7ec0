// The game's column on screens of any shape.
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine::Screen {

glm::vec4 ColumnRect(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return {0, 0, 1, 1};
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    if (aspect <= MaxColumnAspect) return {0, 0, 1, 1};
    // Whole pixels, so the column's cameras and canvases agree on its edges.
    const float width = std::round(static_cast<float>(size.y) * MaxColumnAspect);
    const float x = std::floor((static_cast<float>(size.x) - width) * 0.5f);
    return {x / static_cast<float>(size.x), 0, width / static_cast<float>(size.x), 1};
}

glm::vec4 ColumnRect() {
    return ColumnRect(Renderer::ScreenSize());
}

glm::vec2 ReferenceToScreenPoint(glm::vec2 reference, glm::ivec2 size) {
    const glm::vec4 column = ColumnRect(size);
    const glm::vec2 pixels = glm::max(glm::vec2(size), glm::vec2(1.f));
    const glm::vec2 columnPixels = pixels * glm::vec2(column.z, column.w);
    const glm::vec2 ref(kReferenceScreenWidth, kReferenceScreenHeight);
    const float scale = std::min(columnPixels.x / ref.x, columnPixels.y / ref.y);
    // In real pixels from the screen's corner, then back to reference pixels over the whole screen.
    const glm::vec2 real = pixels * glm::vec2(column.x, column.y) + columnPixels * 0.5f +
                           (reference - ref * 0.5f) * scale;
    return real / pixels * ref;
}

glm::vec2 ReferenceToScreenPoint(glm::vec2 reference) {
    return ReferenceToScreenPoint(reference, Renderer::ScreenSize());
}

}  // namespace engine::Screen
