// The catalogue table: template path, canvas depth and z offset of every view.
#include "ui/UIInfo.h"

namespace {
// One member per view, plus the list over them. A view's canvas is chosen by its depth number:
// LevelMenu gets 100 + 40 = 140 and is drawn above Settlement at 130 but below GameOption at 201.
// Names, taken from the last part of each path, must stay distinct because they key the manager's
// view cache.
struct Catalogue {
    UIData HomePanel{"View/HomePanel", UIData::BaseDepth + 10, true, 0};
    UIData RoleMenu{"View/RoleMenu", UIData::BaseDepth + 1, true, 0};
    UIData ShopMenu{"View/ShopMenu", UIData::BaseDepth + 2, true, 0};
    UIData MainMenu{"View/MainMenu", UIData::BaseDepth + 3, true, 0};
    UIData GameMenu{"View/GameMenu", UIData::BaseDepth + 20, true, 0};
    UIData GameOption{"Pop/GameOption", UIData::PopDepth + 1, true, 0};
    UIData GameProps{"Pop/GameProps", UIData::PopDepth + 2, true, 0};
    // At 300 this sits above every other entry; the next highest is Gender at 230.
    UIData GameDecor{"Pop/GameDecor", UIData::DialogDepth, true, 0};
    UIData PropUnlock{"Pop/PropUnlockView", UIData::PopDepth + 3, true, 0};
    UIData Settlement{"View/Settlement", UIData::BaseDepth + 30, true, 0};
    // This and the two unlock views below have "Pop/" paths but base depths, 131 to 133: just over
    // Settlement, and under the entries that start from PopDepth.
    UIData ChestView{"Pop/ChestView", UIData::BaseDepth + 31, true, 0};
    UIData ThemeUnlock{"Pop/ThemeUnlockView", UIData::BaseDepth + 32, true, 0};
    UIData RoleUnlock{"Pop/RoleUnlockView", UIData::BaseDepth + 33, true, 0};
    UIData LevelMenu{"View/LevelMenu", UIData::BaseDepth + 40, true, -400};
    // Shares depth 203 with PropUnlock, hence one canvas; of the two, the one shown last lies on
    // top.
    UIData Setting{"Pop/Setting", UIData::PopDepth + 3, true, -400};
    UIData Quit{"Pop/Quit", UIData::PopDepth + 4, true, -400};
    UIData Rate{"Pop/Rate", UIData::PopDepth + 6, true, -400};
    UIData GuidePop{"Pop/GuidePop", UIData::PopDepth + 7, true, -400};
    UIData Gender{"Pop/Gender", UIData::PopDepth + 30, true, -400};

    // Holds the addresses of the members above, so a new entry must be added here too or All and
    // FindByName will miss it.
    std::vector<UIData*> all{&HomePanel,  &RoleMenu,    &ShopMenu,   &MainMenu,   &GameMenu,
                             &GameOption, &GameProps,   &GameDecor,  &PropUnlock, &Settlement,
                             &ChestView,  &ThemeUnlock, &RoleUnlock, &LevelMenu,  &Setting,
                             &Quit,       &Rate,        &GuidePop,   &Gender};
};

Catalogue& Get() {
    // Built on the first call and kept until the program ends, so references and pointers to
    // entries stay valid throughout.
    static Catalogue catalogue;
    return catalogue;
}
}  // namespace

// This and the getters below return the one shared entry, not a copy: the manager records the open
// view in it.
UIData& UIInfo::HomePanel() {
    return Get().HomePanel;
}
UIData& UIInfo::RoleMenu() {
    return Get().RoleMenu;
}
UIData& UIInfo::ShopMenu() {
    return Get().ShopMenu;
}
UIData& UIInfo::MainMenu() {
    return Get().MainMenu;
}
UIData& UIInfo::GameMenu() {
    return Get().GameMenu;
}
UIData& UIInfo::GameOption() {
    return Get().GameOption;
}
UIData& UIInfo::GameProps() {
    return Get().GameProps;
}
UIData& UIInfo::GameDecor() {
    return Get().GameDecor;
}
UIData& UIInfo::PropUnlock() {
    return Get().PropUnlock;
}
UIData& UIInfo::Settlement() {
    return Get().Settlement;
}
UIData& UIInfo::ChestView() {
    return Get().ChestView;
}
UIData& UIInfo::ThemeUnlock() {
    return Get().ThemeUnlock;
}
UIData& UIInfo::RoleUnlock() {
    return Get().RoleUnlock;
}
UIData& UIInfo::LevelMenu() {
    return Get().LevelMenu;
}
UIData& UIInfo::Setting() {
    return Get().Setting;
}
UIData& UIInfo::Quit() {
    return Get().Quit;
}
UIData& UIInfo::Rate() {
    return Get().Rate;
}
UIData& UIInfo::GuidePop() {
    return Get().GuidePop;
}
UIData& UIInfo::Gender() {
    return Get().Gender;
}

const std::vector<UIData*>& UIInfo::All() {
    return Get().all;
}

// Compares the whole Name, case included: "PropUnlockView" finds its entry, while "PropUnlock" and
// "Pop/PropUnlockView" give null.
UIData* UIInfo::FindByName(std::string_view name) {
    for (UIData* d : All())
        if (d->Name == name) return d;
    return nullptr;
}
