# Shared build settings and helpers for every layer of the project.

add_compile_options(-Wall -Wextra)
if(QUILLON_WERROR)
  add_compile_options(-Werror)
endif()

if(QUILLON_SANITIZE)
  add_compile_options(-fsanitize=${QUILLON_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QUILLON_SANITIZE})
endif()

if(QUILLON_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILLON_BUILD_FUZZERS needs clang")
  endif()
  # Instrument everything for coverage; only the fuzz targets link the libFuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# quillon_library(<target> <dir> [DEPS ...]): a static library of every .cpp in <dir>.
function(quillon_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# quillon_tests(<target> <dir> [DEPS ...]): one GoogleTest program of every *_test.cpp in <dir>.
function(quillon_tests target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# quillon_benchmarks(<target> <dir> [DEPS ...]): one Google Benchmark program of every *_bench.cpp in <dir>.
function(quillon_benchmarks target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*_bench.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  if(QUILLON_BUILD_TESTS)
    # A short smoke run keeps the benchmarks compiling and running; timings are read by hand.
    add_test(NAME ${target}.smoke COMMAND ${target} --benchmark_min_time=0.001)
  endif()
endfunction()

# quillon_fuzzer(<target> <source> [DEPS ...]): a libFuzzer program, run for a bounded time by ctest.
function(quillon_fuzzer target source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${target} ${source})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${target}.corpus")
  file(MAKE_DIRECTORY "${corpus}")
  set(dirs "${corpus}")
  set(seeds "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target}")
  if(EXISTS "${seeds}")
    list(APPEND dirs "${seeds}")
  endif()
  add_test(NAME ${target}
           COMMAND ${target} -max_total_time=${QUILLON_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 ${dirs})
endfunction()
