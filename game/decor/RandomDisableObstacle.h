#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshObstacle.h"

// A block that comes and goes: while enabled it tosses a coin every 5 to 25 seconds of game time
// (the first toss at once) and either takes the block and its carving obstacle away or puts them
// back, whatever they were before.
class RandomDisableObstacle : public engine::Component {
public:
    static constexpr float kMinWait = 5;
    static constexpr float kMaxWait = 25;

    engine::Ref<engine::NavMeshObstacle> obstacle;
    engine::Ref<engine::SceneObject> block;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Toss();
    engine::RoutineHandle loop_;
};
