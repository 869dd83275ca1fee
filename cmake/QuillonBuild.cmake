# Shared build settings and helpers for every layer of the project.

add_compile_options(-Wall -Wextra)
# Boost.PropertyTree still includes the old bind header; keep its deprecation note out of the build log.
add_compile_definitions(BOOST_BIND_GLOBAL_PLACEHOLDERS)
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

# quillon_library(<target> <dir> [EXCLUDE files...] [DEPS ...]): a static library of every .cpp in
# <dir> but the excluded ones (a program's main, for instance).
function(quillon_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${dir}/${excluded}")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# quillon_tests(<target> <dir> [DEPS ...] [PROPERTIES ...]): one GoogleTest program of every
# *_test.cpp in <dir>; PROPERTIES are ctest properties of each of its tests.
function(quillon_tests target dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_PROPERTIES)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                         PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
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

# quillon_fuzzer(<target> <source> RUNS <n> [DEPS ...]): a libFuzzer program that ctest runs with
# one answer per commit: the seed corpus in fuzz/corpus/<target>/ is replayed (every input that
# ever found a fault stays there), then <n> runs follow from the fixed seed QUILLON_FUZZ_SEED, in
# one process. What else would make two runs differ is held still: new inputs go to a corpus folder
# that the fixture empties first and that is not read again during the run (-reload=0); the seeds
# are listed in sorted order; libFuzzer takes words for its mutations from the values compared,
# addresses among them, so setarch -R turns address randomisation off and the process starts with
# the same environment and arguments; its clock in seconds stands still (FixedClock.cpp). A finding
# is written by its absolute path: a target that writes files runs the code it checks in its
# scratch folder, where a relative one would put the finding, to be cleared by the next run.
# DICT <file> (in fuzz/) is a dictionary: words of the input's own vocabulary for the mutations.
function(quillon_fuzzer target source)
  cmake_parse_arguments(ARG "" "RUNS;DICT" "DEPS" ${ARGN})
  if(NOT ARG_RUNS)
    message(FATAL_ERROR "quillon_fuzzer(${target}): RUNS is required")
  endif()
  add_executable(${target} ${source} "${PROJECT_SOURCE_DIR}/fuzz/FixedClock.cpp")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  file(GLOB seeds CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target}/*")
  list(SORT seeds)
  set(seed_list)
  foreach(seed IN LISTS seeds)
    if(seed MATCHES ",")
      message(FATAL_ERROR "The seed ${seed} has a comma in its name, which the seed list cannot carry")
    endif()
    file(RELATIVE_PATH relative "${CMAKE_CURRENT_BINARY_DIR}" "${seed}")
    list(APPEND seed_list "${relative}")
  endforeach()
  string(REPLACE ";" "," seed_list "${seed_list}")
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${target}.seeds" "${seed_list}")
  set(seed_option)
  if(seeds)
    set(seed_option "-seed_inputs=@${target}.seeds")
  endif()
  set(dict_option)
  if(ARG_DICT)
    file(RELATIVE_PATH dictionary "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT}")
    set(dict_option "-dict=${dictionary}")
  endif()
  add_test(NAME ${target}
           COMMAND ${QUILLON_SETARCH} -R env -i ${QUILLON_FUZZ_ENVIRONMENT} ./${target}
                   -seed=${QUILLON_FUZZ_SEED} -runs=${ARG_RUNS} -reload=0 -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 -create_missing_dirs=1
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/findings/${target}- ${seed_option} ${dict_option}
                   corpora/${target}
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED quillon_fuzz_corpora)
endfunction()

# The fixture of the fuzz tests: their corpus folders emptied and left-over scratch folders removed
# (FuzzFixture.cmake), so every run starts from the same state. The sanitizers' options are the
# test command's, given here since each target starts with an environment of these alone.
function(quillon_fuzz_fixture)
  find_program(QUILLON_SETARCH setarch REQUIRED)
  set(QUILLON_FUZZ_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1" PARENT_SCOPE)
  add_test(NAME fuzz_corpora_emptied COMMAND ${CMAKE_COMMAND} -P "${PROJECT_SOURCE_DIR}/cmake/FuzzFixture.cmake"
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(fuzz_corpora_emptied PROPERTIES FIXTURES_SETUP quillon_fuzz_corpora)
endfunction()

# quillon_status_catalogue(<target> <table> <header> <namespace> [INCLUDES ...]): writes the
# catalogue header <header> (an include path such as vesk/core/KitStatus.h) and its source from the
# table at build time and adds both to <target>. INCLUDES are headers the source needs.
function(quillon_status_catalogue target table header namespace)
  cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
  set(root "${PROJECT_BINARY_DIR}/generated")
  string(REGEX REPLACE "\\.h$" ".cpp" source "${header}")
  set(generator "${PROJECT_SOURCE_DIR}/tools/status_catalogue.py")
  set(include_args)
  foreach(include IN LISTS ARG_INCLUDES)
    list(APPEND include_args --include "${include}")
  endforeach()
  add_custom_command(
    OUTPUT "${root}/${header}" "${root}/${source}"
    COMMAND Python3::Interpreter "${generator}" --table "${table}" --namespace "${namespace}"
            --header "${header}" --out "${root}" ${include_args}
    DEPENDS "${generator}" "${table}"
    COMMENT "Writing ${header} from its table"
    VERBATIM)
  target_sources(${target} PRIVATE "${root}/${header}" "${root}/${source}")
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# quillon_text_constants(<target> <table> <header> <namespace>): writes the header <header> of
# named text constants from the table at build time and adds it to <target>.
function(quillon_text_constants target table header namespace)
  set(root "${PROJECT_BINARY_DIR}/generated")
  set(generator "${PROJECT_SOURCE_DIR}/tools/text_constants.py")
  add_custom_command(
    OUTPUT "${root}/${header}"
    COMMAND Python3::Interpreter "${generator}" --table "${table}" --namespace "${namespace}"
            --header "${header}" --out "${root}"
    DEPENDS "${generator}" "${PROJECT_SOURCE_DIR}/tools/status_catalogue.py" "${table}"
    COMMENT "Writing ${header} from its table"
    VERBATIM)
  target_sources(${target} PRIVATE "${root}/${header}")
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
