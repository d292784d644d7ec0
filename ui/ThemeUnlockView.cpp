#include "ui/ThemeUnlockView.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/SoundData.h"
#include "kit/UserLocalData.h"
#include "platform/AudioManager.h"
#include "progress/IGameController.h"
#include "ui/GuideInfoPop.h"

namespace UI {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void ThemeUnlockView::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    EnterBase(std::move(parm), std::move(enterFinish), callAfterAnim);
    // The view is cached between openings, so pieces revealed last time would otherwise still be
    // on.
    for (auto* go : {&BgGo, &TitleGo, &ThemeGo, &GetItGo}) Show(*go, false);

    IGameController* game = IGameController::Instance();
    const int level = game ? game->CurrentPlayLevel() : 0;
    // Reset first: a reused view would otherwise go on reporting the theme of its previous
    // opening.
    themeId_ = -1;
    if (const ThemeItem* theme = DataManager::ThemeData().GetUnlockTheme(level)) {
        themeId_ = theme->Id;
        ShowPicture(theme->Thumbnail);
        if (ThemeName) ThemeName->text = theme->Name;
        // The level on the table keeps its look; the new theme shows from the next set-up on.
        UserLocalData::ThemeID(theme->Id);
    } else {
        // Opened by hand or for a level that unlocks nothing: a celebration of nothing, nothing stored.
        engine::Log::Warning("theme unlock: no theme unlocked at level " + std::to_string(level));
        ShowPicture("");
    }
    StartRoutine(RevealRoutine());
}

void ThemeUnlockView::ShowPicture(const std::string& thumbnail) {
    std::shared_ptr<engine::Sprite> sprite =
        thumbnail.empty() ? nullptr : engine::SpriteLibrary::Load(thumbnail);
    if (ThemeBg) {
        ThemeBg->sprite = sprite;
        ThemeBg->gameObject()->SetActive(sprite != nullptr);
        if (engine::RectTransform* rt = ThemeBg->rectTransform(); sprite && rt) {
            // At its own size, but never beyond the frame it sits in.
            const glm::vec2 size = sprite->Size();
            const glm::vec2 room = rt->ParentRect() ? rt->ParentRect()->Rect().size : size;
            // The smallest ratio wins, and 1 caps it so a small picture is not enlarged. An
            // 800x400 sprite in a 400x400 frame gives min(1, 0.5, 1) = 0.5, so it shows at
            // 400x200. A sprite with a zero side skips the division and keeps factor 1.
            const float fit =
                size.x > 0 && size.y > 0 ? std::min({1.f, room.x / size.x, room.y / size.y}) : 1.f;
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            rt->sizeDelta = size * fit;
        }
    }
    Show(ThemeArtGo, sprite == nullptr);
}

// Background at once, title with the sound after 0.5 s, theme at 0.8 s, lesson at 1.3 s.
engine::Routine ThemeUnlockView::RevealRoutine() {
    Show(BgGo, true);
    co_await engine::WaitForSeconds{0.5f};
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlaySound(SoundType::ItemUnlock);
    Show(TitleGo, true);
    co_await engine::WaitForSeconds{0.3f};
    Show(ThemeGo, true);
    co_await engine::WaitForSeconds{0.5f};
    co_await LessonThenGetIt(&GuideInfoPop::StartGuideNewTheme);
}

void ThemeUnlockView::HideForLeaving() {
    Show(ThemeGo, false);
}

}  // namespace UI
