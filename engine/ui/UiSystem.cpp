#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/io/Registry.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {
// Enumeration names as written in scene files.
#define VORREL_ENUM_NAMES(E, ...)                                              \
    template <>                                                                \
    struct EnumNames<E> {                                                      \
        static const std::vector<std::pair<const char*, E>>& list() {          \
            static const std::vector<std::pair<const char*, E>> names{__VA_ARGS__}; \
            return names;                                                      \
        }                                                                      \
    };
VORREL_ENUM_NAMES(ImageType, {"Simple", ImageType::Simple}, {"Filled", ImageType::Filled})
VORREL_ENUM_NAMES(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical})
VORREL_ENUM_NAMES(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                  {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                  {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                  {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                  {"LowerRight", TextAnchor::LowerRight})
VORREL_ENUM_NAMES(HorizontalWrapMode, {"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow})
VORREL_ENUM_NAMES(ScrollMovementType, {"Unrestricted", ScrollMovementType::Unrestricted},
                  {"Elastic", ScrollMovementType::Elastic}, {"Clamped", ScrollMovementType::Clamped})
VORREL_ENUM_NAMES(FitMode, {"Unconstrained", FitMode::Unconstrained}, {"PreferredSize", FitMode::PreferredSize})
#undef VORREL_ENUM_NAMES
}  // namespace engine

namespace engine {

namespace {
// Root canvases by sorting order, then in the order they became live. Valid until the next call.
const std::vector<Canvas*>& RootCanvases() {
    static std::vector<Canvas*> roots;
    roots.clear();
    for (Canvas* c : Canvas::Live())
        if (c->isRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

template <class T>
T* Live(SceneObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

template <class T>
T* LiveOrNull(T* c) {
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

void LayoutNode(Transform& t) {
    SceneObject& o = t.sceneObject();
    if (auto* rt = o.GetComponent<RectTransform>()) {
        if (auto* f = LiveOrNull(rt->sizeFitter())) f->Fit();
        rt->Apply();
        if (auto* g = LiveOrNull(rt->layoutGroup())) g->SetLayout();
    } else {
        if (auto* f = Live<ContentSizeFitter>(o)) f->Fit();
        if (auto* g = Live<VerticalLayoutGroup>(o)) g->SetLayout();
    }
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->sceneObject().activeSelf()) LayoutNode(*t.GetChild(i));
}

bool ScreenBox(RectTransform& rt, glm::vec4& box) {
    glm::vec3 c[4];
    rt.GetWorldCorners(c);
    glm::vec2 lo(c[0]), hi(c[0]);
    for (auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    box = {lo, hi - lo};
    return true;
}

glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    glm::vec2 lo = glm::max(glm::vec2(a), glm::vec2(b));
    glm::vec2 hi = glm::min(glm::vec2(a) + glm::vec2(a.z, a.w), glm::vec2(b) + glm::vec2(b.z, b.w));
    return {lo, glm::max(hi - lo, glm::vec2(0))};
}

struct Walker {
    const std::function<void(Graphic&, const UiDrawContext&, bool)>& visit;
    RenderList& list;
    float scale;
    void Visit(Transform& t, const glm::vec4* clip, float alpha, bool hittable) {
        SceneObject& o = t.sceneObject();
        if (auto* g = Live<CanvasGroup>(o)) {
            alpha *= g->alpha;
            hittable &= g->blocksRaycasts;
        }
        glm::vec4 own;
        if (auto* m = Live<RectMask2D>(o); m && o.GetComponent<RectTransform>()) {
            ScreenBox(*o.GetComponent<RectTransform>(), own);
            if (clip) own = Intersect(own, *clip);
            clip = &own;
        }
        UiDrawContext ctx{list, clip, alpha, scale};
        for (Component* c : o.components())
            if (auto* g = TypeCast<Graphic>(c); g && g->isActiveAndEnabled() && g->rectTransform())
                visit(*g, ctx, hittable && g->raycastTarget);
        for (int i = 0; i < t.childCount(); ++i)
            if (t.GetChild(i)->sceneObject().activeSelf()) Visit(*t.GetChild(i), clip, alpha, hittable);
    }
};

int overlayId = 0;
}  // namespace

void UiSystem::UpdateLayout() {
    static std::vector<Canvas*> roots;  // a copy: callbacks below may enable or disable canvases
    roots = RootCanvases();
    for (Canvas* c : roots) {
        c->UpdateRoot();
        LayoutNode(c->transform());
    }
}

void UiSystem::ForEachGraphic(const std::function<void(Graphic&, const UiDrawContext&, bool)>& visit, RenderList* list) {
    static RenderList scratch;
    static std::vector<Canvas*> roots;
    roots = RootCanvases();
    for (Canvas* c : roots) {
        Walker w{visit, list ? *list : scratch, c->scaleFactor()};
        w.Visit(c->transform(), nullptr, 1, true);
    }
}

void UiSystem::Draw(RenderList& list) {
    UpdateLayout();
    ForEachGraphic([](Graphic& g, const UiDrawContext& ctx, bool) { g.Populate(ctx); }, &list);
}

void UiSystem::Install(Engine& engine) {
    EventSystem::Install(engine);
    if (overlayId) RenderSystem::RemoveOverlaySource(overlayId);
    overlayId = RenderSystem::AddOverlaySource([](RenderList& list) { Draw(list); });
    // Without frames to draw, layout still has to run for pointer hits.
    engine.AddHook(Phase::Render, [](float) {
        if (!RenderSystem::drawFrames) UpdateLayout();
    });
}

void RegisterUiTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterRecord<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    RegisterComponent<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    RegisterComponent<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    RegisterComponent<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    RegisterComponent<RectMask2D>("RectMask2D");
    RegisterComponent<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    RegisterComponent<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in scene files
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
    RegisterComponent<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("bold", &Text::bold)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("horizontalOverflow", &Text::horizontalOverflow);
    RegisterComponent<Button>("Button").Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
    RegisterComponent<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
    RegisterComponent<LayoutElement>("LayoutElement")
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("ignoreLayout", &LayoutElement::ignoreLayout);
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Field("padding", &VerticalLayoutGroup::padding)
        .Field("spacing", &VerticalLayoutGroup::spacing)
        .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
        .Field("childAlignment", &VerticalLayoutGroup::childAlignment);
    RegisterComponent<ContentSizeFitter>("ContentSizeFitter").Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine

