// The scene the table is played in: the table camera (orthographic, pitched down at the bottles), the
// table surface with its tap target, the pointer raycaster for the table camera, and the singletons
// of play. The game and the play tests build the same scene through here.
#pragma once

#include <glm/glm.hpp>

class Bottle;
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

    // Where bottle's tap target is on the reference screen (bottom-left origin).
    static glm::vec2 BottleScreenPoint(const Bottle& bottle);
    // A point on the bare table in front of every bottle.
    static glm::vec2 BlankScreenPoint();

    static constexpr const char* RaycasterName = "TableCamera";
};
