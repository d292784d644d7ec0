// Sprites by path ("Sprites/Bottle/SlimTube_Show1"): content registers how to make each picture, the game
// asks by the path its configuration names. A picture is made on its first request and kept, so costly
// ones (drawn from a scene) are drawn once. Unknown paths log once and give null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

class SpriteLibrary {
public:
    using Maker = std::function<std::shared_ptr<Sprite>()>;

    // Registers (or replaces) the maker of a path; a sprite already made for it is dropped.
    static void Register(std::string path, Maker maker);
    static bool Has(std::string_view path);
    // The kept sprite of the path, made now if it was not yet. Null with one warning per path when
    // nothing is registered under it or its maker gave nothing (asked again, it tries again quietly).
    static std::shared_ptr<Sprite> Load(std::string_view path);
    static std::vector<std::string> Paths();
    // Forgets every made sprite but keeps the makers (the GL context that held them went away).
    static void DropMade();
    // Forgets everything (tests).
    static void Clear();
};

}  // namespace engine
