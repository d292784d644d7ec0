// The host's side of the bridge: its reply messages to the scene object "Platform" (any name, any
// argument), interleaved with the game's calls that make the desktop host start advertisements,
// vibrate or answer from its own settings. One command a line:
//   <Method> <argument>   a reply message, then one frame (the argument is the rest of the line)
//   !video N              the game shows a rewarded video of type N (0..5)
//   !interstitial         the game shows an interstitial
//   !frames N             N frames (at most 400)
//   !set KEY VALUE        a stored setting, as an integer, a float or a text by its form
//   !vibrate MS AMPLITUDE the game vibrates
//   !query                every query the game may make
//   !close, !skip         the player closes or skips the advertisement showing
// Checks: a purchase reply reaches every listener once with its exact id and makes the game ads-free
// exactly for the catalogue's ads-free products; every video reply reaches the asking screen, which
// hears no more answers than replies sent and videos shown; the bridge survives everything.
#include <charconv>
#include <cstring>

#include "engine/BackKey.h"
#include "engine/DataFolder.h"
#include "engine/FixedStep.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "fuzz/FuzzTarget.h"
#include "platform/DesktopHost.h"
#include "platform/Platform.h"

namespace {
struct Screen : IVideoADCallBack {
    int closed = 0, skipped = 0;
    void OnVideoADClosed() override { ++closed; }
    void OnVideoADSkipped() override { ++skipped; }
    bool CheckAdState() override { return true; }
};

template <class T>
bool Number(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::pair<std::string_view, std::string_view> Split(std::string_view line) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return {line, {}};
    return {line.substr(0, space), line.substr(space + 1)};
}

bool AdsFreeProduct(std::string_view id) {
    for (std::size_t i = 0; i < Platform::ProductCount; ++i)
        if (id == Platform::coinSkus[i]) return Platform::adsFree[i];
    return false;
}

void Queries() {
    (void)Platform::IsBannerAdsReady();
    (void)Platform::IsInterstitialAdsReady();
    (void)Platform::IsVideoAdsReady();
    (void)Platform::IsAdsFree();
    (void)Platform::GetTimeLeft();
    (void)Platform::GetServerTime();
    (void)Platform::GetPhoneModel();
    (void)Platform::GetPhoneMemory();
    (void)Platform::GetAPILevel();
    (void)Platform::IsNotificationOn();
    (void)Platform::GetScreenDensity();
    (void)Platform::GetPhoneQuality();
    (void)Platform::GetCPUABI();
}

void Set(const std::string& key, std::string_view value) {
    int i = 0;
    float f = 0;
    if (Number(value, i))
        engine::Store::SetInt(key, i);
    else if (Number(value, f))
        engine::Store::SetFloat(key, f);
    else
        engine::Store::SetString(key, value);
}
}  // namespace

GLASSWORKS_FUZZ_TARGET("host") {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::filesystem::path& folder = fuzz::ScratchFolder();
    fuzz::EmptyFolder(folder);
    engine::World::Get().Clear();
    engine::Store::Close();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::PointerEvents::Reset();
    engine::BackKey::Reset();
    Platform::ResetForTests();
    engine::DataFolder::Set(folder);  // the analytics file lands here

    auto owned = std::make_unique<DesktopHost>();
    DesktopHost* host = owned.get();
    Platform::InstallHost(std::move(owned));
    Platform* bridge = Platform::Instance();
    engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
    Screen screen;
    Platform::SetViewFinder([&screen](std::string_view) -> IVideoADCallBack* { return &screen; });
    int heard = 0;
    std::string lastHeard;
    Platform::RegisterOnPurchaseListener([&](const std::string& id) {
        ++heard;
        lastHeard = id;
    });
    const engine::FixedStep step;

    int sentClosed = 0, sentSkipped = 0, purchases = 0, videosShown = 0;
    const std::string_view text = fuzz::Text(data, size);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        auto [word, rest] = Split(line);
        if (word.empty()) continue;
        if (word == "!video") {
            int type = 0;
            if (!Number(rest, type) || type < 0 || type > 5) continue;
            Platform::videoADType = static_cast<VideoADType>(type);
            if (host->ShowingAd() == DesktopHost::AdKind::None) ++videosShown;
            Platform::ShowVideoAds();
        } else if (word == "!interstitial") {
            Platform::ShowAdsInterstitial();
        } else if (word == "!frames") {
            int n = 0;
            if (Number(rest, n)) step.Frames(std::clamp(n, 0, 400));
        } else if (word == "!set") {
            auto [key, value] = Split(rest);
            Set(std::string(key), value);
        } else if (word == "!vibrate") {
            auto [ms, amplitude] = Split(rest);
            std::int64_t time = 0;
            int strength = 0;
            if (Number(ms, time) && Number(amplitude, strength)) Platform::Vibrate(time, strength);
        } else if (word == "!query") {
            Queries();
        } else if (word == "!close") {
            host->CloseAd();
        } else if (word == "!skip") {
            host->SkipAd();
        } else {
            const int heardBefore = heard;
            sentClosed += word == "VideoAdsClosedCallBack";
            sentSkipped += word == "VideoAdsSkippedCallBack";
            const bool purchase = word == "OnPurchaseSuccess" && !rest.empty();
            purchases += purchase;
            engine::World::Get().PostMessage("Platform", std::string(word), std::string(rest));
            step.Frames(1);
            if (purchase) {
                FUZZ_CHECK_MSG(heard == heardBefore + 1 && lastHeard == rest,
                               "a purchase reaches each listener once with its id");
                if (AdsFreeProduct(rest)) FUZZ_CHECK(Platform::IsAdsFree());
            }
        }
        FUZZ_CHECK_MSG(Platform::Instance() == bridge, "the bridge was replaced");
    }
    step.Frames(1);  // replies the host posted on the last frame
    FUZZ_CHECK(heard == purchases);
    FUZZ_CHECK(screen.closed >= sentClosed && screen.skipped >= sentSkipped);
    FUZZ_CHECK_MSG(screen.closed + screen.skipped <= sentClosed + sentSkipped + videosShown,
                   "the screen heard of a video nobody showed");

    engine::World::Get().Clear();
    Platform::ResetForTests();
    engine::Store::Close();
    return 0;
}
