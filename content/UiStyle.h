// The interface's look in code: the palette, type sizes and the builders every screen is made of
// (panels, buttons, titles, counters, badges, the pop-up backdrop). content/ArtStyle.md explains it.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

enum class ButtonKind { Primary, Secondary, Danger, Video, Plain };

class UiStyle {
public:
    UiStyle() = delete;

    // Palette.
    static constexpr engine::Color Ink = engine::Color::FromBytes(0x23, 0x30, 0x5A);      // text on light
    static constexpr engine::Color InkSoft = engine::Color::FromBytes(0x6B, 0x78, 0x9B);  // secondary text
    static constexpr engine::Color Cream = engine::Color::FromBytes(0xFF, 0xF8, 0xEC);    // panel face
    static constexpr engine::Color Sand = engine::Color::FromBytes(0xF6, 0xE7, 0xCF);     // wells in panels
    static constexpr engine::Color Green = engine::Color::FromBytes(0x3D, 0xCB, 0x6C);    // primary
    static constexpr engine::Color Blue = engine::Color::FromBytes(0x3F, 0xA7, 0xFF);     // secondary
    static constexpr engine::Color Coral = engine::Color::FromBytes(0xFF, 0x64, 0x64);    // danger, close
    static constexpr engine::Color Amber = engine::Color::FromBytes(0xFF, 0xB0, 0x2E);    // video
    static constexpr engine::Color Gold = engine::Color::FromBytes(0xFF, 0xC8, 0x3D);     // coins, stars
    static constexpr engine::Color Berry = engine::Color::FromBytes(0xFF, 0x4D, 0x6D);    // badges
    static constexpr engine::Color Lilac = engine::Color::FromBytes(0x9B, 0x8C, 0xFF);    // locked, idle
    static constexpr engine::Color SkyTop = engine::Color::FromBytes(0x6F, 0xCF, 0xFF);   // backdrop, top
    static constexpr engine::Color SkyBottom =
        engine::Color::FromBytes(0xA8, 0x94, 0xFF);                                     // backdrop, bottom
    static constexpr engine::Color Night = engine::Color::FromBytes(0x14, 0x1C, 0x38);  // dim, dark pills
    static constexpr float DimAlpha = 0.62f;                                            // pop-up backdrop
    static constexpr engine::Color White = engine::Color::White();

    // Type sizes in reference pixels (the 720 x 1280 screen).
    static constexpr float SmallSize = 28, BodySize = 36, TitleSize = 48, HeroSize = 64, DisplaySize = 84;
    // Geometry in reference pixels.
    static constexpr float ButtonHeight = 120;  // standard button; touch targets never below 96
    static constexpr float IconButtonSize = 112;
    static constexpr float Gap = 24;     // between controls
    static constexpr float Margin = 40;  // from a panel's edge to its content

    static engine::Color KindColor(ButtonKind kind);

    // A bare child rectangle on the interface layer: centred in its parent, of the given size.
    static engine::RectTransform* Rect(engine::GameObject* parent, std::string name, glm::vec2 size);
    static engine::RectTransform* Rect(engine::RectTransform* parent, std::string name, glm::vec2 size);
    // Places a rectangle by one anchor point (0..1 of the parent), offset from it.
    static void Place(engine::RectTransform* rt, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // An image of a sprite of the atlas ("" a plain rectangle), tinted; nine-slices sprites with a
    // border, scaling the border down when the rectangle is smaller than the sprite.
    static engine::Image* Image(engine::RectTransform* parent, std::string name, std::string_view sprite,
                                engine::Color color, glm::vec2 size);

    // Scales a nine-slice image's borders down so they fit a rectangle of size (0 on an axis: unknown).
    static void FitBorders(engine::Image* image, glm::vec2 size);
    // A cream card with a soft shadow; returns the rectangle its content goes into.
    static engine::RectTransform* Panel(engine::RectTransform* parent, glm::vec2 size);
    // A raised pill with an optional icon left of the label; the label shrinks to fit the face.
    static engine::Button* Button(engine::RectTransform* parent, std::string_view label,
                                  std::string_view icon, ButtonKind kind,
                                  glm::vec2 size = {360, ButtonHeight});
    // A raised rounded square holding one icon.
    static engine::Button* IconButton(engine::RectTransform* parent, std::string_view icon, ButtonKind kind,
                                      float size = IconButtonSize);
    static engine::Text* Title(engine::RectTransform* parent, std::string_view text,
                               float fontSize = TitleSize, engine::Color color = Ink);
    static engine::Text* Label(engine::RectTransform* parent, std::string_view text,
                               float fontSize = BodySize, engine::Color color = Ink,
                               engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    // Coins on a dark pill with a "+" to buy more; its number is the child text "PointText", the "+"
    // the child button "AddButton".
    static engine::RectTransform* CoinCounter(engine::RectTransform* parent);
    // A count bubble; its text is the child "Count".
    static engine::RectTransform* Badge(engine::RectTransform* parent, std::string_view text);
    // The round close button, in the top right corner of parent.
    static engine::Button* CloseButton(engine::RectTransform* parent);
    // The pop-up backdrop: a dark veil over the whole parent that takes every tap.
    static engine::Image* Dim(engine::RectTransform* parent);
    // A rounded track with a fill ("Fill") of colour, value 0..1.
    static engine::Slider* ProgressBar(engine::RectTransform* parent, glm::vec2 size, engine::Color fill,
                                       float value);
    // An on/off switch with two states as children "On" and "Off" (one active).
    static engine::RectTransform* Switch(engine::RectTransform* parent, bool on);

    // Width of one line of text in reference pixels at a font size.
    static float MeasureText(std::string_view text, float fontSize, bool bold = true);
};
