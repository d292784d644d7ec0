// The game's request to end the run.
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

void Application::Quit() {
    if (!quitRequested_) Log::Info("application: quit requested");
    quitRequested_ = true;
}

}  // namespace engine
