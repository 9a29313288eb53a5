#include "game/data/LoadCsvExample.h"

#include "game/data/CSVLoader.h"

void LoadCsvExample::Start() { StartRoutine(LoadAll()); }

engine::Routine LoadCsvExample::LoadAll() {
    _loadedCount = 0;
    // The loads belong to this component, so their callbacks never outlive it.
    for (const std::string& path : csvEntries)
        StartRoutine(CSVLoader::LoadMultipleAsync(path, [this](const CsvTable&) { ++_loadedCount; }));
    while (_loadedCount < csvEntries.size()) co_await engine::WaitForEndOfFrame();
    csvLoaded = true;
    loadingFinished = true;
}
