#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/hud/SideMap.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakeRegular.h"

class Level;

// On the player's leader: arrows at the screen border towards off-screen AI leaders, dots for
// waiting spawned stickmen. A marker sits where the line from the player's leader to its target
// first reaches the canvas inset by 20 units, pointing along that line; it hides while its target
// is on screen.
class ArrowRenderer : public engine::Component {
public:
    engine::TemplateRef arrowTemplate;  // a UI image pointing up, anchored at the canvas centre
    engine::TemplateRef dotTemplate;
    SideMap<engine::Ref<ZevurEzad::Units::SnakeLeader>> leadersByAllegiance;  // tracked AI leaders
    SideMap<engine::Ref<engine::Image>> arrowsByAllegiance;
    struct Placement {
        bool visible = false;
        glm::vec2 position{0};
        float angle = 0;  // degrees about z, counter-clockwise from up
    };
    // What a marker was last placed from and given: a marker whose target, leader and view did not
    // move keeps its placement, and an unchanged angle is not turned into a rotation again.
    struct Pose {
        uint64_t view = 0;  // the pass's view the placement was made in; 0: none yet
        glm::vec3 target{0};
        glm::vec3 me{0};
        Placement placement;
        float angle = NAN;
        glm::quat rotation{1, 0, 0, 0};
    };
    struct Dot {
        engine::Ref<ZevurEzad::Units::SnakeRegular> stickman;
        engine::Ref<engine::Image> image;
        Pose pose;
    };
    std::vector<Dot> dotsByStickman;  // in spawn order
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> canvas;
    bool timerEnded = false;

    // Hands over the HUD canvas the markers live on and the camera they are projected with.
    void Init(engine::Canvas* mainCanvas, engine::Camera* mainCamera) {
        canvas = mainCanvas;
        camera = mainCamera;
    }

    // World point to a point in the canvas root's frame (origin at the screen centre, canvas units).
    glm::vec2 ConvertVector(const glm::vec3& worldVector) const;

    // The camera and the canvas root as one pass over the markers sees them: neither moves while
    // the markers are placed, so the matrices are read once. Convert gives what ConvertVector
    // gives, to the bit (the same steps as the camera's projection and the canvas's inverse).
    struct Projection {
        glm::mat4 view{1};
        glm::mat4 projection{1};
        glm::mat4 canvasFromScreen{1};
        glm::vec2 screen{0};
        float cameraZ = 0;
        glm::vec2 Convert(const glm::vec3& world) const;
    };
    // Places the canvas root first. Needs the camera and the canvas.
    Projection TakeProjection() const;
    // A target behind the camera (world z below the camera's) moved onto the line from myPosition
    // to it, at 90 % of the z distance from myPosition to the camera, so it projects on its own side.
    glm::vec3 AdjustedVectorBehindCamera(const glm::vec3& worldVector, const glm::vec3& myPosition) const;

    // Where a marker goes for a target at canvas point t seen from canvas point c, with the inner
    // canvas size (w, h): the first whole-unit step from c that reaches the border, hidden when the
    // target is within 1 unit or inside the border.
    static Placement Place(glm::vec2 c, glm::vec2 t, float w, float h);
    // The inner size the markers keep inside: the canvas less 20 units on every side.
    glm::vec2 InnerSize() const;

    void OnLevelLoaded(Level* level);
    void OnStickmanSpawned(ZevurEzad::Units::SnakeRegular* idle);
    void OnStickmanDespawned(ZevurEzad::Units::SnakeRegular* idle);
    void OnLeaderKilled(ZevurEzad::Units::SnakeLeader* leader);
    void OnTimerEnded() { timerEnded = true; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine ShowArrowsToLeaders();
    engine::Routine ShowDotsForRegular();
    // The pass's view as a number: the last one's when the camera and canvas did not move since it.
    struct ViewTracker {
        Projection last;
        uint64_t id = 0;
    };
    uint64_t TrackView(ViewTracker& tracker, const Projection& view);
    // What one routine's pass places its markers from: the view (numbered by its tracker), the
    // player's leader in the world and on the canvas, and the inner size.
    struct Pass {
        Projection view;
        uint64_t viewId = 0;
        glm::vec3 me{0};
        glm::vec2 from{0};
        glm::vec2 inner{0};
    };
    Pass BeginPass(ViewTracker& tracker);
    // Places (or hides) one marker for a world target in the pass.
    void PlaceMarker(engine::Image& marker, Pose& pose, const glm::vec3& target, const Pass& pass);
    static glm::vec3 MovedInFrontOfCamera(const glm::vec3& worldVector, const glm::vec3& myPosition, float cameraZ);
    engine::Image* MakeMarker(const engine::TemplateRef& t);
    static void SetShown(engine::Image& marker, bool on);

    SideMap<Pose> arrowPoses_;
    uint64_t viewsSeen_ = 0;
};
