// The theme tile: its thumbnail by path with a drawn stand-in, its lock and in-use looks.
#include "meta/GameDecorThemeItem.h"

#include "engine/ui/SpriteLibrary.h"
#include "kit/ComponentHelpers.h"
#include "kit/MathHelpers.h"
#include "meta/ThemeController.h"

using OrvaneKit::SceneObjectExtension;

// Fills a theme tile in stages: Setup stores the data, Init looks up the lock state by the stored
// id, and ShowPictures loads the thumbnail when the owner asks. Calling Setup again clears the
// shown flag, so a reused tile loads its new theme's picture.
void GameDecorThemeItem::Setup(const ThemeItem& item, Handler handler) {
    item_ = item;
    hostId_ = item.Id;
    onButtonClick = std::move(handler);
    if (NameText) NameText->text = item.Name;
    if (RequireText) RequireText->text = item.RequireText;
    pictureShown_ = false;
}

void GameDecorThemeItem::ShowPictures() {
    if (pictureShown_) return;
    std::shared_ptr<engine::Sprite> thumb =
        item_.Thumbnail.empty() ? nullptr : engine::SpriteLibrary::Load(item_.Thumbnail);
    if (engine::Image* image = ThemeBg.Get()) {
        if (thumb) {
            image->sprite = thumb;
            image->type = engine::Image::Type::Simple;
            // White shows the thumbnail in its own colours, even after an earlier attempt left a
            // tint.
            image->color = engine::Color::White();
        } else if (!FallbackTints.empty()) {
            const std::size_t n = FallbackTints.size();
            // Ids past the end wrap, so id 5 with 4 tints takes index 1, and the default id of -1
            // counts as 0.
            image->color = FallbackTints[static_cast<std::size_t>(hostId_ < 0 ? 0 : hostId_) % n];
        }
    }
    if (FallbackArtGo) SceneObjectExtension::SmartSetActive(FallbackArtGo.Get(), !thumb);
    // Stays false without a thumbnail, so the next call asks again.
    pictureShown_ = thumb != nullptr;
}

void GameDecorThemeItem::Init() {
    unlockShown_ = ThemeController::IsUnlock(hostId_);
    if (IsUnlockToggle) IsUnlockToggle->SetIsOn(unlockShown_);
}

void GameDecorThemeItem::SetIsSelect(bool isSelect) {
    isSelect_ = isSelect;
    if (IsSelectToggle) IsSelectToggle->SetIsOn(isSelect);
}

void GameDecorThemeItem::PlaySelectAnim() {
    if (SelectAnim) OrvaneKit::AnimationExtension::Play(SelectAnim.Get(), SelectAnimName, 0);
}

void GameDecorThemeItem::OnButtonClick() {
    // Asks the controller afresh instead of using unlockShown_, so a theme unlocked since the last
    // Init already reaches the handler.
    if (ThemeController::IsUnlock(hostId_)) {
        if (onButtonClick) onButtonClick(this);
        return;
    }
    if (LockAnim) OrvaneKit::AnimationExtension::Play(LockAnim.Get(), LockAnimName, 0);
}
