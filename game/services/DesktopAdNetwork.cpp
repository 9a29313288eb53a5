/*
 * Simulates an ad network inside the game: a request queues a callback with a due time, and the
 * view's Update calls Pump once it has a network, which runs the callbacks that have come due and
 * so raises the game's events. A show request reserves screen_ and spends the ready flag at once,
 * while the screen itself opens from a queued callback. Taps on the view's buttons come back to
 * the network, which queues further events. View and network point at each other, so each clears
 * that link when it goes, and losing the view resets the run's state.
 */
#include "game/services/DesktopAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Color;
using engine::SceneObject;

namespace {

// Our own error codes.
const AdError kNotStarted{1, "the ad network is not started"};
const AdError kNoInterstitial{2, "no interstitial loaded"};
const AdError kNoFill{3, "no fill"};
const AdError kNoVideo{4, "no rewarded video available"};
const AdError kUnknownPlacement{5, "unknown placement"};
const AdError kBusy{6, "another ad is showing"};

// Wait between a failed rewarded load and the next try. With the default load time of 0.8 s, the
// next outcome comes about 4.8 s after the failure.
constexpr float kRewardedRetrySeconds = 4;
constexpr Color kInterstitialCard{0.18f, 0.42f, 0.84f, 1};
constexpr Color kRewardedCard{0.85f, 0.55f, 0.16f, 1};

double Now() { return engine::Time::unscaledTime; }

// A rectangle under parent: anchors, pivot, position and size in canvas units.
SceneObject* Box(const char* name, engine::Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    // Where the anchors span the parent, the size is added to the spanned length: a width of -120
    // inside the 860 wide card gives 740.
    rt->SetSizeDelta(size);
    return o;
}

// Matches the parent's rectangle exactly, since full anchors with a zero size add nothing to it.
SceneObject* Stretch(const char* name, engine::Transform* parent) {
    return Box(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

engine::Image* Fill(SceneObject* o, Color c, bool takesTaps) {
    auto* img = o->AddComponent<engine::Image>();
    img->color = c;
    img->raycastTarget = takesTaps;
    return img;
}

engine::Text* Label(SceneObject* o, const std::string& text, float size, Color c, bool bold = false,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    t->alignment = align;
    // Text never catches taps, so a tap on a caption reaches the button plate beneath it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

// ---- view

void DesktopAdView::Update() {
    if (network) network->Pump();
}

void DesktopAdView::OnDestroy() {
    // The network drops its queue and state here, so no callback made for this view is left
    // waiting in pending_.
    if (network) network->ViewGone();
    network = nullptr;
}

void DesktopAdView::EnsureScreens() {
    // fullScreen doubles as the "already built" mark, so repeated calls add no second canvas and
    // no second set of listeners.
    if (fullScreen) return;
    SceneObject& root = sceneObject();
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->sortingOrder = 1000;  // over every scene's own UI
    root.AddComponent<engine::RectTransform>();
    engine::Transform* top = &root.transform();

    // Bottom strip of the standard banner's proportions (320 x 50 at 3 px per point).
    SceneObject* strip = Box("Banner", top, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150});
    Fill(strip, {0.95f, 0.95f, 0.93f, 1}, true);
    bannerButton = strip->AddComponent<engine::Button>();
    Label(Box("Badge", &strip->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {110, 64}), "AD", 36,
          {0.95f, 0.6f, 0.1f, 1}, true);
    Label(Box("Line", &strip->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {60, 0}, {-180, 0}),
          "Vorrel \xC2\xB7 new arenas every week", 44, {0.15f, 0.15f, 0.18f, 1});
    strip->SetActive(false);
    banner = strip;

    SceneObject* screen = Stretch("Full screen ad", top);
    Fill(screen, {0.03f, 0.04f, 0.07f, 0.97f}, true);  // swallows taps meant for the game
    SceneObject* cardObj = Box("Creative", &screen->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20},
                               {860, 1200});
    card = Fill(cardObj, kInterstitialCard, true);
    creative = cardObj->AddComponent<engine::Button>();
    engine::Transform* c = &cardObj->transform();
    Label(Box("Advertisement", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 60}), "Advertisement", 34,
          {1, 1, 1, 0.7f});
    title = Label(Box("Title", c, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 260}, {-80, 200}), "VORREL", 130, {1, 1, 1, 1},
                  true);
    body = Label(Box("Body", c, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -40}, {-120, 360}), "", 56, {1, 1, 1, 1});
    SceneObject* track = Box("Playback", c, {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {-120, 24});
    Fill(track, {0, 0, 0, 0.3f}, false);
    playback = Fill(Stretch("Played", &track->transform()), {1, 1, 1, 0.9f}, false);
    // Filled makes fillAmount decide how much of the strip is drawn; UpdateScreen moves it from 0
    // to 1.
    playback->type = engine::ImageType::Filled;
    countdown = Label(Box("Countdown", &screen->transform(), {1, 1}, {1, 1}, {1, 1}, {-330, -70}, {420, 110}), "", 40,
                      {1, 1, 1, 0.8f}, false, engine::TextAnchor::MiddleRight);
    SceneObject* closeObj = Box("Close", &screen->transform(), {1, 1}, {1, 1}, {1, 1}, {-40, -60}, {260, 130});
    Fill(closeObj, {1, 1, 1, 0.22f}, true);
    close = closeObj->AddComponent<engine::Button>();
    closeLabel = Label(Stretch("Label", &closeObj->transform()), "Close \xE2\x9C\x95", 46, {1, 1, 1, 1}, true);
    screen->SetActive(false);
    fullScreen = screen;

    // The listeners hold a Ref and test both it and network at tap time, because the network may
    // have detached itself since the buttons were built.
    engine::Ref<DesktopAdView> self(this);
    close->onClick.AddListener([self] {
        if (self && self->network) self->network->OnCloseTapped();
    });
    creative->onClick.AddListener([self] {
        if (self && self->network) self->network->OnCreativeTapped();
    });
    bannerButton->onClick.AddListener([self] {
        if (self && self->network) self->network->OnBannerTapped();
    });
}

// ---- network

DesktopAdNetwork::DesktopAdNetwork() : DesktopAdNetwork(Options{}) {}
DesktopAdNetwork::DesktopAdNetwork(Options options) : options_(std::move(options)) {}

DesktopAdNetwork::~DesktopAdNetwork() {
    if (!engine::Engine::Exists() || !view_) return;
    // Unlinked before the object is destroyed, so that OnDestroy does not call ViewGone on a
    // network that is itself being destroyed.
    view_->network = nullptr;
    engine::Destroy(&view_->sceneObject());
}

DesktopAdView& DesktopAdNetwork::View() {
    if (!view_) {
        // Only a replacement view resets the state. Before the first view there is no old run, so
        // a FailNextLoad called ahead of Init still counts.
        if (hadView_) ResetRun();  // the run that owned the old view is over
        SceneObject* o = SceneObject::Create("Ad network");
        engine::DontDestroyOnLoad(*o);
        view_ = o->AddComponent<DesktopAdView>();
        view_->network = this;
        hadView_ = true;
    }
    return *view_;
}

void DesktopAdNetwork::ViewGone() {
    view_ = nullptr;
    ResetRun();
}

void DesktopAdNetwork::ResetRun() {
    pending_.clear();
    initialized_ = paused_ = failNextLoad_ = interstitialReady_ = rewardedReady_ = false;
    // Clearing the queue does not reach callbacks that Pump has already moved out of it; the new
    // number makes a banner load among them outdated.
    ++bannerRequest_;
    screen_ = Screen::None;
}

void DesktopAdNetwork::Later(double delay, std::function<void()> deliver) {
    // Must come before the push: creating a replacement view clears pending_, which would take the
    // new entry with it.
    View();
    pending_.push_back({Now() + delay, engine::Engine::Get().frame(), std::move(deliver)});
}

void DesktopAdNetwork::Pump() {
    // While paused, entries stay queued and the countdown is not refreshed. Whatever is overdue by
    // then goes out in the first Pump after the pause.
    if (paused_) return;
    UpdateScreen();
    double now = Now();
    int64_t frame = engine::Engine::Get().frame();
    // The frame test holds back even a zero delay: an entry queued in frame 10 is due at once but
    // runs in frame 11 at the earliest, so callers never get an event from inside their own
    // request.
    auto due = [&](const Pending& p) { return p.due <= now && p.frame < frame; };
    std::vector<Pending> ready;
    for (auto& p : pending_)
        if (due(p)) ready.push_back(std::move(p));
    // The moved-from entries are still matched correctly, because due reads only the time and the
    // frame number, which moving leaves unchanged.
    std::erase_if(pending_, due);
    // Earlier due times go first, and the stable sort keeps entries with equal times in the order
    // they were queued. That is how opened stays ahead of later events of the same moment.
    std::stable_sort(ready.begin(), ready.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto& p : ready) p.deliver();  // a delivery may queue more, which waits for a later frame
}

void DesktopAdNetwork::UpdateScreen() {
    if (screen_ == Screen::None || !view_ || !view_->fullScreen) return;
    // Subtracted as doubles and only then narrowed, so a long session does not cost the countdown
    // its precision.
    float elapsed = float(Now() - screenOpenedAt_);
    float length = screen_ == Screen::Rewarded ? options_.rewardedSeconds : options_.interstitialCountdown;
    // Rounded up, so the number reaches 0 only when the full time has passed: 3.2 s into a 5 s
    // video leaves 1.8 s, shown as 2, with the strip at 0.64.
    int left = int(std::ceil(std::max(0.0f, length - elapsed)));
    view_->countdown->text = left > 0 ? (screen_ == Screen::Rewarded ? "Reward in " : "Close in ") + std::to_string(left) : "";
    SetCloseEnabled(left == 0);
    // A length of zero would divide by zero, so it counts as finished: full strip and an enabled
    // close button.
    view_->playback->fillAmount = length > 0 ? std::min(1.0f, elapsed / length) : 1;
    if (screen_ == Screen::Rewarded && left == 0 && !rewardGiven_) {
        rewardGiven_ = true;
        AdPlacement reward = options_.reward;
        Later(0, [this, reward] { rewarded.rewarded.Raise(reward); });
    }
}

void DesktopAdNetwork::Init(const std::string&) {
    // Comes before the initialized_ test, because making a replacement view clears that flag and
    // lets a new run start.
    View();
    if (initialized_) {
        engine::Log::Warning("ad network: started twice; the second start is ignored");
        return;
    }
    initialized_ = true;
    engine::Log::Info("ad network: desktop network started");
    LoadRewarded();
}

void DesktopAdNetwork::OnApplicationPause(bool isPaused) { paused_ = isPaused; }

void DesktopAdNetwork::Load(std::function<void()> filled, std::function<void(AdError)> failed) {
    if (!initialized_) {
        Later(0, [failed] { failed(kNotStarted); });
        return;
    }
    // The flag is used up when the load is requested, not when it ends, so it hits the next
    // request even if older loads are still under way. A load refused above leaves it set.
    bool fail = std::exchange(failNextLoad_, false);
    Later(options_.loadSeconds, [filled, failed, fail] {
        if (fail)
            failed(kNoFill);
        else
            filled();
    });
}

void DesktopAdNetwork::LoadBanner(AdBannerSize, AdBannerPosition position) {
    // Each request takes a new number, and the callbacks compare it on arrival. If request 1 is
    // still loading when request 2 is made, 1 ends without showing a banner or raising an event.
    uint32_t request = ++bannerRequest_;
    Load(
        [this, request, position] {
            if (request != bannerRequest_) return;
            auto& v = View();
            v.EnsureScreens();
            auto* rt = v.banner->GetComponent<engine::RectTransform>();
            // Anchors and pivot share one y, which holds the strip against that edge: 1 puts its
            // top on the top edge, 0 its bottom on the bottom edge.
            float y = position == AdBannerPosition::Top ? 1.0f : 0.0f;
            rt->SetAnchorMin({0, y});
            rt->SetAnchorMax({1, y});
            rt->SetPivot({0.5f, y});
            v.banner->SetActive(true);
            banner.loaded.Raise();
        },
        [this, request](AdError e) {
            if (request == bannerRequest_) banner.loadFailed.Raise(e);
        });
}

void DesktopAdNetwork::DestroyBanner() {
    ++bannerRequest_;  // a load still on its way is dropped
    if (view_ && view_->banner) view_->banner->SetActive(false);
}

void DesktopAdNetwork::LoadInterstitial() {
    Load(
        [this] {
            interstitialReady_ = true;
            interstitial.ready.Raise();
        },
        [this](AdError e) { interstitial.loadFailed.Raise(e); });
}

// Raises no event for either outcome; the game learns of a fill through IsRewardedVideoAvailable.
// A failure queues another attempt for as long as the network is started.
void DesktopAdNetwork::LoadRewarded() {
    Load([this] { rewardedReady_ = true; },
         [this](AdError) {
             // Networks keep trying for rewarded videos by themselves.
             if (initialized_) Later(kRewardedRetrySeconds, [this] { LoadRewarded(); });
         });
}

void DesktopAdNetwork::ShowInterstitial(const std::string&) {
    // Reasons are tested in order: not started, then nothing loaded, then busy. kBusy is also the
    // value left when the request is accepted, where it goes unused.
    AdError refusal = !initialized_ ? kNotStarted : !interstitialReady_ ? kNoInterstitial : kBusy;
    if (!initialized_ || !interstitialReady_ || screen_ != Screen::None) {
        Later(0, [this, refusal] { interstitial.showFailed.Raise(refusal); });
        return;
    }
    interstitialReady_ = false;
    screen_ = Screen::Interstitial;  // taken now, shown in the next frame
    Later(0, [this] {
        OpenScreen(Screen::Interstitial);
        interstitial.opened.Raise();
        interstitial.showSucceeded.Raise();
    });
}

std::optional<AdPlacement> DesktopAdNetwork::GetPlacementInfo(const std::string& placementName) {
    if (placementName != rewardedPlacement) return std::nullopt;
    return options_.reward;
}

void DesktopAdNetwork::ShowRewardedVideo(const std::string& placementName) {
    // The same order as for interstitials, with the placement name checked before availability, so
    // a wrong name is reported even when no video is loaded.
    AdError refusal = !initialized_                          ? kNotStarted
                      : placementName != rewardedPlacement ? kUnknownPlacement
                      : !rewardedReady_                     ? kNoVideo
                                                            : kBusy;
    if (!initialized_ || placementName != rewardedPlacement || !rewardedReady_ || screen_ != Screen::None) {
        Later(0, [this, refusal] { rewarded.showFailed.Raise(refusal); });
        return;
    }
    rewardedReady_ = false;
    // Reserved before the screen opens, so a loaded interstitial requested in the same frame is
    // refused as busy.
    screen_ = Screen::Rewarded;
    Later(0, [this] {
        OpenScreen(Screen::Rewarded);
        rewarded.opened.Raise();
    });
}

void DesktopAdNetwork::OpenScreen(Screen kind) {
    auto& v = View();
    // Has to run first, since the lines below use the card, texts and buttons it builds.
    v.EnsureScreens();
    bool reward = kind == Screen::Rewarded;
    v.card->color = reward ? kRewardedCard : kInterstitialCard;
    v.body->text = reward ? "Watch to the end\nto earn " + std::to_string(options_.reward.rewardAmount) + " " +
                                options_.reward.rewardName
                          : "New arenas every week.\nLead the longest snake!";
    // Switches the track, the parent of the moving strip, so both vanish for an interstitial.
    v.playback->sceneObject().transform().parent()->sceneObject().SetActive(reward);
    v.playback->fillAmount = 0;
    SetCloseEnabled(false);
    v.fullScreen->SetActive(true);
    v.fullScreen->transform().SetAsLastSibling();
    screen_ = kind;
    // The kind and the opening time must be set before UpdateScreen, which works out the remaining
    // seconds from them.
    screenOpenedAt_ = Now();
    rewardGiven_ = false;
    UpdateScreen();  // the countdown from the first frame
}

void DesktopAdNetwork::SetCloseEnabled(bool on) {
    // Uses the view unchecked: callers must have a view whose screens are built.
    DesktopAdView& v = *view_;
    v.close->interactable = on;
    // Dimmed while counting down, so it does not look tappable.
    if (auto* plate = v.close->GetComponent<engine::Image>()) plate->color.a = on ? 0.22f : 0.06f;
    if (v.closeLabel) v.closeLabel->color.a = on ? 1.0f : 0.35f;
}

void DesktopAdNetwork::CloseScreen() {
    if (view_ && view_->fullScreen) view_->fullScreen->SetActive(false);
    screen_ = Screen::None;
}

bool DesktopAdNetwork::bannerShown() const { return view_ && view_->banner && view_->banner->activeSelf(); }

bool DesktopAdNetwork::fullScreenShown() const {
    return view_ && view_->fullScreen && view_->fullScreen->activeSelf();
}

engine::Button* DesktopAdNetwork::closeButton() const { return fullScreenShown() ? view_->close.get() : nullptr; }

bool DesktopAdNetwork::closeEnabled() const { return fullScreenShown() && view_->close->interactable; }

void DesktopAdNetwork::OnCloseTapped() {
    if (!closeEnabled()) return;
    // Kept because CloseScreen sets screen_ to None, and the kind decides which closed event
    // follows.
    Screen kind = screen_;
    CloseScreen();
    if (kind == Screen::Rewarded) {
        Later(0, [this] { rewarded.closed.Raise(); });
        // The next video starts loading at once. An interstitial is not reloaded here; that takes
        // a new LoadInterstitial call.
        LoadRewarded();
    } else {
        Later(0, [this] { interstitial.closed.Raise(); });
    }
}

void DesktopAdNetwork::OnCreativeTapped() {
    // Taps on a rewarded card raise nothing, and a tap never closes the screen.
    if (screen_ == Screen::Interstitial) Later(0, [this] { interstitial.clicked.Raise(); });
}

void DesktopAdNetwork::OnBannerTapped() {
    Later(0, [this] { banner.clicked.Raise(); });
}
