// An RGBA colour with components in 0..1, as materials and the interface take it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // From 8-bit components.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); nothing for any other text.
    static std::optional<Color> FromHex(std::string_view text);

    static Color Lerp(const Color& a, const Color& b, float t);

    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
