/*
 * Stores the picked skin or theme, refreshes what is on screen if its controller exists, and moves
 * the selection mark to the new tile. The caller owns the selected reference, which is updated
 * here for the next pick. The skin path checks nothing, so its caller must; the theme path checks
 * for itself.
 */
#include "ui/DecorPick.h"

#include <string>

#include "engine/Log.h"
#include "kit/UserLocalData.h"
#include "meta/ThemeController.h"
#include "platform/AudioManager.h"
#include "puzzle/PlayController.h"

namespace UI::DecorPick {

void PutSkinInUse(GameDecorBottleItem& item, engine::Ref<GameDecorBottleItem>& selected) {
    const int id = item.HostId();
    AudioManager::Instance()->PlaySound(SoundType::ChangeDecor);
    // Deselected before the new tile is selected, so a tile that is both ends up selected.
    if (selected) selected->SetIsSelect(false);
    UserLocalData::BottleID(id);
    engine::Log::Info("change bottle id " + std::to_string(id));
    if (PlayController* play = PlayController::RecordedInstance()) play->ChangeBottleShow();
    selected = &item;
    item.SetIsSelect(true);
    item.PlaySelectAnim();
}

bool PutThemeInUse(GameDecorThemeItem& item, engine::Ref<GameDecorThemeItem>& selected) {
    const int id = item.HostId();
    // Refused before any sound or change.
    if (!ThemeController::IsUnlock(id) || id == UserLocalData::ThemeID()) return false;
    if (selected) selected->SetIsSelect(false);
    AudioManager::Instance()->PlaySound(SoundType::ChangeDecor);
    engine::Log::Info("click theme id " + std::to_string(id));
    UserLocalData::ThemeID(id);
    if (ThemeController* themes = ThemeController::RecordedInstance()) themes->ShowTheme(id);
    selected = &item;
    item.SetIsSelect(true);
    item.PlaySelectAnim();
    return true;
}

}  // namespace UI::DecorPick
