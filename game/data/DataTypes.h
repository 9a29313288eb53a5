#pragma once

// Registers the table components (LoadCsvExample, CsvTableView) with the scene-file registry.
void RegisterDataTypes();
