vorrel_add_bench(NAME bench_units SOURCES bench_units.cpp CountingAllocator.cpp LIBS vorrel::game)
target_compile_definitions(bench_units PRIVATE VORREL_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
