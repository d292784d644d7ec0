// The bottle skin tile: pictures by path with a drawn stand-in, the owned and in-use looks.
#include "meta/GameDecorBottleItem.h"

#include "engine/ui/SpriteLibrary.h"
#include "kit/ComponentHelpers.h"
#include "kit/MathHelpers.h"
#include "puzzle/BottleFactory.h"

using OrvaneKit::SceneObjectExtension;

// Fills a skin tile in stages: Setup copies the data and clears the pictures-shown flag, Init
// reads ownership by the id stored there, and ShowPictures loads the sprites later. Setup must
// therefore come first. Selection and taps are driven by the owner, through SetIsSelect and the
// stored handler.
void GameDecorBottleItem::Setup(const BottleItem& item, Handler handler) {
    item_ = item;
    hostId_ = item.Id;
    onButtonClick = std::move(handler);
    if (NameText) NameText->text = item.Name;
    picturesShown_ = false;
}

void GameDecorBottleItem::ShowPictures() {
    if (picturesShown_) return;
    // Empty paths are never asked for: a skin without pictures keeps the stand-in quietly.
    auto load = [](const std::string& path) {
        return path.empty() ? nullptr : engine::SpriteLibrary::Load(path);
    };
    std::shared_ptr<engine::Sprite> first = load(item_.ShowSpr1), second = load(item_.ShowSpr2);
    const bool bottles = first && second;
    for (std::size_t i = 0; i < BottleImages.size(); ++i) {
        engine::Image* image = BottleImages[i].Get();
        if (!image) continue;
        SceneObjectExtension::SmartSetActive(image->gameObject(), bottles);
        if (!bottles) continue;
        // Image 0 takes the first picture, images 1 and 2 the second. The pivot comes from the
        // sprite, so it is set after it.
        OrvaneKit::ImageExtension::SetSprite(image, i == 0 ? first : second);
        OrvaneKit::ImageExtension::SetCustomPivot(image);
    }
    if (FallbackArtGo) SceneObjectExtension::SmartSetActive(FallbackArtGo.Get(), !bottles);

    std::shared_ptr<engine::Sprite> bg = load(item_.BG);
    if (engine::Image* image = BGImage.Get()) {
        if (bg) {
            image->sprite = bg;
            image->type = engine::Image::Type::Simple;
            // Clears a tint that an earlier failed attempt may have left, which would otherwise
            // colour the picture.
            image->color = engine::Color::White();
        } else if (!FallbackTints.empty()) {
            const std::size_t n = FallbackTints.size();
            // The id wraps around the tints: id 7 with 3 tints takes index 1. A negative id
            // becomes 0 before the unsigned cast, which would turn it into a huge number.
            image->color = FallbackTints[static_cast<std::size_t>(hostId_ < 0 ? 0 : hostId_) % n];
        }
    }
    // A backdrop with an empty path does not count as missing, but one that failed to load keeps
    // the flag off, so the next call tries again.
    picturesShown_ = bottles && (bg || item_.BG.empty());
}

void GameDecorBottleItem::Init() {
    // A snapshot: ownership gained later shows only after Init runs again.
    unlockShown_ = BottleFactory::IsUnlock(hostId_);
    if (IsUnlockToggle) IsUnlockToggle->SetIsOn(unlockShown_);
    if (SweepLightGo) SceneObjectExtension::SmartSetActive(SweepLightGo.Get(), false);
}

void GameDecorBottleItem::SetIsSelect(bool isSelect) {
    isSelect_ = isSelect;
    if (IsSelectToggle) IsSelectToggle->SetIsOn(isSelect);
}

void GameDecorBottleItem::PlaySelectAnim() {
    if (SelectAnim) OrvaneKit::AnimationExtension::Play(SelectAnim.Get(), SelectAnimName, 0);
}

void GameDecorBottleItem::PlaySweepLight() {
    if (SweepLightGo) SceneObjectExtension::SmartSetActive(SweepLightGo.Get(), true);
}

void GameDecorBottleItem::OnButtonClick() {
    if (onButtonClick) onButtonClick(this);
}
