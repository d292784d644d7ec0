// The hub's scene object: made on the first use of the messenger, and kept across scene loads.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "kit/Messenger.h"
#include "kit/MessengerHelper.h"

namespace {

TEST(MessengerHelperTest, FirstUseMakesAPersistentHelperObject) {
    // Runs in a fresh process so that this really is the messenger's first use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Messenger::Broadcast("NobodyListens");
            engine::World::Get().UnloadScene();
            auto* go = engine::GameObject::Find("MessengerHelper");
            const bool ok = go && go->GetComponent<MessengerHelper>() == Messenger::Helper();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
