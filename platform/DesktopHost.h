// The host on desktop: answers every host method the game calls, as a phone's host would, from its
// own stored settings (keys prefixed "Desktop", see platform/README.md). Videos and interstitials run
// for a few seconds of the clock and then reply; analytics go to analytics.jsonl in the data folder;
// vibration shakes the main camera a little.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "platform/Host.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class DesktopHost : public IHost {
public:
    static constexpr const char* AnalyticsFileName = "analytics.jsonl";
    static constexpr float ShakeMagnitude = 0.06f;  // world units at full amplitude

    // What a running advertisement is, for the on-screen stand-in.
    enum class AdKind { None, Video, Interstitial };

    ~DesktopHost() override;
    std::optional<HostValue> Call(std::string_view method, std::span<const HostArg> args) override;
    void OnFrame() override;
    std::string Describe() const override { return "DesktopHost"; }

    // The on-screen stand-in of the advertisement now showing (null when none, or once destroyed).
    engine::GameObject* StandIn() const { return standIn_.Get(); }
    // Where toasts go; by default they are logged. seconds: how long a phone would show it.
    std::function<void(const std::string& text, float seconds)> onToast;

    // The advertisement now showing, and how long it has run (seconds of unscaled time).
    AdKind ShowingAd() const { return ad_; }
    float AdElapsed() const;
    // The player closes the stand-in (a video counts as watched) or skips it (no reward). Nothing
    // happens when no advertisement is showing.
    void CloseAd();
    void SkipAd();
    bool Shaking() const { return shakeDuration_ > 0; }

private:
    void AppendAnalytics(std::string_view title, std::string_view parameter, std::string_view value);
    void StartAd(AdKind kind);
    void FinishAd(bool watched);
    void StartShake(std::int64_t milliseconds, int amplitude);
    void StepShake();
    void Toast(const std::string& text, float seconds);

    AdKind ad_ = AdKind::None;
    engine::Ref<engine::GameObject> standIn_;  // the on-screen stand-in while an advertisement runs
    float adStart_ = 0;
    float adLength_ = 0;

    engine::Ref<engine::Camera> shakeCamera_;
    glm::vec3 shakeBase_{0.f};     // where the camera stands without the shake
    glm::vec3 shakeApplied_{0.f};  // where the shake last put it
    float shakeStart_ = 0, shakeDuration_ = 0, shakeMagnitude_ = 0;
    bool warnedNoFolder_ = false;
    std::FILE* analytics_ = nullptr;  // the analytics file, kept open
    std::filesystem::path analyticsFolder_;
    std::string analyticsLine_;
    std::vector<char32_t> analyticsScratch_;
};
