// The single bridge between the game and its host: every host method the game calls, with the value
// each query falls back to when there is no host, and the host's replies, which arrive as messages to
// the scene object "Platform" at the start of a frame.
//
// Sections: catalogue and state; the bridge's life; calls to the host; replies; screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "platform/FlurryManager.h"
#include "platform/Host.h"
#include "platform/IVideoADCallBack.h"
#include "platform/Quality.h"

using OnPurcasePackageSuccess = std::function<void(const std::string& skuId)>;

class Platform : public engine::Component {
public:
    static constexpr std::size_t ProductCount = 12;
    static const std::array<const char*, ProductCount> coinSkus;  // product ids of the catalogue
    static const std::array<int, ProductCount> coinCount;         // coins that belong to each product
    static const std::array<bool, ProductCount> adsFree;          // buying it removes advertisements

    // The reward of the video now showing; set by the ads controller before each video.
    static inline VideoADType videoADType = VideoADType::AddBottle;

    // ---- the bridge's life
    // The single bridge, found in the scene or created (on a persistent object "Platform") on demand.
    static Platform* Instance();
    // Hands the host to the bridge (null: run without one). Set once before the game starts; the bridge
    // owns it for the rest of the process (or until the next call).
    static void InstallHost(std::unique_ptr<IHost> host);
    // The host calls go to; null without one (the game's `currentActivity`).
    static IHost* currentActivity() { return host_.get(); }
    // Forgets the host, the listeners, the once-only flags and the view finder (tests, a new run).
    static void ResetForTests();

    // ---- calls to the host (each safe without one)
    static void CreateBilling();
    static void Billing(const std::string& skuid);
    static void ShowAdsBanner();
    static bool IsBannerAdsReady();
    static void HideAdsBanner();
    static void ShowAdsInterstitial();
    static bool IsInterstitialAdsReady();
    static void ShowVideoAds();
    static bool IsVideoAdsReady();
    static bool IsAdsFree();
    static void SetAdsFree();
    static std::int64_t GetTimeLeft();  // -1 without a host
    static void HideFakeLoading();      // asks the host at most once per process
    static std::int64_t GetServerTime();
    static std::string GetPhoneModel();  // empty without a host
    static void FlurryLogEvent(const std::string& eventName);
    static void FlurryLogEventMap(const std::string& title, const std::string& name,
                                  const std::string& value);
    static void Rating();
    static void ShareImage(const std::string& imagePath, const std::string& text, int extraData);
    static void ToastLong(const std::string& toastString);
    static void ToastShort(const std::string& toastString);
    static std::int64_t GetPhoneMemory();  // 400 without a host
    static int GetAPILevel();              // 20 without a host
    static void SetNotificationStatus(bool isNotificationOn);
    static bool IsNotificationOn();  // true without a host
    static void ClearNotificationAlarm();
    static void SetNotificationAlarm();
    // time: milliseconds; amplitude: 1..255.
    static void Vibrate(std::int64_t time, int amplitude);
    // time: whole seconds since the app started.
    static void SaveFirstPlayInfo(std::int64_t time, int level);
    static float GetScreenDensity();   // -1 without a host
    static Quality GetPhoneQuality();  // Worst without a host
    static int GetCPUABI();            // 1: 32-bit, 2: 64-bit processor; 1 without a host
    static bool CPUABI_is_32() { return GetCPUABI() == 1; }
    static bool CPUABI_is_64() { return GetCPUABI() == 2; }
    static void PlatformTest();

    // ---- replies and their routing
    // Listeners hear every purchase reply, in registration order. The returned number removes it again
    // (a function object cannot be compared, so it cannot name itself).
    static int RegisterOnPurchaseListener(OnPurcasePackageSuccess listener);
    static void UnRegisterOnPurchaseListener(int listenerId);
    static std::size_t PurchaseListenerCount() { return onPurcasePackageSuccess_.size(); }
    static Event_Ads ADTypeToFlurry(VideoADType type);
    // The view registry's name of the screen that asks for videos of that type ("GameMenu"); empty for
    // a value that is no known type.
    static std::string_view VideoViewName(VideoADType type);
    // How the bridge finds the live instance of a screen by its view name; the view manager sets it.
    // Without one (or when it answers null) a video reply reaches no screen.
    using ViewFinder = std::function<IVideoADCallBack*(std::string_view viewName)>;
    static void SetViewFinder(ViewFinder finder) { viewFinder_ = std::move(finder); }
    // The screen that asked for the video now showing (by the stored videoADType), or null.
    static IVideoADCallBack* GetView();

    void OnPurchaseSuccess(std::string_view skuId);
    void InterstitialClosedCallBack(std::string_view) {}
    void VideoAdsReadyCallBack(std::string_view) {}
    void VideoAdsClosedCallBack(std::string_view adsType);
    void VideoAdsSkippedCallBack(std::string_view content);

    // ---- screenshots
    // Over two frames: onStart, the end of the frame, a toast, the screen as a PNG in the data folder,
    // onFinish with its full path (empty when it could not be written).
    void TakeScreenshot(std::function<void()> onStart, std::function<void(const std::string&)> onFinish);

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    void OnMessage(std::string_view method, std::string_view argument) override;

private:
    static std::optional<HostValue> CallHost(std::string_view method,
                                             std::initializer_list<HostArg> args = {});
    template <class T>
    static T Query(std::string_view method, T fallback);
    static std::string ActivityText();

    struct Listener {
        int id;
        OnPurcasePackageSuccess call;
    };
    static inline std::vector<Listener> onPurcasePackageSuccess_;
    static inline int nextListenerId_ = 1;
    static inline engine::Ref<Platform> instance_;
    static inline std::unique_ptr<IHost> host_;
    static inline bool isHidedFakeLoading_ = false;
    static inline ViewFinder viewFinder_;
};
