#pragma once
// Our own interface to an ad mediation network: the calls and events the ad manager uses, and
// nothing more. The desktop network (DesktopAdNetwork) implements it; so does the tests' scripted
// double. Main thread only: a network delivers its events there, in frames after the call.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Why a request failed, as the network reports it.
struct AdError {
    int code = 0;
    std::string description;
};

// A rewarded placement's reward.
struct AdPlacement {
    std::string rewardName;
    int rewardAmount = 0;
};

// Keeps one event handler subscribed while alive (move-only); dropping it unsubscribes. Safe to
// outlive the event.
class AdSubscription {
public:
    AdSubscription() = default;
    explicit AdSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    AdSubscription(AdSubscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    AdSubscription& operator=(AdSubscription&& o) noexcept {
        if (this != &o) {
            Cancel();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    AdSubscription(const AdSubscription&) = delete;
    AdSubscription& operator=(const AdSubscription&) = delete;
    ~AdSubscription() { Cancel(); }

    void Cancel() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }

private:
    std::function<void()> cancel_;
};

// One network event. Handlers run in order of subscription; one that unsubscribes another during
// a raise stops it from being called in that raise.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    [[nodiscard]] AdSubscription Subscribe(Handler handler) {
        int id = next_++;
        slots_->push_back({id, std::move(handler)});
        std::weak_ptr<std::vector<Slot>> weak = slots_;
        return AdSubscription([weak, id] {
            if (auto slots = weak.lock())
                std::erase_if(*slots, [id](const Slot& s) { return s.id == id; });
        });
    }
    // The network's side.
    void Raise(Args... args) const {
        auto slots = slots_;  // a handler may drop the network and this event with it
        std::vector<Slot> now = *slots;
        for (auto& s : now)
            if (std::any_of(slots->begin(), slots->end(), [&](const Slot& l) { return l.id == s.id; })) s.handler(args...);
    }
    int handlerCount() const { return int(slots_->size()); }

private:
    struct Slot {
        int id;
        Handler handler;
    };
    std::shared_ptr<std::vector<Slot>> slots_ = std::make_shared<std::vector<Slot>>();
    int next_ = 1;
};

enum class AdBannerSize { Standard };  // the common 320 x 50 strip
enum class AdBannerPosition { Bottom, Top };

// The network's agent: everything the game asks of it.
class AdMediationAgent {
public:
    virtual ~AdMediationAgent() = default;

    // Starts the network for the app's key (the key is a secret: an agent never logs it).
    virtual void Init(const std::string& appKey) = 0;
    virtual void OnApplicationPause(bool isPaused) = 0;

    // The network shows the banner itself once it has loaded.
    virtual void LoadBanner(AdBannerSize size, AdBannerPosition position) = 0;
    virtual void DestroyBanner() = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowInterstitial(const std::string& placementName) = 0;

    // Rewarded videos load by themselves once the network has started.
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual std::optional<AdPlacement> GetPlacementInfo(const std::string& placementName) = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;

    struct BannerEvents {
        AdEvent<> loaded;
        AdEvent<AdError> loadFailed;
        AdEvent<> clicked, screenPresented, screenDismissed, leftApplication;
    } banner;
    // The "demand only" events carry the network instance they come from.
    struct InterstitialEvents {
        AdEvent<> ready;
        AdEvent<AdError> loadFailed;
        AdEvent<> showSucceeded;
        AdEvent<AdError> showFailed;
        AdEvent<> clicked, opened, closed;
        AdEvent<std::string> readyDemandOnly;
        AdEvent<std::string, AdError> loadFailedDemandOnly, showFailedDemandOnly;
        AdEvent<std::string> clickedDemandOnly, openedDemandOnly, closedDemandOnly;
    } interstitial;
    struct RewardedEvents {
        AdEvent<> opened;
        AdEvent<AdError> showFailed;
        AdEvent<> closed;
        AdEvent<AdPlacement> rewarded;
    } rewarded;
};

// Where the game gets the network's agent: the desktop network unless another one was set.
class AdMediation {
public:
    AdMediation() = delete;

    static AdMediationAgent& Agent();
    // Replaces the agent (tests); null goes back to a fresh desktop network on the next use.
    static void SetAgent(std::unique_ptr<AdMediationAgent> agent);
};
