// The catalogue of every view the game can open, built once on first use.
#pragma once

#include <string_view>
#include <vector>

#include "ui/UIData.h"

struct UIInfo {
    static UIData& HomePanel();
    static UIData& RoleMenu();
    static UIData& ShopMenu();
    static UIData& MainMenu();
    static UIData& GameMenu();
    static UIData& GameOption();
    static UIData& GameProps();
    static UIData& GameDecor();
    static UIData& PropUnlock();
    static UIData& Settlement();
    static UIData& ChestView();
    static UIData& ThemeUnlock();
    static UIData& RoleUnlock();
    static UIData& LevelMenu();
    static UIData& Setting();
    static UIData& Quit();
    static UIData& Rate();
    static UIData& GuidePop();
    static UIData& Gender();

    // The nineteen entries, in catalogue order.
    static const std::vector<UIData*>& All();
    // The entry whose Name is name, or null.
    static UIData* FindByName(std::string_view name);
};
