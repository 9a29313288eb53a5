/*
 * Registers both table components, pairing each field's name with a member pointer.
 */
#include "game/data/DataTypes.h"

#include "engine/io/Registry.h"
#include "game/data/CsvTableView.h"
#include "game/data/LoadCsvExample.h"

void RegisterDataTypes() {
    engine::RegisterComponent<LoadCsvExample>("LoadCsvExample")
        .Field("loadingFinished", &LoadCsvExample::loadingFinished)
        .Field("csvEntries", &LoadCsvExample::csvEntries)
        .Field("csvLoaded", &LoadCsvExample::csvLoaded);
    // The names are plain strings, so renaming a member does not change the name it is registered
    // under.
    engine::RegisterComponent<CsvTableView>("CsvTableView")
        .Field("source", &CsvTableView::source)
        .Field("text", &CsvTableView::text)
        .Field("path", &CsvTableView::path)
        .Field("maxRows", &CsvTableView::maxRows);
}
