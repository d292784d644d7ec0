// A pop-up opening and closing over a level, for the benchmarks that measure it: the in-level options
// open with their enter animation every 80 frames and close with their exit 40 frames later.
#pragma once

#include "ui/GameMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

inline void PokeOptions(int frame) {
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui) return;
    if (frame % 80 == 0) {
        if (auto* menu = dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()))
            menu->OnGameOptionButtonClick();
    } else if (frame % 80 == 40 && UIInfo::GameOption().ViewInstance) {
        ui->CloseUI(UIInfo::GameOption());
    }
}
