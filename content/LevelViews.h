// The level list's templates: the view with its recycling list, and the six stage blocks it recycles.
#pragma once

class LevelViews {
public:
    LevelViews() = delete;

    // Registers "UI/View/LevelMenu" and the block templates "UI/LevelStage0" .. "UI/LevelStage5".
    static void Register();
};
