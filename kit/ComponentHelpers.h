// Helpers over the engine's components: images and their sprites, rectangle anchors, templates made by
// path, tags, lists, particle systems and animation players, and building transform curves into clips.
//
//   images and rectangles     ImageExtension, RectTransformExtension
//   objects                   TemplateUtil, CompareTags (SceneObjectExtension is in MathHelpers.h)
//   lists                     ArrayExtension
//   effects and animation     ParticleSystemExtension, AnimationExtension, AnimUtil
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/Assert.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"

namespace engine {
class Animation;
class AnimationClip;
class Curve;
class Image;
class ParticleSystem;
class RectTransform;
struct Sprite;
}  // namespace engine

namespace OrvaneKit {

// ---- images and rectangles ------------------------------------------------------------------------

struct ImageExtension {
    // Shows sprite and sizes the image's rectangle to the sprite's own pixels (over pixelsPerUnit),
    // whatever its anchors. A null sprite clears the picture and leaves the size alone.
    static void SetSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite);
    // Gives the rectangle the pivot its sprite was drawn with (the sprite's pivot over its size); the
    // anchored position is kept. Nothing without a sprite, or for a sprite of no size.
    static void SetCustomPivot(engine::Image* image);
};

struct RectTransformExtension {
    // Anchors 0,0 and 1,1 with no offsets: the rectangle fills its parent.
    static void AnchorToParent(engine::RectTransform* trans);
};

// ---- objects --------------------------------------------------------------------------------------

struct TemplateUtil {
    // A fresh instance of the template at path (under parent) and its root's component T; null when
    // the template is missing (logged by the template registry) or its root has no T (logged here, the
    // stray instance destroyed).
    template <class T>
    static T* LoadAndCreate(std::string_view path, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::Templates::Instantiate(path, parent);
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return go;
        } else {
            if (T* t = go->GetComponent<T>()) return t;
            engine::Log::Warning("LoadAndCreate: template lacks the component, " + std::string(path));
            engine::Object::Destroy(go);
            return nullptr;
        }
    }
};

// True when the object's tag is any of tags (none: false). A null object is a caller's mistake.
bool CompareTags(const engine::GameObject* go, std::initializer_list<std::string_view> tags);
bool CompareTags(const engine::Component* c, std::initializer_list<std::string_view> tags);

// ---- lists ----------------------------------------------------------------------------------------

// Over anything with size() and operator[]: vectors, arrays, spans. An empty list for First, Last or
// RandomValue is a caller's mistake; past the assert it gives a default value.
struct ArrayExtension {
    template <class C>
    static auto First(const C& items) {
        using T = std::decay_t<decltype(items[0])>;
        GW_ASSERT(std::size(items) > 0, "First of an empty list");
        return std::size(items) > 0 ? items[0] : T{};
    }
    template <class C>
    static auto Last(const C& items) {
        using T = std::decay_t<decltype(items[0])>;
        GW_ASSERT(std::size(items) > 0, "Last of an empty list");
        return std::size(items) > 0 ? items[std::size(items) - 1] : T{};
    }
    // The item at a uniform index from the engine's generator.
    template <class C>
    static auto RandomValue(const C& items) {
        using T = std::decay_t<decltype(items[0])>;
        GW_ASSERT(std::size(items) > 0, "RandomValue of an empty list");
        if (std::size(items) == 0) return T{};
        return items[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(std::size(items))))];
    }
    template <class C, class F>
    static void ForEach(const C& items, F&& action) {
        for (std::size_t i = 0; i < std::size(items); ++i) action(items[i]);
    }
    // Each item with its index, in order; nothing when action is empty.
    template <class C>
    using Item = std::decay_t<decltype(std::declval<const C&>()[0])>;
    template <class C>
    static void ForEachWithIndex(const C& items, const std::function<void(const Item<C>&, int)>& action) {
        if (!action) return;
        for (std::size_t i = 0; i < std::size(items); ++i) action(items[i], static_cast<int>(i));
    }
};

// ---- effects and animation ------------------------------------------------------------------------

struct ParticleSystemExtension {
    // Both ends of the start colour become color; a random-between colour stays random-between.
    static void SetStartColor(engine::ParticleSystem* ps, const engine::Color& color);
    // The start lifetime becomes the constant lifeTime (seconds).
    static void SetStartLifeTime(engine::ParticleSystem* ps, float lifeTime);
};

struct AnimationExtension {
    // Plays the clip from playTime (a fraction of its length). False for an unknown clip.
    static bool Play(engine::Animation* anim, std::string_view playAnim, float playTime);
    // Shows the clip's pose at normalizedTime and leaves it stopped there.
    static bool Reset(engine::Animation* anim, std::string_view playAnim, float normalizedTime);
};

// Builds curves of one transform value into a clip, for the object at path under the clip's root
// ("" the root itself). axis: 0 x, 1 y, 2 z (3 w for rotations).
struct AnimUtil {
    static void AddLocalPositionCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                      const engine::Curve& curve);
    static void AddLocalScaleCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                   const engine::Curve& curve);
    // Degrees.
    static void AddLocalEulerCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                   const engine::Curve& curve);
    // One component of the local rotation quaternion; the rotation is normalised as it is written, so
    // curves of all four components give the rotation they describe.
    static void AddLocalRotationCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                      const engine::Curve& curve);
};

}  // namespace OrvaneKit
