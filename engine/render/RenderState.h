// How a draw blends, tests depth and stencil and culls; the render queues materials are sorted by.
#pragma once

#include <cstdint>

namespace engine {

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;  // from 2500 up, a queue sorts back to front
constexpr int TransparentFrom = 2500;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

enum class BlendMode : std::uint8_t {
    Opaque,         // no blending
    Alpha,          // src.a, 1 - src.a
    Additive,       // src.a, 1
    Premultiplied,  // 1, 1 - src.a
    Multiply,       // dst colour times src colour
};

// The numbering the interface's "_StencilComp" property uses.
enum class CompareFunction : std::uint8_t {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

// The numbering "_StencilOp" uses.
enum class StencilOp : std::uint8_t {
    Keep = 0,
    Zero = 1,
    Replace = 2,
    IncrementSaturate = 3,
    DecrementSaturate = 4,
    Invert = 5,
    IncrementWrap = 6,
    DecrementWrap = 7,
};

enum class CullMode : std::uint8_t { Off, Front, Back };

struct StencilState {
    int ref = 0;
    int readMask = 255;
    int writeMask = 255;
    CompareFunction comp = CompareFunction::Disabled;  // Disabled: no stencil test at all
    StencilOp passOp = StencilOp::Keep;
    bool Enabled() const { return comp != CompareFunction::Disabled; }
};

struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    CompareFunction depthTest = CompareFunction::LessEqual;  // Disabled or Always: no depth test
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
};

}  // namespace engine
