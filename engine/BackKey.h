// The back key (Escape): whatever was shown most recently and asked for it gets each press, once.
// Views register when shown and unregister when closed; showing one again brings it back on top.
#pragma once

#include <functional>
#include <vector>

#include "engine/Object.h"

namespace engine {

class BackKey {
public:
    using Handler = std::function<void()>;
    // Puts a handler on top and returns its id (never 0). With an owner, the handler is dropped once
    // the owner is destroyed, and passed over while the owner is inactive or disabled.
    static int Register(Handler handler, Object* owner = nullptr);
    static void Unregister(int id);
    // Moves a registered handler back on top (its view was shown again); false when unknown.
    static bool BringToTop(int id);
    // The id of the handler a press would reach now, 0 when none.
    static int Top();

    // Hands a press of Escape on this frame to the top handler; at most once a frame, however many
    // times it is called, and not while pointer input is blocked (a transition is running).
    static void Dispatch();
    static void Reset();

private:
    struct Entry {
        int id;
        Handler handler;
        Ref<Object> owner;
        bool owned;
    };
    static bool Live(const Entry& e);
    static void Prune();

    static inline std::vector<Entry> entries_;
    static inline int nextId_ = 1;
    static inline long lastFrame_ = -1;
};

}  // namespace engine
