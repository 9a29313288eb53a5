/*
 * Feeds queued pointer and key events to a VirtualJoystick and checks what it publishes on the two
 * global joystick channels. The fixture builds the canvas, hit area, background and knob by hand.
 * Send queues one pointer event and runs one frame, and OnMove and OnCancel record what arrives,
 * so the tests compare moves and cancels after known frames. Published offsets are the finger's
 * position minus the press point, in pixels, with y growing upwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalCallbacks.h"
#include "game/input/VirtualJoystick.h"

using namespace engine;

namespace {

// A 1080 x 1920 screen (canvas units are pixels): the joystick's hit area covers the screen,
// its background is a 200 x 200 image centred at (540, 400).
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::width = 1080;
        Screen::height = 1920;
        Input::Install(eng);
        RenderSystem::Install(eng);
        UiSystem::Install(eng);
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        SceneObject* area = SceneObject::Create("Joystick", &canvas->transform());
        auto* rt = area->AddComponent<RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        // Corner anchors with a zero size delta stretch the area over the whole canvas, so a press
        // anywhere lands on it.
        rt->SetSizeDelta({0, 0});
        area->AddComponent<Graphic>();
        SceneObject* bg = SceneObject::Create("Bg", &area->transform());
        bg->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
        // Measured from the area's centre at y = 960: 400 - 960 = -560 puts the background's
        // centre at screen y 400.
        bg->GetComponent<RectTransform>()->SetAnchoredPosition({0, 400 - 960});
        // Neither this image nor the knob takes raycasts, so a press over them still hits the
        // area's Graphic, on the object that carries the joystick.
        bg->AddComponent<Image>()->raycastTarget = false;
        SceneObject* knob = SceneObject::Create("Knob", &bg->transform());
        knob->AddComponent<RectTransform>()->SetSizeDelta({80, 80});
        knob->AddComponent<Image>()->raycastTarget = false;
        stick = area->AddComponent<VirtualJoystick>();
        stick->bgImg = bg->GetComponent<Image>();
        stick->joystickImg = knob->GetComponent<Image>();
        GlobalCallbacks::JoystickMovementDlg.Register({this, &JoystickTest::OnMove});
        GlobalCallbacks::JoystickMovementCanceledDlg.Register({this, &JoystickTest::OnCancel});
        // Steps the new objects once before a test sends any input.
        Frame();
    }
    void OnMove(glm::vec2 d) { moves.push_back(d); }
    void OnCancel() { ++cancels; }
    void Frame() { eng.Step(1.0f / 60); }
    // One event per frame: a Down and the Move after it are never handled in the same step, and
    // the frame run here may already publish.
    void Send(PointerEventType t, glm::vec2 p) {
        Input::Queue({t, p, 0});
        Frame();
    }
    glm::vec2 BgCentre() { return glm::vec2(stick->bgImg->transform().position()); }

    Engine eng;
    VirtualJoystick* stick = nullptr;
    std::vector<glm::vec2> moves;
    int cancels = 0;
};

TEST_F(JoystickTest, ATapPublishesNoMoveAndOneCancel) {
    Send(PointerEventType::Down, {540, 400});
    // A held finger that has not moved gets a frame to publish in, so the empty list below shows
    // that a zero offset is not sent.
    Frame();
    Send(PointerEventType::Up, {540, 400});
    Frame();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(cancels, 1);
}

TEST_F(JoystickTest, OffsetsArePublishedRawEveryFrameWhileHeld) {
    Send(PointerEventType::Down, {540, 400});
    Send(PointerEventType::Move, {840, 800});
    ASSERT_FALSE(moves.empty());
    // 840 - 540 = 300 and 800 - 400 = 400: a length of 500, five times the background's half
    // width.
    EXPECT_EQ(moves.back(), glm::vec2(300, 400));  // neither normalised nor clamped
    size_t n = moves.size();
    Frame();
    Frame();
    EXPECT_EQ(moves.size(), n + 2);  // a finger held still keeps the leader walking
    EXPECT_EQ(moves.back(), glm::vec2(300, 400));
    // The knob sits under the finger, even far outside the background.
    EXPECT_NEAR(stick->joystickImg->transform().position().x, 840, 1.5f);
    EXPECT_NEAR(stick->joystickImg->transform().position().y, 800, 1.5f);
    Send(PointerEventType::Up, {840, 800});
    // Counted after the release frame, so only the frame that follows has to be silent.
    n = moves.size();
    Frame();
    EXPECT_EQ(moves.size(), n);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(stick->joystickImg->rectTransform()->anchoredPosition(), glm::vec2(0));
}

TEST_F(JoystickTest, APressOutsideMovesTheBackgroundUnderTheFingerAndInsideDoesNot) {
    // The cases share one stick and run in order. The background spans 440..640 by 300..500, so
    // (560, 420) is inside it and (200, 1500) is far outside.
    struct Case {
        glm::vec2 press;
        glm::vec2 centreAfter;
    } cases[] = {
        {{560, 420}, {540, 400}},  // inside: stays
        {{200, 1500}, {200, 1500}},  // outside: jumps under the finger
    };
    for (auto& c : cases) {
        Send(PointerEventType::Down, c.press);
        EXPECT_NEAR(BgCentre().x, c.centreAfter.x, 0.5f) << c.press.x;
        EXPECT_NEAR(BgCentre().y, c.centreAfter.y, 0.5f) << c.press.y;
        // The press point is the origin for offsets even when the background stays put and its
        // centre is elsewhere.
        EXPECT_EQ(stick->originalPoint, c.press);
        Send(PointerEventType::Up, c.press);
    }
    // It stays where the last press put it; only a reset brings it back (with a cancel).
    int before = cancels;
    // The cancel arrives within the call itself, with no finger down and no frame in between.
    stick->ResetPosition();
    EXPECT_NEAR(BgCentre().x, 540, 0.5f);
    EXPECT_NEAR(BgCentre().y, 400, 0.5f);
    EXPECT_EQ(cancels, before + 1);
}

TEST_F(JoystickTest, DraggingBackOntoThePressPointStopsPublishingWithoutACancel) {
    Send(PointerEventType::Down, {540, 400});
    Send(PointerEventType::Move, {600, 400});
    ASSERT_FALSE(moves.empty());
    Send(PointerEventType::Move, {540, 400});
    size_t n = moves.size();
    Frame();
    Frame();
    EXPECT_EQ(moves.size(), n);
    EXPECT_EQ(cancels, 0);
    // The press is still live after the pause, so the offset again counts from (540, 400): 300 -
    // 400 = -100.
    Send(PointerEventType::Move, {540, 300});
    EXPECT_EQ(moves.back(), glm::vec2(0, -100));
}

TEST_F(JoystickTest, KeysLeanTheStickLikeAFingerAndLettingGoCancels) {
    struct Case {
        std::vector<KeyCode> keys;
        glm::vec2 direction;
    } cases[] = {
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::A, KeyCode::DownArrow}, {-0.70710678f, -0.70710678f}},  // diagonals as fast as straight
        {{KeyCode::LeftArrow, KeyCode::D}, {0, 0}},  // opposite keys cancel out
    };
    for (auto& c : cases) {
        moves.clear();
        cancels = 0;
        for (KeyCode k : c.keys) Input::QueueKey(k, true);
        Frame();
        Frame();
        glm::vec2 knob = stick->joystickImg->rectTransform()->anchoredPosition();
        if (c.direction == glm::vec2(0)) {
            EXPECT_TRUE(moves.empty());
            EXPECT_EQ(knob, glm::vec2(0));
        } else {
            // The keys are held for two frames and the first one already publishes, hence exactly
            // two moves.
            ASSERT_EQ(moves.size(), 2u);
            // The dot product of two unit vectors is 1 only when they point the same way, so the
            // offset's length is left open here.
            EXPECT_NEAR(glm::dot(glm::normalize(moves.back()), c.direction), 1, 1e-5f);
            EXPECT_GT(glm::length(moves.back()), 1) << "an offset a finger could give";
            EXPECT_NEAR(glm::dot(glm::normalize(knob), c.direction), 1, 1e-5f) << "the knob shows the direction";
        }
        for (KeyCode k : c.keys) Input::QueueKey(k, false);
        Frame();
        size_t n = moves.size();
        Frame();
        EXPECT_EQ(moves.size(), n);
        // Opposite keys never leaned the stick, so letting them go has nothing to cancel.
        EXPECT_EQ(cancels, c.direction == glm::vec2(0) ? 0 : 1);
        EXPECT_EQ(stick->joystickImg->rectTransform()->anchoredPosition(), glm::vec2(0));
    }
}

TEST_F(JoystickTest, AFingerOnTheStickOverridesTheKeys) {
    Input::QueueKey(KeyCode::UpArrow, true);
    Frame();
    Send(PointerEventType::Down, {540, 400});
    Send(PointerEventType::Move, {640, 400});
    // 640 - 540 = 100 with exactly 0 on y: the up arrow, still held, adds nothing while the finger
    // is down.
    EXPECT_EQ(moves.back(), glm::vec2(100, 0));
    Send(PointerEventType::Up, {640, 400});
    // Released, the keys still held lean the stick again.
    Frame();
    EXPECT_GT(moves.back().y, 0);
    EXPECT_EQ(moves.back().x, 0);
}

}  // namespace
