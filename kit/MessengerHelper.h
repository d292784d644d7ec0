// The messenger's scene presence: an object that outlives scene loads, so that the hub has a home in
// the scene as long as the app runs.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

class MessengerHelper : public engine::Component {
protected:
    void Awake() override { gameObject()->DontDestroyOnLoad(); }
};
