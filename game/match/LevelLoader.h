#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

class Level;

struct LevelLoaderDebug : engine::EngineState {
    int debugLevelIndex = -1;
};

// Picks the level template by the saved level counter and instantiates it, once per main-scene load.
class LevelLoader : public engine::Component {
public:
    engine::Ref<engine::Canvas> mainCanvas;
    engine::Ref<engine::Camera> mainCamera;
    std::vector<engine::TemplateRef> levels;  // play order; the first nIntroductionLevels are played once
    int nIntroductionLevels = 2;

    // Debug start (--level N): the next load uses this index instead of the counter, then it clears.
    static constexpr engine::PerEngine<&LevelLoaderDebug::debugLevelIndex> debugLevelIndex{};

    // The template index for a level counter. Introduction levels in order, then the rest in a
    // cycle. Out-of-range inputs (negative counter, a list no longer than the introduction) are
    // logged and wrapped into the list instead of failing.
    static int LevelIndex(int levelCounter, int nIntroduction, int nLevels);

    // The level this loader instantiated (null before).
    engine::Ref<Level> loaded;

    void Start() override;

private:
    engine::Routine LoadNext();
};
