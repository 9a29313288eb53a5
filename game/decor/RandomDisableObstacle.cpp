#include "game/decor/RandomDisableObstacle.h"

#include "engine/core/Random.h"

void RandomDisableObstacle::OnEnable() { loop_ = StartRoutine(Toss()); }

// One loop per enabling: a loop left running across a disable would toss twice as often after
// the next enable.
void RandomDisableObstacle::OnDisable() {
    if (loop_) StopRoutine(loop_);
    loop_ = {};
}

engine::Routine RandomDisableObstacle::Toss() {
    while (true) {
        const float wait = engine::Random::Range(kMinWait, kMaxWait);
        const bool up = !(engine::Random::value() < 0.5f);
        if (engine::NavMeshObstacle* o = obstacle.get()) o->SetEnabled(up);
        if (engine::SceneObject* b = block.get()) b->SetActive(up);
        co_await engine::WaitForSeconds(wait);
    }
}
