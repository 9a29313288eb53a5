// The game's sounds: made the same every time and within range, played from the match channels
// at the volumes the tweens set, and switched off and on by the mute button (tapped) or M, with
// the choice kept in the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TestDir.h"
#include "engine/Modules.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Assets.h"
#include "engine/io/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"
#include "game/core/RoutineUtils.h"
#include "game/sound/GameSounds.h"
#include "game/sound/MatchSounds.h"
#include "game/sound/MuteToggle.h"
#include "game/units/SnakeAllegiance.h"

using namespace engine;

namespace {

// Matches the amount of sound Capture takes per step, so stepped time and recorded time run
// together.
constexpr float kDt = 1.0f / 60.0f;

// Takes as much as a 60 Hz frame plays.
class Capture : public AudioOutput {
public:
    // Everything written since the output was set, one value per frame of sound, so an index
    // divided by the sample rate is a time in seconds.
    std::vector<float> got;
    size_t FramesWanted() override { return Audio::kSampleRate / 60; }
    void Write(const float* s, size_t n) override { got.insert(got.end(), s, s + n); }
    // The end is clamped to what was recorded, and a range with nothing in it gives 0. A
    // comparison against a stretch that was never recorded therefore sees silence.
    float PeakOf(size_t from, size_t to) const {
        float p = 0;
        for (size_t i = from; i < std::min(to, got.size()); ++i) p = std::max(p, std::abs(got[i]));
        return p;
    }
};

class SoundTest : public ::testing::Test {
protected:
    // The paths are set before the modules are installed, and the game's types are registered
    // last. The scene loaded by the mute test is built with all of this in place.
    SoundTest() {
        Log::muteStderr = true;
        Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        Application::SetPersistentDataPath(dir.path());
        InstallEngineModules(eng);
        RegisterGameTypes();
    }
    // Members are destroyed after this body has run, so the output is cleared while the engine
    // still exists.
    ~SoundTest() override {
        Audio::SetOutput(nullptr);  // the recorder goes before the engine
        Log::muteStderr = false;
    }
    void Seconds(float s) {
        for (int i = 0; i < int(s / kDt + 0.5f); ++i) eng.Step(kDt);
    }
    // The object is named after its clip, and the clip comes through Assets, the same way a scene
    // file would get it.
    AudioSource* Source(const std::string& clip, float volume = 1) {
        auto* s = SceneObject::Create(clip)->AddComponent<AudioSource>();
        s->clip = Assets::Get<AudioClip>(clip);
        s->volume = volume;
        return s;
    }

    TestDir dir;
    Engine eng;
};

TEST_F(SoundTest, EverySoundIsMadeTheSameEachTimeAndStaysInRange) {
    Random::InitState(5);
    float before = Random::value();
    // Seeding again puts the generator back at the start of the sequence. If making a sound drew
    // even one number, the value compared after the loop would be a later one.
    Random::InitState(5);
    for (const std::string& name : GameSounds::Names()) {
        // Two separate makes of the same name, compared sample by sample, so noise that differs
        // from call to call would be caught.
        auto a = GameSounds::Make(name), b = GameSounds::Make(name);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->samples(), b->samples()) << name;
        EXPECT_EQ(a->frames(), a->samples().size()) << name << ": the length promised before the samples were made";
        EXPECT_GT(a->length(), 0.04) << name;
        EXPECT_LT(a->length(), 10.0) << name;
        float peak = 0;
        for (float v : a->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f) << name << " is audible";
        EXPECT_LE(peak, 0.95f) << name << " leaves headroom for a mix";
        // A sound ends at rest, so stopping or looping it never clicks.
        EXPECT_LT(std::abs(a->samples().back() - (name == "BattleLoop" ? a->samples().front() : 0.0f)), 0.02f) << name;
    }
    EXPECT_FALSE(GameSounds::Make("Trumpet"));
    EXPECT_EQ(Random::value(), before) << "making sounds draws nothing from the game's random source";
    EXPECT_EQ(Assets::Get<AudioClip>("Win")->samples(), GameSounds::Make("Win")->samples()) << "scene files name them";
}

TEST_F(SoundTest, MatchChannelsPlayTheirSoundsAndTheLoopFadesWithTheBattle) {
    Capture out;
    Audio::SetOutput(&out);
    auto* sounds = SceneObject::Create("Sounds")->AddComponent<MatchSounds>();
    sounds->link = Source("Link");
    sounds->eliminated = Source("Eliminated");
    sounds->go = Source("Go");
    sounds->battleLoop = Source("BattleLoop", 0);
    sounds->win = Source("Win");
    sounds->lose = Source("Lose");
    // Loudness and fade times are set here so that the expected values below can be worked out:
    // 0.3 reached over 1 s.
    sounds->loopVolume = 0.3f;
    sounds->loopFadeIn = 1;
    sounds->loopFadeOut = 1;
    ZevurEzad::Units::SnakeAllegiance player, ai;
    player.isPlayer = true;

    // No frame has been stepped yet, so the component must be listening from the moment it is
    // added, not from its first update.
    GlobalCallbacks::StickmanLinkedDlg.NotifyAction(&ai);
    EXPECT_FALSE(sounds->link->isPlaying()) << "an AI snake's link is not heard";
    GlobalCallbacks::StickmanLinkedDlg.NotifyAction(&player);
    GlobalCallbacks::StickmanLinkedDlg.NotifyAction(&player);
    EXPECT_TRUE(sounds->link->isPlaying()) << "the player's links are, and overlap";

    // Silences the overlapping links, so that the recording, which begins with the first step
    // below, does not contain them.
    sounds->link->Stop();
    GlobalCallbacks::BattleStarted.NotifyAction();
    EXPECT_TRUE(sounds->go->isPlaying());
    EXPECT_TRUE(sounds->battleLoop->isPlaying());
    sounds->go->volume = 0;  // the loop alone from here on
    Seconds(0.5f);
    // Half of 0.3 is 0.15; the tolerance leaves room for the tween being a frame or so off the
    // exact middle.
    EXPECT_NEAR(sounds->battleLoop->volume, 0.15f, 0.03f) << "halfway through its fade-in";
    Seconds(1);
    EXPECT_FLOAT_EQ(sounds->battleLoop->volume, 0.3f);
    // What is heard follows the tween: the beat at 1 s (full volume) is far louder than the one
    // at 0 s (the fade's start).
    size_t second = Audio::kSampleRate;
    EXPECT_GT(out.PeakOf(second, second + second / 2), 3 * out.PeakOf(0, second / 2));

    GlobalCallbacks::LevelFinishedDlg.NotifyAction(true);
    // The timer running out after a win must not bring in the losing sound as well.
    GlobalCallbacks::TimerEndedDlg.NotifyAction();
    EXPECT_TRUE(sounds->win->isPlaying());
    EXPECT_FALSE(sounds->lose->isPlaying());
    // 72 frames, a little more than the 1 s fade-out, because the source is stopped only after the
    // fade is done.
    Seconds(1.2f);
    EXPECT_FALSE(sounds->battleLoop->isPlaying()) << "faded out, then stopped";
}

TEST_F(SoundTest, TheMuteButtonTappedAndTheMKeySwitchSoundAndTheChoiceIsKept) {
    eng.scenes().LoadScene("SoundSandbox");
    // Carries out the requested load without moving the clock; the check that follows stops the
    // test if the scene could not be built.
    eng.Step(0);
    ASSERT_TRUE(eng.scenes().lastFailed().empty());
    Seconds(0.1f);
    Transform* button = nullptr;
    // Searches root by root and keeps the first match, since the button may sit under any of them.
    for (SceneObject* root : eng.scenes().activeScene().roots())
        if (!button) button = root->transform().Find("MuteButton");
    ASSERT_NE(button, nullptr);
    auto* toggle = button->sceneObject().GetComponent<MuteToggle>();
    ASSERT_TRUE(toggle && toggle->label);
    EXPECT_EQ(toggle->label->text, toggle->onText);

    glm::vec3 c[4];
    button->sceneObject().GetComponent<RectTransform>()->GetWorldCorners(c);
    glm::vec2 at = (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    // Press and release go into separate frames, as a real tap would arrive, and both land on the
    // button's centre.
    Input::Queue({PointerEventType::Down, at, 0});
    eng.Step(kDt);
    Input::Queue({PointerEventType::Up, at, 0});
    eng.Step(kDt);
    EXPECT_TRUE(Audio::muted());
    EXPECT_EQ(toggle->label->text, toggle->offText);
    EXPECT_EQ(Prefs::GetInt("mute"), 1);
    // Drops the values held in memory, so the next read can only succeed from the file.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("mute"), 1) << "written to the settings file";

    // Press and release together must switch the sound once. If the release counted too, the sound
    // would end up muted again.
    Input::QueueKey(KeyCode::M, true);
    eng.Step(kDt);
    Input::QueueKey(KeyCode::M, false);
    eng.Step(kDt);
    EXPECT_FALSE(Audio::muted());
    EXPECT_EQ(Prefs::GetInt("mute"), 0);

    // Changes only the stored setting; the sound itself stays on until ApplySaved reads it.
    Prefs::SetInt("mute", 1);
    MuteToggle::ApplySaved();  // as the next start-up does
    EXPECT_TRUE(Audio::muted());
}

}  // namespace
