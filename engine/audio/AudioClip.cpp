// The clip registry: one map from path to clip, shared by the whole process.
#include "engine/audio/AudioClip.h"

#include <map>

namespace engine::audio {

namespace {
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    return clips;
}
}  // namespace

void Clips::Register(std::string path, std::shared_ptr<const AudioClip> clip) {
    Registry()[std::move(path)] = std::move(clip);
}

std::shared_ptr<const AudioClip> Clips::Find(std::string_view path) {
    auto& r = Registry();
    auto it = r.find(path);
    return it == r.end() ? nullptr : it->second;
}

std::size_t Clips::Count() {
    return Registry().size();
}

void Clips::Clear() {
    Registry().clear();
}

}  // namespace engine::audio
