/*
 * Drives AdsManager with a scripted ad agent in place of a real network, covering its banner,
 * interstitial and rewarded parts. The fixture hands the agent to AdMediation and keeps a raw
 * pointer, through which tests raise network events and read the calls the manager made. Game
 * callbacks note their names in one list, and log lines are compared word for word. Reading the
 * log through Taken or the calls through TakeCalls also empties them, so a check sees what
 * happened since the previous one, and moving checks around changes what they see. The manager
 * does its start-up work on the first engine step after its creation, so tests step once before
 * using it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptedAdAgent.h"
#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "game/services/AdsManager.h"
#include "game/services/GameSettings.h"

using namespace engine;
using Banner = AdsManager::BannerState;
using IState = AdsManager::InterstitalVideos::PlayState;
using RState = AdsManager::RewardedAds::PlayState;

namespace {

using Lines = std::vector<std::string>;

// Every log line as "I text", "W text" or "E text".
Lines Taken(LogCapture& log) {
    Lines out;
    // Levels other than Info and Warning get the "E " prefix.
    for (auto& l : log.lines()) out.push_back((l.level == LogLevel::Info ? "I " : l.level == LogLevel::Warning ? "W " : "E ") + l.text);
    log.Clear();
    return out;
}

// What the game's callbacks saw, in order.
struct Callbacks : Object {
    // The three handlers share one list, so tests can check the order between them as well as how
    // often each ran.
    Lines seen;
    void Closed() { seen.push_back("closed"); }
    void Rewarded() { seen.push_back("rewarded"); }
    void Finished() { seen.push_back("finished"); }
};

// Holds a test directory, an engine, a log capture and the scripted agent. The data path points at
// the project's assets, so the manager starts with the settings.json kept there unless a test
// replaces it.
class AdsTest : public ::testing::Test {
protected:
    static constexpr const char* kKey = "7d3f1a9c2";  // the one in assets/Resources/settings.json

    void SetUp() override {
        // This flag is static and outlives the fixture, so TearDown sets it back for the tests
        // that follow.
        Log::muteStderr = true;
        Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        Application::SetPersistentDataPath(dir.path());
        auto scripted = std::make_unique<ScriptedAdAgent>();
        // Taken before the move, which leaves the unique_ptr empty. The agent belongs to
        // AdMediation from then on, and this pointer only observes it.
        agent = scripted.get();
        AdMediation::SetAgent(std::move(scripted));
    }
    void TearDown() override { Log::muteStderr = false; }
    // A manager as the logo scene makes it, one frame on (initialised), with the start-up calls taken.
    AdsManager* StartedManager() {
        auto* m = SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
        // The step runs the start-up, which makes the calls Init and LoadInterstitial. They are
        // dropped afterwards, so a test's first TakeCalls holds only its own calls.
        eng.Step(1.0f / 60);
        agent->TakeCalls();
        log.Clear();
        return m;
    }

    TestDir dir;
    Engine eng;
    LogCapture log;
    ScriptedAdAgent* agent = nullptr;
    Callbacks cb;
};

TEST_F(AdsTest, StartsOneStepAfterCreationAndPreloadsAnInterstitial) {
    auto* m = SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
    EXPECT_TRUE(agent->calls.empty()) << "the work leaves the creation call";
    EXPECT_EQ(m->GetBannerState(), Banner::InvalidState);
    EXPECT_EQ(m->interstitialVideos.playState, IState::NotInitialized);
    eng.Step(1.0f / 60);
    // Init has to come first: the preload goes through the network that it starts.
    EXPECT_EQ(agent->TakeCalls(), (Lines{"Init", "LoadInterstitial"}));
    EXPECT_EQ(agent->key, kKey);
    EXPECT_EQ(m->GetBannerState(), Banner::CanRequest);
    EXPECT_EQ(m->interstitialVideos.playState, IState::NotPlaying);
    EXPECT_EQ(m->rewardedAd.playState, RState::NotPlaying);
    EXPECT_EQ(Taken(log), Lines{"I kelvane-script: Interstitial state changed to: NotPlaying"});
    // One handler per event means that one network event is handled once. A second registration
    // would double the log lines and reactions.
    EXPECT_EQ(agent->banner.loaded.handlerCount(), 1);
    EXPECT_EQ(agent->interstitial.closedDemandOnly.handlerCount(), 1);
    EXPECT_EQ(agent->rewarded.rewarded.handlerCount(), 1);
    eng.Step(1.0f / 60);
    EXPECT_TRUE(agent->calls.empty()) << "once per run";
    EXPECT_TRUE(AdsManager::exists());
}

TEST_F(AdsTest, TheApplicationKeyIsNineLowerCaseHexCharactersAndNeverLogged) {
    struct Case {
        const char* key;
        bool valid;
    } cases[] = {{"7d3f1a9c2", true}, {"0123456789", false}, {"7d3f1a9c", false}, {"7D3F1A9C2", false},
                 {"7d3f1a9g2", false}, {"7d3f 1a9c", false}, {"", false}};
    // The refused keys break one rule at a time: ten characters, eight characters, upper case, a
    // letter past f, a space in the middle and no text at all.
    for (auto& c : cases) EXPECT_EQ(GameSettings::IsValidAdAppKey(c.key), c.valid) << c.key;

    // A bad key in the data dir's settings is refused; the build's own key stays.
    dir.Write("settings.json", R"({"adAppKey": "ABCDEF123"})");
    // The refused key has the right length of nine and fails on its upper-case letters alone.
    // Reload is needed for the new file to be read.
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Get().adAppKey, kKey);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "adAppKey that is not 9 lower-case hexadecimal characters"));
    // A broken settings file is reported by place only: the parser would quote the key.
    dir.Write("settings.json", "{\"adAppKey\": \"0badc0ffe\" oops}");
    GameSettings::Reload();
    EXPECT_EQ(GameSettings::Get().adAppKey, kKey);
    StartedManager();
    for (auto& l : log.lines()) EXPECT_EQ(l.text.find("0badc0ffe"), std::string::npos) << l.text;
    for (auto& l : Taken(log)) EXPECT_EQ(l.find(kKey), std::string::npos) << l;
}

TEST_F(AdsTest, WithoutAValidKeyTheNetworkStaysOffAndEveryRequestIsRefused) {
    // A separate assets directory, so the build's valid key cannot be picked up and the malformed
    // one is all there is.
    TestDir assets;
    assets.Write("Resources/settings.json", R"({"adAppKey": "not-a-key"})");
    Application::SetDataPath(assets.path());
    GameSettings::Reload();
    auto* m = SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
    eng.Step(1.0f / 60);
    Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    EXPECT_TRUE(agent->calls.empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "no valid application key"));
    // The error states that the key is invalid without quoting it.
    EXPECT_FALSE(log.Has(LogLevel::Error, "not-a-key"));
    log.Clear();
    // The start-up stopped before the banner left InvalidState, so this request is turned down
    // with that state in the message and the agent is not called.
    m->ShowBanner();
    agent->interstitialReady = false;
    EXPECT_FALSE(m->RequestInterstial({&cb, &Callbacks::Finished}));
    EXPECT_EQ(Taken(log), (Lines{"E LoadBanner:: Cannot request a banner, state = InvalidState", "E interstiatial failed"}));
    EXPECT_TRUE(agent->calls.empty());
}

TEST_F(AdsTest, BannerTransitions) {
    AdsManager* m = StartedManager();
    enum Trigger { Load, Hide, Loaded, Failed, Clicked, Presented, Dismissed, Left };
    // One row is one transition: the forced state, the event, the state afterwards, and the full
    // list of log lines and agent calls. An empty list means that nothing may be logged or called.
    struct Case {
        Banner before;
        Trigger trigger;
        Banner after;
        Lines log;
        Lines calls;
    } cases[] = {
        {Banner::CanRequest, Load, Banner::RequestInProgress, {}, {"LoadBanner bottom"}},
        {Banner::RequestInProgress, Load, Banner::RequestInProgress,
         {"E LoadBanner:: Cannot request a banner, state = RequestInProgress"}, {}},
        {Banner::ActiveBanner, Load, Banner::ActiveBanner, {"E LoadBanner:: Cannot request a banner, state = ActiveBanner"}, {}},
        {Banner::RequestInProgress, Loaded, Banner::ActiveBanner, {"I kelvane-script: I got BannerAdLoadedEvent"}, {}},
        // Stray loads: the banner nobody asked for is destroyed.
        {Banner::ActiveBanner, Loaded, Banner::CanRequest,
         {"I kelvane-script: I got BannerAdLoadedEvent", "E BannerAdLoadedEvent:: We didn't request a banner"},
         {"DestroyBanner"}},
        {Banner::CanRequest, Loaded, Banner::CanRequest,
         {"I kelvane-script: I got BannerAdLoadedEvent", "E BannerAdLoadedEvent:: We didn't request a banner",
          "W Not showing a banner?"},
         {"DestroyBanner"}},
        {Banner::RequestInProgress, Failed, Banner::CanRequest,
         {"E kelvane-script: I got BannerAdLoadFailedEvent, code: 7, description : no fill"}, {}},
        {Banner::ActiveBanner, Failed, Banner::ActiveBanner,
         {"E kelvane-script: I got BannerAdLoadFailedEvent, code: 7, description : no fill",
          "E BannerAdLoadFailedEvent:: We didn't request a banner"},
         {}},
        {Banner::ActiveBanner, Hide, Banner::CanRequest, {}, {"DestroyBanner"}},
        {Banner::CanRequest, Hide, Banner::CanRequest, {"W Not showing a banner?"}, {"DestroyBanner"}},
        {Banner::RequestInProgress, Hide, Banner::CanRequest, {"W Not showing a banner?"}, {"DestroyBanner"}},
        {Banner::ActiveBanner, Clicked, Banner::ActiveBanner, {"I kelvane-script: I got BannerAdClickedEvent"}, {}},
        {Banner::CanRequest, Presented, Banner::CanRequest, {"I kelvane-script: I got BannerAdScreenPresentedEvent"}, {}},
        {Banner::ActiveBanner, Dismissed, Banner::ActiveBanner, {"I kelvane-script: I got BannerAdScreenDismissedEvent"}, {}},
        {Banner::ActiveBanner, Left, Banner::ActiveBanner, {"I kelvane-script: I got BannerAdLeftApplicationEvent"}, {}},
    };
    for (auto& c : cases) {
        // Forcing the state makes the rows independent of their order. SetState itself logs
        // nothing and calls nothing, or the rows with empty lists would fail.
        m->bannerAd.SetState(c.before);
        switch (c.trigger) {
            case Load: m->ShowBanner(); break;
            // DestroyBanner goes out from all three states tested, and the warning is extra when
            // no banner is active. Hiding during a request returns to CanRequest, so a load that
            // arrives later counts as stray.
            case Hide: m->HideBanner(); break;
            // A load is accepted in RequestInProgress alone. A stray one takes the same way out as
            // hiding: from ActiveBanner it just destroys the banner, from CanRequest it also gives
            // the "Not showing a banner?" warning.
            case Loaded: agent->banner.loaded.Raise(); break;
            // A failure ends a running request, so a new one can be made. If a banner is already
            // active, the failure is logged as unexpected and the banner stays.
            case Failed: agent->banner.loadFailed.Raise({7, "no fill"}); break;
            case Clicked: agent->banner.clicked.Raise(); break;
            case Presented: agent->banner.screenPresented.Raise(); break;
            case Dismissed: agent->banner.screenDismissed.Raise(); break;
            case Left: agent->banner.leftApplication.Raise(); break;
        }
        // Labels a failing row with the start state and the trigger's position in the enum, for
        // example "RequestInProgress trigger 3" for Failed.
        std::string row = std::string(AdsManager::Name(c.before)) + " trigger " + std::to_string(int(c.trigger));
        EXPECT_EQ(m->GetBannerState(), c.after) << row;
        EXPECT_EQ(Taken(log), c.log) << row;
        EXPECT_EQ(agent->TakeCalls(), c.calls) << row;
    }
}

TEST_F(AdsTest, InterstitialShownClosesOnceAndPreloadsTheNext) {
    AdsManager* m = StartedManager();
    EXPECT_TRUE(m->RequestInterstial({&cb, &Callbacks::Finished}));
    EXPECT_EQ(agent->TakeCalls(), Lines{"ShowInterstitial"});
    // Opening moves WillPlay to Playing. The two events after it add log lines but change no
    // state.
    agent->interstitial.opened.Raise();
    agent->interstitial.showSucceeded.Raise();
    agent->interstitial.clicked.Raise();
    EXPECT_EQ(m->interstitialVideos.playState, IState::Playing);
    EXPECT_TRUE(cb.seen.empty()) << "play resumes only when it closes";
    agent->interstitial.closed.Raise();
    agent->interstitial.closed.Raise();  // a stray second close
    // The first close runs the callback, returns to NotPlaying and loads the next ad. The second
    // finds nothing to finish and leaves just its log line, so the game is not resumed twice and
    // no second load is sent.
    EXPECT_EQ(cb.seen, Lines{"finished"});
    EXPECT_EQ(m->interstitialVideos.playState, IState::NotPlaying);
    EXPECT_EQ(agent->TakeCalls(), Lines{"LoadInterstitial"});
    EXPECT_EQ(Taken(log), (Lines{"I kelvane-script: Interstitial state changed to: WillPlay",
                                 "I kelvane-script: I got InterstitialAdOpenedEvent",
                                 "I kelvane-script: Interstitial state changed to: Playing",
                                 "I kelvane-script: I got InterstitialAdShowSucceededEvent",
                                 "I kelvane-script: I got InterstitialAdClickedEvent",
                                 "I kelvane-script: I got InterstitialAdClosedEvent",
                                 "I kelvane-script: Interstitial state changed to: NotPlaying",
                                 "I kelvane-script: I got InterstitialAdClosedEvent"}));
}

TEST_F(AdsTest, InterstitialRefusalsAndFailures) {
    AdsManager* m = StartedManager();
    // Not ready: refused in every state, before the state is looked at.
    agent->interstitialReady = false;
    for (IState s : {IState::NotInitialized, IState::NotPlaying, IState::WillPlay, IState::Playing}) {
        // Set directly, since a normal run could not reach all four states while no ad is ready.
        m->interstitialVideos.playState = s;
        EXPECT_FALSE(m->RequestInterstial({&cb, &Callbacks::Finished}));
        EXPECT_EQ(Taken(log), Lines{"E interstiatial failed"}) << AdsManager::Name(s);
        EXPECT_FALSE(m->interstitialVideos.videoResultCallback) << "a refusal keeps no callback";
    }
    agent->interstitialReady = true;
    m->interstitialVideos.playState = IState::WillPlay;
    // With an ad ready the state decides: a show is already pending, so a second request must not
    // replace its callback.
    EXPECT_FALSE(m->RequestInterstial({&cb, &Callbacks::Finished}));
    EXPECT_EQ(Taken(log), Lines{"E ShowInterstitialAd:: Cannot show an interstitial, playState = WillPlay"});

    // A failed show resumes play once and goes back to a preload.
    m->interstitialVideos.playState = IState::NotPlaying;
    // Called on the inner part to pass a placement name, which reaches the agent with the show
    // call. RequestInterstial sends no name.
    EXPECT_TRUE(m->interstitialVideos.ShowInterstitialAd({&cb, &Callbacks::Finished}, "LevelEnd"));
    EXPECT_EQ(agent->TakeCalls(), Lines{"ShowInterstitial LevelEnd"});
    // Drops the line about the change to WillPlay, so the next comparison starts with the failure.
    log.Clear();
    // The line break in the description is logged as a backslash and an n, which keeps one event
    // on one log line.
    agent->interstitial.showFailed.Raise({509, "bad\nnews"});
    agent->interstitial.showFailed.Raise({509, "again"});
    // The game waits for this callback to resume, so a failed show has to run it just as a close
    // does. The second failure arrives in NotPlaying and is logged without a further callback or
    // load.
    EXPECT_EQ(cb.seen, Lines{"finished"});
    EXPECT_EQ(agent->TakeCalls(), Lines{"LoadInterstitial"});
    EXPECT_EQ(Taken(log), (Lines{"I kelvane-script: I got InterstitialAdShowFailedEvent, code :  509, description : bad\\nnews",
                                 "I kelvane-script: Interstitial state changed to: NotPlaying",
                                 "I kelvane-script: I got InterstitialAdShowFailedEvent, code :  509, description : again"}));

    // A failed load is only logged; opening without a show is flagged.
    agent->interstitial.loadFailed.Raise({3, "no fill"});
    agent->interstitial.ready.Raise();
    agent->interstitial.opened.Raise();
    // A failed load is not retried by itself. The next load comes with the end of a show.
    EXPECT_TRUE(agent->calls.empty());
    EXPECT_EQ(Taken(log), (Lines{"I kelvane-script: I got InterstitialAdLoadFailedEvent, code: 3, description : no fill",
                                 "I kelvane-script: I got InterstitialAdReadyEvent",
                                 "I kelvane-script: I got InterstitialAdOpenedEvent",
                                 "I kelvane-script: Interstitial state changed to: Playing",
                                 "E Going into playing without being in WillPlay. Weird logic, debug"}));
    // The handlers were registered during start-up, so a further call is reported as an error.
    m->interstitialVideos.RegisterCallbacks();
    EXPECT_EQ(Taken(log), Lines{"E Multiple calls to Registercallbacks?"});
}

TEST_F(AdsTest, InterstitialDemandOnlyEventsAreLogged) {
    StartedManager();
    auto& e = agent->interstitial;
    e.readyDemandOnly.Raise("n1");
    e.loadFailedDemandOnly.Raise("n2", {4, "timeout"});
    e.showFailedDemandOnly.Raise("n3", {5, "expired"});
    e.clickedDemandOnly.Raise("n4");
    e.openedDemandOnly.Raise("n5");
    e.closedDemandOnly.Raise("n6");
    // Wrapped in std::string at each use, because two C strings cannot be joined with +.
    const char* p = "I kelvane-script: I got ";
    EXPECT_EQ(Taken(log),
              (Lines{std::string(p) + "InterstitialAdReadyDemandOnlyEvent for instance: n1",
                     std::string(p) + "InterstitialAdLoadFailedDemandOnlyEvent for instance: n2, error code: 4,error description : timeout",
                     std::string(p) + "InterstitialAdShowFailedDemandOnlyEvent for instance: n3, error code :  5,error description : expired",
                     std::string(p) + "InterstitialAdClickedDemandOnlyEvent for instance: n4",
                     std::string(p) + "InterstitialAdOpenedDemandOnlyEvent for instance: n5",
                     std::string(p) + "InterstitialAdClosedDemandOnlyEvent for instance: n6"}));
    // These events are logged with their instance name and start no load or show, unlike the plain
    // close and failure events.
    EXPECT_TRUE(agent->calls.empty());
}

TEST_F(AdsTest, RewardedRewardAndCloseInEitherOrderEachOnce) {
    AdsManager* m = StartedManager();
    struct Case {
        Lines events;  // as the network sends them
        Lines seen;
    } cases[] = {
        {{"opened", "rewarded", "closed"}, {"rewarded", "closed"}},
        {{"opened", "closed", "rewarded"}, {"closed", "rewarded"}},
        {{"opened", "rewarded", "rewarded", "closed", "closed"}, {"rewarded", "closed"}},
        {{"opened", "failed", "rewarded", "closed"}, {"closed"}},  // a failed show grants nothing
        {{"failed"}, {"closed"}},
    };
    for (auto& c : cases) {
        cb.seen.clear();
        // An assertion that ends the test, because a refused request would make the events below
        // meaningless.
        ASSERT_TRUE(m->RequestRewardedAd({&cb, &Callbacks::Closed}, {&cb, &Callbacks::Rewarded}));
        EXPECT_EQ(agent->TakeCalls(), (Lines{"GetPlacementInfo DefaultRewardedVideo", "ShowRewardedVideo DefaultRewardedVideo"}));
        EXPECT_EQ(m->rewardedAd.playState, RState::WillPlay);
        for (auto& e : c.events) {
            // Plays the row's events in order. Rewarded before closed and closed before rewarded
            // must both reach the game, so closing may not throw away a reward that is still to
            // come.
            if (e == "opened") agent->rewarded.opened.Raise();
            if (e == "rewarded") agent->rewarded.rewarded.Raise({"Gems", 5});
            if (e == "closed") agent->rewarded.closed.Raise();
            if (e == "failed") agent->rewarded.showFailed.Raise({8, "expired"});
        }
        // Repeated events run their callback once. A failed show runs the closed callback and
        // cancels the reward, so the rewarded and closed events after it stay silent.
        EXPECT_EQ(cb.seen, c.seen) << c.events.size() << " events";
        // Also the condition for the next row, as a request is refused while the state is WillPlay
        // or Playing.
        EXPECT_EQ(m->rewardedAd.playState, RState::NotPlaying);
        log.Clear();
    }
}

TEST_F(AdsTest, RewardedRequestsAndTheirLogLines) {
    AdsManager* m = StartedManager();
    for (RState s : {RState::WillPlay, RState::Playing}) {
        m->rewardedAd.playState = s;
        EXPECT_FALSE(m->RequestRewardedAd({&cb, &Callbacks::Closed}, {&cb, &Callbacks::Rewarded}));
        EXPECT_EQ(Taken(log), Lines{std::string("E Rewarded Ad is in playState = ") + AdsManager::Name(s)});
        // A refused request must not store its callbacks, or a later event could run them for a
        // video that was never shown.
        EXPECT_FALSE(m->rewardedAd.adClosedCallback);
    }
    // The loop left the state at Playing, which would refuse the request before availability is
    // looked at.
    m->rewardedAd.playState = RState::NotPlaying;
    agent->rewardedAvailable = false;
    EXPECT_FALSE(m->RequestRewardedAd({&cb, &Callbacks::Closed}, {&cb, &Callbacks::Rewarded}));
    EXPECT_EQ(Taken(log), Lines{"E Rewarded Ad is not available from the SDK"});
    // Availability is checked before the placement is looked up, so not even GetPlacementInfo was
    // called.
    EXPECT_TRUE(agent->TakeCalls().empty());

    agent->rewardedAvailable = true;
    EXPECT_TRUE(m->RequestRewardedAd({&cb, &Callbacks::Closed}, {&cb, &Callbacks::Rewarded}));
    agent->rewarded.opened.Raise();
    agent->rewarded.rewarded.Raise({"Gems", 5});
    agent->rewarded.closed.Raise();
    EXPECT_EQ(Taken(log), (Lines{"I Rewarded video placement: reward_name:Gems & reward_value:5 ",
                                 "I kelvane-script: I got RewardedVideoAdOpenedEvent",
                                 "I kelvane-script: I got RewardedVideoAdRewardedEvent, amount = 5 name = Gems",
                                 "I kelvane-script: I got RewardedVideoAdClosedEvent"}));

    // No placement information: an error line, and the video is still shown.
    agent->placement.reset();
    // Throws away the calls of the previous request, so the list read below belongs to the one
    // without placement information.
    agent->TakeCalls();
    EXPECT_TRUE(m->RequestRewardedAd({&cb, &Callbacks::Closed}, {&cb, &Callbacks::Rewarded}));
    EXPECT_EQ(agent->TakeCalls().back(), "ShowRewardedVideo DefaultRewardedVideo");
    agent->rewarded.showFailed.Raise({8, "expired"});
    // The failed show has put the state back to NotPlaying, so this opening matches no request and
    // is logged as an error.
    agent->rewarded.opened.Raise();  // stray: not after a request
    EXPECT_EQ(Taken(log), (Lines{"E placement Info for rewarded video is null",
                                 "I kelvane-script: I got RewardedVideoAdShowFailedEvent, code :  8, description : expired",
                                 "I kelvane-script: I got RewardedVideoAdOpenedEvent",
                                 "E Going into playing without being in WillPlay. Weird logic, debug"}));
}

TEST_F(AdsTest, PauseAndResumeAreLoggedAndForwarded) {
    StartedManager();
    eng.NotifyPause(true);
    eng.NotifyPause(false);
    EXPECT_EQ(Taken(log), (Lines{"I kelvane-script: OnApplicationPause = True", "I kelvane-script: OnApplicationPause = False"}));
    EXPECT_EQ(agent->TakeCalls(), (Lines{"Pause true", "Pause false"}));
}

TEST_F(AdsTest, OneManagerPerRun) {
    AdsManager* m = StartedManager();
    // Held through a Ref so that the test can see the copy being destroyed during the step.
    Ref<AdsManager> copy(SceneObject::Create("AdsManager")->AddComponent<AdsManager>());
    eng.Step(1.0f / 60);
    EXPECT_FALSE(copy);
    EXPECT_EQ(AdsManager::instance(), m);
    // StartedManager had emptied the call list, so an empty list here means that the copy sent
    // neither Init nor LoadInterstitial.
    EXPECT_TRUE(agent->calls.empty()) << "the copy starts nothing";
    // Still one handler: the copy did not register, so a banner load is not handled twice.
    EXPECT_EQ(agent->banner.loaded.handlerCount(), 1);
}

}  // namespace
