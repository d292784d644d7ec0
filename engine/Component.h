// The base of every behaviour attached to a scene object, with the engine's life-cycle calls and the
// routines it owns.
//
// Life cycle, as the world drives it:
//   Awake      once, when the component first finds its object active (at once if it already is)
//   OnEnable   each time it becomes enabled on an active object (right after Awake the first time)
//   Start      once, before its first Update
//   Update, LateUpdate   every frame while enabled on an active object
//   OnDisable  each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy  once, when it (or its object) is destroyed, if Awake ran
//   OnApplicationFocus / OnApplicationQuit   to every enabled component on an active object
// Routines stop when the component is destroyed (at the request) or its object is deactivated.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine's first step now, then resumes it frame by frame. On an inactive object the
    // routine is dropped with a warning (it could never run).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    int RunningRoutineCount() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}
    // A named message sent to this component's object (GameObject::SendMessage, or from the host).
    virtual void OnMessage(std::string_view /*method*/, std::string_view /*argument*/) {}

private:
    friend class GameObject;
    friend class World;

    struct RoutineEntry {
        RoutineId id;
        Routine::Handle root;
        bool running = false;
        bool stopRequested = false;
        bool dead = false;
    };

    enum class Pass { Normal, EndOfFrame };
    // Resumes every routine whose wait is over in this pass.
    void TickRoutines(Pass pass);
    void Resume(RoutineEntry& entry);
    void Kill(RoutineEntry& entry);
    void Compact();

    // Brings the enabled-and-active state in line, calling Awake/OnEnable/OnDisable as needed.
    void RefreshActiveState();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable has run and OnDisable has not since
    bool destroyed_ = false;     // OnDestroy has run
    int tickDepth_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;  // finished entries, reused by StartRoutine
};

}  // namespace engine

#include "engine/GameObject.h"

template <class T>
T* engine::Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
