# The regular-expression reference lives beside the splitter's tests; built here too when tests are off.
if(NOT TARGET vorrel_regex_oracle)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
  add_library(vorrel_regex_oracle STATIC ${PROJECT_SOURCE_DIR}/tests/game/data/RegexOracle.cpp)
  target_link_libraries(vorrel_regex_oracle PUBLIC PkgConfig::PCRE2)
  target_include_directories(vorrel_regex_oracle PUBLIC ${PROJECT_SOURCE_DIR}/tests/game/data)
endif()
vorrel_add_bench(NAME bench_csv SOURCES bench_csv.cpp LIBS vorrel::game vorrel_regex_oracle)
