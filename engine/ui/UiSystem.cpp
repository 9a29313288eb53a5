#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "engine/core/BitCast.h"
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
    UiTree before;                     // TreeOf's arrays swap back and forth with it
    RenderList list;                   // for walks that draw nothing
    uint64_t lastAreaStamp = 0;
    int overlayId = 0;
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

// Whether Describe would find on the node's object what it found at the build.
bool SameComponents(const UiTree& tree, const UiNode& n) {
    const std::vector<Component*>& comps = n.object->components();
    if (int(comps.size()) != n.componentCount) return false;
    bool live = true;
    for (int i = 0; i < n.componentCount; ++i) {
        if (comps[size_t(i)]->id() != tree.componentIds[size_t(n.firstComponent + i)]) return false;
        live &= comps[size_t(i)]->isActiveAndEnabled();
    }
    if (live) return true;  // a component being destroyed is never live
    // One may be on its way out, which GetComponent no longer finds: look again (Describe's
    // look-ups; its graphics do not skip such components).
    const SceneObject& o = *n.object;
    RectTransform* rt = o.GetComponent<RectTransform>();
    return rt == n.rect && (rt ? o.GetComponent<ContentSizeFitter>() : nullptr) == n.fitter &&
           (rt ? o.GetComponent<VerticalLayoutGroup>() : nullptr) == n.layout && o.GetComponent<CanvasGroup>() == n.group &&
           o.GetComponent<RectMask2D>() == n.mask;
}

// Whether the nodes still describe the objects under the canvas: the same children in the same
// order with the same components. Preorder, so a node is read only after its parent found it.
bool StillDescribes(const UiTree& tree) {
    if (tree.nodes.empty()) return false;
    for (int k = 0; k < int(tree.nodes.size()); ++k) {
        const UiNode& n = tree.nodes[size_t(k)];
        if (!SameComponents(tree, n)) return false;
        const Transform& t = *n.transform;
        int c = k + 1;
        for (int i = 0; i < t.childCount(); ++i, c = tree.nodes[size_t(c)].end)
            if (c >= n.end || tree.nodes[size_t(c)].id != t.GetChild(i)->id()) return false;
        if (c != n.end) return false;
    }
    return true;
}

// Appends the description of t's subtree. before: the tree as it was; o: the node there with t's
// id, or -1. A description is copied when the object's components are the same, and children are
// matched by id in order, so a change to a few objects looks up only those.
void Build(UiTree& tree, const UiTree& before, Transform& t, int parent, int o) {
    int k = int(tree.nodes.size());
    if (o >= 0 && SameComponents(before, before.nodes[size_t(o)])) {
        const UiNode& from = before.nodes[size_t(o)];
        tree.nodes.push_back(from);
        UiNode& n = tree.nodes.back();
        auto graphics = before.graphics.begin() + from.firstGraphic;
        n.firstGraphic = int(tree.graphics.size());
        tree.graphics.insert(tree.graphics.end(), graphics, graphics + from.graphicCount);
        auto ids = before.componentIds.begin() + from.firstComponent;
        n.firstComponent = int(tree.componentIds.size());
        tree.componentIds.insert(tree.componentIds.end(), ids, ids + from.componentCount);
    } else {
        tree.nodes.emplace_back();
        UiNode& n = tree.nodes.back();
        Describe(t.sceneObject(), n, tree.graphics);
        n.id = t.id();
        n.firstComponent = int(tree.componentIds.size());
        for (Component* c : t.sceneObject().components()) tree.componentIds.push_back(c->id());
        n.componentCount = int(tree.componentIds.size()) - n.firstComponent;
    }
    tree.nodes[size_t(k)].parent = parent;
    int next = o >= 0 ? o + 1 : 0, last = o >= 0 ? before.nodes[size_t(o)].end : 0;  // o's children not yet passed
    for (int i = 0; i < t.childCount(); ++i) {
        Transform& child = *t.GetChild(i);
        int match = -1;
        for (int m = next; m < last; m = before.nodes[size_t(m)].end)
            if (before.nodes[size_t(m)].id == child.id()) {
                match = m;
                next = before.nodes[size_t(m)].end;
                break;
            }
        Build(tree, before, child, k, match);
    }
    tree.nodes[size_t(k)].end = int(tree.nodes.size());
}

UiTree& TreeOf(Canvas& c) {
    UiTree& tree = c.tree();
    if (tree.version == SceneObject::structureVersion && !tree.stale) return tree;
    if (tree.stale || !StillDescribes(tree)) {
        UiTree& before = Scratch().before;
        std::swap(before.nodes, tree.nodes);
        std::swap(before.graphics, tree.graphics);
        std::swap(before.componentIds, tree.componentIds);
        tree.nodes.clear();
        tree.graphics.clear();
        tree.componentIds.clear();
        bool same = !before.nodes.empty() && before.nodes[0].id == c.transform().id();
        Build(tree, before, c.transform(), -1, same ? 0 : -1);
        tree.stale = tree.sized = false;
    }
    tree.version = SceneObject::structureVersion;
    return tree;
}

// Whether node k's children are, in order, the transform's children now. Only sibling moves and
// new objects without components get past structureVersion; such an object changes no layout or
// drawing, but the walks still visit what is there.
bool ChildrenMatch(const UiTree& tree, int k) {
    const UiNode& n = tree.nodes[size_t(k)];
    const Transform& t = *n.transform;
    int c = k + 1;
    for (int i = 0; i < t.childCount(); ++i, c = tree.nodes[size_t(c)].end)
        if (c >= n.end || tree.nodes[size_t(c)].transform != t.GetChild(i)) return false;
    return c == n.end;
}

// The layout of one object: size fitter, placement, then its layout group (which places the
// children before they are visited). parent: the parent's rectangle, null without one. Returns
// the object's own size, or false without a RectTransform.
bool LayoutObject(RectTransform* rt, ContentSizeFitter* fitter, VerticalLayoutGroup* layout, Transform& t,
                  const Rect* parent, bool root, glm::vec2& size) {
    if (!rt) return false;
    if (auto* f = LiveOrNull(fitter)) f->Fit();
    if (root) {
        rt->Apply();  // a root canvas finds its parent itself
        size = rt->size();
    } else {
        rt->ApplyIn(parent, t);
        size = rt->SizeIn(parent ? parent->size() : glm::vec2(0));
    }
    if (auto* g = LiveOrNull(layout)) g->SetLayout();
    return true;
}

// For children the cached tree does not describe: looks every component up on the object.
void LayoutLookedUp(Transform& t, const Rect* parent) {
    RectTransform* rt = t.sceneObject().GetComponent<RectTransform>();
    glm::vec2 size;
    Rect own;
    bool has = LayoutObject(rt, rt ? rt->sizeFitter() : nullptr, rt ? rt->layoutGroup() : nullptr, t, parent, false, size);
    if (has) own = rt->RectOfSize(size);
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->sceneObject().activeSelf()) LayoutLookedUp(*t.GetChild(i), has ? &own : nullptr);
}

uint64_t Bits(glm::vec2 v) { return BitCast<uint64_t>(v); }
uint32_t Bits(float f) { return BitCast<uint32_t>(f); }

UiPlaceKey PlaceKey(const RectTransform& rt, const Transform& t, uint64_t parentArea) {
    return {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta, t.localPosition(), rt.placements(),
            parentArea};
}

// Whether the key's fields are the object's now, bit for bit.
bool SameKey(const UiPlaceKey& k, const RectTransform& rt, const Transform& t, uint64_t parentArea) {
    glm::vec3 local = t.localPosition();
    uint64_t diff = (Bits(rt.anchorMin) ^ Bits(k.anchorMin)) | (Bits(rt.anchorMax) ^ Bits(k.anchorMax)) |
                    (Bits(rt.pivot) ^ Bits(k.pivot)) | (Bits(rt.anchoredPosition) ^ Bits(k.anchoredPosition)) |
                    (Bits(rt.sizeDelta) ^ Bits(k.sizeDelta)) | (Bits(glm::vec2(local)) ^ Bits(glm::vec2(k.local))) |
                    (Bits(local.z) ^ Bits(k.local.z)) | (rt.placements() ^ k.placements) | (parentArea ^ k.parentArea);
    return diff == 0;
}

// Gives the node a new areaStamp when its rectangle differs from the one it had.
void NoteArea(UiNode& n, bool hasArea, const Rect& area) {
    uint64_t& lastStamp = Scratch().lastAreaStamp;
    auto bits = [](const Rect& r) { return BitCast<std::array<uint32_t, 4>>(r); };
    if (hasArea != n.hasArea || (hasArea && bits(area) != bits(n.area)) || n.areaStamp == 0) n.areaStamp = ++lastStamp;
    n.hasArea = hasArea;
    if (hasArea) n.area = area;
}

// The layout of a plain object (no live fitter or layout group, not the root): kept while what it
// reads is as the last placement left it, when placing again would have changed nothing.
void PlacePlain(UiNode& n, const Rect* parent, uint64_t parentArea) {
    if (n.keyed && SameKey(n.placed, *n.rect, *n.transform, parentArea)) return;
    n.rect->ApplyIn(parent, *n.transform);
    n.size = n.rect->SizeIn(parent ? parent->size() : glm::vec2(0));
    NoteArea(n, true, n.rect->RectOfSize(n.size));
    n.placed = PlaceKey(*n.rect, *n.transform, parentArea);
    n.keyed = n.rect->PlacedIn(parent, *n.transform);
}

// Visits the tree's active objects depth first, parents before children, siblings in order:
// visit(node, parent node or null at the root). Where an object's children are not the ones the
// tree recorded (sibling moves, new empty objects), each active child is handed to
// lookedUp(child, node) for the slow walk and the tree is marked for rebuilding.
template <class Visit, class LookedUp>
void WalkActive(UiTree& tree, Visit&& visit, LookedUp&& lookedUp) {
    std::vector<UiNode>& nodes = tree.nodes;
    for (int k = 0; k < int(nodes.size());) {
        UiNode& n = nodes[size_t(k)];
        const bool root = k == 0;
        if (!root && !n.object->activeSelf()) {
            k = n.end;
            continue;
        }
        visit(n, root ? nullptr : &nodes[size_t(n.parent)]);
        if (ChildrenMatch(tree, k)) {
            ++k;
            continue;
        }
        tree.stale = true;
        for (int i = 0; i < n.transform->childCount(); ++i)
            if (Transform* c = n.transform->GetChild(i); c->sceneObject().activeSelf()) lookedUp(*c, n);
        k = n.end;
    }
}

// The layout pass over one root canvas.
void LayoutTree(UiTree& tree) {
    WalkActive(
        tree,
        [](UiNode& n, const UiNode* p) {
            const Rect* parent = p && p->hasArea ? &p->area : nullptr;
            if (n.rect && p && !LiveOrNull(n.fitter) && !LiveOrNull(n.layout)) {
                PlacePlain(n, parent, parent ? p->areaStamp : 0);
            } else {
                n.keyed = false;
                bool has = LayoutObject(n.rect, n.fitter, n.layout, *n.transform, parent, !p, n.size);
                NoteArea(n, has, has ? n.rect->RectOfSize(n.size) : Rect{});
            }
        },
        [](Transform& child, const UiNode& n) { LayoutLookedUp(child, n.hasArea ? &n.area : nullptr); });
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
// node, plainHit); node is null unless the tree describes the object and has its layout size.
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

    // For children the cached tree does not describe: looks every component up.
    void LookedUp(Transform& t, UiInherited in) {
        UiNode n;
        std::vector<UiTree::Drawn> graphics;
        Describe(t.sceneObject(), n, graphics);
        glm::vec4 own;
        in = Own(n.group, n.mask, n.rect, in, own);
        Graphics(graphics.data(), n.graphicCount, in, nullptr);
        for (int i = 0; i < t.childCount(); ++i)
            if (t.GetChild(i)->sceneObject().activeSelf()) LookedUp(*t.GetChild(i), in);
    }

    void Walk() {
        WalkActive(
            tree,
            [this](UiNode& n, const UiNode* p) {
                n.inherited = Own(n.group, n.mask, n.rect, p ? p->inherited : UiInherited{nullptr, 1, true}, n.clip);
                Graphics(tree.graphics.data() + n.firstGraphic, n.graphicCount, n.inherited, tree.sized ? &n : nullptr);
            },
            [this](Transform& child, const UiNode& n) { LookedUp(child, n.inherited); });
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

void UiSystem::UpdateLayout() {
    std::vector<Canvas*>& roots = Scratch().layoutRoots;  // a copy: callbacks may enable or disable canvases
    roots = RootCanvases();
    for (Canvas* c : roots) {
        c->UpdateRoot();
        UiTree& tree = TreeOf(*c);
        LayoutTree(tree);
        tree.sized = !tree.stale;
    }
}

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
    // Without frames to draw, layout still has to run for pointer hits.
    engine.AddHook(Phase::Render, [](float) {
        if (!RenderSystem::drawFrames) UpdateLayout();
    });
}

void RegisterUiTypes() {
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

