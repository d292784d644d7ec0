// The celebration of a background theme unlocked by the level just passed: reveals its picture and
// name, lets the teacher announce it, and makes it the theme in use from the next level on.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/UnlockView.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace UI {

class ThemeUnlockView : public UnlockView {
public:
    // Set on the template.
    engine::Ref<engine::GameObject> ThemeGo;
    engine::Ref<engine::Image> ThemeBg;  // the theme's picture, when it has one
    // Shown in the frame instead while the theme has no picture.
    engine::Ref<engine::GameObject> ThemeArtGo;
    engine::Ref<engine::Text> ThemeName;

    // The theme this opening announced; -1 when the level unlocks none.
    int ThemeId() const { return themeId_; }

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;

protected:
    void HideForLeaving() override;

private:
    engine::Routine RevealRoutine();
    void ShowPicture(const std::string& thumbnail);

    int themeId_ = -1;
};

}  // namespace UI
