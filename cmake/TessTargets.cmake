# Options every target of the project shares: warnings, the include root, sanitizers.
add_library(tess_options INTERFACE)
target_include_directories(tess_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(tess_options INTERFACE -Wall -Wextra)
target_compile_definitions(tess_options INTERFACE QT_NO_KEYWORDS)
if(TESS_SANITIZE)
  target_compile_options(tess_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(tess_options INTERFACE -fsanitize=address,undefined)
endif()
# Qt, GLib and Mesa are not built with ThreadSanitizer: their own locks are invisible to it, so
# what they do themselves is left out (ignore_noninstrumented_modules) and what remains of their
# noise is in the suppressions file. A race in our code fails the run.
set(TESS_TSAN_OPTIONS "suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan.supp:ignore_noninstrumented_modules=1:halt_on_error=0:exitcode=66:second_deadlock_stack=1:history_size=4")
if(TESS_TSAN)
  if(TESS_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  target_compile_options(tess_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tess_options INTERFACE -fsanitize=thread)
endif()

# tess_test(<name> LABELS <labels...> SOURCES <files...> LIBS <targets...> [GUI] [SHARED_GL] [CORE]
#           [TIMEOUT <seconds>] [SHARDS <n>])
#   GUI: the test runs inside a QApplication (widgets, GL); SHARED_GL: the same, with every GL
#   context sharing objects (projectM beside our renderer); CORE: inside a QCoreApplication.
#   Otherwise plain GoogleTest. Every test runs with its own home folders, emptied before each run,
#   and isolated settings, so nothing touches the developer's files. SHARDS: the program runs as n
#   tests <name>_shard<i>, each with its share of the test cases (GoogleTest sharding), so a long
#   table spreads over parallel runs and each part stays within the timeout.
function(tess_test name)
  cmake_parse_arguments(T "GUI;SHARED_GL;CORE" "TIMEOUT;SHARDS" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tess_options ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE tess_test_main_gui)
  elseif(T_SHARED_GL)
    target_link_libraries(${name} PRIVATE tess_test_main_shared_gl)
  elseif(T_CORE)
    target_link_libraries(${name} PRIVATE tess_test_main_core)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # A time-out only guards a hang: it stays several times what a test needs on a machine that
  # runs the whole suite beside other heavy work (sanitizer runs there take three to five times
  # as long as on a quiet machine), so load alone never trips it.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 1800)
  endif()
  if(T_SHARDS)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
      tess_add_test_run(${name}_shard${shard} ${name} "${T_LABELS}" ${T_TIMEOUT}
                        "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    tess_add_test_run(${name} ${name} "${T_LABELS}" ${T_TIMEOUT} "")
  endif()
endfunction()

# One CTest run of a test program, with its own home folders (and, under scripts/test, its own
# virtual display). They start empty on every run, so one run's files never leak into the next.
# The cache folder exists from the start, as a user's does: the OpenGL driver keeps its shader
# cache there only when it does.
function(tess_add_test_run test program labels timeout extra_environment)
  set(home ${CMAKE_BINARY_DIR}/test-home/${test})
  add_test(NAME ${test}
           COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/cache\" && exec \"$2\" \"$3\"" sh ${home}
                   ${CMAKE_SOURCE_DIR}/scripts/own-display $<TARGET_FILE:${program}>)
  set(environment "TESSALUVINE_RESOURCES=${CMAKE_SOURCE_DIR}/resources;TessaluvineIsolatedTesting=1;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;TESS_TEST_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=${TESS_TSAN_OPTIONS}")
  if(extra_environment)
    list(APPEND environment ${extra_environment})
  endif()
  set_tests_properties(${test} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    ENVIRONMENT "${environment}")
endfunction()

# tess_bench(<name> SOURCES <files...> LIBS <targets...>): a Google Benchmark program in bench/.
function(tess_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE tess_options tess_bench_support ${B_LIBS} benchmark::benchmark)
endfunction()
