# The site in build-web/site: index.html, vorrel.js, vorrel.wasm and vorrel.data (the assets, with the
# fonts cut to the glyphs the game shows). vorrel_node.js is the same game for node (headless matches).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(VORREL_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB_RECURSE shown_text CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*
     ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/app/*.cpp)
set(staged ${CMAKE_BINARY_DIR}/site-assets)
add_custom_command(OUTPUT ${staged}.stamp
  COMMAND ${CMAKE_COMMAND} -E env PYFTSUBSET=${VORREL_PYFTSUBSET}
          ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/web/stage_assets.py assets ${staged} engine game app
  COMMAND ${CMAKE_COMMAND} -E touch ${staged}.stamp
  DEPENDS ${shown_text} ${PROJECT_SOURCE_DIR}/web/stage_assets.py
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Assets for the site, fonts cut to the game's glyphs")
add_custom_target(vorrel_site_assets DEPENDS ${staged}.stamp)

set(site ${CMAKE_BINARY_DIR}/site)
set_target_properties(vorrel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site}
  LINK_DEPENDS "${staged}.stamp;${PROJECT_SOURCE_DIR}/web/pre.js;${PROJECT_SOURCE_DIR}/web/runtime-helpers.txt")
add_dependencies(vorrel vorrel_site_assets)
target_link_options(vorrel PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js --pre-js ${PROJECT_SOURCE_DIR}/web/pre.js
  "SHELL:--preload-file ${staged}@/assets")
# The sound device's page code calls runtime helpers from inline script, which does not pull them
# in by itself: dynCall runs the mixer's queue from the audio callback, and the audio context is
# resumed on the first tap or key, as browsers start sound only after one. (A file, as their names
# begin with a dollar sign that no shell quoting in the build keeps.)
target_link_options(vorrel PRIVATE -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/runtime-helpers.txt)
foreach(page index.html manifest.webmanifest)
  configure_file(${PROJECT_SOURCE_DIR}/web/${page} ${site}/${page} COPYONLY)
endforeach()

add_executable(vorrel_node ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(vorrel_node PRIVATE vorrel::app)
target_link_options(vorrel_node PRIVATE ${VORREL_NODE_LINK})
set_target_properties(vorrel_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node-env.js)
