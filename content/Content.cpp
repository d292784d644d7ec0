// The single entry that registers all content; shaders first, since templates look them up, and the
// real screens after the frame-only view templates, which they replace.
#include "content/Content.h"

#include "content/DecorPictures.h"
#include "content/GameViews.h"
#include "content/GenderView.h"
#include "content/SettingViews.h"
#include "content/GuideViews.h"
#include "content/HomeViews.h"
#include "content/LevelViews.h"
#include "content/RoleScene.h"
#include "content/SettlementView.h"
#include "content/ThemeScene.h"
#include "content/UiEffects.h"
#include "content/Views.h"

void Content::RegisterAll() {
    RegisterLiquidShaders();
    RegisterBottles();
    RegisterEffects();
    ThemeScene::Register();
    DecorPictures::Register();
    RoleScene::Register();
    UiEffects::Register();
    Views::Register();
    GameViews::Register();
    HomeViews::Register();
    LevelViews::Register();
    SettlementView::Register();
    GenderView::Register();
    SettingViews::Register();
    GuideViews::Register();
}
