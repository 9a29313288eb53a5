#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// Sample: loads the tables listed in csvEntries on its first frame and raises loadingFinished once
// every one has called back.
class LoadCsvExample : public engine::Component {
public:
    bool loadingFinished = false;
    std::vector<std::string> csvEntries;  // table paths (scene data)
    bool csvLoaded = false;

    void Start() override;

private:
    engine::Routine LoadAll();
    size_t _loadedCount = 0;
};
