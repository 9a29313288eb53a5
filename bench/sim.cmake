vorrel_add_bench(NAME bench_sim SOURCES bench_sim.cpp LIBS vorrel::engine_nav vorrel::engine_physics)
target_include_directories(bench_sim PRIVATE ${RECAST_INCLUDE_DIR})
target_link_libraries(bench_sim PRIVATE ${RECAST_DetourCrowd_LIBRARY} ${RECAST_Detour_LIBRARY})
target_compile_definitions(bench_sim PRIVATE VORREL_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
