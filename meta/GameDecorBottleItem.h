// One bottle skin as a tile of the shop and of the in-level decor pop-up: its pictures, whether it is
// owned and in use, and its select animation. The owner decides what a tap does.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/AdvanceBehaviour.h"
#include "kit/BottleConfig.h"
#include "kit/ToggleActive.h"

class GameDecorBottleItem : public OrvaneKit::AdvanceBehaviour {
public:
    using Handler = std::function<void(GameDecorBottleItem*)>;
    static constexpr const char* SelectAnimName = "ItemSelect";

    // Set on the template.
    std::array<engine::Ref<engine::Image>, 3> BottleImages;  // the skin's pictures: ShowSpr1, ShowSpr2 twice
    engine::Ref<engine::Image> BGImage;                      // the tile's backdrop: the skin's BG
    engine::Ref<engine::Text> NameText;                      // the skin's name (absent: none shown)
    // Drawn stand-in shown while the skin's pictures cannot be had; BGImage then takes a tint by id.
    engine::Ref<engine::GameObject> FallbackArtGo;
    std::vector<engine::Color> FallbackTints;
    engine::Ref<OrvaneKit::ToggleActive> IsSelectToggle;  // on for the skin in use
    engine::Ref<OrvaneKit::ToggleActive> IsUnlockToggle;  // on when the skin is owned
    engine::Ref<engine::Animation> SelectAnim;            // clip SelectAnimName
    engine::Ref<engine::GameObject> SweepLightGo;         // shown once the skin was just won

    Handler onButtonClick;

    int HostId() const { return hostId_; }
    // Takes the skin's id, name and picture paths, and the owner's tap handler. The pictures are not
    // asked for yet: a picture is drawn when first asked for, and a tile may never be seen.
    void Setup(const BottleItem& item, Handler handler);
    // Shows whether the skin is owned (BottleFactory) and hides the sweep light.
    void Init();
    // Puts the skin's pictures on the tile, asking for them the first time (the owner calls it when
    // the tile's page shows); after that only pictures that could not be had are asked for again.
    void ShowPictures();
    void SetIsSelect(bool isSelect);
    bool IsSelect() const { return isSelect_; }
    bool IsUnlockShown() const { return unlockShown_; }
    // Restarts the select clip from its start.
    void PlaySelectAnim();
    void PlaySweepLight();
    // The tile's button: the handler with the tile, whatever the lock (the owner tests it).
    void OnButtonClick();

private:
    BottleItem item_;
    int hostId_ = -1;
    bool isSelect_ = false;
    bool unlockShown_ = false;
    bool picturesShown_ = false;
};
