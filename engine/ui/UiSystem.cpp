#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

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
#include "engine/ui/UiSystemInternal.h"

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
// The passes' scratch arrays, kept for their capacity, and the UI's overlay source; one per engine.
struct UiScratch : EngineState {
    std::vector<Canvas*> roots;        // RootCanvases' answer
    std::vector<Canvas*> walkRoots;    // copies of it: visits may enable or disable canvases
    std::vector<Canvas*> layoutRoots;
    RenderList list;                   // for walks that draw nothing
    int overlayId = 0;
    bool workUnseen = false;  // SetWorkUnseen
};
UiScratch& Scratch() { return State<UiScratch>(); }

// Root canvases by sorting order, then in the order they became live. Valid until the next call.
const std::vector<Canvas*>& RootCanvases() {
    std::vector<Canvas*>& roots = Scratch().roots;
    roots.clear();
    for (Canvas* c : Canvas::Live())
        if (c->isRootCanvas()) roots.push_back(c);
    // Insertion sort: stable like std::stable_sort, without its buffer allocation each frame.
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t j = i; j > 0 && roots[j]->sortingOrder < roots[j - 1]->sortingOrder; --j) std::swap(roots[j], roots[j - 1]);
    return roots;
}

template <class T>
T* LiveOrNull(T* c) {
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// Graphic's own Raycast (a point in the rectangle), which the hit test may compute itself.
bool PlainHit(const Graphic& g) {
    const std::type_info& t = typeid(g);
    return t == typeid(Graphic) || t == typeid(Image) || t == typeid(Text);
}

// Looks up what the passes need on the object; its graphics go to the end of `graphics`.
void Describe(SceneObject& o, UiNode& n, std::vector<UiTree::Drawn>& graphics) {
    n.object = &o;
    n.transform = &o.transform();
    n.rect = o.GetComponent<RectTransform>();
    n.fitter = n.rect ? n.rect->sizeFitter() : nullptr;
    n.layout = n.rect ? n.rect->layoutGroup() : nullptr;
    n.group = o.GetComponent<CanvasGroup>();
    n.mask = o.GetComponent<RectMask2D>();
    n.firstGraphic = int(graphics.size());
    for (Component* c : o.components())
        if (auto* g = TypeCast<Graphic>(c)) graphics.push_back({g, PlainHit(*g)});
    n.graphicCount = int(graphics.size()) - n.firstGraphic;
}

// Appends the description of t's subtree. Its objects are watched from here on, and each is
// placed at the next layout pass (its parent may be another now).
void Build(UiTree& tree, Transform& t, int parent) {
    int k = int(tree.nodes.size());
    UiNode& n = tree.nodes.emplace_back();
    Describe(t.sceneObject(), n, tree.graphics);
    n.parent = parent;
    if (n.rect) n.rect->MarkLayoutDirty();
    t.sceneObject().WatchStructure();
    for (int i = 0; i < t.childCount(); ++i) Build(tree, *t.GetChild(i), k);
    tree.nodes[size_t(k)].end = int(tree.nodes.size());
}

UiTree& TreeOf(Canvas& c) {
    UiTree& tree = c.tree();
    if (tree.version == SceneObject::watchedStructureVersion) return tree;
    tree.nodes.clear();
    tree.graphics.clear();
    Build(tree, c.transform(), -1);
    tree.version = SceneObject::watchedStructureVersion;
    tree.sized = false;
    return tree;
}

// The layout of one object: size fitter, placement, then its layout group (which places the
// children before they are visited). parent: the parent's rectangle, null without one. Returns
// the object's own size.
glm::vec2 LayoutObject(RectTransform& rt, ContentSizeFitter* fitter, VerticalLayoutGroup* layout, Transform& t,
                       const Rect* parent, bool root) {
    if (auto* f = LiveOrNull(fitter)) f->Fit();
    glm::vec2 size;
    if (root) {
        rt.Apply();  // a root canvas finds its parent itself
        size = rt.size();
    } else {
        rt.ApplyIn(parent, t);
        size = rt.SizeIn(parent ? parent->size() : glm::vec2(0));
    }
    if (auto* g = LiveOrNull(layout)) g->SetLayout();
    return size;
}

// Visits the tree's active objects depth first, parents before children, siblings in order:
// visit(node index, parent node or null at the root).
template <class Visit>
void WalkActive(UiTree& tree, Visit&& visit) {
    std::vector<UiNode>& nodes = tree.nodes;
    for (int k = 0; k < int(nodes.size());) {
        UiNode& n = nodes[size_t(k)];
        const bool root = k == 0;
        if (!root && !n.object->activeSelf()) {
            k = n.end;
            continue;
        }
        visit(k, root ? nullptr : &nodes[size_t(n.parent)]);
        ++k;
    }
}

// Leaves the node its rectangle (none: has false); true when that differs from the last one.
bool NoteArea(UiNode& n, bool has, const Rect& area) {
    bool changed = has != n.hasArea || (has && std::memcmp(&area, &n.area, sizeof area) != 0);
    n.hasArea = has;
    n.area = has ? area : Rect{};
    return changed;
}

// The children of node k are placed in its rectangle: marked when it changes.
void MarkChildren(UiTree& tree, int k) {
    for (int c = k + 1; c < tree.nodes[size_t(k)].end; c = tree.nodes[size_t(c)].end)
        if (RectTransform* rt = tree.nodes[size_t(c)].rect) rt->MarkLayoutDirty();
}

// The layout pass over one root canvas. An object is placed when marked, at the root (the screen
// may have changed) and with a live size fitter or layout group (they read texts and children);
// all: every object, marked or not.
void LayoutTree(UiTree& tree, bool all) {
    WalkActive(tree, [&](int k, const UiNode* p) {
        UiNode& n = tree.nodes[size_t(k)];
        if (!n.rect) {
            if (NoteArea(n, false, {})) MarkChildren(tree, k);
            return;
        }
        bool always = !p || LiveOrNull(n.fitter) || LiveOrNull(n.layout);
        if (!all && !always && !n.rect->layoutDirty()) return;
        const Rect* parent = p && p->hasArea ? &p->area : nullptr;
        n.size = LayoutObject(*n.rect, n.fitter, n.layout, *n.transform, parent, !p);
        n.rect->ClearLayoutDirty();
        if (NoteArea(n, true, n.rect->RectOfSize(n.size))) MarkChildren(tree, k);
    });
}

void LayOut(bool all) {
    std::vector<Canvas*>& roots = Scratch().layoutRoots;  // a copy: callbacks may enable or disable canvases
    roots = RootCanvases();
    for (Canvas* c : roots) {
        c->UpdateRoot();
        UiTree& tree = TreeOf(*c);
        LayoutTree(tree, all);
        tree.sized = true;
    }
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

// Applies the object's CanvasGroup and RectMask2D to what it inherited; own holds its clip.
UiInherited Own(CanvasGroup* group, RectMask2D* mask, RectTransform* rt, UiInherited in, glm::vec4& own) {
    if (auto* g = LiveOrNull(group)) {
        in.alpha *= g->alpha;
        in.hittable &= g->blocksRaycasts;
    }
    if (LiveOrNull(mask) && rt) {
        ScreenBox(*rt, own);
        if (in.clip) own = Intersect(own, *in.clip);
        in.clip = &own;
    }
    return in;
}

// Visits the live graphics under a root canvas in draw order: visit(graphic, context, hittable,
// node, plainHit); node is null unless the last layout pass left the object its size.
// kHitsOnly: only those that take pointer hits.
template <class F, bool kHitsOnly>
struct Walker {
    UiTree& tree;
    F& visit;
    RenderList& list;
    float scale;

    void Graphics(const UiTree::Drawn* graphics, int count, const UiInherited& in, const UiNode* node) {
        if (kHitsOnly && !in.hittable) return;
        UiDrawContext ctx{list, in.clip, in.alpha, scale};
        for (int i = 0; i < count; ++i) {
            Graphic* g = graphics[i].graphic;
            if (kHitsOnly && !g->raycastTarget) continue;
            if (g->isActiveAndEnabled() && g->rectTransform())
                visit(*g, ctx, in.hittable && g->raycastTarget, node, graphics[i].plainHit);
        }
    }

    void Walk() {
        WalkActive(tree, [this](int k, const UiNode* p) {
            UiNode& n = tree.nodes[size_t(k)];
            n.inherited = Own(n.group, n.mask, n.rect, p ? p->inherited : UiInherited{nullptr, 1, true}, n.clip);
            Graphics(tree.graphics.data() + n.firstGraphic, n.graphicCount, n.inherited, tree.sized ? &n : nullptr);
        });
    }
};

template <bool kHitsOnly = false, class F>
void WalkGraphics(F&& visit, RenderList* list) {
    UiScratch& s = Scratch();
    std::vector<Canvas*>& roots = s.walkRoots;
    roots = RootCanvases();
    for (Canvas* c : roots) {
        Walker<F, kHitsOnly> w{TreeOf(*c), visit, list ? *list : s.list, c->scaleFactor()};
        w.Walk();
    }
}
}  // namespace

void UiSystem::UpdateLayout() { LayOut(false); }

void RelayoutAllUi() { LayOut(true); }

void UiSystem::ForEachGraphic(const std::function<void(Graphic&, const UiDrawContext&, bool)>& visit, RenderList* list) {
    WalkGraphics([&](Graphic& g, const UiDrawContext& ctx, bool hittable, const UiNode*, bool) { visit(g, ctx, hittable); },
                 list);
}

void UiSystem::Draw(RenderList& list) {
    UpdateLayout();
    WalkGraphics([](Graphic& g, const UiDrawContext& ctx, bool, const UiNode*, bool) { g.Populate(ctx); }, &list);
}

void CollectUiHits(const glm::vec2& screen, bool settled, std::vector<Graphic*>& out) {
    out.clear();
    WalkGraphics<true>(
        [&](Graphic& g, const UiDrawContext& ctx, bool hittable, const UiNode* n, bool plainHit) {
            if (!hittable) return;
            if (ctx.clip) {
                const glm::vec4& c = *ctx.clip;
                if (screen.x < c.x || screen.y < c.y || screen.x > c.x + c.z || screen.y > c.y + c.w) return;
            }
            // Settled, Graphic::Raycast's Apply would change nothing and size() is the pass's.
            RectTransform* rt = g.rectTransform();
            glm::vec2 local;
            bool hit = settled && n && plainHit && rt == n->rect
                           ? ScreenPointToLocalPoint(n->transform->localToWorldMatrix(), screen, local) &&
                                 n->area.Contains(local)
                           : g.Raycast(screen);
            if (hit) out.push_back(&g);
        },
        nullptr);
}

void UiSystem::Install(Engine& engine) {
    EventSystem::Install(engine);
    int& overlayId = Scratch().overlayId;
    if (overlayId) RenderSystem::RemoveOverlaySource(overlayId);
    overlayId = RenderSystem::AddOverlaySource([](RenderList& list) { Draw(list); });
    // Drawn frames lay out in Draw; others only when asked, or here when told to work unseen.
    engine.AddHook(Phase::Render, [](float) {
        if (!RenderSystem::drawFrames && Scratch().workUnseen) UpdateLayout();
    });
}

bool UiSystem::Seen() { return RenderSystem::drawFrames || Scratch().workUnseen; }

void UiSystem::SetWorkUnseen(bool on) { Scratch().workUnseen = on; }

void RegisterUiTypes() {
    RegisterRecord<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    RegisterComponent<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_);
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
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("bestFit", &Text::bestFit)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
    RegisterComponent<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("isDefault", &Button::isDefault)
        .Field("onClick", &Button::onClick);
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

