// The home screen's main page: the reached level, the player's character, and the ways into a level
// (start, the level list) and to the character page.
#pragma once

#include <any>

#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "kit/Callback.h"
#include "ui/PanelMenuBase.h"

class Role;

namespace UI {

class MainMenu : public PanelMenuBase {
public:
    // Set on the template.
    engine::Ref<engine::Text> LevelText;
    engine::RectTransform* RoleLocation = nullptr;  // the character's host rectangle

    engine::Ref<Role> role;  // the character shown now, taken from the character pool

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;

    void OnStartBtnClick();
    void OnLevelBtnClick();
    void OnToRoleBtnClick();

    void SetLevelText();
    // Gives the shown character back and stands a fresh one for the chosen gender on the page.
    void SetCurrentRole();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Under the cut transition: music, the screens, the level's set-up.
    engine::Routine StartGame();
    void StartGameNow();
    void OnGenderChange() { SetCurrentRole(); }

    ::Callback<> genderChange_;
    bool listening_ = false;
    bool starting_ = false;  // a start is waiting for the cover
};

}  // namespace UI
