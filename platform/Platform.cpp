// The host bridge: host calls with their fallbacks, the host's replies, the screenshot routine.
#include "platform/Platform.h"

#include <chrono>
#include <type_traits>

#include "engine/DataFolder.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

// Carries the game's calls to the installed host and turns the host's replies into game events.
// Calls pass through CallHost, which does nothing without a host; those that need an answer use
// Query, which adds a fallback value. Replies come in by name through OnMessage: a purchase goes
// to the registered listeners, a video result to the screen found from videoADType. That static
// must therefore still hold the requested reward when the reply arrives.
const std::array<const char*, Platform::ProductCount> Platform::coinSkus = {
    "coin_199", "coin_499", "coin_999", "coin_1999", "coin_4999", "coin_9999",
    "gold_199", "gold_499", "gold_999", "gold_1999", "gold_4999", "gold_9999"};
// Parallel to coinSkus and adsFree: one index means the same product in all three, so any
// insertion or move has to be made in each. Index 7, for example, is gold_499 with 13000 coins,
// and it removes advertisements.
const std::array<int, Platform::ProductCount> Platform::coinCount = {
    5000, 13000, 30000, 65000, 170000, 350000, 5000, 13000, 30000, 65000, 170000, 350000};
// Only indexes 0 and 6, the two _199 products, leave advertisements on.
const std::array<bool, Platform::ProductCount> Platform::adsFree = {false, true, true, true, true, true,
                                                                    false, true, true, true, true, true};

namespace {
// The case numbers follow the order of the alternatives in HostValue; reordering the variant
// without this switch would put wrong type names in the log.
const char* TypeText(const HostValue& v) {
    switch (v.index()) {
        case 0:
            return "int";
        case 1:
            return "long";
        case 2:
            return "float";
        case 3:
            return "bool";
        default:
            return "string";
    }
}
}  // namespace

// ---- the bridge's life

Platform* Platform::Instance() {
    if (Platform* p = instance_.Get()) return p;
    if (Platform* found = engine::GameObject::FindObjectOfType<Platform>()) {
        instance_ = found;
        return found;
    }
    // The name is part of the contract with the host, which addresses its replies to the scene
    // object "Platform".
    engine::GameObject* go = engine::GameObject::Create("Platform");
    Platform* created = go->AddComponent<Platform>();
    // Stored here as well as in Awake, so the next call finds the bridge whether or not Awake has
    // run by then.
    instance_ = created;
    go->DontDestroyOnLoad();
    return created;
}

// The move destroys any host held before, so a pointer kept from currentActivity() must not be
// used after this call.
void Platform::InstallHost(std::unique_ptr<IHost> host) {
    host_ = std::move(host);
}

// nextListenerId_ keeps counting, so a number handed out before the reset can never remove a
// listener registered after it.
void Platform::ResetForTests() {
    host_.reset();
    onPurcasePackageSuccess_.clear();
    isHidedFakeLoading_ = false;
    viewFinder_ = nullptr;
    videoADType = VideoADType::AddBottle;
}

// The first bridge to wake claims the static reference and is kept across scene loads. A later one
// finds another bridge there and destroys its own whole object. When the reference already names
// this bridge, neither branch runs and only the log lines follow.
void Platform::Awake() {
    if (!instance_) {
        instance_ = this;
        gameObject()->DontDestroyOnLoad();
    } else if (instance_.Get() != this) {
        engine::Log::Warning("There is already an instance created (" + instance_->gameObject()->Name() +
                             "). Destroying new one.");
        engine::Object::Destroy(gameObject());
        return;
    }
    engine::Log::Debug("Platform Awake========");
    engine::Log::Info(std::string("Platform init, host: ") + (host_ ? "yes" : "none"));
    if (host_) engine::Log::Info("Platform activity: " + ActivityText());
}

void Platform::Update() {
    if (host_) host_->OnFrame();
}

void Platform::OnApplicationQuit() {
    // Cleared only when it names this bridge, so a duplicate that goes away leaves the live one
    // reachable.
    if (instance_.Get() == this) instance_ = nullptr;
    engine::Object::Destroy(gameObject());
}

void Platform::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

std::string Platform::ActivityText() {
    return host_ ? host_->Describe() : std::string("null");
}

// An empty result means either no host or a host method that returned nothing; Query checks host_
// itself to tell the two apart. The span points into the caller's temporary list, which lives just
// until the call expression ends.
std::optional<HostValue> Platform::CallHost(std::string_view method, std::initializer_list<HostArg> args) {
    if (!host_) return std::nullopt;
    return host_->Call(method, std::span<const HostArg>(args.begin(), args.size()));
}

// T has to be an alternative of HostValue, or get_if does not compile. Without a host the fallback
// is returned silently, as that is a normal way to run; a missing or mistyped answer also gives
// the fallback but leaves a warning.
template <class T>
T Platform::Query(std::string_view method, T fallback) {
    if (!host_) return fallback;
    auto r = CallHost(method);
    if (!r) {
        engine::Log::Warning("host gave no answer to " + std::string(method));
        return fallback;
    }
    if (const T* v = std::get_if<T>(&*r)) return *v;
    // A host on another platform may box a number in a wider or narrower type; accept the number.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        // Reached when the exact type did not match: a float query answered with the int 2 yields
        // 2.f. Bool is excluded, so a bool query answered with the int 1 gets its fallback, and a
        // float answer is not accepted for an integer query.
        if (auto* i = std::get_if<int>(&*r)) return static_cast<T>(*i);
        if (auto* l = std::get_if<std::int64_t>(&*r)) return static_cast<T>(*l);
    }
    engine::Log::Warning("host answered " + std::string(method) + " with a " + TypeText(*r) +
                         ", using the fallback");
    return fallback;
}

// ---- calls to the host

void Platform::CreateBilling() {
    engine::Log::Debug("Platform creteBilling");
    std::string ids;
    for (std::size_t i = 0; i < ProductCount; ++i) {
        // The separator goes before every id but the first, giving
        // "coin_199#coin_499#...#gold_9999" with no mark at either end.
        if (i) ids += '#';
        ids += coinSkus[i];
    }
    // The argument is a view into ids, which therefore has to outlive the host's call.
    CallHost("internalCreateBilling", {ids});
}

void Platform::Billing(const std::string& skuid) {
    engine::Log::Debug("Platform Billing >_< id:[" + skuid + "]");
    CallHost("internalBilling", {skuid});
}

void Platform::ShowAdsBanner() {
    engine::Log::Debug("Platform ShowFeatureView >_<");
    CallHost("internalShowAdsBanner");
}

bool Platform::IsBannerAdsReady() {
    return Query<bool>("internalBannerAdsReady", false);
}
void Platform::HideAdsBanner() {
    CallHost("internalHideAdsBanner");
}

void Platform::ShowAdsInterstitial() {
    // CallHost would do nothing anyway; the early return keeps the analytics event from counting
    // an advertisement no host was asked to show.
    if (!host_) return;
    CallHost("internalShowAdsInterstitial");
    FlurryManager::ShowInterstitial();
}

bool Platform::IsInterstitialAdsReady() {
    return Query<bool>("internalIsInterstitialAdsReady", false);
}

void Platform::ShowVideoAds() {
    if (!host_) return;
    CallHost("internalShowVideoAds");
    // The event is derived from videoADType, so the reward has to be set before this method is
    // called.
    FlurryManager::VideoPlay(ADTypeToFlurry(videoADType));
}

bool Platform::IsVideoAdsReady() {
    engine::Log::Debug("Platform IsVideoAdsReady >_<");
    return Query<bool>("internalIsVideoAdsReady", false);
}

bool Platform::IsAdsFree() {
    return Query<bool>("internalIsAdsFree", false);
}

void Platform::SetAdsFree() {
    engine::Log::Debug("Platform SetAdsFree >_<" + ActivityText());
    CallHost("setAdsFree", {true});
}

std::int64_t Platform::GetTimeLeft() {
    // -1 also stands for a missing or mistyped answer, so a caller should read it as "unknown".
    return Query<std::int64_t>("internalGetTimeLeft", -1);
}

void Platform::HideFakeLoading() {
    if (isHidedFakeLoading_) return;
    // Set before the host is asked, and even when there is none: a host installed after the first
    // call is not asked until ResetForTests clears the flag.
    isHidedFakeLoading_ = true;
    engine::Log::Debug("Platform HideFaceLoading >_<" + ActivityText());
    CallHost("internalHideFakeLoading");
}

std::int64_t Platform::GetServerTime() {
    engine::Log::Debug("Platform GetServerTime >_<");
    return Query<std::int64_t>("internalGetServerTime", -1);
}

std::string Platform::GetPhoneModel() {
    return Query<std::string>("getModel", std::string());
}

void Platform::FlurryLogEvent(const std::string& eventName) {
    engine::Log::Debug("Platform FlurryLogEvent >_< eventName:[" + eventName + "]");
    CallHost("flurryLogEvent", {eventName});
}

void Platform::FlurryLogEventMap(const std::string& title, const std::string& name,
                                 const std::string& value) {
    CallHost("flurryLogEventMap", {title, name, value});
}

void Platform::Rating() {
    engine::Log::Debug("Platform Rating >_<");
    CallHost("internalRating");
}

void Platform::ShareImage(const std::string& imagePath, const std::string& text, int extraData) {
    CallHost("shareImage", {imagePath, text, extraData});
}

void Platform::ToastLong(const std::string& toastString) {
    CallHost("showToastLong", {toastString});
}
void Platform::ToastShort(const std::string& toastString) {
    CallHost("showToastShort", {toastString});
}

std::int64_t Platform::GetPhoneMemory() {
    engine::Log::Debug("Platform GetPhoneMemory >_<");
    return Query<std::int64_t>("getPhoneMemory", 400);
}

int Platform::GetAPILevel() {
    engine::Log::Debug("Platform GetAPILevel >_<");
    return Query<int>("getAPILevel", 20);
}

void Platform::SetNotificationStatus(bool isNotificationOn) {
    CallHost("setNotificationStatus", {isNotificationOn});
}
bool Platform::IsNotificationOn() {
    // Unlike the other yes/no queries, this one falls back to true.
    return Query<bool>("isNotificationOn", true);
}
void Platform::ClearNotificationAlarm() {
    CallHost("clearNotification");
}
void Platform::SetNotificationAlarm() {
    CallHost("setNotificationAlarm");
}

void Platform::Vibrate(std::int64_t time, int amplitude) {
    // The time is boxed as a 64-bit integer and the amplitude as a 32-bit one, so the host sees
    // two different types.
    CallHost("vibrate", {time, amplitude});
}

void Platform::SaveFirstPlayInfo(std::int64_t time, int level) {
    CallHost("saveGameFirstPlayInfo", {time, level});
}

float Platform::GetScreenDensity() {
    return Query<float>("getScreenDensity", -1.f);
}

Quality Platform::GetPhoneQuality() {
    // The number is kept beside the enum so that the log shows what the host really sent: 250 is
    // logged as "250 Unknown". It is returned unchecked; QualityManager::DetectQuality maps such
    // values to Worst.
    const int raw = Query<int>("getPhoneQuality", static_cast<int>(Quality::Worst));
    const Quality q = static_cast<Quality>(raw);
    engine::Log::Debug("quality : get phone quality call " + std::to_string(raw) + " " +
                       std::string(QualityName(q)));
    return q;
}

int Platform::GetCPUABI() {
    engine::Log::Debug("call get cpu abi");
    // An answer other than 1 or 2 is passed on as it is, and then CPUABI_is_32 and CPUABI_is_64
    // are both false.
    const int abi = Query<int>("getCPUABI", 1);
    engine::Log::Debug("call get cpu abi " + std::to_string(abi));
    return abi;
}

void Platform::PlatformTest() {
    engine::Log::Debug("platform test");
    CallHost("platformTest");
}

// ---- replies

int Platform::RegisterOnPurchaseListener(OnPurcasePackageSuccess listener) {
    const int id = nextListenerId_++;
    // An empty function is not stored, since calling it would throw, but it still uses up a
    // number; unregistering that number removes nothing.
    if (listener) onPurcasePackageSuccess_.push_back({id, std::move(listener)});
    return id;
}

void Platform::UnRegisterOnPurchaseListener(int listenerId) {
    std::erase_if(onPurcasePackageSuccess_, [listenerId](const Listener& l) { return l.id == listenerId; });
}

Event_Ads Platform::ADTypeToFlurry(VideoADType type) {
    switch (type) {
        case VideoADType::AddBottle:
            return Event_Ads::Ads_ExtraBottle;
        case VideoADType::TripleMoney:
            return Event_Ads::Ads_Coins;
        case VideoADType::VideoMoney:
            return Event_Ads::Ads_Shop;
        case VideoADType::GainChest:
            return Event_Ads::Ads_Chest;
        case VideoADType::GainProp_Retract:
            return Event_Ads::Ads_Withdraw;
        case VideoADType::GainProp_Shuffle:
            return Event_Ads::Ads_Swap;
    }
    // Reached only by a value outside the enum, which is counted as an extra bottle.
    return Event_Ads::Ads_ExtraBottle;
}

std::string_view Platform::VideoViewName(VideoADType type) {
    switch (type) {
        case VideoADType::AddBottle:
            return "GameMenu";
        case VideoADType::TripleMoney:
            return "Settlement";
        case VideoADType::VideoMoney:
            return "ShopMenu";
        case VideoADType::GainChest:
            return "ChestView";
        // Both props share one screen, so the view name alone does not tell which of them was
        // asked for.
        case VideoADType::GainProp_Retract:
        case VideoADType::GainProp_Shuffle:
            return "GameProps";
    }
    return {};
}

IVideoADCallBack* Platform::GetView() {
    const std::string_view name = VideoViewName(videoADType);
    // Calling an empty std::function throws, so a finder that was never set has to be ruled out
    // first.
    if (name.empty() || !viewFinder_) return nullptr;
    return viewFinder_(name);
}

void Platform::OnMessage(std::string_view method, std::string_view argument) {
    // Names are matched exactly, including case. The interstitial and video-ready replies have
    // empty handlers; listing them here keeps them from being logged as unknown.
    if (method == "OnPurchaseSuccess")
        OnPurchaseSuccess(argument);
    else if (method == "InterstitialClosedCallBack")
        InterstitialClosedCallBack(argument);
    else if (method == "VideoAdsReadyCallBack")
        VideoAdsReadyCallBack(argument);
    else if (method == "VideoAdsClosedCallBack")
        VideoAdsClosedCallBack(argument);
    else if (method == "VideoAdsSkippedCallBack")
        VideoAdsSkippedCallBack(argument);
    else
        // The name is outside input: keep the line short whatever was sent.
        engine::Log::Warning("Platform: unknown host reply " + std::string(method.substr(0, 64)));
}

void Platform::OnPurchaseSuccess(std::string_view skuId) {
    // A reply is outside input; a pasted novel must not flood the log.
    engine::Log::Info("on purchase success: " + std::string(skuId.substr(0, 128)));
    if (skuId.empty()) return;
    const std::string id(skuId);
    // A listener may unregister itself while it is told: walk a copy.
    const auto listeners = onPurcasePackageSuccess_;
    // Because of the copy, a listener removed by an earlier one in this round is still called, and
    // one added now first hears the next purchase.
    for (const auto& l : listeners) l.call(id);
    // Listeners hear any non-empty id, but only a catalogue product can turn advertisements off,
    // and only after the listeners have run. gold_999 matches at index 8, where adsFree is true;
    // gold_199 at index 6 changes nothing.
    for (std::size_t i = 0; i < ProductCount; ++i) {
        if (id == coinSkus[i]) {
            if (adsFree[i]) SetAdsFree();
            return;
        }
    }
}

void Platform::VideoAdsClosedCallBack(std::string_view) {
    if (IVideoADCallBack* view = GetView()) view->OnVideoADClosed();
    // Logged even when no screen was found. The type is read again after the view was told, so the
    // event follows whatever videoADType holds by then.
    FlurryManager::VideoSuccess(ADTypeToFlurry(videoADType));
}

void Platform::VideoAdsSkippedCallBack(std::string_view) {
    if (IVideoADCallBack* view = GetView()) view->OnVideoADSkipped();
}

// ---- screenshots

namespace {
// Clang 14 copies the function sanitizer's prologue data (an offset from the function to its type)
// into a coroutine's resume and destroy parts; when those land in sections of their own, as coverage
// instrumentation puts them, the offset crosses sections and the assembler refuses the file. Nothing
// calls this through a mistyped pointer, so the check has nothing to guard here.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
engine::Routine ScreenshotRoutine(std::function<void()> onStart,
                                  std::function<void(const std::string&)> onFinish) {
    // Both callbacks are taken by value, so they live in the coroutine's own frame across the
    // wait; references could dangle once TakeScreenshot has returned. Running onStart before the
    // wait lets it prepare the screen.
    if (onStart) onStart();
    co_await engine::WaitForEndOfFrame{};
    Platform::ToastLong("Wait a moment, we are taking a photo..");
    // File-time ticks: 100 ns since 1601, so names sort by time and never collide within a run.
    constexpr std::int64_t FileTimeEpochOffset = 116444736000000000LL;
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give ticks, and the offset moves their origin from 1970 to 1601.
    // One second after the start of 1970 is 10000000 ticks, so the name would be
    // 116444736010000000.png.
    const std::int64_t ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100 + FileTimeEpochOffset;
    const std::string path = (engine::DataFolder::Get() / (std::to_string(ticks) + ".png")).string();
    std::string written = path;
    if (!engine::Renderer::CapturePng(path)) {
        engine::Log::Warning("screenshot could not be written: " + path);
        // onFinish runs on failure too, with an empty path, so a caller can always undo what
        // onStart did.
        written.clear();
    }
    if (onFinish) onFinish(written);
}
}  // namespace

void Platform::TakeScreenshot(std::function<void()> onStart,
                              std::function<void(const std::string&)> onFinish) {
    // The routine is started on this component, so unlike the static host calls this needs a live
    // bridge.
    StartRoutine(ScreenshotRoutine(std::move(onStart), std::move(onFinish)));
}
