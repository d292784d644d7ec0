// One entry of the view catalogue: which template a view is built from, the canvas depth it sits at,
// whether it is kept for reuse, and the instance that is open for it now.
#pragma once

#include <string>
#include <string_view>

#include "engine/Object.h"
#include "ui/BaseView.h"

class UIData {
public:
    static constexpr int BaseDepth = 100;    // full screens
    static constexpr int PopDepth = 200;     // pop-ups
    static constexpr int DialogDepth = 300;  // dialogs

    // path: template path below "UI/" ("Pop/Quit"); depth: sorting order of the view's canvas;
    // offset: local z given to the view each time it is shown.
    UIData(std::string path, int depth, bool cache, float offset);
    // Shared by the catalogue, the manager and the open view: never copied.
    UIData(const UIData&) = delete;
    UIData& operator=(const UIData&) = delete;

    // The last part of a path ("Pop/PropUnlockView" -> "PropUnlockView"); the whole path when it has
    // no "/" after its first character.
    static std::string NameOf(std::string_view path);

    std::string Path;
    std::string Name;  // key of the manager's view cache
    int Depth;
    bool NeedCache;
    float ZOffset;
    engine::Ref<UI::BaseView> ViewInstance;  // the open instance, or null
};
