#pragma once
// Internal to the UI passes. Per root canvas, the objects under it in depth-first order with the
// components the passes look up on them, so a frame's walks do no component searches. When
// SceneObject::structureVersion moves, rebuilt only if the objects under the canvas or their
// components changed (most such changes are elsewhere in the scene); a walk that meets children
// the nodes do not describe (sibling moves, new empty objects) looks those up itself and marks the
// tree for rebuilding.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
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

// What placing one object reads besides what its last placement saw (RectTransform::placements).
struct UiPlaceKey {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec3 local;
    uint64_t placements = 0;
    uint64_t parentArea = 0;  // the parent node's areaStamp, 0 without a parent rectangle
};

struct UiNode {
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    ObjectId id;  // the transform's: an address can be reused after a destroy, an id cannot
    int firstComponent = 0;  // the object's component ids at the build, in UiTree::componentIds
    int componentCount = 0;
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
    // Left by the last layout pass: rect's size and rectangle (hasArea false without rect).
    glm::vec2 size{0};
    Rect area;
    bool hasArea = false;
    uint64_t areaStamp = 0;  // new whenever area or hasArea changes; 0 before the first pass
    // keyed: placing the object again with the inputs in `placed` changes nothing, so while they
    // are the same bit for bit the pass keeps size and area (objects without a live fitter or
    // layout group).
    bool keyed = false;
    UiPlaceKey placed{};
    // Left by the last graphics walk; clip is where inherited.clip points when this object masks.
    UiInherited inherited;
    glm::vec4 clip{0};
};

struct UiTree {
    struct Drawn {
        Graphic* graphic;
        bool plainHit;  // its Raycast is Graphic's own: a point in the rectangle
    };
    uint64_t version = ~uint64_t(0);  // SceneObject::structureVersion it was built or checked at
    bool stale = true;   // a walk met objects the nodes do not describe
    bool sized = false;  // the last layout pass left every node it reached its size
    std::vector<UiNode> nodes;
    std::vector<Drawn> graphics;  // every Graphic of every node, in component order
    std::vector<ObjectId> componentIds;
};

// Raycast-target graphics under the screen point, bottom first. settled: the layout pass has run
// and nothing else since, so rectangles are where it left them and hit tests need no Apply.
void CollectUiHits(const glm::vec2& screen, bool settled, std::vector<Graphic*>& out);

// RectTransformUtility's plane solve for a rectangle with the given local-to-world matrix.
bool ScreenPointToLocalPoint(const glm::mat4& localToWorld, const glm::vec2& screen, glm::vec2& local);

}  // namespace engine
