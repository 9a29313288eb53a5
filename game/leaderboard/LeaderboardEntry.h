#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// One row of the leaderboard: rank, name and score texts over a background.
class LeaderboardEntry : public engine::Component {
public:
    engine::Ref<engine::Text> positionRef;
    engine::Ref<engine::Text> nameRef;
    engine::Ref<engine::Text> scoreRef;
    engine::Ref<engine::Image> avatarRef;  // carried for a future avatar; nothing fills it
    engine::Ref<engine::Image> backgroundRef;
    engine::Color selfColor{1.0f, 0.8f, 0.25f, 1};

    bool isPlayer() const { return _isPlayer; }
    // Marks the row as the player's and tints its background with selfColor.
    void SetSelfUser();

private:
    bool _isPlayer = false;
};
