// The win screen's template "UI/View/Settlement": its layout and art, the reveal's objects, the gift
// and coin clips, the celebration particles, wired to the settlement view.
#pragma once

namespace engine {
class GameObject;
}

class SettlementView {
public:
    SettlementView() = delete;

    // Registers the template (replacing the frame-only one); call after Views::Register.
    static void Register();
    // A fresh instance under parent; returns its root.
    static engine::GameObject* Build(engine::GameObject* parent);
};
