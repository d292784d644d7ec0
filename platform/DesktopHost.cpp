// The desktop host: settings-driven answers, timed advertisement stand-ins, an analytics file, a
// camera shake for vibration.
//
// Sections: arguments; the method table; advertisements; analytics; shake.
#include "platform/DesktopHost.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>

#include "engine/DataFolder.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Font.h"
#include "platform/AdStandIn.h"

namespace {
// ---- arguments: the game's own calls, but checked, since a wrong box must not crash the host
// The argument's own view (valid while args are): passing an event's text on copies nothing.
std::string_view ArgText(std::span<const HostArg> args, std::size_t i) {
    if (i < args.size())
        if (auto* s = std::get_if<std::string_view>(&args[i])) return *s;
    return {};
}

std::int64_t ArgInteger(std::span<const HostArg> args, std::size_t i, std::int64_t fallback) {
    if (i >= args.size()) return fallback;
    if (auto* v = std::get_if<int>(&args[i])) return *v;
    if (auto* v = std::get_if<std::int64_t>(&args[i])) return *v;
    return fallback;
}

bool ArgBool(std::span<const HostArg> args, std::size_t i, bool fallback) {
    if (i < args.size())
        if (auto* b = std::get_if<bool>(&args[i])) return *b;
    return fallback;
}

bool Setting(const char* key, bool fallback) {
    return engine::Store::GetInt(key, fallback ? 1 : 0) != 0;
}

// ISO 8601 with milliseconds, into buf (at least 32 bytes); returns its length.
int UtcNow(char* buf, std::size_t size) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    return std::snprintf(buf, size, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                         tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
}

// Appends text as a JSON string: quotes, backslashes and control characters escaped, bytes that are
// not UTF-8 replaced by U+FFFD (the line is still written).
void AppendJsonString(std::string& out, std::string_view text, std::vector<char32_t>& scratch) {
    engine::DecodeUtf8(text, scratch);
    out += '"';
    for (char32_t c : scratch) {
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
            out += esc;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out += '"';
}
}  // namespace

DesktopHost::~DesktopHost() {
    if (analytics_) std::fclose(analytics_);
    if (engine::GameObject* go = standIn_.Get()) engine::Object::Destroy(go);
}

// ---- the method table

std::optional<HostValue> DesktopHost::Call(std::string_view method, std::span<const HostArg> args) {
    using engine::Log;
    using engine::Store;
    const std::string_view m = method;
    if (m == "internalIsVideoAdsReady") return Setting("DesktopVideoReady", true);
    if (m == "internalIsInterstitialAdsReady") return Setting("DesktopInterstitialReady", false);
    if (m == "internalBannerAdsReady") return false;  // a desktop window has no banner
    if (m == "internalIsAdsFree") return Setting("DesktopAdsFree", false);
    if (m == "getModel") return Store::GetString("DesktopModel", "Desktop");
    if (m == "getPhoneQuality") return Store::GetInt("DesktopQuality", 300);
    if (m == "getPhoneMemory") return static_cast<std::int64_t>(Store::GetInt("DesktopMemory", 4096));
    if (m == "getAPILevel") return Store::GetInt("DesktopAPILevel", 30);
    if (m == "getScreenDensity") return Store::GetFloat("DesktopDensity", 2.f);
    if (m == "getCPUABI") return 2;
    if (m == "isNotificationOn") return Setting("DesktopNotificationOn", true);
    if (m == "internalGetTimeLeft") return std::int64_t{-1};
    if (m == "internalGetServerTime")
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());

    if (m == "internalShowVideoAds") {
        StartAd(AdKind::Video);
    } else if (m == "internalShowAdsInterstitial") {
        StartAd(AdKind::Interstitial);
    } else if (m == "flurryLogEventMap") {
        AppendAnalytics(ArgText(args, 0), ArgText(args, 1), ArgText(args, 2));
    } else if (m == "flurryLogEvent") {
        AppendAnalytics(ArgText(args, 0), "", "");
    } else if (m == "vibrate") {
        StartShake(ArgInteger(args, 0, 0), static_cast<int>(ArgInteger(args, 1, 0)));
    } else if (m == "showToastLong") {
        Toast(std::string(ArgText(args, 0)), 3.5f);
    } else if (m == "showToastShort") {
        Toast(std::string(ArgText(args, 0)), 2.f);
    } else if (m == "setAdsFree") {
        Store::SetInt("DesktopAdsFree", ArgBool(args, 0, true) ? 1 : 0);
    } else if (m == "setNotificationStatus") {
        Store::SetInt("DesktopNotificationOn", ArgBool(args, 0, true) ? 1 : 0);
    } else if (m == "internalBilling") {
        Log::Info("desktop host: no store here, nothing bought: " + std::string(ArgText(args, 0).substr(0, 64)));
    } else if (m == "internalRating") {
        Log::Info("desktop host: rating asked");
    } else if (m == "shareImage") {
        Log::Info("desktop host: share " + std::string(ArgText(args, 0)));
    } else if (m == "clearNotification") {
        Log::Info("desktop host: notification alarm cleared");
    } else if (m == "setNotificationAlarm") {
        Log::Info("desktop host: notification alarm set");
    } else if (m == "saveGameFirstPlayInfo") {
        Log::Info("desktop host: first play " + std::to_string(ArgInteger(args, 0, 0)) + " s, level " +
                  std::to_string(ArgInteger(args, 1, 0)));
    } else if (m == "internalCreateBilling" || m == "internalShowAdsBanner" || m == "internalHideAdsBanner" ||
               m == "internalHideFakeLoading" || m == "platformTest") {
        // Nothing to do on desktop: no store, no banner, no start-up cover.
    } else {
        Log::Warning("desktop host: unknown method " + std::string(m.substr(0, 64)));
    }
    return std::nullopt;
}

void DesktopHost::OnFrame() {
    if (ad_ != AdKind::None && AdElapsed() >= adLength_) FinishAd(!Setting("DesktopVideoSkips", false));
    StepShake();
}

void DesktopHost::Toast(const std::string& text, float seconds) {
    if (onToast)
        onToast(text, seconds);
    else
        engine::Log::Info("toast: " + text);
}

// ---- advertisements

float DesktopHost::AdElapsed() const {
    return ad_ == AdKind::None ? 0 : engine::Time::UnscaledTime() - adStart_;
}

void DesktopHost::StartAd(AdKind kind) {
    if (ad_ != AdKind::None) {
        engine::Log::Warning("desktop host: an advertisement is already showing");
        return;
    }
    const bool ready = kind == AdKind::Video ? Setting("DesktopVideoReady", true)
                                             : Setting("DesktopInterstitialReady", false);
    if (!ready) {
        // A phone's network with nothing to show closes at once; the screen then refreshes its offer.
        engine::World::Get().PostMessage(
            "Platform", kind == AdKind::Video ? "VideoAdsSkippedCallBack" : "InterstitialClosedCallBack", "");
        return;
    }
    ad_ = kind;
    adStart_ = engine::Time::UnscaledTime();
    // Unscaled: the game may pause its clock while an advertisement covers it.
    const float seconds = engine::Store::GetFloat("DesktopAdSeconds", 3.f);
    adLength_ = std::isfinite(seconds) && seconds > 0 ? std::min(seconds, 60.f) : 3.f;
    AdStandIn* shown = AdStandIn::Show([this] { CloseAd(); }, [this] { SkipAd(); },
                                       [this] { return adLength_ > 0 ? AdElapsed() / adLength_ : 1.f; });
    standIn_ = shown->gameObject();
    engine::Log::Info(kind == AdKind::Video ? "desktop host: video showing"
                                            : "desktop host: interstitial showing");
}

void DesktopHost::CloseAd() {
    if (ad_ != AdKind::None) FinishAd(true);
}

void DesktopHost::SkipAd() {
    if (ad_ != AdKind::None) FinishAd(false);
}

void DesktopHost::FinishAd(bool watched) {
    const AdKind kind = ad_;
    ad_ = AdKind::None;
    if (engine::GameObject* go = standIn_.Get()) engine::Object::Destroy(go);
    standIn_ = nullptr;
    const char* reply = kind == AdKind::Interstitial ? "InterstitialClosedCallBack"
                        : watched                    ? "VideoAdsClosedCallBack"
                                                     : "VideoAdsSkippedCallBack";
    engine::World::Get().PostMessage("Platform", reply, kind == AdKind::Video ? "video" : "");
}

// ---- analytics

void DesktopHost::AppendAnalytics(std::string_view title, std::string_view parameter, std::string_view value) {
    const auto& folder = engine::DataFolder::Get();
    if (folder.empty()) {
        if (!warnedNoFolder_) engine::Log::Warning("desktop host: no data folder, analytics not written");
        warnedNoFolder_ = true;
        return;
    }
    // The file stays open (opened again only when the data folder changes) and every line is flushed
    // as it is written, so a crash loses no completed line.
    if (!analytics_ || folder != analyticsFolder_) {
        if (analytics_) std::fclose(analytics_);
        analyticsFolder_ = folder;
        analytics_ = std::fopen((folder / AnalyticsFileName).c_str(), "ab");
        if (!analytics_) {
            engine::Log::Warning("desktop host: analytics line could not be written");
            return;
        }
    }
    // Formatted into a kept line, the keys in the order the readers have always seen.
    char time[40];
    const int timeLength = UtcNow(time, sizeof time);
    analyticsLine_.assign("{\"parameter\":");
    AppendJsonString(analyticsLine_, parameter, analyticsScratch_);
    analyticsLine_ += ",\"time\":";
    AppendJsonString(analyticsLine_, std::string_view(time, static_cast<std::size_t>(std::max(timeLength, 0))),
                     analyticsScratch_);
    analyticsLine_ += ",\"title\":";
    AppendJsonString(analyticsLine_, title, analyticsScratch_);
    analyticsLine_ += ",\"value\":";
    AppendJsonString(analyticsLine_, value, analyticsScratch_);
    analyticsLine_ += "}\n";
    const bool written = std::fwrite(analyticsLine_.data(), 1, analyticsLine_.size(), analytics_) ==
                         analyticsLine_.size();
    if (std::fflush(analytics_) != 0 || !written)
        engine::Log::Warning("desktop host: analytics line could not be written");
}

// ---- shake

void DesktopHost::StartShake(std::int64_t milliseconds, int amplitude) {
    if (milliseconds <= 0 || amplitude <= 0) return;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    const float seconds = static_cast<float>(std::min<std::int64_t>(milliseconds, 5000)) / 1000.f;
    const float magnitude = ShakeMagnitude * static_cast<float>(std::min(amplitude, 255)) / 255.f;
    if (Shaking() && shakeCamera_.Get() == cam) {
        // A new pulse during a shake: keep the base, run the stronger one from now.
        shakeStart_ = engine::Time::UnscaledTime();
        shakeDuration_ = seconds;
        shakeMagnitude_ = std::max(magnitude, shakeMagnitude_);
        return;
    }
    StepShake();  // a shake of another camera ends first, restoring it
    shakeCamera_ = cam;
    shakeBase_ = cam->transform()->LocalPosition();
    shakeApplied_ = shakeBase_;
    shakeStart_ = engine::Time::UnscaledTime();
    shakeDuration_ = seconds;
    shakeMagnitude_ = magnitude;
}

void DesktopHost::StepShake() {
    if (!Shaking()) return;
    engine::Camera* cam = shakeCamera_.Get();
    if (!cam) {
        shakeDuration_ = 0;
        return;
    }
    engine::Transform* t = cam->transform();
    // Someone else placed the camera meanwhile (a layout change): that is the new rest position.
    if (t->LocalPosition() != shakeApplied_) shakeBase_ = t->LocalPosition();
    const float elapsed = engine::Time::UnscaledTime() - shakeStart_;
    if (elapsed >= shakeDuration_) {
        t->SetLocalPosition(shakeBase_);
        shakeDuration_ = 0;
        return;
    }
    // A fixed wobble, not random draws: the game's seeded sequence must not depend on vibration.
    const float fade = 1.f - elapsed / shakeDuration_;
    const glm::vec3 offset{std::sin(elapsed * 95.f), std::cos(elapsed * 71.f), 0.f};
    shakeApplied_ = shakeBase_ + offset * (shakeMagnitude_ * fade);
    t->SetLocalPosition(shakeApplied_);
}
