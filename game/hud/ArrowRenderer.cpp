#include "game/hud/ArrowRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/Level.h"

using ZevurEzad::Units::SnakeLeader;
using ZevurEzad::Units::SnakeRegular;

namespace {
constexpr float kBorderInset = 40;  // 20 canvas units on each side

bool Outside(glm::vec2 q, float w, float h) {
    return q.x <= -w / 2 || q.x >= w / 2 || q.y <= -h / 2 || q.y >= h / 2;
}
}  // namespace

void ArrowRenderer::OnEnable() {
    GlobalCallbacks::LevelLoadedDlg.Register({this, &ArrowRenderer::OnLevelLoaded});
    GlobalCallbacks::StickmanSpawnedDlg.Register({this, &ArrowRenderer::OnStickmanSpawned});
    GlobalCallbacks::StickmanNotIdleDlg.Register({this, &ArrowRenderer::OnStickmanDespawned});
    GlobalCallbacks::SnakeLeaderKilled.Register({this, &ArrowRenderer::OnLeaderKilled});
    GlobalCallbacks::TimerEndedDlg.Register({this, &ArrowRenderer::OnTimerEnded});
}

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

glm::vec2 ArrowRenderer::ConvertVector(const glm::vec3& worldVector) const {
    glm::vec3 screen = camera->WorldToScreenPoint(worldVector);
    canvas->UpdateRoot();  // the root's pose follows the screen; place it before reading it
    glm::vec3 local = canvas->transform().InverseTransformPoint({screen.x, screen.y, 0});
    return {local.x, local.y};
}

glm::vec3 ArrowRenderer::AdjustedVectorBehindCamera(const glm::vec3& worldVector, const glm::vec3& myPosition) const {
    float cameraZ = camera->transform().position().z;
    if (worldVector.z >= cameraZ || myPosition.z == worldVector.z) return worldVector;
    float f = (myPosition.z - cameraZ) * 0.9f / (myPosition.z - worldVector.z);
    return myPosition + (worldVector - myPosition) * f;
}

glm::vec2 ArrowRenderer::InnerSize() const {
    float s = canvas ? canvas->scaleFactor() : 1;
    return {float(engine::Screen::width) / s - kBorderInset, float(engine::Screen::height) / s - kBorderInset};
}

ArrowRenderer::Placement ArrowRenderer::Place(glm::vec2 c, glm::vec2 t, float w, float h) {
    Placement p;
    glm::vec2 d = t - c;
    float m = glm::length(d);
    if (!(m > 1)) return p;
    glm::vec2 u = d / m;
    float cross = -u.x;  // up x u, with up = (0, 1)
    float angle = glm::degrees(std::acos(std::clamp(u.y, -1.0f, 1.0f)));
    p.angle = cross >= 0 ? angle : -angle;
    // The whole-unit steps inside the rectangle form one run; find where it ends without walking it.
    auto at = [&](float s) { return c + u * s; };
    float s = 1;
    if (!Outside(at(1), w, h)) {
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

void ArrowRenderer::PlaceMarker(engine::Image& marker, const glm::vec3& target, glm::vec2 from, glm::vec2 inner) {
    glm::vec2 t = ConvertVector(AdjustedVectorBehindCamera(target, transform().position()));
    Placement p = Place(from, t, inner.x, inner.y);
    marker.transform().SetLocalEulerAngles({0, 0, p.angle});
    SetShown(marker, p.visible);
    if (!p.visible) return;
    if (auto* rt = marker.GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition(p.position);
    else
        marker.transform().SetLocalPosition({p.position, 0});
}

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
    for (auto& e : leadersByAllegiance) {
        engine::Image* arrow = MakeMarker(arrowTemplate);
        if (!arrow) continue;
        if (e.side->material) arrow->color = e.side->material->color;
        arrowsByAllegiance.Set(e.side, arrow);
    }
    StartRoutine(ShowArrowsToLeaders());
    StartRoutine(ShowDotsForRegular());
}

engine::Routine ArrowRenderer::ShowArrowsToLeaders() {
    for (auto& e : arrowsByAllegiance)
        if (e.value) SetShown(*e.value, false);
    const glm::vec2 inner = InnerSize();
    while (true) {
        if (timerEnded) {
            for (auto& e : arrowsByAllegiance)
                if (e.value) SetShown(*e.value, false);
            co_return;
        }
        co_await engine::WaitForEndOfFrame();
        if (!camera || !canvas) continue;
        glm::vec2 from = ConvertVector(transform().position());
        for (auto& e : leadersByAllegiance) {
            auto* arrow = arrowsByAllegiance.Find(e.side.get());
            if (!arrow || !*arrow) continue;
            if (!e.value) {
                SetShown(**arrow, false);  // the leader is gone
                continue;
            }
            PlaceMarker(**arrow, e.value->transform().position(), from, inner);
        }
    }
}

engine::Routine ArrowRenderer::ShowDotsForRegular() {
    const glm::vec2 inner = InnerSize();
    while (true) {
        if (timerEnded) {
            for (auto& d : dotsByStickman)
                if (d.image) SetShown(*d.image, false);
            co_return;
        }
        co_await engine::WaitForEndOfFrame();
        if (!camera || !canvas) continue;
        glm::vec2 from = ConvertVector(transform().position());
        // A stickman removed without notice takes its dot with it.
        std::erase_if(dotsByStickman, [](const Dot& d) {
            if (d.stickman && d.image) return false;
            if (d.image) engine::Destroy(&d.image->sceneObject());
            return true;
        });
        for (auto& d : dotsByStickman) {
            if (engine::Renderer* body = d.stickman->renderer.get()) d.image->color = body->drawMaterial().color;
            PlaceMarker(*d.image, d.stickman->transform().position(), from, inner);
        }
    }
}

void ArrowRenderer::OnStickmanSpawned(SnakeRegular* idle) {
    if (!idle) return;
    engine::Image* dot = MakeMarker(dotTemplate);
    if (!dot) return;
    SetShown(*dot, false);
    dotsByStickman.push_back({idle, dot});
}

void ArrowRenderer::OnStickmanDespawned(SnakeRegular* idle) {
    for (auto it = dotsByStickman.begin(); it != dotsByStickman.end(); ++it)
        if (it->stickman.get() == idle) {
            if (it->image) engine::Destroy(&it->image->sceneObject());
            dotsByStickman.erase(it);
            return;
        }
}

void ArrowRenderer::OnLeaderKilled(SnakeLeader* leader) {
    if (!leader || leader->IsPlayer() || !leader->allegiance) return;
    if (auto* arrow = arrowsByAllegiance.Find(leader->allegiance.get()); arrow && *arrow) SetShown(**arrow, false);
    arrowsByAllegiance.Erase(leader->allegiance.get());
    leadersByAllegiance.Erase(leader->allegiance.get());
}
