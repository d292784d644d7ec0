// One theme as a tile of the shop and of the in-level decor pop-up: its name, what unlocks it, its
// picture, whether it is unlocked and in use. A locked tile shakes instead of reaching its owner.
#pragma once

#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/AdvanceBehaviour.h"
#include "kit/ThemeConfig.h"
#include "kit/ToggleActive.h"

class GameDecorThemeItem : public OrvaneKit::AdvanceBehaviour {
public:
    using Handler = std::function<void(GameDecorThemeItem*)>;
    static constexpr const char* SelectAnimName = "ItemSelect";
    static constexpr const char* LockAnimName = "ItemLock";

    // Set on the template.
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> RequireText;  // what unlocks the theme, shown while it is locked
    engine::Ref<engine::Image> ThemeBg;     // the theme's Thumbnail
    // Drawn stand-in shown while the thumbnail cannot be had; ThemeBg then takes a tint by id.
    engine::Ref<engine::GameObject> FallbackArtGo;
    std::vector<engine::Color> FallbackTints;
    engine::Ref<engine::Button> ClickBtn;
    engine::Ref<OrvaneKit::ToggleActive> IsSelectToggle;
    engine::Ref<OrvaneKit::ToggleActive> IsUnlockToggle;
    engine::Ref<engine::Animation> LockAnim;    // clip LockAnimName
    engine::Ref<engine::Animation> SelectAnim;  // clip SelectAnimName

    Handler onButtonClick;

    int HostId() const { return hostId_; }
    void Setup(const ThemeItem& item, Handler handler);
    // Shows whether the theme is unlocked (ThemeController).
    void Init();
    // Puts the theme's thumbnail on the tile, asking for it the first time (the owner calls it when
    // the tile's page shows; a thumbnail is drawn when first asked for); one that could not be had
    // is asked for again on the next showing.
    void ShowPictures();
    void SetIsSelect(bool isSelect);
    bool IsSelect() const { return isSelect_; }
    bool IsUnlockShown() const { return unlockShown_; }
    void PlaySelectAnim();
    // The tile's button: an unlocked theme goes to the handler, a locked one plays its lock clip.
    void OnButtonClick();

private:
    ThemeItem item_;
    int hostId_ = -1;
    bool isSelect_ = false;
    bool unlockShown_ = false;
    bool pictureShown_ = false;
};
