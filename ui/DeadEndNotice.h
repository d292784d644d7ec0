// A calm word over the level when its table has no way forward left by pours: it says so and points
// at the undo button, or at restart when no undo is left to take. It never ends the level; a table
// that can be solved again (after an undo, or with the extra bottle) takes it away. It lives in the
// in-level menu and shows only while that menu is on top, and the decision behind it runs a slice a
// frame, only when the table has come to rest in a new position.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "puzzle/DeadEndWatch.h"

namespace engine {
class GameObject;
}

namespace UI {

class BaseView;

class DeadEndNotice : public engine::Component {
public:
    // Seconds the verdict must stand before the notice shows, so it follows the pour's splash.
    static constexpr float ShowDelay = 0.4f;
    static constexpr float AppearTime = 0.35f;  // seconds the card takes to grow in

    enum class Showing { None, Undo, Restart };

    // Set on the template: the card pointing at undo and the one pointing at restart.
    engine::Ref<engine::GameObject> UndoCard, RestartCard;

    Showing Shown() const { return shown_; }
    const DeadEndWatch& Watch() const { return watch_; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnHistoryCleared();
    void Show(Showing which);
    // The menu is the view on top (no pop-up, lesson or advertisement over the table).
    bool MenuOnTop() const;

    DeadEndWatch watch_;
    engine::Ref<BaseView> menu_;
    Showing shown_ = Showing::None;
    float deadFor_ = 0;  // seconds the verdict has been a dead end
    float appear_ = 0;   // 0..1 through the grow-in
    bool subscribed_ = false;
};

}  // namespace UI
