/*
 * Draws random sides for the AI, erasing each drawn record and name from the pool so that no entry
 * is handed out twice.
 */
#include "game/units/AllegianceContainer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

std::shared_ptr<ZevurEzad::Units::SnakeAllegiance> AllegianceContainer::GetAllegiance() {
    // Both lists lose one entry per draw, so the shorter sets the limit: 5 records and 3 names
    // give 3 sides.
    if (allAllegiances.empty() || allNames.empty()) {
        engine::Log::Error("AllegianceContainer on \"" + sceneObject().name +
                           "\" has run out of sides or names; add entries to its lists");
        return nullptr;
    }
    int a = engine::Random::Range(0, int(allAllegiances.size()));
    // This copy of the pointer keeps the record alive after the erase below.
    std::shared_ptr<ZevurEzad::Units::SnakeAllegiance> record = allAllegiances[size_t(a)];
    int f = engine::Random::Range(0, int(allFlags.size()));
    int n = engine::Random::Range(0, int(allNames.size()));
    record->flag = allFlags.empty() ? nullptr : allFlags[size_t(f)];
    record->name = allNames[size_t(n)];
    allAllegiances.erase(allAllegiances.begin() + a);
    allNames.erase(allNames.begin() + n);
    return record;
}
