// The canvas-space rectangle a mask clips to.
#include "engine/ui/RectMask.h"

#include "engine/ui/Canvas.h"

namespace engine {

// Carries all four corners of the rect into canvas space and takes their minimum and maximum, so a
// 100x100 mask turned by 45 degrees clips to a box about 141 wide. On false, clip is left
// unchanged.
bool RectMask::ClipRectIn(const Canvas& canvas, UiRect& clip) const {
    auto* rt = dynamic_cast<const RectTransform*>(transform());
    if (!rt) return false;
    const glm::mat4 m = canvas.CanvasMatrix(*rt);
    const UiRect r = rt->Rect();
    glm::vec2 lo = glm::vec2(m * glm::vec4(r.min, 0, 1)), hi = lo;
    for (glm::vec2 c : {r.Max(), glm::vec2(r.min.x, r.Max().y), glm::vec2(r.Max().x, r.min.y)}) {
        const glm::vec2 p = glm::vec2(m * glm::vec4(c, 0, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    clip = {lo, hi - lo};
    return true;
}

}  // namespace engine
