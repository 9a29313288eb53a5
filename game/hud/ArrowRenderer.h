#pragma once
#include <vector>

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
    struct Dot {
        engine::Ref<ZevurEzad::Units::SnakeRegular> stickman;
        engine::Ref<engine::Image> image;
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
    // A target behind the camera (world z below the camera's) moved onto the line from myPosition
    // to it, at 90 % of the z distance from myPosition to the camera, so it projects on its own side.
    glm::vec3 AdjustedVectorBehindCamera(const glm::vec3& worldVector, const glm::vec3& myPosition) const;

    struct Placement {
        bool visible = false;
        glm::vec2 position{0};
        float angle = 0;  // degrees about z, counter-clockwise from up
    };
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
    // Places (or hides) one marker for a world target; false when the target cannot be placed.
    void PlaceMarker(engine::Image& marker, const glm::vec3& target, glm::vec2 from, glm::vec2 inner);
    engine::Image* MakeMarker(const engine::TemplateRef& t);
    static void SetShown(engine::Image& marker, bool on);
};
