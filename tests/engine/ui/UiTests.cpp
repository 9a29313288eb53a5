/*
 * Checks the UI layer: rich text parsing, text fitting, canvas scaling, hit tests, pointer and key
 * events, scrolling, layout groups and the pass that places only what changed. The parsing,
 * fitting and scaling tests call their functions directly, while the others use a fixture whose
 * canvas covers a fixed screen, so that positions can be written in screen pixels. Input goes into
 * a queue and is handled when the engine steps; recording components then write what they receive
 * into the fixture's one log, which shows the order across objects. Tests that read rectangles or
 * hits straight after building run the layout first, whereas those that send events rely on the
 * step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiSystemInternal.h"

using namespace engine;

namespace {

// ---- Rich text ---------------------------------------------------------------------------------

struct RunSpec {
    std::string text;
    float size;
    // Defaults to false so that the rows about sizes can leave it out.
    bool bold = false;
};

// One row of the parser table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct RichCase {
    const char* name;
    const char* input;
    // The expected runs in text order; an empty list means the parser returns no run at all, not
    // one empty run.
    std::vector<RunSpec> runs;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, Parses) {
    const RichCase& c = GetParam();
    // 20 is the size for text outside any size tag, which is why untagged runs in the table expect
    // 20.
    auto runs = ParseRichText(c.input, 20);
    // Has to stop the test on a mismatch, because the loop below indexes the expected runs with
    // the parser's count.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input << " run " << i;
        EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size) << c.input << " run " << i;
        EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.input << " run " << i;
    }
}

// A tag counts only when it is well formed and properly closed; otherwise its characters stay in
// the text as written. In "crossed" the size pair is matched, so the closing b inside it is plain
// text and the opening b before it has no partner: "<b>" at 20, then "x</b>" at 30. In "nested"
// the inner closer returns to the enclosing 30, not to the base 20.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextTest,
    ::testing::Values(
        RichCase{"plain", "hello", {{"hello", 20}}},
        RichCase{"size", "a<size=40>b</size>c", {{"a", 20}, {"b", 40}, {"c", 20}}},
        // The HUD's warning: a line break inside a sized stretch.
        RichCase{"sizeWithBreak", "<size=60>Hurry!</size>\nbehind", {{"Hurry!", 60}, {"\nbehind", 20}}},
        RichCase{"nested", "<size=30>x<size=50>y</size>z</size>", {{"x", 30}, {"y", 50}, {"z", 30}}},
        RichCase{"nestedMixed", "<b>a<size=10>b</size></b>", {{"a", 20, true}, {"b", 10, true}}},
        RichCase{"unclosed", "<size=30>open", {{"<size=30>open", 20}}},
        RichCase{"strayCloser", "a</size>b", {{"a</size>b", 20}}},
        RichCase{"crossed", "<b><size=30>x</b></size>", {{"<b>", 20}, {"x</b>", 30}}},
        RichCase{"badValue", "<size=abc>x</size>", {{"<size=abc>x</size>", 20}}},
        RichCase{"zeroSize", "<size=0>x</size>", {{"<size=0>x</size>", 20}}},
        RichCase{"hugeSize", "<size=99999>x</size>", {{"<size=99999>x</size>", 20}}},
        RichCase{"unknownTag", "<blink>x</blink>", {{"<blink>x</blink>", 20}}},
        RichCase{"unterminated", "a<size=30", {{"a<size=30", 20}}},
        RichCase{"lonelyAngles", "1 < 2 > 0", {{"1 < 2 > 0", 20}}},
        RichCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, ColourTagTintsRun) {
    auto runs = ParseRichText("<color=#FF0000>r</color>", 12);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].hasColor);
    // Six hex digits carry no alpha, and the run comes out opaque.
    EXPECT_EQ(runs[0].color, Color(1, 0, 0, 1));
}

// The elimination announcement's case: a long name in a large size tag, in a rectangle too narrow.
TEST(TextLayout, BestFitShrinksEverySizeAlikeUntilTheTextFits) {
    Engine eng;
    Text t;
    t.text = "<size=150>Frost Wolves of the North</size>\nhas fallen behind!";
    t.fontSize = 64;
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Centred on the origin: x runs from -510 to 510 and y from -150 to 150.
    const Rect area{-510, -150, 1020, 300};
    Text::Layout natural = t.BuildLayout(area, 0.5f);
    // Guards the test's own premise: if the text fitted at its natural size, the checks after best
    // fit would pass without any shrinking.
    ASSERT_GT(natural.width, area.width) << "the case needs a text wider than its rectangle";
    t.bestFit = true;
    Text::Layout fit = t.BuildLayout(area, 0.5f);
    EXPECT_LE(fit.width, area.width + 0.01f);
    EXPECT_LE(fit.height, area.height + 0.01f);
    // The lower bound matters as much as the upper one: without it a text shrunk to almost nothing
    // would pass. Here the width must land between 918 and 1020.
    EXPECT_GT(fit.width, area.width * 0.9f) << "shrunk no more than needed";
    ASSERT_FALSE(fit.glyphs.empty());
    // The first glyph lies in the tagged line and the last in the untagged one, so their ratio
    // compares the two sizes: 150 / 64 is about 2.34 before and after shrinking.
    float big = fit.glyphs.front().size, small = fit.glyphs.back().size;
    EXPECT_NEAR(big / small, 150.0f / 64.0f, 1e-3f) << "the tag keeps its share";
    // A text that fits keeps its sizes.
    t.text = "ok";
    // Best fit is still on here, so this shows that it never enlarges a short text to fill the
    // area.
    EXPECT_EQ(t.BuildLayout(area, 0.5f).glyphs.front().size, 64);
}

// ---- Canvas scaling ------------------------------------------------------------------------------

TEST(Canvas, ScaleFactorFromReference) {
    // Match 0 takes the width ratio, 1 the height ratio, and values between blend their
    // logarithms. For 540x1920 the ratios are 0.5 and 1, and halfway gives 2^(0.5 * -1 + 0.5 * 0)
    // = 0.7071, not the plain average 0.75.
    struct Case {
        glm::vec2 screen;
        float match, expected;
    } cases[] = {
        {{1080, 1920}, 0.5f, 1},
        {{540, 960}, 0.5f, 0.5f},  // the default window
        {{540, 1920}, 0, 0.5f},    // by width
        {{540, 1920}, 1, 1},       // by height
        {{540, 1920}, 0.5f, 0.70710678f},  // log blend of the two
        {{0, 0}, 0.5f, 1},         // degenerate screen: no scaling rather than a zero
    };
    for (auto& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {1080, 1920}, c.match), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y;
}

// ---- Scene fixture: a 1080x1920 screen, so canvas units are pixels -------------------------------

class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Must be set before the first event, since Note() writes through it unchecked; the fixture's
    // Record() does this. Recorders in one test share the same log.
    std::vector<std::string>* log = nullptr;
    // Belongs to this recorder alone. A point is added only when the conversion succeeds, so the
    // indices match the recorder's log entries only while each conversion does; tests compare the
    // counts before indexing.
    std::vector<glm::vec2> localPoints;
    // Logs "object:event" and then the pointer position relative to this object's pivot. The log
    // entry is written first, so an event still shows when its position can't be converted.
    void Note(const char* what, PointerEventData& e) {
        log->push_back(sceneObject().name + ":" + what);
        glm::vec2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*GetComponent<RectTransform>(), e.position,
                                                                     e.pressEventCamera, local))
            localPoints.push_back(local);
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

// Gives each test a new engine, an empty canvas and an empty log. Objects are added through the
// helpers below and are stepped by the test itself; nothing runs between two calls.
class UiScene : public ::testing::Test {
protected:
    Engine eng;
    SceneObject* canvasObj = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        // Screen's size is static and outlives a test, and one test below changes the width, so it
        // is set again each time. It has to be 1080x1920 for Box() to place things correctly.
        Screen::width = 1080;
        Screen::height = 1920;
        Input::Install(eng);
        RenderSystem::Install(eng);
        UiSystem::Install(eng);
        canvasObj = SceneObject::Create("Canvas");
        canvasObj->AddComponent<RectTransform>();
        canvasObj->AddComponent<Canvas>();
    }

    // A box centred on pos (screen pixels when parent is the canvas).
    SceneObject* Box(const char* name, SceneObject* parent, glm::vec2 pos, glm::vec2 size) {
        SceneObject* o = SceneObject::Create(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // Only direct children of the canvas are given in screen pixels: {500, 500} becomes the
        // anchored position (-40, -460). Under another parent, pos is used as it stands, relative
        // to the anchor.
        if (parent == canvasObj) pos -= glm::vec2(540, 960);  // the canvas pivot is the screen centre
        rt->SetAnchoredPosition(pos);
        // This is the full size only while the two anchors coincide. Once a test spreads the
        // anchors, it is added to the span between them, so {0, 0} then means as large as the
        // parent.
        rt->SetSizeDelta(size);
        return o;
    }
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // A 400-high view on the screen centre with 1000-high content anchored at its top.
    std::pair<ScrollRect*, RectTransform*> ScrollView() {
        // The view gets no graphic, so the tests using it drive the ScrollRect directly instead of
        // sending pointer events.
        SceneObject* view = Box("View", canvasObj, {540, 960}, {400, 400});
        auto* scroll = view->AddComponent<ScrollRect>();
        SceneObject* content = Box("Content", view, {0, 0}, {0, 1000});
        auto* crt = content->GetComponent<RectTransform>();
        // Anchored across the view's top edge, so the width delta of 0 means the full 400.
        crt->SetAnchorMin({0, 1});
        crt->SetAnchorMax({1, 1});
        // With the pivot on the top edge, anchoredPosition().y reads as the distance scrolled: 0
        // at the top and 1000 - 400 = 600 at the bottom.
        crt->SetPivot({0.5f, 1});
        scroll->content = crt;
        UiSystem::UpdateLayout();
        return {scroll, crt};
    }
    // Each call runs a whole frame, so two sends never share one. A test that needs a press and a
    // release in the same frame queues them itself.
    void Send(PointerEventType t, glm::vec2 p, int finger = 0) {
        Input::Queue({t, p, finger});
        eng.Step(1.0f / 60);
    }
};

TEST_F(UiScene, HitTestTakesLastSiblingAndSkipsNonTargets) {
    // Back covers x from 400 to 600 and Front from 450 to 650, so x = 540 lies in both and x = 420
    // only in Back.
    SceneObject* back = Box("Back", canvasObj, {500, 500}, {200, 200});
    back->AddComponent<Image>();
    SceneObject* front = Box("Front", canvasObj, {550, 500}, {200, 200});
    front->AddComponent<Image>();
    UiSystem::UpdateLayout();
    EXPECT_EQ(&EventSystem::RaycastTop({540, 500})->sceneObject(), front);  // overlap: later sibling on top
    EXPECT_EQ(&EventSystem::RaycastTop({420, 500})->sceneObject(), back);   // only the back one here
    EXPECT_EQ(EventSystem::RaycastTop({100, 100}), nullptr);

    // From here on the test calls no layout pass: each change must show in the very next hit test.
    front->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(&EventSystem::RaycastTop({540, 500})->sceneObject(), back);

    front->GetComponent<Image>()->raycastTarget = true;
    front->transform().SetAsFirstSibling();
    EXPECT_EQ(&EventSystem::RaycastTop({540, 500})->sceneObject(), back);

    // Back is on top at this point, so the hit must fall through it to Front rather than stop
    // there.
    back->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(&EventSystem::RaycastTop({540, 500})->sceneObject(), front);
    back->SetActive(false);
    front->SetActive(false);
    EXPECT_EQ(EventSystem::RaycastTop({540, 500}), nullptr);
}

TEST_F(UiScene, MaskClipsHits) {
    SceneObject* view = Box("View", canvasObj, {500, 500}, {100, 100});
    view->AddComponent<RectMask2D>();
    // Spans 300 to 700 on screen, while the mask shows only 450 to 550; x = 620 therefore tests
    // the mask and not the image's own edge.
    SceneObject* big = Box("Big", view, {0, 0}, {400, 400});
    big->AddComponent<Image>();
    UiSystem::UpdateLayout();
    EXPECT_NE(EventSystem::RaycastTop({520, 520}), nullptr);
    EXPECT_EQ(EventSystem::RaycastTop({620, 500}), nullptr);  // on the image, outside the mask
}

TEST_F(UiScene, PressDragReleaseReachPressedObjectWithLocalPoints) {
    SceneObject* pad = Box("Pad", canvasObj, {300, 300}, {200, 200});
    pad->AddComponent<Image>();
    Recorder* rec = Record(pad);
    // A child graphic without handlers passes the events up to the pad.
    SceneObject* knob = Box("Knob", pad, {0, 0}, {50, 50});
    knob->AddComponent<Image>();

    // Lands on Knob, which covers 275 to 325 on both axes; Pad receives the event because Knob has
    // no handler for it.
    Send(PointerEventType::Down, {310, 290});
    Send(PointerEventType::Move, {330, 290});  // past the drag threshold
    Send(PointerEventType::Move, {900, 900});  // far outside: the drag stays with the pad
    Send(PointerEventType::Up, {900, 900});
    // The first move past the threshold gives both begin and drag. The up comes before the end,
    // and there is no click because the release is far from Pad.
    std::vector<std::string> want{"Pad:down", "Pad:begin", "Pad:drag", "Pad:drag", "Pad:up", "Pad:end"};
    EXPECT_EQ(log, want);
    // The points are indexed like the log, which holds only if no conversion failed.
    ASSERT_EQ(rec->localPoints.size(), want.size());
    // Local points are measured from Pad's centre at (300, 300): (310, 290) gives (10, -10), and
    // (900, 900) gives (600, 600), although it lies well outside the rectangle.
    EXPECT_EQ(rec->localPoints[0], glm::vec2(10, -10));
    EXPECT_EQ(rec->localPoints[2], glm::vec2(30, -10));
    EXPECT_EQ(rec->localPoints[3], glm::vec2(600, 600));
}

TEST_F(UiScene, ClickOnlyWhenReleasedOverThePressedObject) {
    SceneObject* a = Box("A", canvasObj, {200, 200}, {100, 100});
    a->AddComponent<Image>();
    Record(a);
    SceneObject* b = Box("B", canvasObj, {600, 200}, {100, 100});
    b->AddComponent<Image>();
    Record(b);

    Send(PointerEventType::Down, {200, 200});
    // Moved by only (3, 1), which stays under the drag threshold, so the release still counts as a
    // click.
    Send(PointerEventType::Up, {203, 201});
    Send(PointerEventType::Down, {200, 200});
    // No move was sent, so the release itself carries the pointer past the threshold: it alone
    // produces the begin and the drag before the up and the end.
    Send(PointerEventType::Up, {600, 200});  // released over B (as a drag of A): no click anywhere
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up", "A:click", "A:down", "A:begin", "A:drag", "A:up",
                                             "A:end"}));
}

TEST_F(UiScene, ButtonClicksOnlyWhenInteractable) {
    SceneObject* o = Box("Button", canvasObj, {540, 960}, {300, 100});
    o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Press and release take a frame each, at the button's centre.
    auto tap = [&] {
        Send(PointerEventType::Down, {540, 960});
        Send(PointerEventType::Up, {540, 960});
    };
    tap();
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    // The button's own flag is on again, so this tap is stopped only by the group on its ancestor.
    canvasObj->AddComponent<CanvasGroup>()->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiScene, EnterOrSpacePressTheTopmostInteractableDefaultButton) {
    // All the buttons sit on the same spot, so only the order of creation decides which is on top.
    // The listener keeps a reference to the counter, which must outlive the button's last click.
    auto button = [&](const char* name, bool isDefault, int& clicks) {
        SceneObject* o = Box(name, canvasObj, {540, 960}, {300, 100});
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->isDefault = isDefault;
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    };
    int under = 0, over = 0, plain = 0;
    Button* first = button("Under", true, under);
    Button* second = button("Over", true, over);
    // Created last and so on top of both others, but not a default button: the keys must pass over
    // it.
    button("Plain", false, plain);
    struct Case {
        KeyCode key;
        int under, over;  // clicks so far
    } cases[] = {
        {KeyCode::Return, 0, 1},       // drawn later is on top
        {KeyCode::Space, 0, 2},
        {KeyCode::KeypadEnter, 0, 3},
        {KeyCode::Escape, 0, 3},       // not a submit key
    };
    for (auto& c : cases) {
        // The key goes down in one frame and up in the next, so each row is a new press and not a
        // held key.
        Input::QueueKey(c.key, true);
        eng.Step(1.0f / 60);
        Input::QueueKey(c.key, false);
        eng.Step(1.0f / 60);
        EXPECT_EQ(under, c.under) << int(c.key);
        EXPECT_EQ(over, c.over) << int(c.key);
    }
    // Held, the key presses once; a button that takes no taps is passed over.
    second->interactable = false;
    Input::QueueKey(KeyCode::Return, true);
    // Five frames with the key down must add one click, not five.
    for (int i = 0; i < 5; ++i) eng.Step(1.0f / 60);
    Input::QueueKey(KeyCode::Return, false);
    eng.Step(1.0f / 60);
    EXPECT_EQ(under, 1);
    // Over is not interactable, Under is now disabled and Plain is no default, so no button is
    // left to take the key.
    first->SetEnabled(false);
    Input::QueueKey(KeyCode::Space, true);
    eng.Step(1.0f / 60);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(plain, 0);
}

// Stands in the scene data as a click target; its public count lets a listener see how many calls
// came before it.
struct Counter : Component {
    int hits = 0;
    void Hit() { ++hits; }
};

TEST_F(UiScene, SceneBoundClickCallsRunFirstAndBadMethodsFailTheLoad) {
    // The types used in the JSON must be registered by name before the object is built.
    RegisterUiTypes();
    RegisterComponent<Counter>("Counter").Method("Hit", &Counter::Hit);
    // The click's target refers to the id of the very object being built, so a reference to itself
    // has to resolve. It has no position of its own and sits at the canvas centre, where the taps
    // go.
    SceneObject* o = BuildObject(nlohmann::json::parse(R"({"name": "Btn", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "Image"}, {"type": "Counter"},
        {"type": "Button", "onClick": [{"target": {"ref": "self", "component": "Counter"}, "method": "Hit"}]}],
        "id": "self"})"), "btn.json", &canvasObj->transform());
    ASSERT_NE(o, nullptr);
    std::vector<int> order;
    auto* counter = o->GetComponent<Counter>();
    // Stores the count as it stands when this listener runs: 1 if the scene's call came first, 0
    // if it came later.
    o->GetComponent<Button>()->onClick.AddListener([&] { order.push_back(counter->hits); });
    Send(PointerEventType::Down, {540, 960});
    Send(PointerEventType::Up, {540, 960});
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(order, (std::vector<int>{1}));  // the scene's call ran before the code listener
    // "Miss" was never registered for Counter, so loading must throw instead of giving a button
    // whose click does nothing.
    EXPECT_THROW(BuildObject(nlohmann::json::parse(R"({"id": "x", "components": [{"type": "Counter"},
        {"type": "Button", "onClick": [{"target": {"ref": "x", "component": "Counter"}, "method": "Miss"}]}]})"),
                             "bad.json", nullptr),
                 LoadError);
}

TEST_F(UiScene, DragInsideScrollViewScrollsAndCancelsTheButtonClick) {
    SceneObject* view = Box("View", canvasObj, {540, 960}, {400, 400});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = Box("Content", view, {0, 0}, {0, 1000});
    auto* crt = content->GetComponent<RectTransform>();
    crt->SetAnchorMin({0, 1});
    crt->SetAnchorMax({1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 1000});
    scroll->content = crt;
    scroll->movementType = ScrollMovementType::Clamped;
    // Both this and the clamped movement keep the final position exact, so the drag's distance can
    // be compared.
    scroll->inertia = false;  // the release would otherwise fling it further
    SceneObject* item = Box("Item", content, {0, 400}, {300, 100});  // near the content top
    item->AddComponent<Image>();
    int clicks = 0;
    item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    UiSystem::UpdateLayout();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

    glm::vec3 c[4];
    item->GetComponent<RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 are opposite, so half their sum is the item's centre on screen.
    glm::vec2 onItem = (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    Send(PointerEventType::Down, onItem);
    Send(PointerEventType::Move, onItem + glm::vec2(0, 150));
    Send(PointerEventType::Up, onItem + glm::vec2(0, 150));
    // The press began on the button, but the drag went to the scroll view around it, and that
    // cancels the click.
    EXPECT_EQ(clicks, 0);
    // The content follows the pointer by the full 150; the drag threshold is not taken off.
    EXPECT_NEAR(crt->anchoredPosition().y, 150, 1e-3f);
    // 600 units hidden; 150 scrolled from the top.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 150.0f / 600, 1e-4f);
}

TEST_F(UiScene, ScrollNormalizedPositionMaths) {
    auto [scroll, crt] = ScrollView();
    struct Case {
        float set, expectY, expectGet;
    } cases[] = {{1, 0, 1}, {0, 600, 0}, {0.25f, 450, 0.25f}, {-3, 600, 0}, {7, 0, 1}};
    for (auto& c : cases) {
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(crt->anchoredPosition().y, c.expectY, 1e-3f) << c.set;
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.expectGet, 1e-4f) << c.set;
    }
    // Content shorter than the view cannot scroll.
    crt->SetSizeDelta({0, 100});
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(crt->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(UiScene, ElasticOverscrollSettlesBackAndInertiaDecays) {
    auto [scroll, crt] = ScrollView();
    crt->SetAnchoredPosition({0, -200});  // pulled down past the top
    // Steps the component alone, without the engine: 120 steps are two seconds, enough for the
    // spring to come within 0.05 of the edge.
    for (int i = 0; i < 120; ++i) scroll->Step(1.0f / 60);
    EXPECT_NEAR(crt->anchoredPosition().y, 0, 0.05f);

    crt->SetAnchoredPosition({0, 100});
    scroll->velocity = {0, 500};
    scroll->Step(1.0f / 60);
    float moved = crt->anchoredPosition().y - 100;
    EXPECT_GT(moved, 0);
    EXPECT_LT(scroll->velocity.y, 500);
    for (int i = 0; i < 600; ++i) scroll->Step(1.0f / 60);
    // The velocity must reach exactly 0 within ten seconds, not just become small.
    EXPECT_EQ(scroll->velocity.y, 0);
    // The content may not coast past its lower end at 600, apart from the spring's small
    // remainder.
    EXPECT_LE(crt->anchoredPosition().y, 600.05f);
}

TEST_F(UiScene, TransformMovesShowInAnchoredPosition) {
    SceneObject* o = Box("Thing", canvasObj, {100, 100}, {50, 50});
    auto* rt = o->GetComponent<RectTransform>();
    UiSystem::UpdateLayout();
    EXPECT_EQ(glm::vec2(o->transform().position()), glm::vec2(100, 100));
    o->transform().SetPosition({300, 400, 0});  // e.g. a joystick base jumping under the finger
    UiSystem::UpdateLayout();
    // The layout takes the written position over into the anchored one, (-240, -560), instead of
    // putting the object back where it was.
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(300 - 540, 400 - 960));
    EXPECT_EQ(glm::vec2(o->transform().position()), glm::vec2(300, 400));
}

TEST_F(UiScene, VerticalLayoutStacksChildrenAndFitterSizesContent) {
    SceneObject* list = Box("List", canvasObj, {540, 960}, {300, 0});
    auto* g = list->AddComponent<VerticalLayoutGroup>();
    // The first two values are the horizontal padding and the last two the vertical: rows are 300
    // - 10 - 10 = 280 wide, and the list gets 5 above and 5 below them.
    g->padding = {10, 10, 5, 5};
    g->spacing = 4;
    list->AddComponent<ContentSizeFitter>();
    // Heights of 20, 30 and 40. The width of 10 does not last, as the group stretches each row to
    // its own inner width.
    for (int i = 0; i < 3; ++i) Box("Row", list, {0, 0}, {10, 20.0f + float(i) * 10});
    UiSystem::UpdateLayout();
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->size().y, 5 + 20 + 4 + 30 + 4 + 40 + 5);
    auto* second = list->transform().GetChild(1)->sceneObject().GetComponent<RectTransform>();
    EXPECT_EQ(second->size(), glm::vec2(280, 30));
    // Measured from the list's top left corner to the row's centre: x = 10 + 280 / 2 = 150, y =
    // -(5 + 20 + 4 + 30 / 2) = -44.
    EXPECT_EQ(second->anchoredPosition(), glm::vec2(10 + 140, -(5 + 20 + 4 + 15)));
}

TEST_F(UiScene, LayoutAndHitsFollowSiblingMovesAndNewChildren) {
    SceneObject* list = Box("List", canvasObj, {540, 960}, {300, 0});
    list->AddComponent<VerticalLayoutGroup>();
    SceneObject* a = Box("A", list, {0, 0}, {10, 20});
    SceneObject* b = Box("B", list, {0, 0}, {10, 40});
    a->AddComponent<Image>();
    b->AddComponent<Image>();
    UiSystem::UpdateLayout();
    // Gives the y of the row's pivot, which is its middle, counted down from the list's top: B
    // below the 20-high A lies at -(20 + 40 / 2) = -40.
    auto top = [](SceneObject* o) { return o->GetComponent<RectTransform>()->anchoredPosition().y; };
    EXPECT_EQ(top(b), -(20 + 20.0f));
    // A sibling move and an object without components: the layout and the hits follow both.
    b->transform().SetAsFirstSibling();
    SceneObject::Create("Empty", &list->transform());
    UiSystem::UpdateLayout();
    EXPECT_EQ(top(b), -20);
    EXPECT_EQ(top(a), -(40 + 10.0f));
    glm::vec3 c[4];
    b->GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_EQ(&EventSystem::RaycastTop((glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f)->sceneObject(), b);
}

// A pass that keeps an object's layout must hear of any change to what it reads: its own fields,
// its Transform, its parent's rectangle, its object; the hits follow every one.
TEST_F(UiScene, PressesFollowEveryLayoutInputBetweenFrames) {
    SceneObject* panel = Box("Panel", canvasObj, {540, 960}, {400, 200});
    SceneObject* fill = Box("Fill", panel, {0, 0}, {0, 0});
    auto* frt = fill->GetComponent<RectTransform>();
    frt->SetAnchorMin({0, 0});
    frt->SetAnchorMax({1, 1});  // spans the panel
    fill->AddComponent<Image>();
    Record(fill);
    struct Case {
        const char* what;
        std::function<void()> change;
        // Two points on either side of one edge, 10 pixels from it in most rows: a press at on
        // must reach Fill, and one at off must not.
        glm::vec2 on, off;
    };
    // The changes add up, so each row's points depend on the rows before it. The panel starts at
    // 340 to 740 and grows to 240 to 840. Fill's size delta of -200 then leaves 400 (340 to 740),
    // and the move by 100 shifts it to 440 to 840. The pivot on the left edge brings it back to
    // 340 to 740, and halving the anchor span leaves 300 - 200 = 100: 340 to 440.
    std::vector<Case> cases{
        {"as built", [] {}, {730, 960}, {750, 960}},
        {"parent grows", [&] { panel->GetComponent<RectTransform>()->SetSizeDelta({600, 200}); }, {830, 960}, {850, 960}},
        {"own size", [&] { frt->SetSizeDelta({-200, 0}); }, {730, 960}, {750, 960}},
        {"transform moved", [&] { fill->transform().SetLocalPosition({100, 0, 0}); }, {830, 960}, {430, 960}},
        {"pivot", [&] { frt->SetPivot({0, 0.5f}); }, {350, 960}, {750, 960}},  // the anchor reference moves too
        {"anchors", [&] { frt->SetAnchorMax({0.5f, 1}); }, {430, 960}, {450, 960}},
        {"object replaced", [&] {
             // Frees the object that frt points into, so the rows that use frt have to come before
             // this one.
             DestroyImmediate(fill);
             fill = Box("Fill", panel, {0, 0}, {100, 100});
             fill->AddComponent<Image>();
             Record(fill);
         }, {580, 960}, {600, 960}},
    };
    for (const Case& c : cases) {
        c.change();
        for (int pass = 0; pass < 2; ++pass) {  // the second frame changes nothing
            log.clear();
            // No layout call stands between the change and this press: the event handling must
            // bring the rectangles up to date itself.
            Send(PointerEventType::Down, c.on);
            Send(PointerEventType::Up, c.on);
            Send(PointerEventType::Down, c.off);
            Send(PointerEventType::Up, c.off);
            // Exactly 1, because 0 means that neither press landed and 2 that both did.
            EXPECT_EQ(std::count(log.begin(), log.end(), "Fill:down"), 1) << c.what << " pass " << pass;
            EXPECT_EQ(log.front(), "Fill:down") << c.what << " pass " << pass;
        }
    }
}

// ---- The layout pass places only what changed --------------------------------------------------

// What the layout left, bit for bit: every node's rectangle as the pass keeps it for hit tests,
// its Transform's local position and its anchoredPosition.
std::string LayoutOf(Canvas& canvas) {
    std::string out;
    // Appends the raw bytes, so even the smallest rounding difference shows, and so would 0
    // against -0. Pass only plain values here: a pointer or a container would compare addresses
    // instead of contents.
    auto add = [&](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const UiNode& n : canvas.tree().nodes) {
        out += n.object->name;
        add(n.hasArea);
        // The area counts only when the flag says the node has one; the flag itself is compared
        // too.
        if (n.hasArea) add(n.area);
        add(n.transform->localPosition());
        // Null for an object without a RectTransform, such as Holder.
        if (n.rect) add(n.rect->anchoredPosition());
    }
    return out;
}

// One change of each kind the pass hears of, each seen only through its own mark: after it, the
// pass that places what is marked leaves what a pass placing every object leaves, and the change
// moved something (so a missed mark would show).
TEST_F(UiScene, MarkedLayoutIsTheFullLayoutAfterEveryKindOfChange) {
    SceneObject* panel = Box("Panel", canvasObj, {540, 960}, {400, 200});
    SceneObject* fill = Box("Fill", panel, {0, 0}, {0, 0});
    fill->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    SceneObject* corner = Box("Corner", fill, {0, 0}, {20, 20});
    corner->GetComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
    corner->GetComponent<RectTransform>()->SetPivot({1, 1});
    // Inner's layout has to work with a parent that has no rectangle, and later with one that
    // gains and loses it.
    SceneObject* holder = SceneObject::Create("Holder", &panel->transform());  // no rectangle of its own
    SceneObject* inner = Box("Inner", holder, {10, 0}, {30, 30});
    SceneObject* hidden = Box("Hidden", panel, {0, 0}, {0, 0});
    hidden->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    Box("Deep", hidden, {0, 0}, {10, 10})->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
    // Stays inactive until the last case, which checks that Hidden and Deep catch up with a resize
    // they slept through.
    hidden->SetActive(false);
    SceneObject* list = Box("List", canvasObj, {540, 400}, {300, 0});
    list->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    list->AddComponent<ContentSizeFitter>();
    SceneObject* row = Box("Row", list, {0, 0}, {10, 20});
    Box("Below", list, {0, 0}, {10, 20});
    Box("Tag", row, {0, 0}, {5, 5})->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
    // On the screen's right edge: the only object a resize of the screen moves.
    Box("Edge", canvasObj, {540, 960}, {40, 40})->GetComponent<RectTransform>()->SetAnchors({1, 0.5f}, {1, 0.5f});
    auto rt = [](SceneObject* o) { return o->GetComponent<RectTransform>(); };
    Canvas& canvas = *canvasObj->GetComponent<Canvas>();

    struct Case {
        const char* what;  // the mark that carries it
        std::function<void()> change;
    };
    // The order matters, as the changes build on each other: the rectangle is removed after it was
    // added, and Inner moves under Corner just before Corner is destroyed, which takes Inner
    // along. No later case may use either of them.
    std::vector<Case> cases{
        {"own size: setter", [&] { rt(fill)->SetSizeDelta({-100, 0}); }},
        {"own pivot: setter", [&] { rt(fill)->SetPivot({0, 0}); }},
        {"own anchors: setter", [&] { rt(corner)->SetAnchors({0, 0}, {0, 0}); }},
        {"transform written: reconciles", [&] { corner->transform().SetLocalPosition({7, 8, 0}); }},
        {"parent resized: children marked", [&] { rt(panel)->SetSizeDelta({600, 300}); }},
        {"screen resized: the root's setter", [&] { Screen::width = 720; }},
        {"rectangle added: rebuilt", [&] {
             auto* h = holder->AddComponent<RectTransform>();
             h->SetSizeDelta({50, 50});
             h->SetPivot({0, 0});  // the child's anchor point moves off the origin
         }},
        {"rectangle removed: rebuilt", [&] { DestroyImmediate(holder->GetComponent<RectTransform>()); }},
        {"child added: rebuilt", [&] { Box("New", fill, {3, 3}, {4, 4}); }},
        {"reparented: rebuilt", [&] { inner->transform().SetParent(&corner->transform(), false); }},
        {"child destroyed: rebuilt", [&] { DestroyImmediate(corner); }},
        {"group child grows: groups always lay out", [&] { rt(row)->SetSizeDelta({10, 60}); }},
        {"parent resized while inactive, then activated", [&] {
             rt(panel)->SetSizeDelta({200, 100});
             // Lays out while Hidden is inactive, so the panel's change has already been handled
             // when Hidden wakes up. Without this call the resize would still be pending and would
             // place Hidden anyway.
             UiSystem::UpdateLayout();
             hidden->SetActive(true);
         }},
    };
    UiSystem::UpdateLayout();
    for (const Case& c : cases) {
        // Settles the layout first, so that the difference from before comes from this case's
        // change alone.
        UiSystem::UpdateLayout();
        std::string before = LayoutOf(canvas);
        c.change();
        UiSystem::UpdateLayout();
        // Has to be taken before the full pass below, which places everything again and would hide
        // a missed mark.
        std::string marked = LayoutOf(canvas);
        RelayoutAllUi();
        EXPECT_EQ(marked, LayoutOf(canvas)) << c.what;
        EXPECT_NE(marked, before) << c.what << ": the change should move something";
    }
}

// Shrinks its rectangle to nothing when pressed: the release in the same frame misses it.
struct Shrinker : Component, IPointerDownHandler, IPointerClickHandler {
    int clicks = 0;
    // Takes effect while the frame's events are still being handled, so a release queued behind
    // the press is tested against the empty rectangle.
    void OnPointerDown(PointerEventData&) override { GetComponent<RectTransform>()->SetSizeDelta({0, 0}); }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(UiScene, HitsAfterAHandlerRanSeeWhatItChanged) {
    SceneObject* o = Box("Shrinks", canvasObj, {540, 960}, {200, 200});
    o->AddComponent<Image>();
    auto* s = o->AddComponent<Shrinker>();
    // The point is (60, 40) off the centre: inside the 200x200 box, but outside once it has
    // shrunk.
    Input::Queue({PointerEventType::Down, {600, 1000}, 0});
    Input::Queue({PointerEventType::Up, {600, 1000}, 0});
    eng.Step(1.0f / 60);
    EXPECT_EQ(s->clicks, 0);
    o->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
    Send(PointerEventType::Up, {600, 1000});  // a release without a press does nothing
    // Only the press this time, in a frame of its own, so the size can be restored before the
    // release arrives.
    Input::Queue({PointerEventType::Down, {600, 1000}, 0});
    eng.Step(1.0f / 60);
    o->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
    Send(PointerEventType::Up, {600, 1000});
    EXPECT_EQ(s->clicks, 1);  // restored before the release: a click
}

TEST_F(UiScene, FilledImageDrawsItsShare) {
    SceneObject* o = Box("Bar", canvasObj, {540, 960}, {200, 20});
    auto* img = o->AddComponent<Image>();
    img->type = ImageType::Filled;
    struct Case {
        float amount;
        int origin;
        float x, w;
    } cases[] = {{0.25f, 0, -100, 50}, {0.25f, 1, 50, 50}, {1.5f, 0, -100, 200}, {-1, 0, -100, 0}};
    for (auto& c : cases) {
        img->fillAmount = c.amount;
        img->fillOrigin = c.origin;
        Rect r;
        glm::vec4 uv;
        img->DrawnArea(r, uv);
        EXPECT_FLOAT_EQ(r.x, c.x) << c.amount;
        EXPECT_FLOAT_EQ(r.width, c.w) << c.amount;
    }
    RenderList list;
    // The image is still active and enabled, so only the empty fill keeps it out of the list.
    img->fillAmount = 0;
    UiSystem::Draw(list);
    EXPECT_TRUE(list.uiCommands().empty());  // an empty bar draws nothing
}

}  // namespace
