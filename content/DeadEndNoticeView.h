// The dead-end notice as an editor would author it, inside the in-level menu: a soft card above the
// bottom buttons pointing down at Undo, and one under the top bar pointing up at restart.
#pragma once

namespace engine {
class RectTransform;
}

class DeadEndNoticeView {
public:
    DeadEndNoticeView() = delete;

    // Adds the notice over everything else of the menu whose root is menuRoot.
    static void Build(engine::RectTransform* menuRoot);
};
