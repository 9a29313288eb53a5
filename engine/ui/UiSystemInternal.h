#pragma once
// Internal to the UI passes. Per root canvas, the objects under it in depth-first order with the
// components the passes look up on them, so a frame's walks do no component searches. The objects
// are watched (SceneObject::WatchStructure): the tree is rebuilt when one of them gains or loses a
// component, a child or its parent, or changes sibling order. Between rebuilds the layout pass
// places only objects whose RectTransform is marked dirty (its setters, a write of its Transform,
// its parent's new rectangle, a rebuild).
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class RectMask2D;
class SceneObject;
class Transform;
class VerticalLayoutGroup;

// What a subtree inherits when drawn: its clip (null: none), fade and whether it takes pointer hits.
struct UiInherited {
    const glm::vec4* clip = nullptr;
    float alpha = 1;
    bool hittable = true;
};

struct UiNode {
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    // The object's first of each (live or not), as GetComponent finds them.
    RectTransform* rect = nullptr;
    ContentSizeFitter* fitter = nullptr;
    VerticalLayoutGroup* layout = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    int parent = -1;
    int end = 0;  // one past the subtree's last node
    int firstGraphic = 0;
    int graphicCount = 0;
    // Left by the last layout pass that placed the object: rect's size and rectangle (hasArea
    // false without rect).
    glm::vec2 size{0};
    Rect area;
    bool hasArea = false;
    // Left by the last graphics walk; clip is where inherited.clip points when this object masks.
    UiInherited inherited;
    glm::vec4 clip{0};
};

struct UiTree {
    struct Drawn {
        Graphic* graphic;
        bool plainHit;  // its Raycast is Graphic's own: a point in the rectangle
    };
    uint64_t version = ~uint64_t(0);  // SceneObject::watchedStructureVersion it was built at
    bool sized = false;  // the last layout pass left every active node its size
    std::vector<UiNode> nodes;
    std::vector<Drawn> graphics;  // every Graphic of every node, in component order
};

// Raycast-target graphics under the screen point, bottom first. settled: the layout pass has run
// and nothing else since, so rectangles are where it left them and hit tests need no Apply.
void CollectUiHits(const glm::vec2& screen, bool settled, std::vector<Graphic*>& out);

// RectTransformUtility's plane solve for a rectangle with the given local-to-world matrix.
bool ScreenPointToLocalPoint(const glm::mat4& localToWorld, const glm::vec2& screen, glm::vec2& local);

// Lays out every live canvas placing every object, whatever is marked (what the layout pass must
// always agree with).
void RelayoutAllUi();

}  // namespace engine
