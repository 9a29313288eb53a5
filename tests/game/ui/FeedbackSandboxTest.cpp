// The FeedbackSandbox scene played through pointer events at the places a person taps: every
// control reaches its component, the popups close by a tap on their overlay, and the desktop ad
// screens close by a tap on their close button.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "TestDir.h"
#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/camera/StressReceiver.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/SaveManager.h"
#include "game/services/AdMediation.h"
#include "game/services/DesktopAdNetwork.h"
#include "game/services/GameSettings.h"
#include "game/services/FeedbackSandboxPanel.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/Popup.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Gives each test its own engine with the scene loaded anew. Member order matters: dir is declared
// before eng, so its path exists when the constructor body hands it over, and it is destroyed
// after the engine.
class FeedbackSandboxTest : public ::testing::Test {
protected:
    FeedbackSandboxTest() {
        Log::muteStderr = true;
        Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        Application::SetPersistentDataPath(dir.path());
        AdMediation::SetAgent(std::make_unique<DesktopAdNetwork>());
        InstallEngineModules(eng);
        RegisterGameTypes();
        eng.scenes().LoadScene("FeedbackSandbox");
        // Steps once with no time, then six times by 1/60 s, before a test looks up objects or
        // taps.
        eng.Step(0);
        Seconds(0.1f);
    }
    ~FeedbackSandboxTest() override { Log::muteStderr = false; }
    // Rounds to the nearest number of steps: 0.1 s gives 6 and 1.2 s gives 72. Without the added
    // 0.5 the cast would drop a step whenever the float quotient lands just under a whole number.
    void Seconds(float s) {
        for (int i = 0; i < int(s / kDt + 0.5f); ++i) eng.Step(kDt);
    }
    // An object by name, or by a path of names from a root ("Win popup/Overlay"); the ad network's
    // objects count too.
    SceneObject* Find(const std::string& path) {
        size_t slash = path.find('/');
        // The active scene is searched before the persistent one, and within a scene each root is
        // tried in all three ways before the next. So a match below an earlier root wins over a
        // later root whose own name is the path.
        for (Scene* s : {&eng.scenes().activeScene(), &eng.scenes().persistentScene()})
            for (SceneObject* root : s->roots()) {
                if (root->name == path) return root;
                if (slash != std::string::npos && root->name == path.substr(0, slash))
                    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
                if (Transform* t = root->transform().Find(path)) return &t->sceneObject();
            }
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& path) {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Takes the midpoint of corners 0 and 2, which lie diagonally opposite. A missing control is
    // recorded as a failure, but the test goes on with the point (-1, -1), since a fatal assertion
    // cannot be used in a function that returns a value.
    glm::vec2 Centre(const std::string& path) {
        auto* rt = Get<RectTransform>(path);
        EXPECT_NE(rt, nullptr) << path;
        if (!rt) return {-1, -1};
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        return (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    }
    // Queues the event and runs one step, so its effect can be checked as soon as this returns.
    // The pointer stays down until a Release.
    void Press(const std::string& path) {
        Input::Queue({PointerEventType::Down, Centre(path), 0});
        eng.Step(kDt);
    }
    void Release(const std::string& path) {
        Input::Queue({PointerEventType::Up, Centre(path), 0});
        eng.Step(kDt);
    }
    // Down and up go through in separate steps, so a tap costs two steps of game time.
    void Tap(const std::string& path) {
        Press(path);
        Release(path);
    }

    TestDir dir;
    Engine eng;
};

TEST_F(FeedbackSandboxTest, ShakeButtonsShakeTheCameraByDistance) {
    ASSERT_TRUE(eng.scenes().lastFailed().empty());
    auto* receiver = Get<StressReceiver>("Main Camera");
    ASSERT_NE(receiver, nullptr);
    Tap("Shake far");
    float far = receiver->trauma();
    Seconds(1.2f);
    Tap("Shake near");
    float near = receiver->trauma();
    EXPECT_GT(far, 0.2f);
    EXPECT_GT(near, far + 0.3f) << "the near blast is closer to the camera";
    Seconds(1.2f);
    EXPECT_EQ(receiver->trauma(), 0);
}

TEST_F(FeedbackSandboxTest, HoldingTheControlSlowsTimeWithTheVignette) {
    Press("Hold slow motion");
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f);
    EXPECT_TRUE(Find("Vignette")->activeSelf());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f) << "held";
    Release("Hold slow motion");
    Seconds(0.6f);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Find("Vignette")->activeSelf());

    // The control switched off while held lets go, so slow motion cannot stick.
    Press("Hold slow motion");
    // No release is queued here: switching off the parent object must be what restores the time
    // scale.
    Find("Controls")->SetActive(false);
    Seconds(0.6f);
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(FeedbackSandboxTest, ProgressWinAndLoseControlsAndTheirPopups) {
    auto* caption = Get<Text>("Level progress/Track/Caption");
    auto* current = Get<Text>("Level progress/Current/Number");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "0 %");
    EXPECT_EQ(current->text, "00");
    for (int i = 0; i < 3; ++i) Tap("Progress");
    EXPECT_NE(caption->text, "0 %");

    Tap("Win");
    auto* win = Get<Popup>("Win popup");
    auto* lose = Get<Popup>("Lose popup");
    EXPECT_TRUE(win->isShown());
    EXPECT_EQ(current->text, "01") << "a win by hand advances the save";
    Tap("Win popup/Overlay");
    EXPECT_FALSE(win->isShown());
    EXPECT_EQ(caption->text, "0 %");

    Tap("Lose");
    EXPECT_TRUE(lose->isShown());
    EXPECT_FALSE(win->isShown());
    Tap("Lose popup/Overlay");
    EXPECT_FALSE(lose->isShown());
    // A loss leaves the number where the win put it.
    EXPECT_EQ(current->text, "01");
}

TEST_F(FeedbackSandboxTest, AdButtonsShowTheDesktopAdsAndTheCallbacksOnScreen) {
    auto* panel = Get<FeedbackSandboxPanel>("SandboxPanel");
    auto* callbacks = Get<Text>("Header/Callbacks");
    Seconds(1);  // the interstitial and the rewarded video load
    Tap("Interstitial");
    Seconds(0.1f);
    ASSERT_TRUE(Find("Full screen ad")->activeSelf());
    Tap("Win");  // under the ad: the game takes no taps
    EXPECT_FALSE(Get<Popup>("Win popup")->isShown());
    Seconds(3.1f);
    Tap("Close");
    Seconds(0.1f);
    EXPECT_FALSE(Find("Full screen ad")->activeSelf());
    EXPECT_EQ(panel->finishes(), 1);
    EXPECT_NE(callbacks->text.find("interstitial finished 1"), std::string::npos) << callbacks->text;

    Tap("Rewarded");
    Seconds(5.3f);
    // The reward is counted while the ad is still open; the close is a separate callback, counted
    // after the tap below.
    EXPECT_EQ(panel->rewards(), 1);
    Tap("Close");
    Seconds(0.1f);
    EXPECT_EQ(panel->closes(), 1);
    EXPECT_NE(callbacks->text.find("reward callback 1"), std::string::npos) << callbacks->text;
    EXPECT_NE(callbacks->text.find("close callback 1"), std::string::npos) << callbacks->text;

    // The path is needed because the ad network has a Banner too. The same control shows the
    // banner on the first tap and hides it on the second.
    Tap("Controls/Banner");
    Seconds(1);
    EXPECT_TRUE(Find("Ad network/Banner")->activeSelf());
    Tap("Controls/Banner");
    EXPECT_FALSE(Find("Ad network/Banner")->activeSelf());
}

TEST_F(FeedbackSandboxTest, LabelsFaceTheCamera) {
    glm::vec3 cam = Camera::main()->transform().position();
    int labels = 0;
    for (SceneObject* root : eng.scenes().activeScene().roots()) {
        // Keeps the roots whose name begins with "Label ": a backward search from position 0 can
        // find the text nowhere else.
        if (root->name.rfind("Label ", 0) != 0) continue;
        ++labels;
        glm::vec3 to = glm::normalize(cam - root->transform().position());
        // A dot product above 0.999 allows about 2.6 degrees between the label's forward and the
        // direction to the camera.
        EXPECT_GT(glm::dot(root->transform().forward(), to), 0.999f) << root->name;
    }
    // Keeps the test from passing when the loop found no labels.
    EXPECT_GE(labels, 5);
}

}  // namespace
