vorrel_add_bench(NAME bench_render SOURCES bench_render.cpp LIBS vorrel::engine_render SDL2::SDL2)
