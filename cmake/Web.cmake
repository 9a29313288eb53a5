# The browser build (the web preset): emscripten's clang and libc++, SDL2, FreeType and GoogleTest built
# from Debian's sources by scripts/web into VORREL_WEB_DEPS, Recast/Detour from third_party/.
set(VORREL_WEB_DEPS "" CACHE PATH "The libraries scripts/web built for the web")
if(NOT EXISTS "${VORREL_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in \"${VORREL_WEB_DEPS}\": run scripts/web, which builds them first")
endif()

# emscripten leaves exceptions off by default and predefines the macro unix (a local variable of that
# name would not compile); its coroutines are the experimental ones, which clang 14 calls deprecated.
add_compile_options(-fexceptions -Uunix -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Ours first: emscripten's sysroot has configs of its downloading ports (SDL2) that must not be found.
list(PREPEND CMAKE_FIND_ROOT_PATH ${VORREL_WEB_DEPS})
find_package(SDL2 REQUIRED CONFIG)
find_package(Freetype REQUIRED)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

# Header-only libraries: Debian's headers, copied by scripts/web so that the host's /usr/include stays
# off the include path.
foreach(t glm::glm nlohmann_json::nlohmann_json)
  add_library(${t} INTERFACE IMPORTED)
  target_include_directories(${t} INTERFACE ${VORREL_WEB_DEPS}/include)
endforeach()
set(STB_INCLUDE_DIR ${VORREL_WEB_DEPS}/include/stb)
add_library(vorrel_stb STATIC ${PROJECT_SOURCE_DIR}/web/Stb.c)
target_include_directories(vorrel_stb PRIVATE ${STB_INCLUDE_DIR})
target_compile_options(vorrel_stb PRIVATE -w)
set(STB_LIBRARY vorrel_stb)

add_subdirectory(${PROJECT_SOURCE_DIR}/third_party ${CMAKE_BINARY_DIR}/third_party)
set(RECAST_INCLUDE_DIR "")
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  list(APPEND RECAST_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/third_party/recastnavigation/${lib}/Include)
  set(RECAST_${lib}_LIBRARY vorrel_third_${lib})
endforeach()

# Programs that run under node (the tests, vorrel_node) see the host's files: the tests read the
# source tree and write temporary folders.
set(VORREL_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sTOTAL_STACK=8MB --pre-js ${PROJECT_SOURCE_DIR}/web/node-env.js)
# The test programs' link skips the optimiser's passes over the whole program (their code is compiled
# optimised already): with them a test program's link took about 14 s, without about 2 s, and the
# tests run as fast.
set(VORREL_TEST_LINK ${VORREL_NODE_LINK} -O1)
