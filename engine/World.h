// The world: every scene object and component, the order of one frame, deferred destruction, and
// messages addressed to a named object.
//
// One frame (World::Frame):
//   1. the clock advances and queued input takes effect
//   2. queued named messages are delivered (the host's replies arrive here)
//   3. pointer presses, releases, clicks and drags reach the object under the pointer; the back key
//      reaches the view shown last
//   4. Start for components that have not started
//   5. Update, then the tweens, then routines, then LateUpdate
//   6. the render hook (if any), then end-of-frame routines
//   7. objects whose destruction was asked for are destroyed
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class GameObject;
class Component;

class World {
public:
    static World& Get();

    // Runs one frame that lasts dt seconds of real time.
    void Frame(float dt);
    // Called between LateUpdate and the end-of-frame routines; the renderer hangs itself here.
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // Destroys every object that was not marked DontDestroyOnLoad (a scene change).
    void UnloadScene();
    // Destroys everything at once and forgets every object (tests, shutdown). The clock is not reset.
    void Clear();

    // The application gained or lost focus / is quitting: tells every enabled component.
    void SendFocus(bool hasFocus);
    void SendQuit();

    // Queues a message for the object of that name, delivered at the start of the next frame on the
    // main thread. Safe to call from any thread.
    void PostMessage(std::string target, std::string method, std::string argument);

    // Ends what Destroy asked for now instead of at the end of the frame.
    void FlushDestroyed();

    const std::vector<GameObject*>& Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    World();

    void QueueDestroy(Object* object);
    void AddObject(std::unique_ptr<GameObject> object);
    void AddComponent(Component* component);
    void DestroyNow(Object* object);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void DeliverMessages();
    void CompactComponents();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // in order of creation; null where one was destroyed
    std::vector<Object*> pendingDestroy_;
    std::function<void()> renderHook_;

    struct Message {
        std::string target, method, argument;
    };
    std::mutex messagesMutex_;
    std::vector<Message> messages_;
    std::vector<Message> delivering_;
    bool componentsDirty_ = false;
    int iterating_ = 0;
};

}  // namespace engine
