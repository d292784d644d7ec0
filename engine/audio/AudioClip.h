// A sound held in memory as mono float samples, and the clips the game finds by path
// ("Sounds/GameWin"), registered once by the content that makes them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

struct AudioClip {
    std::vector<float> samples;  // mono, -1..1
    int sampleRate = 48000;      // samples per second

    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.f;
    }
};

class Clips {
public:
    // Registers (or replaces) the clip of a path.
    static void Register(std::string path, std::shared_ptr<const AudioClip> clip);
    // The clip of that path, or null (callers say what was missing; this logs nothing).
    static std::shared_ptr<const AudioClip> Find(std::string_view path);
    static bool Has(std::string_view path) { return Find(path) != nullptr; }
    static std::size_t Count();
    static void Clear();
};

}  // namespace engine::audio
