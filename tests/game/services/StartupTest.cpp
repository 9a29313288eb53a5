/*
 * Checks what happens between launching the app and loading the main scene: the start counter, the
 * one-time start-up object, the consent question and the logo's timing. Restarts are imitated by
 * building one engine after another on the same data directory, so whatever the second sees of the
 * first has passed through files. An engine has to be gone before the next one is made, which is
 * why some runs sit in a block of their own.
 */
#include <gtest/gtest.h>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Graphic.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/SaveManager.h"
#include "game/match/SaveObject.h"
#include "game/services/DravikGameInfo.h"
#include "game/services/DravikLogo.h"
#include "game/services/PlatformSdks.h"
#include "game/services/TosPopup.h"

using namespace engine;

namespace {

// One app run: a fresh engine on the test's data dir, so settings and the save are read anew.
struct AppRun : Engine {
    // The Engine base is built first, so the path is set with the new engine already in place and
    // before the test touches settings or the save.
    explicit AppRun(const TestDir& dir) { Application::SetPersistentDataPath(dir.path()); }
};

class StartupTest : public ::testing::Test {
protected:
    // One app run: the start-up object's first frame, then a quit (which writes the save).
    int CountedAppRun() {
        AppRun engine{dir};
        SceneObject::Create("GameInfo")->AddComponent<DravikGameInfo>();
        engine.Step(0.1f);
        // Copied out as a plain int, because the save manager belongs to this engine, which ends
        // with the function.
        int counter = SaveManager::instance()->saveObject.testCounter;
        engine.NotifyQuit();
        return counter;
    }
    TestDir dir;
};

TEST_F(StartupTest, EachAppStartCountsOnce) {
    EXPECT_EQ(CountedAppRun(), 1);
    AppRun engine{dir};
    SceneObject::Create("GameInfo")->AddComponent<DravikGameInfo>();
    // Looked at before the first step: the first run initialized the SDKs, and that must not carry
    // over into this one.
    EXPECT_FALSE(SocialSdk::IsInitialized());  // each run starts the SDKs itself
    engine.Step(0.1f);
    EXPECT_EQ(SaveManager::instance()->saveObject.testCounter, 2);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_TRUE(AnalyticsSdk::IsInitialized());
}

TEST_F(StartupTest, AppStartCounterStopsAtItsLargestValue) {
    // One below the largest int, so the first run reaches the limit and the second would pass it.
    dir.Write("ldata.dat", R"({"testCounter":2147483646,"levelCounter":3,"lbData":null})");
    EXPECT_EQ(CountedAppRun(), 2147483647);
    EXPECT_EQ(CountedAppRun(), 2147483647);  // no wrap to a negative count
    // Read back from the file to show that two rewrites of the save kept the fields the counter
    // does not touch.
    EXPECT_EQ(SaveObject::FromJson(dir.Read("ldata.dat")).levelCounter, 3);
}

TEST_F(StartupTest, ReloadedStartupSceneDoesNotStartAgain) {
    AppRun engine{dir};
    SceneObject::Create("GameInfo")->AddComponent<DravikGameInfo>();
    engine.Step(0.1f);
    SaveManager* save = SaveManager::instance();
    // The scene holding the start-up object is loaded again: a fresh copy comes with it.
    Ref<DravikGameInfo> copy(SceneObject::Create("GameInfo")->AddComponent<DravikGameInfo>());
    engine.Step(0.1f);
    // The Ref turns false once its object is destroyed, so the copy removed itself. The counter
    // staying at 1 shows that it did so without counting another start.
    EXPECT_FALSE(copy);
    EXPECT_EQ(SaveManager::instance(), save);
    EXPECT_EQ(save->saveObject.testCounter, 1);
    EXPECT_EQ(engine.FindObjectsOfType<SaveManager>().size(), 1u);
}

TEST_F(StartupTest, ConsentIsAskedUntilAcceptedAcrossRestarts) {
    {
        AppRun engine{dir};
        EXPECT_TRUE(DravikLogo::requireTos());
        auto* panel = SceneObject::Create("Consent")->AddComponent<TosPopup>();
        EXPECT_TRUE(panel->sceneObject().activeSelf());
        // Accepting both hides the panel and stores the consent. This run ends without NotifyQuit,
        // so the consent must not depend on the save written at quit.
        panel->PoliciesReviewed();
        EXPECT_FALSE(panel->sceneObject().activeSelf());
    }
    AppRun engine{dir};
    EXPECT_FALSE(DravikLogo::requireTos());
    auto* again = SceneObject::Create("Consent")->AddComponent<TosPopup>();
    EXPECT_FALSE(again->sceneObject().activeSelf());  // a returning player never sees it
}

TEST_F(StartupTest, LinksOpenOnlyWebAddressesAndNeverThroughAShell) {
    AppRun engine{dir};
    std::vector<std::string> opened;
    // A static can be used in the lambda without a capture. It is pointed at this call's local
    // vector before the opener is installed.
    static std::vector<std::string>* sink;
    sink = &opened;
    Application::urlOpener = [](const std::string& url) {
        sink->push_back(url);
        return true;
    };
    auto* panel = SceneObject::Create("Consent")->AddComponent<TosPopup>();
    panel->ShowTos();
    panel->ShowPP();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    // Has an allowed scheme but contains spaces, so checking the prefix alone would let it
    // through. The count staying at 2 shows that neither address reached the opener.
    EXPECT_FALSE(Application::OpenURL("https://x rm -rf ~"));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "only http and https"));
}

TEST_F(StartupTest, LogoSchedule) {
    struct Case {
        int graphics;
        // The expected time is 1 s plus 0.9 s for each graphic: three graphics give 1 + 2.7 = 3.7
        // s.
        float seconds;
    } cases[] = {{0, 1.0f}, {1, 1.9f}, {3, 3.7f}};
    {
        AppRun engine{dir};
        // Consent is stored in a run of its own, so the timed runs below never wait for the panel.
        Prefs::SetInt("tos", 1);
    }
    for (auto& c : cases) {
        AppRun engine{dir};
        std::string requested;
        // Notes the requested name and reports success without building anything, so no real scene
        // is needed.
        engine.scenes().builder = [&](const std::string& name, Scene&) {
            requested = name;
            return true;
        };
        auto* logo = SceneObject::Create("Logo")->AddComponent<DravikLogo>();
        for (int i = 0; i < c.graphics; ++i) logo->fadeImages.push_back(SceneObject::Create("img")->AddComponent<Graphic>());
        double at = -1;
        // Gives up after 600 frames, 6 s against a longest schedule of 3.7 s. If nothing is
        // requested, at stays -1 and the checks below fail instead of the loop hanging.
        for (int f = 0; f < 600 && at < 0; ++f) {
            engine.Step(0.01f);
            if (!requested.empty()) at = Time::time;
        }
        EXPECT_EQ(requested, "Scene_Vorrel");
        // Requested in the frame whose clock first reaches the schedule (frames of 10 ms).
        EXPECT_NEAR(at, c.seconds + 0.01, 0.011) << c.graphics << " graphics";
        EXPECT_EQ(Application::targetFrameRate, 60);
    }
}

TEST_F(StartupTest, FirstTimePlayerConfirmsBeforeTheMainSceneLoads) {
    AppRun engine{dir};
    std::string requested;
    engine.scenes().builder = [&](const std::string& name, Scene&) {
        requested = name;
        return true;
    };
    auto* logo = SceneObject::Create("Logo")->AddComponent<DravikLogo>();
    auto* panelObj = SceneObject::Create(SceneObjectDef{.name = "Consent", .active = false});
    auto* panel = panelObj->AddComponent<TosPopup>();
    logo->tosPopup = panel;
    // 0.9 s, just short of the 1 s that a logo without graphics lasts.
    for (int f = 0; f < 90; ++f) engine.Step(0.01f);
    EXPECT_FALSE(panelObj->activeSelf());  // the logo first
    // Now 3 s in, far beyond the logo's end: the panel is up, and the scene is held back until the
    // player accepts.
    for (int f = 0; f < 210; ++f) engine.Step(0.01f);
    EXPECT_TRUE(panelObj->activeSelf());
    EXPECT_EQ(requested, "");
    panel->PoliciesReviewed();
    engine.Step(0.01f);
    EXPECT_EQ(requested, "Scene_Vorrel");
}

TEST_F(StartupTest, LogoWithoutAConsentPanelSaysSoAndGoesOn) {
    AppRun engine{dir};  // a private data dir: the real one may hold a given consent
    std::string requested;
    engine.scenes().builder = [&](const std::string& name, Scene&) {
        requested = name;
        return true;
    };
    LogCapture log;
    SceneObject::Create("Logo")->AddComponent<DravikLogo>();  // consent is due, tosPopup unset
    // Stops at the request or after 3 s, so a logo that waits forever for the unset panel fails
    // the test.
    for (int f = 0; f < 300 && requested.empty(); ++f) engine.Step(0.01f);
    EXPECT_EQ(requested, "Scene_Vorrel");
    EXPECT_TRUE(log.Has(LogLevel::Error, "no consent panel"));
    EXPECT_TRUE(DravikLogo::requireTos());  // nothing was accepted on the player's behalf
}

TEST_F(StartupTest, SettingIntegersBeyondIntAreNotReadWrapped) {
    // 4294967297 read as a 32-bit int is 1: consent would count as given.
    dir.Write("prefs.json", R"({"tos":4294967297,"big":-2147483649,"ok":7,"name":"x","f":1.5})");
    AppRun engine{dir};
    LogCapture log;
    EXPECT_TRUE(DravikLogo::requireTos());
    EXPECT_EQ(Prefs::GetInt("tos", 0), 0);
    // One below the smallest int, which would wrap to 2147483647. The caller's fallback of 5 comes
    // back instead.
    EXPECT_EQ(Prefs::GetInt("big", 5), 5);
    // The bad entries are dropped one by one; their valid neighbours in the same file still load.
    EXPECT_EQ(Prefs::GetInt("ok", 0), 7);
    EXPECT_EQ(Prefs::GetString("name"), "x");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "\"tos\" is not an int or a string"));
}

}  // namespace
