// The shape of the screen the game is laid out on. The game is a portrait column: any screen up to
// the 3:4 of a tablet is the column whole; a wider one (a landscape desktop window) gets a centred
// column of 3:4, and only the theme's backdrop draws beside it. The 720 x 1280 reference fits inside
// the column, centred: its width on a narrow phone, its height on a tablet.
//
// Screen points everywhere in the engine are reference pixels over the whole screen (0..720 across,
// 0..1280 up, whatever the real size); this file turns between those, the column and the reference.
#pragma once

#include <glm/glm.hpp>

namespace engine::Screen {

// Width / height of the widest column: a screen wider than this keeps the game in the middle.
constexpr float MaxColumnAspect = 3.f / 4.f;

// The column as a viewport rect (x, y, width, height in 0..1 of the screen) of a screen of that size
// in pixels; the whole screen for a size of no area.
glm::vec4 ColumnRect(glm::ivec2 size);
// Of the screen the renderer draws to now.
glm::vec4 ColumnRect();

// A point of the 720 x 1280 reference (bottom-left origin), fitted and centred in the column, as a
// screen point; at the reference size itself the same point.
glm::vec2 ReferenceToScreenPoint(glm::vec2 reference, glm::ivec2 size);
glm::vec2 ReferenceToScreenPoint(glm::vec2 reference);

}  // namespace engine::Screen
