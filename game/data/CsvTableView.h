#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/data/LoadCsvExample.h"

// Shows one loaded table in a text widget (its path, row count, column names, then up to maxRows
// rows) once the LoadCsvExample that loads it has finished.
class CsvTableView : public engine::Component {
public:
    engine::Ref<LoadCsvExample> source;
    engine::Ref<engine::Text> text;
    std::string path;  // the table shown
    int maxRows = 10;

    void Start() override;

    // The text shown for the table at path (an error line and a note when it is not loaded).
    static std::string Describe(const std::string& path, int maxRows);

private:
    engine::Routine ShowWhenLoaded();
};
