#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// Names the level being played ("Level 7") in the text of its own object, once the save manager
// exists. The saved counter counts won matches, so the level in play is one more.
class LevelNumberText : public engine::Component {
public:
    std::string prefix = "Level ";
    engine::Ref<engine::Text> textRef;  // the text of this object, taken at start

    static std::string LevelText(const std::string& prefix, int levelCounter);

    void Start() override;

private:
    engine::Routine WaitAndShow();
};
