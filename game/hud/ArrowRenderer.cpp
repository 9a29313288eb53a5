/*
 * Keeps markers on a canvas that point to things beyond the screen's border: arrows for enemy
 * leaders, dots for stickmen. Global callbacks add and drop the entries, and loading a level
 * starts two routines, one for each kind of marker. At the end of a frame a routine takes a Pass,
 * the view and border its markers share, and PlaceMarker projects each target, has Place find the
 * spot and writes it to the image. Passes are skipped while camera or canvas is missing, and
 * timerEnded makes both routines hide their markers and finish.
 */
#include "game/hud/ArrowRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/Level.h"

using ZevurEzad::Units::SnakeLeader;
using ZevurEzad::Units::SnakeRegular;

namespace {
constexpr float kBorderInset = 40;  // 20 canvas units on each side

// The origin is the middle of the rectangle, and touching the border counts as outside: with w =
// 100, x = 50 is already out.
bool Outside(glm::vec2 q, float w, float h) {
    return q.x <= -w / 2 || q.x >= w / 2 || q.y <= -h / 2 || q.y >= h / 2;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    // Compares memory, not values: -0 and +0 differ, and a NaN matches its own copy. This suits
    // only types without padding, whose bytes could differ between equal values.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void ArrowRenderer::OnEnable() {
    GlobalCallbacks::LevelLoadedDlg.Register({this, &ArrowRenderer::OnLevelLoaded});
    GlobalCallbacks::StickmanSpawnedDlg.Register({this, &ArrowRenderer::OnStickmanSpawned});
    GlobalCallbacks::StickmanNotIdleDlg.Register({this, &ArrowRenderer::OnStickmanDespawned});
    GlobalCallbacks::SnakeLeaderKilled.Register({this, &ArrowRenderer::OnLeaderKilled});
    GlobalCallbacks::TimerEndedDlg.Register({this, &ArrowRenderer::OnTimerEnded});
}

// Must mirror OnEnable entry for entry, or a disabled component would go on being called.
void ArrowRenderer::OnDisable() {
    GlobalCallbacks::LevelLoadedDlg.Unregister({this, &ArrowRenderer::OnLevelLoaded});
    GlobalCallbacks::StickmanSpawnedDlg.Unregister({this, &ArrowRenderer::OnStickmanSpawned});
    GlobalCallbacks::StickmanNotIdleDlg.Unregister({this, &ArrowRenderer::OnStickmanDespawned});
    GlobalCallbacks::SnakeLeaderKilled.Unregister({this, &ArrowRenderer::OnLeaderKilled});
    GlobalCallbacks::TimerEndedDlg.Unregister({this, &ArrowRenderer::OnTimerEnded});
}

void ArrowRenderer::OnDestroy() {
    // The markers live on the canvas, not under this object: they would outlast a removed leader.
    for (auto& e : arrowsByAllegiance)
        if (e.value) engine::Destroy(&e.value->sceneObject());
    for (auto& d : dotsByStickman)
        if (d.image) engine::Destroy(&d.image->sceneObject());
}

// Takes a new projection on each call; the routines share one per pass instead.
glm::vec2 ArrowRenderer::ConvertVector(const glm::vec3& worldVector) const {
    return TakeProjection().Convert(worldVector);
}

// Gathers all that Convert needs, so a pass can project many points without asking the camera
// again. Both camera and canvas must be set.
ArrowRenderer::Projection ArrowRenderer::TakeProjection() const {
    canvas->UpdateRoot();  // the root's pose follows the screen; place it before reading it
    Projection p;
    p.view = camera->worldToCameraMatrix();
    p.projection = camera->projectionMatrix();
    p.canvasFromScreen = canvas->transform().worldToLocalMatrix();
    p.screen = {float(camera->pixelWidth()), float(camera->pixelHeight())};
    p.cameraZ = camera->transform().position().z;
    return p;
}

glm::vec2 ArrowRenderer::Projection::Convert(const glm::vec3& world) const {
    // Camera::WorldToScreenPoint, then the canvas's InverseTransformPoint.
    glm::vec4 eye = view * glm::vec4(world, 1);
    glm::vec4 clip = projection * eye;
    float w = clip.w != 0 ? clip.w : 1e-20f;
    // Maps -1..1 to 0..pixels: on a screen 1920 wide, x / w = 0.5 becomes 0.75 * 1920 = 1440.
    glm::vec2 onScreen{(clip.x / w * 0.5f + 0.5f) * screen.x, (clip.y / w * 0.5f + 0.5f) * screen.y};
    glm::vec4 local = canvasFromScreen * glm::vec4(onScreen, 0, 1);
    return {local.x, local.y};
}

glm::vec3 ArrowRenderer::AdjustedVectorBehindCamera(const glm::vec3& worldVector, const glm::vec3& myPosition) const {
    return MovedInFrontOfCamera(worldVector, myPosition, camera->transform().position().z);
}

glm::vec3 ArrowRenderer::MovedInFrontOfCamera(const glm::vec3& worldVector, const glm::vec3& myPosition,
                                              float cameraZ) {
    // Equal depths would make the divisor below zero.
    if (worldVector.z >= cameraZ || myPosition.z == worldVector.z) return worldVector;
    // A target behind the camera would project mirrored, so it is pulled along the line towards
    // myPosition until it lies in front. With myPosition at z 10, the camera at 0 and the target
    // at -10, f = 10 * 0.9 / 20 = 0.45 and the result is at z 1. This relies on myPosition itself
    // being in front.
    float f = (myPosition.z - cameraZ) * 0.9f / (myPosition.z - worldVector.z);
    return myPosition + (worldVector - myPosition) * f;
}

// The border in canvas units: 1920 pixels at a scale factor of 2 give 960 - 40 = 920.
glm::vec2 ArrowRenderer::InnerSize() const {
    float s = canvas ? canvas->scaleFactor() : 1;
    return {float(engine::Screen::width) / s - kBorderInset, float(engine::Screen::height) / s - kBorderInset};
}

// Goes from c towards t in whole units and stops at the first step on or past the border; if t
// comes first, the marker stays hidden. With c at the origin, w = h = 200 and t = (300, 0), exit
// and s are both 100, so the marker sits at (100, 0) with an angle of -90.
ArrowRenderer::Placement ArrowRenderer::Place(glm::vec2 c, glm::vec2 t, float w, float h) {
    Placement p;
    glm::vec2 d = t - c;
    float m = glm::length(d);
    // Written as a negation so that a NaN length is turned away too.
    if (!(m > 1)) return p;
    glm::vec2 u = d / m;
    float cross = -u.x;  // up x u, with up = (0, 1)
    // Rounding can push u.y just past 1, where acos gives NaN.
    float angle = glm::degrees(std::acos(std::clamp(u.y, -1.0f, 1.0f)));
    // Positive is counter-clockwise from up: a target straight to the left gets +90, one to the
    // right -90.
    p.angle = cross >= 0 ? angle : -angle;
    // The whole-unit steps inside the rectangle form one run; find where it ends without walking it.
    auto at = [&](float s) { return c + u * s; };
    // Stays 1 when even the first step is outside, which leaves the marker right beside c.
    float s = 1;
    if (!Outside(at(1), w, h)) {
        // Each test measures the way to the one side u heads for, and the nearest side wins. An
        // axis with no movement is passed over, which also avoids dividing by zero.
        float exit = INFINITY;
        if (u.x > 0) exit = std::min(exit, (w / 2 - c.x) / u.x);
        if (u.x < 0) exit = std::min(exit, (-w / 2 - c.x) / u.x);
        if (u.y > 0) exit = std::min(exit, (h / 2 - c.y) / u.y);
        if (u.y < 0) exit = std::min(exit, (-h / 2 - c.y) / u.y);
        if (!(exit < m)) return p;  // runs out before the border: on screen
        s = std::max(1.0f, std::ceil(exit));
        // Rounding can put the estimate one step off; settle it on the exact test.
        while (s > 1 && Outside(at(s - 1), w, h)) s -= 1;
        while (s < m && !Outside(at(s), w, h)) s += 1;
    }
    if (!(s < m)) return p;
    p.visible = true;
    p.position = at(s);
    return p;
}

void ArrowRenderer::SetShown(engine::Image& marker, bool on) {
    if (marker.sceneObject().activeSelf() != on) marker.sceneObject().SetActive(on);
}

// Numbers the views, so a pose can compare one id instead of several matrices. An id of 0 means
// the tracker holds no view yet. Both routines draw from viewsSeen_, so their ids do not clash,
// and a view that returns after a change gets a new number.
uint64_t ArrowRenderer::TrackView(ViewTracker& tracker, const Projection& view) {
    const Projection& l = tracker.last;
    bool same = tracker.id && SameBits(view.view, l.view) && SameBits(view.projection, l.projection) &&
                SameBits(view.canvasFromScreen, l.canvasFromScreen) && SameBits(view.screen, l.screen) &&
                SameBits(view.cameraZ, l.cameraZ);
    if (!same) tracker = {view, ++viewsSeen_};
    return tracker.id;
}

ArrowRenderer::Pass ArrowRenderer::BeginPass(ViewTracker& tracker) {
    Pass p;
    p.view = TakeProjection();
    p.viewId = TrackView(tracker, p.view);
    p.me = transform().position();
    // Projected once here, since the line to each marker's target starts from this point.
    p.from = p.view.Convert(p.me);
    // Taken every pass, so after a resize the markers keep to the new border.
    p.inner = InnerSize();
    return p;
}

void ArrowRenderer::PlaceMarker(engine::Image& marker, Pose& pose, const glm::vec3& target, const Pass& pass) {
    // The same inputs to the bit give the same placement; the writes below still run, so a marker
    // moved by anyone else is put back.
    if (pose.view != pass.viewId || !SameBits(pose.target, target) || !SameBits(pose.me, pass.me)) {
        // The target is moved before it is projected; afterwards its side of the camera could no
        // longer be told from the canvas point.
        glm::vec2 t = pass.view.Convert(MovedInFrontOfCamera(target, pass.me, pass.view.cameraZ));
        pose.placement = Place(pass.from, t, pass.inner.x, pass.inner.y);
        pose.view = pass.viewId;
        pose.target = target;
        pose.me = pass.me;
    }
    const Placement& p = pose.placement;
    engine::Transform& tr = marker.transform();
    // Bitwise, so -0 and +0 still give their own rotations.
    if (!SameBits(p.angle, pose.angle) || tr.localRotation() != pose.rotation) {
        tr.SetLocalEulerAngles({0, 0, p.angle});
        pose.angle = p.angle;
        // Read back from the transform, so the next comparison is with the value it really holds.
        pose.rotation = tr.localRotation();
    }
    SetShown(marker, p.visible);
    // A hidden marker keeps its last position; it is moved again once it is visible.
    if (!p.visible) return;
    if (auto* rt = marker.rectTransform())
        rt->SetAnchoredPosition(p.position);
    else
        tr.SetLocalPosition({p.position, 0});
}

// Gives null without a canvas, when the copy fails or when its root has no Image. In the last case
// the copy is destroyed, so no stray object stays on the canvas. Callers must test the result.
engine::Image* ArrowRenderer::MakeMarker(const engine::TemplateRef& t) {
    if (!canvas) {
        engine::Log::Warning("ArrowRenderer: no canvas (Init was not called); no marker made");
        return nullptr;
    }
    engine::SceneObject* obj = engine::Instantiate(t, &canvas->transform());
    engine::Image* image = obj ? obj->GetComponent<engine::Image>() : nullptr;
    if (obj && !image) {
        engine::Log::Error("ArrowRenderer: marker template \"" + t.name() + "\" has no Image at its root");
        engine::Destroy(obj);
    }
    return image;
}

void ArrowRenderer::OnLevelLoaded(Level* level) {
    leadersByAllegiance.Clear();
    dotsByStickman.clear();
    if (level)
        for (auto& leader : level->enemyLeaders)
            if (leader && leader->allegiance) leadersByAllegiance.Set(leader->allegiance, leader);
    arrowsByAllegiance.Clear();
    arrowPoses_.Clear();
    for (auto& e : leadersByAllegiance) {
        engine::Image* arrow = MakeMarker(arrowTemplate);
        // A side without an arrow is simply missing from the map, and the arrow routine passes
        // over it.
        if (!arrow) continue;
        if (e.side->material) arrow->color = e.side->material->color;
        arrowsByAllegiance.Set(e.side, arrow);
    }
    // Started after the maps are filled, because the arrow routine begins by hiding the arrows it
    // finds there.
    StartRoutine(ShowArrowsToLeaders());
    StartRoutine(ShowDotsForRegular());
}

engine::Routine ArrowRenderer::ShowArrowsToLeaders() {
    for (auto& e : arrowsByAllegiance)
        if (e.value) SetShown(*e.value, false);
    ViewTracker tracker;
    while (true) {
        // Tested ahead of the wait, so the markers are hidden on the first lap that sees the flag.
        if (timerEnded) {
            for (auto& e : arrowsByAllegiance)
                if (e.value) SetShown(*e.value, false);
            co_return;
        }
        co_await engine::WaitForEndOfFrame();
        // Going round again leads back to the wait above, so a skipped pass still gives up the
        // frame.
        if (!camera || !canvas || !engine::UiSystem::Seen()) continue;
        const Pass pass = BeginPass(tracker);
        for (auto& e : leadersByAllegiance) {
            auto* arrow = arrowsByAllegiance.Find(e.side.get());
            if (!arrow || !*arrow) continue;
            if (!e.value) {
                SetShown(**arrow, false);  // the leader is gone
                continue;
            }
            Pose* pose = arrowPoses_.Find(e.side.get());
            // The pose is made on first use, then looked up again to get a pointer to the stored
            // one, whose results must last until the next pass.
            if (!pose) {
                arrowPoses_.Set(e.side, {});
                pose = arrowPoses_.Find(e.side.get());
            }
            PlaceMarker(**arrow, *pose, e.value->transform().position(), pass);
        }
    }
}

engine::Routine ArrowRenderer::ShowDotsForRegular() {
    ViewTracker tracker;
    while (true) {
        if (timerEnded) {
            for (auto& d : dotsByStickman)
                if (d.image) SetShown(*d.image, false);
            co_return;
        }
        co_await engine::WaitForEndOfFrame();
        if (!camera || !canvas || !engine::UiSystem::Seen()) continue;
        const Pass pass = BeginPass(tracker);
        // A stickman removed without notice takes its dot with it.
        std::erase_if(dotsByStickman, [](const Dot& d) {
            if (d.stickman && d.image) return false;
            if (d.image) engine::Destroy(&d.image->sceneObject());
            return true;
        });
        // The sweep above has removed entries lacking a stickman or an image, so both are used
        // here without a test. The colour is read on each pass and so follows the body's.
        for (auto& d : dotsByStickman) {
            if (engine::Renderer* body = d.stickman->renderer.get()) d.image->color = body->drawMaterial().color;
            PlaceMarker(*d.image, d.pose, d.stickman->transform().position(), pass);
        }
    }
}

void ArrowRenderer::OnStickmanSpawned(SnakeRegular* idle) {
    if (!idle || !engine::UiSystem::Seen()) return;  // unseen, a dot is work nothing reads
    engine::Image* dot = MakeMarker(dotTemplate);
    if (!dot) return;
    // Hidden until a pass has worked out its place, so it does not show at the template's own
    // position.
    SetShown(*dot, false);
    dotsByStickman.push_back({idle, dot, {}});
}

void ArrowRenderer::OnStickmanDespawned(SnakeRegular* idle) {
    for (auto it = dotsByStickman.begin(); it != dotsByStickman.end(); ++it)
        if (it->stickman.get() == idle) {
            if (it->image) engine::Destroy(&it->image->sceneObject());
            // Erasing invalidates the iterator, so the search has to end here.
            dotsByStickman.erase(it);
            return;
        }
}

void ArrowRenderer::OnLeaderKilled(SnakeLeader* leader) {
    if (!leader || leader->IsPlayer() || !leader->allegiance) return;
    // The arrow is hidden before its entry goes, since later passes reach arrows only through the
    // map.
    if (auto* arrow = arrowsByAllegiance.Find(leader->allegiance.get()); arrow && *arrow) SetShown(**arrow, false);
    arrowsByAllegiance.Erase(leader->allegiance.get());
    arrowPoses_.Erase(leader->allegiance.get());
    leadersByAllegiance.Erase(leader->allegiance.get());
}
