vorrel_add_bench(NAME bench_match SOURCES bench_match.cpp CountingAllocator.cpp LIBS vorrel::app)
target_compile_definitions(bench_match PRIVATE VORREL_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
