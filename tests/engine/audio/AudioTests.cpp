#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Constant(float value, size_t frames) {
    return std::make_shared<AudioClip>("const", std::vector<float>(frames, value));
}

// Takes whatever it is offered, as a device that is always hungry for `wanted` frames per mix.
class Capture : public AudioOutput {
public:
    size_t wanted = 0;
    std::vector<float> got;
    size_t FramesWanted() override { return wanted; }
    void Write(const float* s, size_t n) override { got.insert(got.end(), s, s + n); }
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() { Audio::Install(eng); }
    ~AudioTest() override { Audio::SetOutput(nullptr); }  // a recorder may go before the engine
    AudioSource* Source(std::shared_ptr<AudioClip> clip, float volume, bool loop = false) {
        auto* s = SceneObject::Create("Source")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->volume = volume;
        s->loop = loop;
        return s;
    }
    std::vector<float> Mix(size_t n) {
        std::vector<float> out(n, 99.0f);
        Audio::Mix(out.data(), n);
        return out;
    }
    Engine eng;
};

TEST_F(AudioTest, SourcesAddAtTheirVolumesAndTheSumIsClamped) {
    AudioSource* a = Source(Constant(0.5f, 100), 0.5f);
    AudioSource* b = Source(Constant(0.4f, 100), 1);
    EXPECT_EQ(Mix(4)[0], 0.0f) << "nothing plays before Play";
    a->Play();
    b->Play();
    EXPECT_FLOAT_EQ(Mix(4)[3], 0.25f + 0.4f);
    b->volume = 7;  // out of range: taken as 1
    AudioSource* c = Source(Constant(0.9f, 100), 1);
    c->Play();
    Mix(1);  // the volume change ramps over one mix; the next one is steady
    for (float v : Mix(8)) EXPECT_FLOAT_EQ(v, 1.0f) << "0.25 + 0.4 + 0.9 is clamped";
}

TEST_F(AudioTest, AClipEndsOrLoopsAndOneShotsOverlapUntilTheyEnd) {
    AudioSource* once = Source(Constant(0.1f, 10), 1);
    AudioSource* looped = Source(Constant(0.2f, 10), 1, true);
    once->Play();
    looped->Play();
    std::vector<float> out = Mix(25);
    EXPECT_FLOAT_EQ(out[9], 0.3f);
    EXPECT_FLOAT_EQ(out[10], 0.2f) << "the short clip has ended";
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_FLOAT_EQ(out[24], 0.2f) << "the loop wraps";

    once->volume = 0.5f;
    once->PlayOneShot(Constant(0.1f, 6));
    once->PlayOneShot(Constant(0.1f, 3), 2);
    EXPECT_TRUE(once->isPlaying());
    out = Mix(8);
    EXPECT_FLOAT_EQ(out[0], 0.2f + 0.05f + 0.1f);
    EXPECT_FLOAT_EQ(out[4], 0.2f + 0.05f);
    EXPECT_FLOAT_EQ(out[7], 0.2f);
    EXPECT_FALSE(once->isPlaying());
    looped->Stop();
    EXPECT_EQ(Mix(2)[1], 0.0f);
}

TEST_F(AudioTest, AVolumeChangeIsARampAcrossOneMix) {
    AudioSource* s = Source(Constant(1, 1000), 0, true);
    s->Play();
    Mix(10);
    s->volume = 1;
    std::vector<float> out = Mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[5], 0.5f);
    EXPECT_NEAR(out[9], 0.9f, 1e-6);
    EXPECT_FLOAT_EQ(Mix(1)[0], 1.0f);
}

TEST_F(AudioTest, MutedSilencesButTimeRunsOnAndDisablingStops) {
    AudioSource* s = Source(Constant(0.5f, 20), 1);
    s->Play();
    Audio::SetMuted(true);
    Mix(1);
    for (float v : Mix(10)) EXPECT_EQ(v, 0.0f);
    EXPECT_NEAR(s->time(), 11.0 / Audio::kSampleRate, 1e-9) << "playheads move while muted";
    Audio::SetMuted(false);
    s->sceneObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->sceneObject().SetActive(true);
    EXPECT_EQ(Mix(1)[0], 0.0f) << "a disabled source was stopped, not paused";
}

TEST_F(AudioTest, FramesFollowTheOutputOrElseTheFrameTime) {
    // Without an output a frame moves the playheads by its real time: a half-second sound is
    // over after half a second of frames.
    AudioSource* s = Source(Constant(0.5f, Audio::kSampleRate / 2), 1);
    s->Play();
    for (int i = 0; i < 29; ++i) eng.Step(1.0f / 60);
    EXPECT_TRUE(s->isPlaying());
    eng.Step(1.0f / 60);
    eng.Step(1.0f / 60);
    EXPECT_FALSE(s->isPlaying());
    // With one, each frame mixes what it asks for, and nothing when it is full.
    Capture out;
    Audio::SetOutput(&out);
    s->Play();
    out.wanted = 300;
    eng.Step(1.0f / 60);
    out.wanted = 0;
    eng.Step(1.0f / 60);
    ASSERT_EQ(out.got.size(), 300u);
    EXPECT_FLOAT_EQ(out.got[299], 0.5f);
    EXPECT_NEAR(s->time(), 300.0 / Audio::kSampleRate, 1e-9);
}

// Mixing without an output (headless) skips the samples: the playhead must land where a real
// mix leaves it, at the ends of looping and one-off clips alike.
TEST_F(AudioTest, MixingWithoutAnOutputMovesThePlayheadAsARealMix) {
    struct Case {
        bool loop;
        size_t start, frames;
    };
    const Case cases[] = {
        {false, 0, 0}, {false, 3, 4}, {false, 8, 2},  // ends exactly at the clip's end
        {false, 9, 5},                                // runs past it
        {true, 0, 0},  {true, 9, 1},  {true, 9, 2},   // wraps at the end
        {true, 4, 27},                                // wraps several times
        {true, 10, 3},                                // starts at the end
    };
    for (const Case& c : cases) {
        size_t got[2];
        for (int real = 0; real < 2; ++real) {
            AudioSource* s = Source(Constant(0.1f, 10), 1, c.loop);
            s->Play();
            s->playhead = c.start;
            if (real) Mix(c.frames);
            else Audio::Mix(nullptr, c.frames);
            got[real] = s->isPlaying() ? s->playhead : 99;
            DestroyImmediate(&s->sceneObject());
        }
        EXPECT_EQ(got[0], got[1]) << "loop " << c.loop << ", from " << c.start << ", " << c.frames << " frames";
    }
}

// A clip whose samples wait for their first read: mixing without an output never makes them, and
// the first real mix makes them once.
TEST_F(AudioTest, AClipMadeOnFirstReadWaitsForARealMix) {
    int made = 0;
    auto clip = std::make_shared<AudioClip>("later", 10, [&made] {
        ++made;
        return std::vector<float>(10, 0.25f);
    });
    EXPECT_DOUBLE_EQ(clip->length(), 10.0 / Audio::kSampleRate);
    AudioSource* s = Source(clip, 1, true);
    s->Play();
    Audio::Mix(nullptr, 14);
    EXPECT_EQ(made, 0) << "nothing is heard, nothing is made";
    EXPECT_EQ(s->playhead, 4u);
    EXPECT_FLOAT_EQ(Mix(3)[2], 0.25f);
    Mix(30);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(clip->samples().size(), 10u);
}

}  // namespace
