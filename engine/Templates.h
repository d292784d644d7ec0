// Object templates by path ("View/HomeView", "FX/PourFX"): content registers a builder under a path,
// the game instantiates by path as it would load an authored object. Missing paths log and give null.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Templates {
public:
    // Builds a fresh object tree under parent (null: a root) and returns its root.
    using Builder = std::function<GameObject*(GameObject* parent)>;

    // Registers (or replaces) the builder of a path.
    static void Register(std::string path, Builder builder);
    static bool Has(std::string_view path);
    // A new instance of the template, or null with one warning naming the path.
    static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
    static std::vector<std::string> Paths();
    static void Clear();
};

}  // namespace engine
