// The scene the table is played in: the table camera (orthographic, pitched down at the bottles), the
// table surface with its tap target, the pointer raycaster for the table camera, and the singletons
// of play. The game and the play tests build the same scene through here.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

class Bottle;
class GameController;
class GameLoading;
class PlayController;
class PlayerOperatorController;

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class GameScene {
public:
    struct Parts {
        engine::Camera* camera = nullptr;
        engine::GameObject* table = nullptr;
        PlayController* play = nullptr;
        PlayerOperatorController* history = nullptr;
    };

    // Registers the content and builds the scene in the current world.
    static Parts Build();
    // Forgets the raycaster the scene added (the world's objects go with the world).
    static void TearDown();

    // The whole game, as the executable runs it: the start-up loader bar, whose work (StartupWork)
    // builds the game scene a step a frame and whose hand-over (Activate) starts the game controller
    // under the game scene's own bar. Returns the loader.
    static GameLoading* BuildLoader();
    // The game scene's parts in start-up order, one step each: content, table, themes, interface,
    // effects, character.
    static std::vector<std::function<void()>> StartupWork();
    // The game scene takes over: the game controller wakes (preloading the views) and the game
    // scene's bar continues from where the loader stopped, and its end reaches the controller's
    // OnFakeLoadingFinish. withBar false: no bar, and nothing calls OnFakeLoadingFinish (tests).
    static GameController* Activate(bool withBar = true);
    // Every start-up step and the hand-over at once, without bars (tests).
    static GameController* BuildGame();

    // Where bottle's tap target is on the reference screen (bottom-left origin).
    static glm::vec2 BottleScreenPoint(const Bottle& bottle);
    // A point on the bare table in front of every bottle.
    static glm::vec2 BlankScreenPoint();

    static constexpr const char* RaycasterName = "TableCamera";
    // The invisible surface under the bottles that catches their projected shadow, seen by the table
    // camera only. The bottles, on the default layer, cast it.
    static constexpr int ShadowReceiverLayer = 12;
    static constexpr int ShadowCasterLayer = 0;
};
